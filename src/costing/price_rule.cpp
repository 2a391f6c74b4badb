/*
 * Works out product and dish prices without writing to the base or the model. Get_Price_Prod
 * starts from the one matching row of the price table and applies the row's markup, the point's
 * markup on that product, the unit coefficient, the global markup and the point's general markup,
 * each to the result of the step before. Get_Bludo_Price instead adds up the costs already held in
 * the model, then applies the dish markup and VAT.
 */
#include "costing/price_rule.h"

#include "core/context.h"
#include "core/menu_model.h"
#include "core/settings.h"
#include "costing/points_of_sale.h"
#include "platform/database.h"
#include "platform/numbers.h"

namespace darvela::costing {

namespace {

// Null, empty and blank-only fields count as not filled in, so the callers skip the step or use a
// default instead of converting the text to a number.
bool empty(const Row& r, const QString& field) {
    return r.isNull(field) || r.text(field).trimmed().isEmpty();
}

// A percentage raises a price: (100 + percent) × price / 100, in this order.
double raised(double percent, double price) {
    return numbers::checked((100 + percent) * price / 100);
}

} // namespace

double Get_Price_Prod(Context& ctx, int supplier, int productCode, bool useDeliveryMarkup,
                      int pointOfSale, bool useUnitCoefficient) {
    // Code 0 is looked up as product 1, both here and in the point's rule below.
    if (productCode == 0)
        productCode = 1;
    Database& db = ctx.connections.db(1);
    const QString table = Database::quote(ctx.paths.tbProdCalc);
    const Rows rows =
        supplier != 0
            ? db.query(QStringLiteral("SELECT Price, Nac, EdI FROM %1 WHERE ID_Sel = ? AND "
                                      "KodProd = ? ORDER BY rowid")
                           .arg(table),
                       {supplier, productCode})
            : db.query(QStringLiteral("SELECT Price, Nac, EdI FROM %1 WHERE KodProd = ? AND "
                                      "ID_Sel > 0 ORDER BY rowid")
                           .arg(table),
                       {productCode});
    // Two suppliers and no supplier named: no price rather than a guess at one of them.
    if (rows.size() != 1)
        return 0;
    const Row& row = rows.front();

    // Example: Price 200 with a row Nac of 10 gives 110 × 200 / 100 = 220; a blank rule of the
    // point leaves 220, a coefficient of 0.5 makes it 110, and a global markup of 20 makes it 132.
    double p = row.number(QStringLiteral("Price"));
    if (useDeliveryMarkup && !empty(row, QStringLiteral("Nac")))
        p = raised(row.number(QStringLiteral("Nac")), p);
    double k = 1;
    if (!empty(row, QStringLiteral("EdI")))
        k = Get_Koef_EdI(ctx, numbers::toInt32(row.number(QStringLiteral("EdI"))));

    // The rule is found by point and product, whatever the supplier. If several rows match, the
    // first stored one decides; when its Nac is blank, the later ones are not consulted.
    if (pointOfSale != 0) {
        const Rows rules = db.query(
            QStringLiteral("SELECT Nac FROM %1 WHERE ID_Real = ? AND KodProd = ? ORDER BY rowid")
                .arg(table),
            {pointOfSale, productCode});
        if (!rules.empty() && !empty(rules.front(), QStringLiteral("Nac")))
            p = raised(rules.front().number(QStringLiteral("Nac")), p);
    }
    if (useUnitCoefficient)
        p = k * p;
    p = raised(Get_Global_Nac(ctx.settings), p);
    // The point's markup counts in whole percent only; prices printed so far rely on it.
    const int m = numbers::toInt32(Get_Real_Nac(ctx, pointOfSale));
    // A point markup of 12.5 gives m = 12, so 132 becomes 112 × 132 / 100 = 147.84.
    return raised(m, p);
}

double Get_Koef_EdI(Context& ctx, int unitId) {
    const Rows rows = ctx.connections.db(1).query(
        QStringLiteral("SELECT Koef FROM %1 WHERE ID = ?").arg(Database::quote(ctx.paths.tbEDI)),
        {unitId});
    // The default of 1 leaves a price unchanged. A stored 0 is not blank and is returned as 0.
    if (rows.size() != 1 || empty(rows.front(), QStringLiteral("Koef")))
        return 1;
    return rows.front().number(QStringLiteral("Koef"));
}

double Get_Global_Nac(const Settings& settings) {
    return numbers::parseOr0(settings.priced(priceSettings::GlobalNac));
}

double Get_Bludo_Price(const MenuModel& model, const Settings& settings, int dishProdsNumber,
                       double markup) {
    if (dishProdsNumber < 1 || dishProdsNumber > model.dishProdsCount())
        return 0;
    const colBludo& list = model.dishProds(dishProdsNumber);
    if (list.empty())
        return 0;
    double s = 0;
    for (const clsProds& line : list)
        s += line.En;
    // Markup comes before VAT, so VAT is charged on the marked-up sum: costs of 50 with a markup
    // of 100 give 100, and VAT of 20 then gives 120.
    if (markup != 0)
        s = numbers::checked(s * (markup + 100) / 100);
    const auto nds = numbers::parse(settings.priced(priceSettings::bNDS));
    const auto dNDS = numbers::parse(settings.priced(priceSettings::dNDS));
    if (nds && numbers::toInt32(*nds) == 1 && dNDS && *dNDS != 0)
        s = numbers::checked((*dNDS + 100) * s / 100);
    return s;
}

} // namespace darvela::costing
