#pragma once

#include "data/access/access_library.h"
#include "data/access/access_table.h"

#include <QByteArray>
#include <QVariant>
#include <optional>

namespace darvela::data {

class CodePageText;

// Turns one field of a row that libmdb has taken apart into the value it holds (see
// AccessRow). The field's bytes lie in the page buffer of the handle. Texts, GUIDs and the
// results of calculated columns are read from their bytes here, not through libmdb's text
// forms, which lose characters beyond the basic plane, the code page of Jet 3 and a GUID's
// last hyphen.
class FieldDecoder {
public:
    // jet3Text: the code page of a Jet 3 file; nullptr for Jet 4 and later.
    FieldDecoder(MdbHandle* mdb, const CodePageText* jet3Text, qint64 fileSize)
        : mdb_(mdb), jet3Text_(jet3Text), fileSize_(fileSize) {}

    // The value; nothing for a calculated column whose stored result cannot be read.
    std::optional<QVariant> value(MdbColumn* col, const AccessColumn& column,
                                  const MdbField& f) const;

private:
    QString text(const QByteArray& stored) const;
    // The bytes of a memo, an OLE object or another long value, wherever they are kept.
    QByteArray longValue(const AccessColumn& column, const MdbField& f) const;

    MdbHandle* mdb_;
    const CodePageText* jet3Text_;
    qint64 fileSize_;
};

} // namespace darvela::data
