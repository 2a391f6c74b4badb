/*
 * Wraps libmdb's C interface: its strings become QString, a table definition is held for the
 * lifetime of an object, and its messages on standard error can be silenced around a call.
 * Failures to read a table are thrown as accessFailure.
 */
#include "data/access/access_library.h"

#include "data/access/access_stored_values.h"

#include <cstdio>
#include <fcntl.h>
#include <unistd.h>

namespace darvela::data {

// Takes ownership of s, so the caller must not use it afterwards.
QString takeLibraryText(char* s) {
    if (!s)
        return {};
    QString out = QString::fromUtf8(s);
    g_free(s);
    return out;
}

QString columnProperty(const MdbColumn* c, const char* key) {
    const char* v = mdb_col_get_prop(c, key);
    return v ? QString::fromUtf8(v) : QString();
}

bool isYes(const QString& v) {
    return v.compare(QLatin1String("yes"), Qt::CaseInsensitive) == 0 ||
           v.compare(QLatin1String("true"), Qt::CaseInsensitive) == 0;
}

QString LibraryText::fromLibrary(const QString& s) const {
    // Latin-1 turns each character back into one byte, U+00CF into 0xCF, for the code page to
    // decode.
    return jet3_ ? jet3_->decode(s.toLatin1()) : s;
}

TableDefinition::TableDefinition(MdbCatalogEntry* e, const QString& name) : t_(mdb_read_table(e)) {
    if (!t_)
        throw accessFailure(QStringLiteral("не читается описание таблицы ") + name);
    if (!mdb_read_columns(t_)) {
        // The destructor does not run when a constructor throws.
        mdb_free_tabledef(t_);
        throw accessFailure(QStringLiteral("не читаются столбцы таблицы ") + name);
    }
}

TableDefinition::~TableDefinition() {
    mdb_free_tabledef(t_);
}

void withoutComplaints(const std::function<void()>& read) {
    std::fflush(stderr);
    const int savedError = ::dup(STDERR_FILENO);
    const int sink = ::open("/dev/null", O_WRONLY | O_CLOEXEC);
    // If either descriptor is lacking, read still runs, with its messages visible.
    if (savedError >= 0 && sink >= 0)
        ::dup2(sink, STDERR_FILENO);
    read();
    // Flushed before the restore, so buffered complaints go to the sink.
    std::fflush(stderr);
    if (savedError >= 0 && sink >= 0)
        ::dup2(savedError, STDERR_FILENO);
    if (sink >= 0)
        ::close(sink);
    if (savedError >= 0)
        ::close(savedError);
}

void readIndexesQuietly(MdbTableDef* t) {
    // libmdb's complaints about an index it cannot resolve go to standard error, where they
    // would count as a damaged base: the rows still read, so they are kept out of it.
    withoutComplaints([t] { mdb_read_indices(t); });
}

} // namespace darvela::data
