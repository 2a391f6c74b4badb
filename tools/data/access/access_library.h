#pragma once

// The parts of libmdb that the Access reader shares among its files. Only the reader's own
// sources include this: libmdb's types stay out of every other header.

#include "data/access/access_table.h"

#include <QString>
#include <functional>
#include <mdbtools.h>

namespace darvela::data {

// libmdb hands out text it allocated with glib.
QString takeLibraryText(char* s);

// A property of a column as libmdb reads it ("Required", "DefaultValue"), or the empty text.
QString columnProperty(const MdbColumn* c, const char* key);
bool isYes(const QString& v);

class CodePageText;

// Names and texts as libmdb gives them. Jet 3 keeps single bytes of the writer's code page:
// libmdb is told to pass them through as Latin-1, one character per byte, and they are read
// here in the code page of the file.
class LibraryText {
public:
    // jet3: the code page of a Jet 3 file; nullptr for Jet 4 and later.
    explicit LibraryText(const CodePageText* jet3) : jet3_(jet3) {}
    QString name(const char* s) const { return fromLibrary(QString::fromUtf8(s)); }
    QString fromLibrary(const QString& s) const;

private:
    const CodePageText* jet3_;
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

// Runs a read of libmdb with its complaints kept off standard error, where they would count as
// a damaged base. The read must not throw.
void withoutComplaints(const std::function<void()>& read);

// Reads the indexes into the definition with libmdb's complaints kept off standard error.
void readIndexesQuietly(MdbTableDef* t);

} // namespace darvela::data
