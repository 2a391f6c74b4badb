#pragma once

#include <QString>

// Paths in settings keep the backslash ("dop_bb\extra.mdb"). These turn them into the host's
// paths, matching each part without regard to case, as the file system they came from did.
namespace darvela::paths {

// Joins parts with the stored separator "\".
QString join(const QString& a, const QString& b);

// The host path of a stored path: "\" and "/" separate parts, a path from "/" is absolute and
// any other is relative to the current folder; each existing part is matched without regard to
// case ("db011.MDB" finds "db011.mdb"). Parts that do not exist are kept as written.
QString host(const QString& stored);

// A file that exists, is a regular file and is not hidden (its name does not begin with ".").
bool isVisibleFile(const QString& stored);
bool isFolder(const QString& stored);

// The folder of the running program.
QString programFolder();

} // namespace darvela::paths
