#include "costing/preliminary_costing.h"

#include "core/context.h"
#include "costing/add_dish.h"
#include "platform/database.h"
#include "platform/error.h"
#include "platform/numbers.h"

namespace darvela::costing {

namespace {

const QString NodeSeparator = QStringLiteral("     [");

QString calc(const Context& ctx, const char* key, const char* fallback) {
    return ctx.settings.Get_Reg(Settings::Calc, QLatin1String(key), QString::fromUtf8(fallback));
}

// A quotient that has no value stays empty rather than showing a figure nobody could sign.
std::optional<double> quotient(double a, double b) {
    if (b == 0)
        return std::nullopt;
    const double q = a / b;
    if (!std::isfinite(q))
        return std::nullopt;
    return q;
}

} // namespace

CardSettings readCardSettings(Context& ctx) {
    CardSettings out;
    // The coefficient counts as a whole number, a half to the even neighbour; its range keeps
    // it at 1 or more.
    if (const QString t = ctx.settings.priced(priceSettings::dKoefPrice); !t.isEmpty())
        if (const auto v = numbers::parse(t))
            out.k = numbers::toInt32(*v);
    // The unit coefficient of the recalculated price: only when exactly one unit row has the
    // code, and only a coefficient that is a number other than 0 counts.
    if (calc(ctx, "bReCalcPrice", "0") == QLatin1String("0"))
        return out;
    const QString codeText = ctx.settings.priced(priceSettings::lCodeReCalc);
    const auto code = numbers::parse(codeText);
    if (codeText == QLatin1String("0") || !code)
        return out;
    const Rows rows = ctx.connections.db(1).query(
        QStringLiteral("SELECT * FROM %1 WHERE ID = ?").arg(Database::quote(ctx.paths.tbEDI)),
        {numbers::toInt32(*code)});
    if (rows.size() == 1)
        out.koef = rows.front().number(QStringLiteral("Koef"));
    return out;
}

std::vector<CardRow> Show_Calc(Context& ctx, const MenuModel& model) {
    return Show_Calc(ctx, model, readCardSettings(ctx));
}

std::vector<CardRow> Show_Calc(Context& ctx, const MenuModel& model, const CardSettings& read) {
    const double k = read.k;
    const std::optional<double>& koef = read.koef;
    std::vector<CardRow> rows;
    const colBludo* list = model.dishProdsCount() >= 1 ? &model.dishProds(1) : nullptr;
    double S = 0;
    int i = 0;
    if (list)
        for (const clsProds& line : *list) {
            CardRow row;
            row.number = ++i;
            row.name = line.FullName;
            row.norm = quotient(line.Brutto * 100, k);
            row.price = quotient(k * line.En, line.Brutto);
            // The coefficient enters a recalculated price twice; printed prices rely on it.
            if (row.price && koef) {
                const auto q = quotient(*row.price, *koef);
                row.price = q ? std::optional<double>(k * *q) : std::nullopt;
            }
            row.sum = line.En * 100;
            S += line.En;
            rows.push_back(row);
        }

    auto total = [&](const QString& caption, std::optional<double> amount, QString text = {}) {
        CardRow row;
        row.name = caption;
        row.sum = amount;
        row.sumText = std::move(text);
        row.total = true;
        rows.push_back(row);
    };
    total(calc(ctx, "summ100bl", "Общая стоимость сырьевого набора на 100 блюд"), 100 * S);
    double m = 0;
    if (model.menuCount() >= 1 && model.menu(1).Count() >= 1)
        m = model.menu(1).Item(1).SV();
    S = S * (100 + m) / 100;
    total(calc(ctx, "sale1bl", "Продажная цена одного блюда"), S);
    const auto nds = numbers::parse(ctx.settings.priced(priceSettings::bNDS));
    const auto dNDS = numbers::parse(ctx.settings.priced(priceSettings::dNDS));
    if (nds && numbers::toInt32(*nds) == 1 && dNDS && *dNDS != 0) {
        S = S * (100 + *dNDS) / 100;
        // As on the printed card: the sale price's caption would give two prices one name.
        total(QStringLiteral("Цена с НДС"), S);
    }
    total(calc(ctx, "out", "Выход в готовом виде"), std::nullopt,
          list && !list->empty() ? list->Item(1).out : QString());
    return rows;
}

QString dishNameOfNode(const QString& nodeText) {
    const auto at = nodeText.indexOf(NodeSeparator);
    return at < 0 ? nodeText : nodeText.left(at);
}

QString dishNodeText(const DishEntry& dish) {
    return dish.name + NodeSeparator + dish.yield + QLatin1Char(']');
}

PreliminaryCosting::PreliminaryCosting(Context& ctx)
    : ctx_(ctx), shown_(ctx.connections, 1,
                        QStringLiteral("База калькуляций была переключена: окно показывает точки "
                                       "реализации прежней базы.")) {
    shown_.remember();
    model_.recreateMenus({QString()});
}

PreliminaryCosting::~PreliminaryCosting() = default;

std::vector<CatalogueRow> PreliminaryCosting::bases() {
    const Database& current = ctx_.connections.db(3);
    base_ = std::make_unique<Database>(current.path(), Database::Mode::ReadOnly);
    catalogue_ = ctx_.paths.Table_Bl_Bases;
    return readCatalogue({*base_, catalogue_});
}

std::vector<DishEntry> PreliminaryCosting::dishes(int position) {
    if (!base_)
        return {};
    const std::vector<CatalogueRow> rows = readCatalogue({*base_, catalogue_});
    if (position < 1 || position > int(rows.size()))
        throw Error(errc::NoCurrentRecord, QStringLiteral("Нет текущей записи."));
    return readDishList({*base_, catalogue_}, ctx_.codec, rows[size_t(position - 1)].BD_Table);
}

std::vector<PointOfSale> PreliminaryCosting::points() {
    shown_.remember();
    return Load_Real_List(ctx_);
}

int PreliminaryCosting::pointId(const std::optional<int>& entryId) {
    return entryId ? Check_ID_Real(ctx_, *entryId) : Get_ID_Real(ctx_, 0);
}

bool PreliminaryCosting::cost(const QString& groupName, const QString& nodeText,
                              const QString& yield, const std::optional<int>& pointEntry,
                              const QDateTime& now) {
    shown_.check();
    // A new costing starts from an empty model, also when the lookups below find nothing.
    model_.resetDishProds();
    model_.recreateMenus({QString()});
    if (!base_)
        return false;
    const DishBase base{*base_, catalogue_};
    const QString name = dishNameOfNode(nodeText);
    const std::optional<QString> table = tableOfGroup(base, groupName);
    if (!table)
        return false;
    QString requested = yield.isEmpty() ? QStringLiteral("0") : yield;
    const int pointOfSale = pointId(pointEntry);
    // Read before the card is registered: a card that could not be shown is not registered.
    read_ = readCardSettings(ctx_);
    Add_Bludo_To_Menu(ctx_, model_, base, name, *table, requested, 1, pointOfSale, true, now);
    return true;
}

std::vector<CardRow> PreliminaryCosting::card() const {
    return Show_Calc(ctx_, model_, read_);
}

} // namespace darvela::costing
