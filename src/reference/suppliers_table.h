#pragma once

#include "core/shown_base.h"

#include <QString>
#include <vector>

namespace darvela {

struct Context;
class Database;

namespace reference {

struct Supplier {
    int id = 0;
    QString name;
    QString comment;
};

// The suppliers table of the costing base. Rows are found by their ID, in the costing base that
// list() read only.
class SuppliersTable {
public:
    explicit SuppliersTable(Context& ctx);

    std::vector<Supplier> list();
    // The program's error when the costing base was switched since list().
    void checkBase() const { shown_.check(); }
    // A supplier with only its new ID; that ID.
    int add();
    void remove(int id);
    void setName(int id, const QString& name);
    void setComment(int id, const QString& comment);

private:
    Database& db();
    void set(int id, const char* column, const QString& value);
    Context& ctx_;
    ShownBase shown_;
};

} // namespace reference
} // namespace darvela
