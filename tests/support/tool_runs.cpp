#include "support/tool_runs.h"

#include "data/convert.h"
#include "data/create.h"

#include <QTextStream>

namespace darvela::testing {

ToolRun createRun(const QStringList& args) {
    ToolRun r;
    QTextStream out(&r.out), err(&r.err);
    r.code = data::runCreate(args, out, err);
    out.flush();
    err.flush();
    return r;
}

ToolRun convertRun(const QString& from, const QString& to) {
    ToolRun r;
    QTextStream out(&r.out), err(&r.err);
    r.code = data::runConvert({from, to}, out, err);
    out.flush();
    err.flush();
    return r;
}

} // namespace darvela::testing
