#pragma once

// The parts of libmdb that the Access reader shares among its files. Only the reader's own
// sources include this: libmdb's types stay out of every other header.

#include "platform/error.h"

#include <QString>
#include <mdbtools.h>

namespace darvela::data {

inline Error accessFailure(const QString& text) {
    return Error(errc::CannotConnect, text);
}

// libmdb hands out text it allocated with glib.
QString takeLibraryText(char* s);

// A property of a column as libmdb reads it ("Required", "DefaultValue"), or the empty text.
QString columnProperty(const MdbColumn* c, const char* key);
bool isYes(const QString& v);

// Names and texts as libmdb gives them. Jet 3 keeps single bytes of the writer's code page:
// libmdb is told to pass them through as Latin-1, one character per byte, and they are mapped
// here, by the 1251 table.
class LibraryText {
public:
    explicit LibraryText(MdbHandle* mdb) : mdb_(mdb) {}
    QString name(const char* s) const { return fromLibrary(QString::fromUtf8(s)); }
    QString fromLibrary(QString s) const;

private:
    MdbHandle* mdb_;
};

// A table's definition with its columns, freed on leaving the scope.
class TableDefinition {
public:
    TableDefinition(MdbCatalogEntry* e, const QString& name);
    ~TableDefinition();
    TableDefinition(const TableDefinition&) = delete;
    TableDefinition& operator=(const TableDefinition&) = delete;
    MdbTableDef* get() const { return t_; }
    MdbColumn* column(unsigned i) const {
        return static_cast<MdbColumn*>(g_ptr_array_index(t_->columns, i));
    }

private:
    MdbTableDef* t_;
};

// Reads the indexes into the definition with libmdb's complaints kept off standard error.
void readIndexesQuietly(MdbTableDef* t);

} // namespace darvela::data
