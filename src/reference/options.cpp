/*
 * Supplies the fixed tables behind the settings window and the small rules for its values. The
 * tables tie each control or label to its settings key and default, while the functions below them
 * work on plain text and touch no settings themselves. A caller therefore reads and stores the
 * values, and an empty optional tells it that a text was not usable.
 */
#include "reference/options.h"

#include "platform/numbers.h"

namespace darvela::reference {

// The key, not the control name, addresses the stored value, and the two differ in the first two
// rows: chkReCalc goes with bReCalcPrice and cNDS with bNDS. The fallbacks are text, in the same
// form as a stored state. The vector is built on the first call and lives until the program ends,
// so references to it stay valid.
const std::vector<OptionBox>& optionBoxes() {
    static const std::vector<OptionBox> boxes = {
        {"chkReCalc", "bReCalcPrice", "Пересчитывать стоимость на", "0"},
        {"cNDS", "bNDS", "Учитывать НДС в калькуляции", "0"},
        {"bShowRUB", "bShowRUB", "Отображать в меню цену в формате XX р. YY к.", "0"},
        {"bShowGroupMenu", "bShowGroupMenu", "Показывать группы блюд в меню", "1"},
        {"bShowPriceMenu", "bShowPriceMenu", "Показывать стоимость меню", "0"},
        {"bOutInMenu", "bOutInMenu", "Округлять выход блюд в меню до целых", "0"},
        {"bSorDateMenu", "bSorDateMenu", "Сортировать даты в сводных меню от меньшего к большему",
         "0"},
        {"bHideNullProds", "bHideNullProds", "Скрывать название продукты без цен в ведомости", "0"},
        {"bShowProdsInMenu", "bShowProdsInMenu", "Показывать продукты рецептур в бланке меню", "0"},
        {"bAddStr", "bAddStr", "Добавлять пустые строки до названия рецептур в бланке меню", "0"},
        {"bShowDopBB", "bShowDopBB", "Показывать дополнительные базы блюд", "1"},
        {"bShowECOnly", "bShowECOnly", "Показывать только калорийность блюд", "0"},
        {"bShowHSMenu", "bShowHSMenu", "Показывать химический состав блюд", "0"},
        {"bShowFullHS", "bShowFullHS", "Показывать в меню полный хим. состав", "0"},
        {"bShowSumECInTemplate", "bShowSumECInTemplate", "Показывать сумму калорийности в шабл.",
         "0"},
        {"bShowSumInTemplate", "bShowSumInTemplate", "Показывать стоимость меню в шаблоне", "0"},
        {"bShowWeekDayName", "bShowWeekDayName", "Показывать название дня недели  в дате", "0"},
        {"bShowNumCardInMenu", "bShowNumCardInMenu", "Показывать номера карт в меню", "0"},
        {"bHideNameMenuInTemplate", "bHideNameMenuInTemplate", "Скрывать название меню в шаблоне",
         "0"},
        {"bBoldInDay", "bBoldInDay", "Выделять отдельные дни в свод.ведом-и", "0"},
    };
    return boxes;
}

// The fallback cannot be derived from the label: DirTit is labelled as the director's line but
// falls back to a text that starts with the approval word.
const std::vector<CaptionSetting>& captionSettings() {
    static const std::vector<CaptionSetting> captions = {
        {"summ100bl",
         "Строка - '&Общая стоимость 100 блюд':", "Общая стоимость сырьевого набора на 100 блюд"},
        {"sale1bl", "Строка '&Продажная цена 1 блюда':", "Продажная цена одного блюда"},
        {"out", "Строка - 'В&ыход в готовом виде':", "Выход в готовом виде"},
        {"ZavTit", "Строка - '&Зав. производством':", "Зав. производством"},
        {"EconTit", "Строка - '&Экономист по ценам':", "Экономист по ценам"},
        {"DirTit", "Строка - '&Директор':", "УТВЕРЖДАЮ: Директор"},
    };
    return captions;
}

// The final return serves bShowFullHS and also any unknown name, so a new mode needs its own
// branch before it. Each result lists the two modes other than its own.
ModeRule compositionRule(const QString& mode) {
    if (mode == QLatin1String("bShowECOnly"))
        return {QStringLiteral("В режиме отображения калорийности химический состав не "
                               "показывается!"),
                {QStringLiteral("bShowFullHS"), QStringLiteral("bShowHSMenu")}};
    if (mode == QLatin1String("bShowHSMenu"))
        return {QStringLiteral("В этом режиме только калорийность не показывается!"),
                {QStringLiteral("bShowFullHS"), QStringLiteral("bShowECOnly")}};
    return {QStringLiteral("В этом случае остальные режимы отображения химического состава "
                           "недоступны!"),
            {QStringLiteral("bShowECOnly"), QStringLiteral("bShowHSMenu")}};
}

// Surrounding blanks are ignored, so " 2 " gives 2, while "3", "-1" and "" give nothing and leave
// the choice of a default to the caller.
std::optional<int> storedState(const QString& text) {
    bool ok = false;
    const int v = text.trimmed().toInt(&ok);
    if (!ok || v < 0 || v > 2)
        return std::nullopt;
    return v;
}

std::optional<QString> formatNumber(const QString& text) {
    const auto v = numbers::parse(text);
    if (!v)
        return std::nullopt;
    return numbers::format(*v, QStringLiteral("0.00"));
}

} // namespace darvela::reference
