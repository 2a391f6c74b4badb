#include "reference/type_ahead.h"

namespace darvela::reference {

bool matches(const QString& item, const QString& search) {
    if (item.isEmpty())
        return false;
    return item.toLower().contains(search.toLower());
}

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

int findMatch(const QStringList& items, const QString& search, int from, int step) {
    const QString lowered = search.toLower();
    for (int i = from; i >= 0 && i < items.size(); i += step)
        if (!items[i].isEmpty() && items[i].toLower().contains(lowered))
            return i;
    return -1;
}

int findLowered(const QStringList& lowered, const QString& search, int from, int step) {
    const QString needle = search.toLower();
    for (int i = from; i >= 0 && i < lowered.size(); i += step)
        if (!lowered[i].isEmpty() && lowered[i].contains(needle))
            return i;
    return -1;
}

} // namespace darvela::reference
