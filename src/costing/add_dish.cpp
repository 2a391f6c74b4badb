#include "costing/add_dish.h"

#include "composition/nutrient_text.h"
#include "composition/nutrient_totals.h"
#include "core/context.h"
#include "core/error_reporter.h"
#include "core/helpers.h"
#include "core/menu_model.h"
#include "costing/card_register.h"
#include "costing/dish_base.h"
#include "costing/price_rule.h"
#include "costing/recipe_columns.h"
#include "costing/recipe_reader.h"
#include "platform/database.h"
#include "platform/error.h"
#include "platform/numbers.h"
#include "platform/prompts.h"

namespace darvela::costing {

namespace {

const QString Module = QStringLiteral("mMenu");
const QString Procedure = QStringLiteral("Add_Bludo_To_Menu");
const QString ProgramTitle = QStringLiteral("Дарвела");

void report(Context& ctx, const Error& e) {
    Show_Err(ctx.prompts, QStringLiteral("Ошибка выполнения функции. Описание:") + e.description(),
             Module, Procedure, e.number());
}

// One step of the operation: a failure is reported and the operation goes on with its next
// step. False when the step failed. A busy or damaged base is not: every later step would
// wait for it or read around the damage, and the dish would be priced without the lines it
// lost, so it ends the operation.
template <typename F> bool step(Context& ctx, F&& work) {
    try {
        work();
        return true;
    } catch (const Error& e) {
        if (e.number() == errc::TableLocked || e.number() == errc::Damaged)
            throw;
        report(ctx, e);
        return false;
    }
}

// What the operation has put into the model so far, to be taken out again.
struct Added {
    colBludo* menu = nullptr;
    int line = 0;
};

// Gives the dish's product list back: the last list goes, or the one list becomes empty.
void dropLastList(MenuModel& model) {
    if (model.dishProdsCount() > 1)
        model.removeDishProds(model.dishProdsCount());
    else
        model.resetDishProds();
}

bool compositionOption(Context& ctx, const char* key) {
    bool on = false;
    step(ctx, [&] {
        const QString t = ctx.settings.Get_Reg(Settings::Calc, QLatin1String(key), "0");
        const auto v = numbers::parse(t);
        if (!v)
            throw Error(errc::TypeMismatch, QStringLiteral("Несоответствие типа: «%1»").arg(t));
        on = numbers::toInt32(*v) != 0;
    });
    return on;
}

int wholeCode(const QString& text) {
    const auto v = numbers::parse(text);
    if (!v)
        throw Error(errc::TypeMismatch, QStringLiteral("Несоответствие типа: «%1»").arg(text));
    return numbers::toInt32(*v);
}

// The gross mass of a seasonal product from its net mass and this month's preservation
// percentage in the product base; nothing when the line stays as it is.
std::optional<double> seasonalGross(Context& ctx, const clsProds& line, int month) {
    const Rows rows = ctx.connections.db(2).query(
        QStringLiteral("SELECT * FROM %1 WHERE \"Код\" = ? ORDER BY rowid")
            .arg(Database::quote(ctx.paths.tbProd)),
        {wholeCode(line.kodText())});
    // A product the product base lacks has no season to correct for.
    if (rows.empty() || rows.front().number(QStringLiteral("l72")) != 1)
        return std::nullopt;
    const QVariant v = rows.front().value(QStringLiteral("Потери") + QString::number(month));
    if (!v.isValid() || v.toString().trimmed().isEmpty()) {
        Show_Err(ctx.prompts,
                 QStringLiteral("Для продукта: ") + line.FullName + CR +
                     QStringLiteral("Имеется нулевое значение выхода"),
                 Module, Procedure, 0);
        return std::nullopt;
    }
    const double p = readDecimal(v.toString());
    if (p == 0) {
        Show_Err(ctx.prompts,
                 QStringLiteral("Для продукта: ") + line.FullName +
                     QStringLiteral(" в базе установлена сохранность 100%") + CR +
                     QStringLiteral("Корректировка массы брутто завершена ошибкой"),
                 QString(), QString(), 0);
        return line.Netto;
    }
    return numbers::divide(line.Netto, p / 100);
}

void addDish(Context& ctx, MenuModel& model, const DishBase& dishBase, const QString& dishName,
             const QString& recipeTable, QString& requestedYield, int menuNumber, int pointOfSale,
             bool registerCard, const QDateTime& now, Added& added) {
    const ValueCodec& codec = ctx.codec;
    const QString quotedTable = Database::quote(recipeTable);

    // 1. The composition options.
    const bool composition = compositionOption(ctx, "bShowHSMenu") |
                             compositionOption(ctx, "bShowECOnly") |
                             compositionOption(ctx, "bShowFullHS");
    // 2.
    const double requestedValue = Summ_Out(requestedYield);

    // 3. The header row. Until the menu line is added nothing has changed, so a failure here
    // ends the operation.
    QString encodedName;
    Rows header;
    if (!step(ctx, [&] {
            encodedName = codec.encode(dishName);
            header = dishBase.db.query(
                QStringLiteral("SELECT l1, l3, l2 FROM %1 WHERE l1 = ? AND l2 <> '' AND l13 = ? "
                               "ORDER BY rowid")
                    .arg(quotedTable),
                {encodedName, codec.encode(QStringLiteral("0"))});
        }))
        return;
    if (header.empty()) {
        ctx.prompts.message(QStringLiteral("Ошибка в блюде.") + CR +
                                QStringLiteral("Возможно для данной рецептуры не указан выход"),
                            Prompts::Icon::None, ProgramTitle);
        return;
    }
    const Row& head = header.front();

    // 4. The recipe yield.
    const QString recipeYield = codec.decode(head.text(QStringLiteral("l2")));
    const double recipeValue = Summ_Out(recipeYield);
    if (recipeValue == 0) {
        Show_Err(ctx.prompts, QStringLiteral("Невозможно определить выход данной рецептуры"),
                 Module, Procedure, 0);
        return;
    }
    // 5. The zero rule.
    const double targetValue = requestedValue == 0 ? recipeValue : requestedValue;
    if (requestedValue == 0)
        requestedYield = shownYield(recipeYield);

    // 6. The menu line; a menu that the model lacks is the caller's fault, and nothing is added.
    if (!step(ctx, [&] { model.menu(menuNumber); }))
        return;
    colBludo& menu = model.menu(menuNumber);
    {
        clsProds& line = menu.Add();
        line.FullName = dishName;
        line.ShortName = dishName;
        line.out = requestedYield;
        line.ID_Prod = recipeTable;
    }
    const int menuLine = menu.Count();
    added = {&menu, menuLine};
    // 7. The product list.
    const int listNumber = model.newDishProds();
    menu.Item(menuLine).ID = QString::number(listNumber);
    // 8. The recipe number.
    if (!head.isNull(QStringLiteral("l3")))
        step(ctx,
             [&] { menu.Item(menuLine).ID_Price = codec.decode(head.text(QStringLiteral("l3"))); });

    // 9. The nutrient text. Totals of a card that could not be read or totalled whole would
    // be wrong, so then the dish goes in without a text.
    if (composition) {
        step(ctx, [&] {
            model.Rec_Cards = colBludo{};
            QString yield = requestedYield;
            if (!Base_Bl_Read3(ctx, model, dishBase, dishName, recipeTable, QDate(), QString(),
                               yield))
                return;
            if (!composition::Summ_Rec_New(model, ctx.prompts))
                return;
            menu.Item(menuLine).Kod =
                composition::Get_HS_Text(ctx.settings, model, QStringLiteral(""));
        });
    }

    // 10. The product rows: every row of the recipe whose element code begins "pro".
    Rows products;
    step(ctx, [&] {
        products = dishBase.db.query(
            QStringLiteral("SELECT l2, l3, l14, l16, l17, l18, l20, l21 FROM %1 WHERE l1 = ? AND "
                           "l15 GLOB ? ORDER BY rowid")
                .arg(quotedTable),
            {encodedName, codec.encode(QStringLiteral("pro")) + QLatin1Char('*')});
    });
    if (products.empty()) {
        ctx.prompts.message(QStringLiteral("В блюде нет продуктов!") + CR +
                                QStringLiteral("Добавление невозможно"),
                            Prompts::Icon::None, ProgramTitle);
        menu.Remove(menuLine);
        dropLastList(model);
        added = {};
        return;
    }

    // 11. The product lines, scaled to the requested yield: multiplied first, then divided.
    colBludo& list = model.dishProds(listNumber);
    for (const Row& r : products) {
        const RecipeColumns c(r, codec);
        clsProds& line = list.Add();
        step(ctx, [&] { line.Kod = c.text(14); });
        step(ctx, [&] { line.FullName = c.text(21); });
        step(ctx, [&] { line.ShortName = c.text(20); });
        step(ctx, [&] { line.Brutto = numbers::divide(c.l17() * targetValue, recipeValue); });
        step(ctx, [&] { line.Netto = numbers::divide(c.l18() * targetValue, recipeValue); });
        if (line.Brutto == 0) {
            Show_Err(ctx.prompts,
                     QStringLiteral("Для компонента:") + line.FullName + CR +
                         QStringLiteral("закладка по брутто равна нулю, калькуляция невозможна!"),
                     QString(), QString(), 0);
            if (line.Netto != 0) {
                line.Brutto = line.Netto;
                ctx.prompts.message(QStringLiteral("Масса брутто приравнена к массе нетто!"),
                                    Prompts::Icon::Information, ProgramTitle);
            }
        }
        line.NameND = dishName;
        line.out = requestedYield;
        line.ID = recipeTable;
    }

    // 12. The prices, for the gross mass of one portion.
    for (clsProds& line : list)
        step(ctx, [&] {
            line.En = numbers::checked(
                Get_Price_Prod(ctx, 0, wholeCode(line.kodText()), true, pointOfSale, true) *
                line.Brutto);
        });

    // 13. The display name of the recipe table, the same for every line.
    step(ctx, [&] {
        const QString groupName = Get_BD_Name(dishBase, recipeTable);
        for (clsProds& line : list)
            line.ID = groupName;
    });

    // 14. The seasonal correction, for the month of the clock.
    const int month = now.date().month();
    for (clsProds& line : list) {
        double gross = 0;
        bool corrected = false;
        step(ctx, [&] {
            if (const auto g = seasonalGross(ctx, line, month)) {
                gross = *g;
                corrected = true;
            }
        });
        if (!corrected)
            continue;
        // The old gross divides first.
        step(ctx, [&] { line.En = numbers::divide(line.En, line.Brutto) * gross; });
        line.Brutto = gross;
    }

    // 15. The registration of the costing card.
    if (!registerCard)
        return;
    QString answer;
    if (!step(ctx, [&] { answer = Add_Card_To_Reestr(ctx.connections.db(1), dishName, now); }))
        return;
    const QStringList parts = answer.split(QStringLiteral("<Str>"));
    for (clsProds& line : list) {
        line.Num_Norm = parts.value(0);
        line.Num_In_Base = parts.value(1);
        // The product line keeps the row code in 16 bits; the limit was always 32000.
        if (parts.value(2).toDouble() > 32000) {
            Show_Err(ctx.prompts,
                     QStringLiteral("Индексы калькуляционных карт переполнились!") + CR +
                         QStringLiteral("Необходимо очистить таблицу Реестр_Калькуляций (стереть "
                                        "все записи), затем сжать и восстановить базу"),
                     QString(), QString(), 0);
            return;
        }
        line.ID_MB = short(parts.value(2).toInt());
        line.ID_Prod = parts.value(3);
        if (parts.size() > 4)
            line.ID_Price = parts.value(4);
    }
}

} // namespace

void Add_Bludo_To_Menu(Context& ctx, MenuModel& model, const DishBase& dishBase,
                       const QString& dishName, const QString& recipeTable, QString& requestedYield,
                       int menuNumber, int pointOfSale, bool registerCard, const QDateTime& now) {
    Added added;
    try {
        addDish(ctx, model, dishBase, dishName, recipeTable, requestedYield, menuNumber,
                pointOfSale, registerCard, now, added);
    } catch (const Error& e) {
        // A dish half read (its prices, losses or card missing) is not added.
        if (added.menu) {
            added.menu->Remove(added.line);
            dropLastList(model);
        }
        throw Error(e.number(), e.description() + CR + QStringLiteral("Блюдо ") + dishName +
                                    QStringLiteral(" не добавлено."));
    }
}

void Add_Bludo_To_Menu(Context& ctx, MenuModel& model, const QString& dishName,
                       const QString& recipeTable, QString& requestedYield, int menuNumber,
                       int pointOfSale, bool registerCard, const QDateTime& now) {
    Add_Bludo_To_Menu(ctx, model, connectionDishBase(ctx), dishName, recipeTable, requestedYield,
                      menuNumber, pointOfSale, registerCard, now);
}

} // namespace darvela::costing
