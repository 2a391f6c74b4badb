/*
 * Loads one dish's recipe from a dish base into model.Rec_Cards, scaled to a requested yield.
 * Base_Bl_Read3 goes through the rows twice: first to find the dish's header row and take both
 * yields from it, then to fill one line per row. The scaling factor must be known before any line
 * is built, since rows come in stored order. RecipeColumns decodes the columns, and
 * readComposition spreads the separated list of l23 over the line's values. An error thrown during
 * the second pass leaves Rec_Cards partly filled.
 */
#include "costing/recipe_reader.h"

#include "core/context.h"
#include "core/error_reporter.h"
#include "core/helpers.h"
#include "core/keys.h"
#include "costing/dish_base.h"
#include "costing/recipe_columns.h"
#include "platform/database.h"
#include "platform/error.h"
#include "platform/numbers.h"
#include "platform/prompts.h"

#include <array>

namespace darvela::costing {

namespace {

const QString Sep = QStringLiteral("<Str>");

// The composition index of each position, -2 for En, -1 for none; looked up once.
const std::array<int, hs::ListPositions>& positionIndexes() {
    // Filled on the first call and kept, so field names are not searched again for every value of
    // every row. readComposition reads up to position 97, so the array needs at least 98 entries.
    static const std::array<int, hs::ListPositions> indexes = [] {
        std::array<int, hs::ListPositions> a{};
        for (size_t i = 0; i < a.size(); ++i) {
            if (!hs::listFields[i])
                a[i] = -1;
            else if (QString::fromUtf16(hs::listFields[i]) == QLatin1String("En"))
                a[i] = -2;
            else
                a[i] = hs::index(QString::fromUtf16(hs::listFields[i]));
        }
        return a;
    }();
    return indexes;
}

// The defaults of 1 and 1 leave a value as it is. With 250 requested against a recipe of 200, a
// stored 80 becomes 80 × 250 / 200 = 100.
struct Scale {
    double requested = 1;
    double recipe = 1;
    // Multiplication first, as the cards were always worked out.
    double apply(double v) const { return numbers::divide(v * requested, recipe); }
};

void readPosition(clsProds& line, const QStringList& values, int position, const Scale& scale) {
    if (position >= values.size())
        throw Error(errc::IndexOutOfRange,
                    QStringLiteral("Индекс вне диапазона: в составе %1 значений, нужно %2")
                        .arg(values.size())
                        .arg(position + 1));
    const QString& t = values[position];
    // A blank entry leaves the line's value untouched; it is not set to 0.
    if (t.isEmpty())
        return;
    // Converted before the index is looked up, so text that is not a number is an error even at a
    // position with no field.
    const double v = scale.apply(readDecimal(t));
    const int index = positionIndexes()[size_t(position)];
    if (index == -2)
        line.En = v;
    else if (index >= 0)
        line.value(index) = v;
}

void readComposition(clsProds& line, const QString& list, const Scale& scale) {
    if (list.isEmpty())
        return;
    const QStringList values = list.split(Sep);
    const auto n = values.size();
    // The first ten positions are required: a non-empty list with fewer values ends in
    // readPosition's error.
    for (int p = 0; p <= 9; ++p)
        readPosition(line, values, p, scale);
    // A list this short does not carry these six fields, so they are set to 0 explicitly.
    if (n < 14) {
        for (const char* f : {"AO", "AM", "cGir", "CUg", "UG_SV", "Gir_SV"})
            line.value(hs::index(QLatin1String(f))) = 0;
    } else {
        for (int p = 10; p <= 14; ++p)
            readPosition(line, values, p, scale);
        if (n > 15)
            readPosition(line, values, 15, scale);
    }
    // Positions 16 to 23 are skipped. A list of more than 25 values must run to position 97, so
    // one of 98 values is read in full here and one of 30 raises the error.
    if (n > 25)
        for (int p = 24; p <= 97; ++p)
            readPosition(line, values, p, scale);
}

} // namespace

bool Base_Bl_Read3(Context& ctx, MenuModel& model, const DishBase& base, const QString& name,
                   const QString& table, const QDate& versionDate, const QString& secondKey,
                   QString& requestedYield) {
    Hourglass hourglass(ctx.prompts);
    const ValueCodec& codec = ctx.codec;

    QString sql = QStringLiteral("SELECT * FROM %1 WHERE l1 = ?").arg(Database::quote(table));
    // The base holds names encoded, so the name is encoded and compared as stored text; the same
    // goes for the version date and second key below.
    QVariantList params{codec.encode(name)};
    if (versionDate.isValid()) {
        sql += QStringLiteral(" AND l26 = ? AND l27 = ?");
        params << codec.encode(numbers::formatDate(versionDate)) << codec.encode(secondKey);
    }
    const Rows rows = base.db.query(sql + QStringLiteral(" ORDER BY rowid"), params);

    double recipeTotal = 0;
    double requestedTotal = 0;
    for (const Row& r : rows) {
        const RecipeColumns c(r, codec);
        if (!keys::isBld(c.text(15)))
            continue;
        QString recipeYield = c.text(2);
        if (recipeYield.isEmpty()) {
            Show_Err(ctx.prompts,
                     QStringLiteral("Для рецептуры '") + c.text(21) +
                         QStringLiteral("' в базе не установлен выход! ") + CR +
                         QStringLiteral("Для продолжения работы выход установлен 100 г."),
                     QStringLiteral("Работа с базой блюд"), QStringLiteral("Base_Bl_Read3"), 0);
            recipeYield = QStringLiteral("100");
        }
        // requestedYield is also an output: a caller that passes it empty gets back the recipe's
        // own yield, and both totals are then equal.
        if (requestedYield.isEmpty())
            requestedYield = recipeYield;
        recipeTotal = Summ_Out(recipeYield);
        requestedTotal = Summ_Out(requestedYield);
        // The first header row decides; later ones do not change the totals.
        break;
    }

    // Checked before Rec_Cards is replaced, so a dish that is not found leaves the model's
    // previous lines in place.
    if (rows.empty()) {
        ctx.prompts.message(QStringLiteral("В данном блюде нет продуктов") + CR +
                                QStringLiteral("Код ошибки 0060-00003"),
                            Prompts::Icon::Critical, QStringLiteral("База блюд"));
        return false;
    }

    model.Rec_Cards = colBludo{};
    for (const Row& r : rows) {
        const RecipeColumns c(r, codec);
        clsProds& line = model.Rec_Cards.Add();
        const QString kod = c.text(15);
        const bool bld = keys::isBld(kod);
        // Header rows and rows whose code passes isPfx keep their stored figures; the remaining
        // rows are scaled by requested over recipe yield.
        const bool unscaled = bld || keys::isPfx(kod);
        const Scale scale = unscaled ? Scale{} : Scale{requestedTotal, recipeTotal};

        line.TN_Vid = c.whole(4);
        line.ID_MB = c.whole(5);
        QString oform;
        bool anyOform = false;
        // l7 goes before l6, and each of the seven texts is followed by a separator, even an empty
        // one, so a text keeps its place in the joined string.
        for (int col : {7, 6, 8, 9, 10, 11, 12}) {
            const QString t = c.text(col);
            anyOform = anyOform || !t.isEmpty();
            oform += t + Sep;
        }
        // Without this test a row with no such texts would get a string of seven bare separators.
        if (anyOform)
            line.Oform = oform;
        line.NameND = c.text(3);
        line.ShortName = c.text(20);
        line.FullName = c.text(21);
        line.Kod = kod;
        line.ID = c.text(14);
        const QString l2 = c.text(2);
        // The header shows the requested yield. For other rows the stored text is kept when no
        // scaling applies, and a number is worked out otherwise: "40" in a recipe of 200 made for
        // 250 gives 50.
        if (bld)
            line.out = requestedYield;
        else if (l2.isEmpty())
            line.out = QStringLiteral("0");
        else if (unscaled || requestedTotal == recipeTotal)
            line.out = shownYield(l2);
        else
            line.out = numbers::plain(scale.apply(Summ_Out(l2)));
        if (bld)
            line.Num_In_Base = c.text(3);
        // Must follow the header's assignment above: a filled l16 replaces the number taken from
        // l3, and an empty one leaves it.
        if (const QString l16 = c.l16(); !l16.isEmpty())
            line.Num_In_Base = l16;
        line.Expand = c.l25();
        line.ID_Prod = c.text(13);
        line.Brutto = scale.apply(c.l17());
        line.Netto = scale.apply(c.l18());
        line.ND = c.text(19);
        line.ID_Price = c.text(24);
        line.HS_Full = c.l22();
        // Uses the row's own scale, so the composition values stay in proportion to the gross and
        // net masses set above.
        readComposition(line, c.text(23), scale);
    }
    return true;
}

} // namespace darvela::costing
