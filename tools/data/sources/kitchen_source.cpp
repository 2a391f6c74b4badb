#include "data/sources/kitchen_source.h"

#include <QDir>
#include <QFileInfo>

namespace darvela::data {

QString SourceFolder::file(const QString& name) const {
    const QString mine = QDir(own).filePath(name);
    if (QFileInfo::exists(mine) || fallback.isEmpty())
        return mine;
    return QDir(fallback).filePath(name);
}

bool SourceFolder::has(const QString& name) const {
    return QFileInfo::exists(file(name));
}

const Product* ProductBase::find(int code) const {
    const auto it = products.find(code);
    return it == products.end() ? nullptr : &it->second;
}

} // namespace darvela::data
