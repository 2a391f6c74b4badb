#pragma once

#include <QString>
#include <QStringList>

namespace darvela::testing {

// One run of a data-tool command, with what it wrote to each stream.
struct ToolRun {
    int code = 0;
    QString out;
    QString err;
};

ToolRun createRun(const QStringList& args);
ToolRun convertRun(const QString& from, const QString& to);

} // namespace darvela::testing
