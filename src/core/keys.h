#pragma once

#include <QString>

// The key vocabulary: a three-letter prefix of what a key stands for, followed by numbers of
// four digits each.
namespace darvela::keys {

inline const QString Product = QStringLiteral("pro");
inline const QString SemiFinished = QStringLiteral("pfx");
inline const QString Dish = QStringLiteral("bld");
inline const QString DishBaseList = QStringLiteral("lst");
inline const QString MainBase = QStringLiteral("mbl");
inline const QString Group = QStringLiteral("bbl");
inline const QString DishNode = QStringLiteral("blu");
inline const QString MenuRoot = QStringLiteral("mmn");
inline const QString MenuGroup = QStringLiteral("smn");

// Format4: four digits with leading zeros; a number that needs five characters is an error.
QString format4(int n);

// Key_First_Num: the four digits after the prefix; 0 for "" and "0".
int firstNum(const QString& key);
// Key_Last_Num: the last four digits after the prefix, or a bare number whole.
int lastNum(const QString& key);

bool isPfx(const QString& key);
bool isBld(const QString& key);
bool isLst(const QString& key);
bool isProd(const QString& key);
bool hasPrefix(const QString& key, const QString& prefix);

} // namespace darvela::keys
