/*
 * Reads and writes the window's geometry and four column widths as decimal text in one settings
 * section; every read goes through the same tolerant integer parser, so unreadable text gives a
 * default instead of an error.
 */
#include "reference/delivery_note.h"

#include "core/settings.h"

namespace darvela::reference::delivery {

namespace {

// Text that toInt rejects, such as "12.5" or a number beyond int, gives the fallback, while "0"
// and negative numbers pass.
int whole(const Settings& s, const char* key, int fallback) {
    bool ok = false;
    const int v = s.get(Caption, QString::fromLatin1(key)).trimmed().toInt(&ok);
    return ok ? v : fallback;
}

} // namespace

Placement placement(const Settings& s) {
    const Placement d;
    return {whole(s, "Height", d.height), whole(s, "Width", d.width), whole(s, "Top", d.top),
            whole(s, "Left", d.left)};
}

void storePlacement(Settings& s, const Placement& p, int windowState) {
    s.set(Caption, QStringLiteral("Height"), QString::number(p.height));
    s.set(Caption, QStringLiteral("Width"), QString::number(p.width));
    s.set(Caption, QStringLiteral("Top"), QString::number(p.top));
    s.set(Caption, QStringLiteral("Left"), QString::number(p.left));
    s.set(Caption, QStringLiteral("WindowState"), QString::number(windowState));
}

const std::array<Column, 4>& columns() {
    static const std::array<Column, 4> all{{
        {"pro01", QStringLiteral("Продукт"), "ncl1", 200},
        {"prc01", QStringLiteral("Цена за 1 ед."), "ncl2", 50},
        {"kol01", QStringLiteral("Количество"), "ncl3", 50},
        {"nac01", QStringLiteral("Наценка, %"), "ncl4", 50},
    }};
    return all;
}

int columnWidth(const Settings& s, int column) {
    // at() throws std::out_of_range for an index outside 0 to 3; a negative one turns into a huge
    // size_t.
    const Column& c = columns().at(size_t(column));
    // With 0 as fallback, unreadable, zero and negative widths share one path: "-5" for column 0
    // gives 200.
    const int stored = whole(s, c.widthKey, 0);
    return stored > 0 ? stored : c.width;
}

void storeColumnWidth(Settings& s, int column, int width) {
    s.set(Caption, QString::fromLatin1(columns().at(size_t(column)).widthKey),
          QString::number(width));
}

} // namespace darvela::reference::delivery
