#pragma once

#include <QStringList>
#include <QTextStream>

namespace darvela::data {

// darvela-data convert OLD_DATA_FOLDER NEW_DATA_FOLDER
int runConvert(const QStringList& args, QTextStream& out, QTextStream& err);

} // namespace darvela::data
