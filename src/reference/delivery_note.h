#pragma once

#include <QString>
#include <array>

namespace darvela {

class Settings;

namespace reference {

// The delivery note's window keeps its placement and column widths in the section named by its
// caption. Its placement has defaults of its own, unlike the other windows'.
namespace delivery {

inline const QString Caption = QStringLiteral("Поставка продуктов");

// In twips, as stored.
struct Placement {
    int height = 4755;
    int width = 5655;
    int top = 0;
    int left = 0;
};

// Each stored key that holds a whole number replaces its default.
Placement placement(const Settings& settings);
// The state as Save_Form_Pos writes it: 0 normal, 1 minimised, 2 maximised.
void storePlacement(Settings& settings, const Placement& p, int windowState);

struct Column {
    const char* key;
    QString caption;
    const char* widthKey;
    int width; // pixels, when none is stored
};
const std::array<Column, 4>& columns();

// The width of column i (from 0): the stored one when it is a positive whole number.
int columnWidth(const Settings& settings, int column);
void storeColumnWidth(Settings& settings, int column, int width);

} // namespace delivery
} // namespace reference
} // namespace darvela
