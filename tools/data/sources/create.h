#pragma once

#include <QStringList>
#include <QTextStream>

namespace darvela::data {

// darvela-data create [--key N] SOURCE DATA_FOLDER
int runCreate(const QStringList& args, QTextStream& out, QTextStream& err);

} // namespace darvela::data
