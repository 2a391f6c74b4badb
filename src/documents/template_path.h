#pragma once

#include <QString>

namespace darvela {

struct Context;

namespace documents {

// A file of the template folder (Dir_book\Shablon_Folder\name) as the host names it.
QString templateFile(const Context& ctx, const QString& fileName);

} // namespace documents
} // namespace darvela
