#include "data/create.h"

namespace darvela::data {

int runCreate(const QStringList&, QTextStream&, QTextStream& err) {
    err << "create: not built yet\n";
    return 1;
}

} // namespace darvela::data
