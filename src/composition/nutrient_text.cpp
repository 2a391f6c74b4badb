#include "composition/nutrient_text.h"

#include "core/helpers.h"
#include "core/menu_model.h"
#include "core/settings.h"
#include "platform/error.h"
#include "platform/numbers.h"

namespace darvela::composition {

namespace {

// An option is on when its text, as a whole number, is 1: "01" is on, "2" is off.
bool optionOn(const Settings& settings, const QString& key) {
    const QString text = settings.Get_Reg(Settings::Calc, key, QStringLiteral("0"));
    const auto value = numbers::parse(text);
    if (!value)
        throw Error(errc::TypeMismatch,
                    QStringLiteral("Несоответствие типа: настройка %1 = \"%2\"").arg(key, text));
    return numbers::toInt32(*value) == 1;
}

} // namespace

QString Get_HS_Text(const Settings& settings, const MenuModel& model, const QString& portionYield) {
    const clsProds dish = model.Rec_Summ.empty() ? clsProds{} : model.Rec_Summ.front();
    const double bel = dish.value(hs::Bel);
    const double gir = dish.value(hs::Gir);
    const double md = dish.value(hs::MD);
    const double kr = dish.value(hs::Kr);

    const double d = Summ_Out(dish.out);
    const double e = portionYield.isEmpty() ? d : Summ_Out(portionYield);
    // Per portion: divided by the yield the totals are for, then times the portion.
    const auto portion = [&](double v) { return numbers::checked(numbers::divide(v, d) * e); };
    const auto carbs = [&] { return portion(md + kr); };
    const auto energy = [&] { return portion(3.8 * md + 4 * bel + 4.1 * kr + 9 * gir); };
    const QString one = QStringLiteral("0.0");
    const QString whole = QStringLiteral("0");

    // Read in this order; a later option that is on replaces the text of an earlier one.
    QString text;
    if (optionOn(settings, QStringLiteral("bShowECOnly")))
        text = numbers::format(energy(), whole);
    if (optionOn(settings, QStringLiteral("bShowHSMenu")))
        text = QStringLiteral("белки - ") + numbers::format(portion(bel), one) +
               QStringLiteral(" г,") + QStringLiteral(" жиры - ") +
               numbers::format(portion(gir), one) + QStringLiteral(" г,") +
               QStringLiteral(" углеводы - ") + numbers::format(carbs(), one) +
               QStringLiteral(" г,") + QStringLiteral(" калорийность - ") +
               numbers::format(energy(), whole) + QStringLiteral(" ккал.");
    if (optionOn(settings, QStringLiteral("bShowFullHS")))
        text = numbers::format(portion(bel), one) + QLatin1Char(';') +
               numbers::format(portion(gir), one) + QLatin1Char(';') +
               numbers::format(carbs(), one) + QLatin1Char(';') + numbers::format(energy(), whole);
    return text;
}

} // namespace darvela::composition
