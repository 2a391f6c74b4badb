#pragma once

#include "core/shown_base.h"
#include "platform/error.h"

#include <QString>
#include <QVariant>
#include <array>
#include <optional>
#include <vector>

namespace darvela {

struct Context;
class Database;

namespace reference {

// A row of the product list: the product's code and its full name as the list shows it.
struct ProductItem {
    int code = 0;
    QString text;
};

// One product of the product table, read whole.
struct ProductRecord {
    int code = 0;
    QString shortName;
    QString fullName;
    bool seasonal = false;
    QVariant out;
    std::array<QString, 12> lists; // Список1..12, Null read as ""
    std::array<QVariant, 12> losses;
};

// The product table of the product base. Every write finds the product by its code, so it
// reaches the product on show whatever else has moved connection 2 meanwhile; and every call
// checks that connection 2 still names the base the caller was shown, so that nothing typed
// for a product of one base is written into another.
class ProductBase {
public:
    explicit ProductBase(Context& ctx);

    // LoadProds: every product in table order; a Null full name is listed as "[без имени]".
    // Remembers the base that was read.
    std::vector<ProductItem> list();
    // Whether connection 2 is still on the base that list() read; the program's error when not.
    bool sameBase() const;
    void checkBase() const { shown_.check(); }
    // The product by its code; nothing when it is gone.
    std::optional<ProductRecord> read(int code);

    // Stores both names; a name the table refuses is reported and the other still stored.
    // Whether the full name was stored.
    bool storeNames(int code, const QString& shortName, const QString& fullName);
    void setSeasonal(int code, bool seasonal);
    // Adds "Новый продукт" with a code above every code of the product table and of the price
    // table, so that it never meets the prices of a deleted product. The new code.
    int add();
    void remove(int code);

    // Writes fields of the product in one step.
    void write(int code, const std::vector<std::pair<QString, QVariant>>& values);

    Database& db();
    QString table() const;
    Context& context() { return ctx_; }

private:
    qint64 rowidOf(int code);
    QString codeColumn();

    Context& ctx_;
    ShownBase shown_;
};

// Thrown (as the program's Error) when connection 2 or 1 was switched to another base since the
// window read its rows.
inline constexpr int BaseSwitched = errc::BaseSwitched;

} // namespace reference
} // namespace darvela
