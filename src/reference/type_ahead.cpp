/*
 * Keeps the search text of a list as keys arrive and finds the next item containing it. Enter has
 * no case of its own and would be appended, so callers must handle it first.
 */
#include "reference/type_ahead.h"

namespace darvela::reference {

bool editSearch(QString& search, int code, QChar typed) {
    switch (code) {
    case KeyEsc:
        search.clear();
        return true;
    case KeyBackspace:
        if (search.isEmpty())
            return false;
        search.chop(1);
        return true;
    case KeyCtrlBackspace:
        if (search.isEmpty())
            return false;
        search.clear();
        return true;
    default:
        search += search.isEmpty() ? typed.toUpper() : typed;
        return true;
    }
}

int findLowered(const QStringList& lowered, const QString& search, int from, int step) {
    const QString needle = search.toLower();
    // A start outside the list gives -1 at once. The step must not be 0, or an item that does not
    // match would hold the loop forever.
    for (int i = from; i >= 0 && i < lowered.size(); i += step)
        if (!lowered[i].isEmpty() && lowered[i].contains(needle))
            return i;
    return -1;
}

} // namespace darvela::reference
