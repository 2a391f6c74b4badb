#pragma once

#include "data/access_library.h"

#include <QByteArray>
#include <QVariant>

namespace darvela::data {

// Turns one field of a row that libmdb has taken apart into the value it holds (see
// AccessRow). The field's bytes lie in the page buffer of the handle.
class FieldDecoder {
public:
    FieldDecoder(MdbHandle* mdb, const LibraryText& text, qint64 fileSize)
        : mdb_(mdb), text_(text), fileSize_(fileSize) {}

    QVariant value(MdbColumn* col, const MdbField& f) const;

private:
    // The bytes of an OLE object or another long value, wherever they are kept.
    QByteArray longValue(MdbColumn* col, const MdbField& f) const;

    MdbHandle* mdb_;
    const LibraryText& text_;
    qint64 fileSize_;
};

} // namespace darvela::data
