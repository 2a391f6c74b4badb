/*
 * Turns the twelve name and value pairs of a product record into grid rows and carries out the
 * edits made in that grid. An edit reads the product by its code, checks the request, and hands
 * the changed fields to ProductBase::write in one call; a refusal returns before that call. Adding
 * and removing work on a gapless list of variants, while the grid and the other edits use the
 * stored field numbers. Values are stored as percentages, and in the gross mode they are converted
 * on the way to the screen and back.
 */
#include "reference/processing.h"

#include "core/helpers.h"
#include "core/settings.h"
#include "platform/numbers.h"

namespace darvela::reference {

namespace {

const QString Title = QStringLiteral("Механическая обработка");
const QString Standard = QStringLiteral("(стандартн.)");

QString listField(int n) {
    return QStringLiteral("Список") + QString::number(n);
}
QString lossField(int n) {
    return QStringLiteral("Потери") + QString::number(n);
}

struct Variant {
    QString name;
    QVariant value;
};

// Empty names are skipped, so a position in the result is not a field number: names in fields 1
// and 3 come out at positions 0 and 1. Code that starts from a field number must convert it, as
// remove() does.
std::vector<Variant> variantsOf(const ProductRecord& p) {
    std::vector<Variant> v;
    for (int n = 1; n <= 12; ++n)
        if (!p.lists[size_t(n - 1)].isEmpty())
            v.push_back({p.lists[size_t(n - 1)], p.losses[size_t(n - 1)]});
    return v;
}

// The fields that store the variants contiguously from Список1; freed places get an empty
// name and keep their value.
std::vector<std::pair<QString, QVariant>> storeVariants(const std::vector<Variant>& v) {
    std::vector<std::pair<QString, QVariant>> out;
    for (int n = 1; n <= 12; ++n) {
        if (n <= int(v.size())) {
            out.emplace_back(listField(n), v[size_t(n - 1)].name);
            out.emplace_back(lossField(n), v[size_t(n - 1)].value);
        } else {
            out.emplace_back(listField(n), QString());
        }
    }
    return out;
}

Outcome refused(const QString& message) {
    return {false, message, Title};
}

} // namespace

bool preservationMode(const Settings& settings) {
    return settings.Get_Reg(Settings::Calc, QStringLiteral("boolProcUseInBase"),
                            QStringLiteral("True")) == QLatin1String("True");
}

QString valueCaption(const Settings& settings) {
    return preservationMode(settings) ? QStringLiteral("Сохранность") : QStringLiteral("Выход, г");
}

QString shownValue(const QVariant& stored, bool preservation) {
    if (!stored.isValid())
        return {};
    // Stored text that does not read as a number is shown as an empty cell, the same as Null.
    bool ok = false;
    const double p = stored.toDouble(&ok);
    if (!ok)
        return {};
    if (preservation)
        return numbers::format(p, QStringLiteral("0.00"));
    // Tested before the division below, which has no result for 0.
    if (p == 0)
        return {};
    // The gross mass for 100 g net: a stored 80 gives 100 / 80 * 100 = 125.00.
    return numbers::format(100.0 / p * 100.0, QStringLiteral("0.00"));
}

std::vector<ProcessingRow> processingRows(const ProductRecord& p, bool preservation) {
    std::vector<ProcessingRow> rows;
    // For a seasonal product the twelve loss fields hold the months' values, so the variant names
    // are not looked at. The month number doubles as the field number, which lets setValue() write
    // a month like a variant.
    if (p.seasonal) {
        for (int m = 1; m <= 12; ++m)
            rows.push_back({Month_Name(m, false, false),
                            shownValue(p.losses[size_t(m - 1)], preservation), m});
        return rows;
    }
    for (int n = 1; n <= 12; ++n)
        if (!p.lists[size_t(n - 1)].isEmpty())
            rows.push_back(
                {p.lists[size_t(n - 1)], shownValue(p.losses[size_t(n - 1)], preservation), n});
    if (rows.empty())
        rows.push_back({Standard, shownValue(p.out, preservation), 0});
    return rows;
}

Processing::Processing(ProductBase& products, Settings& settings)
    : products_(products), settings_(settings) {}

Outcome Processing::add(int code) {
    const auto p = products_.read(code);
    if (!p)
        return refused(QStringLiteral("Продукт не обнаружен"));
    std::vector<Variant> v = variantsOf(*p);
    // The new variant needs a free place among the twelve fields. Gaps do not count as used,
    // because storeVariants() closes them.
    if (v.size() >= 12)
        return refused(QStringLiteral("Максимально может быть 12 вариантов.\rУдалите "
                                      "предыдующие варианты"));
    // The first addition leaves two variants. The standard value is copied into a named one, since
    // processingRows() stops showing Out as soon as a name exists.
    if (v.empty())
        v.push_back({QStringLiteral("потери"), p->out});
    v.push_back({QStringLiteral("очистка"), 100.0});
    products_.write(code, storeVariants(v));
    return {};
}

Outcome Processing::remove(int code, int field) {
    const auto p = products_.read(code);
    if (!p)
        return refused(QStringLiteral("Продукт не обнаружен"));
    std::vector<Variant> v = variantsOf(*p);
    // Field 0 is the standard row, which has no variant behind it to delete.
    if (v.empty() || field == 0)
        return refused(QStringLiteral("Удалить единственную обработку невозможно\r"));
    if (field < 1 || field > 12 || p->lists[size_t(field - 1)].isEmpty())
        return refused(QStringLiteral("Обработка не обнаружена"));
    // The position of the field among the variants.
    int index = 0;
    // Counts the named fields before the chosen one. With names in fields 1, 3 and 4, field 3
    // gives index 1.
    for (int n = 1; n < field; ++n)
        if (!p->lists[size_t(n - 1)].isEmpty())
            ++index;
    // Taken before the erase, which shifts the positions. With two variants 1 - index is the other
    // one: index 0 picks 1, and index 1 picks 0.
    const QVariant left = v.size() == 2 ? v[size_t(1 - index)].value : QVariant();
    v.erase(v.begin() + index);
    // The size is tested after the erase, so 1 means there were two. A variant that stood alone
    // leaves the list empty and goes to the other branch, where its name is cleared and Out stays
    // as it was.
    if (v.size() == 1) {
        // Two variants fall back to the standard row with the value of the one left.
        std::vector<std::pair<QString, QVariant>> values = storeVariants({});
        // Out travels in the same list as the cleared names, so both changes are stored by a
        // single write.
        values.emplace_back(QStringLiteral("Out"), left);
        products_.write(code, values);
    } else {
        products_.write(code, storeVariants(v));
    }
    return {};
}

Outcome Processing::makeStandard(int code, int field) {
    const auto p = products_.read(code);
    if (!p)
        return refused(QStringLiteral("Продукт не обнаружен"));
    if (field < 1 || field > 12)
        return refused(QStringLiteral("Обработка не обнаружена"));
    // Only Out is written; the variants keep their names, values and places.
    products_.write(code, {{QStringLiteral("Out"), p->losses[size_t(field - 1)]}});
    return {};
}

Outcome Processing::setName(int code, int field, const QString& name) {
    if (field < 1 || field > 12)
        return refused(QStringLiteral("Название этой строки изменить нельзя"));
    // An empty name would open a gap in the numbering of the variants.
    if (name.trimmed().isEmpty())
        return refused(QStringLiteral("Название обработки не может быть пустым"));
    const auto p = products_.read(code);
    if (!p)
        return refused(QStringLiteral("Продукт не обнаружен"));
    products_.write(code, {{listField(field), name}});
    return {};
}

// The field is the number carried by a ProcessingRow: 0 writes Out, 1 to 12 the loss field of that
// number. The typed text is read in the mode in force now, so it must mean what the value column
// shows.
Outcome Processing::setValue(int code, int field, const QString& typed) {
    const auto x = numbers::parse(typed);
    if (!x || *x < 0)
        return refused(QStringLiteral("Укажите числовое значение!"));
    const auto p = products_.read(code);
    if (!p)
        return refused(QStringLiteral("Продукт не обнаружен"));
    const bool preservation = preservationMode(settings_);
    // The gross mass is divided by, and so is a month's percentage when a dish is costed.
    if (*x == 0 && (!preservation || p->seasonal))
        return refused(QStringLiteral("Значение 0 недопустимо: на него делится масса"));
    // The inverse of shownValue(): 125 typed as gross mass is stored as 100 / 125 * 100 = 80. The
    // zero test above must come first, because this divides by the typed number.
    const double stored = preservation ? *x : 100.0 / *x * 100.0;
    products_.write(code, {{field == 0 ? QStringLiteral("Out") : lossField(field), stored}});
    return {};
}

} // namespace darvela::reference
