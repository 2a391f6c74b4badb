#include "data/sources/kitchen_source.h"

#include "platform/paths.h"

#include <QDir>
#include <QFileInfo>

namespace darvela::data {

// A name matches without regard to letter case, as the program's paths do: "Prices.csv" saved
// by a spreadsheet is prices.csv.
QString SourceFolder::file(const QString& name) const {
    const QString mine = paths::host(QDir(own).filePath(name));
    if (QFileInfo::exists(mine) || fallback.isEmpty())
        return mine;
    return paths::host(QDir(fallback).filePath(name));
}

bool SourceFolder::has(const QString& name) const {
    return QFileInfo::exists(file(name));
}

const Product* ProductBase::find(int code) const {
    const auto it = products.find(code);
    return it == products.end() ? nullptr : &it->second;
}

} // namespace darvela::data
