/*
 * Converts characters to and from code page 1251 and compares names without regard to case. Both
 * directions split the codes alike: ASCII stands for itself, the run А to я is shifted by
 * arithmetic, and the rest goes through kHigh. A change to one direction needs the same change in
 * the other, or characters no longer survive the round trip.
 */
#include "platform/text.h"

#include <array>

namespace darvela::text {

namespace {

// Codes 0x80..0xFF of code page 1251; 0 marks the one unassigned code (0x98).
constexpr std::array<char16_t, 128> kHigh = {
    0x0402, 0x0403, 0x201A, 0x0453, 0x201E, 0x2026, 0x2020, 0x2021, 0x20AC, 0x2030, 0x0409,
    0x2039, 0x040A, 0x040C, 0x040B, 0x040F, 0x0452, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x0000, 0x2122, 0x0459, 0x203A, 0x045A, 0x045C, 0x045B, 0x045F, 0x00A0,
    0x040E, 0x045E, 0x0408, 0x00A4, 0x0490, 0x00A6, 0x00A7, 0x0401, 0x00A9, 0x0404, 0x00AB,
    0x00AC, 0x00AD, 0x00AE, 0x0407, 0x00B0, 0x00B1, 0x0406, 0x0456, 0x0491, 0x00B5, 0x00B6,
    0x00B7, 0x0451, 0x2116, 0x0454, 0x00BB, 0x0458, 0x0405, 0x0455, 0x0457};

} // namespace

std::optional<int> toCp1251(QChar c) {
    const char16_t u = c.unicode();
    if (u < 0x80)
        return int(u);
    // Ж, U+0416, gives 0x0416 - 0x0410 + 0xC0 = 0xC6; ё, U+0451, lies outside the run and gets
    // 0xB8 from the table.
    if (u >= 0x0410 && u <= 0x044F)
        return int(u - 0x0410 + 0xC0);
    for (int i = 0; i < int(kHigh.size()); ++i)
        if (kHigh[i] == u && u != 0)
            return 0x80 + i;
    return std::nullopt;
}

QChar fromCp1251(int code) {
    if (code < 0 || code > 255)
        return QChar(0xFFFD);
    if (code < 0x80)
        return QChar(char16_t(code));
    if (code >= 0xC0)
        return QChar(char16_t(0x0410 + code - 0xC0));
    // Only 0x80..0xBF get here, so the index is 0..63.
    const char16_t u = kHigh[code - 0x80];
    return u ? QChar(u) : QChar(0xFFFD);
}

QString fold(const QString& s) {
    return s.toCaseFolded();
}

bool sameName(const QString& a, const QString& b) {
    // The direct comparison comes first, so names it already matches need no folded copies.
    return a.compare(b, Qt::CaseInsensitive) == 0 || fold(a) == fold(b);
}

} // namespace darvela::text
