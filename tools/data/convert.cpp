/*
 * Ignores its arguments, writes one line to err and returns 1.
 */
#include "data/convert.h"

namespace darvela::data {

int runConvert(const QStringList&, QTextStream&, QTextStream& err) {
    err << "convert: not built yet\n";
    return 1;
}

} // namespace darvela::data
