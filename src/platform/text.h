#pragma once

#include <QString>
#include <optional>

namespace darvela::text {

// The single-byte code of a character in the Windows Cyrillic code page, or nothing.
std::optional<int> toCp1251(QChar c);
// The character of a code 0..255 of that code page; a code without a character gives U+FFFD.
QChar fromCp1251(int code);

// Unicode case folding, for names that match "without regard to case", Cyrillic too.
QString fold(const QString& s);
bool sameName(const QString& a, const QString& b);

} // namespace darvela::text
