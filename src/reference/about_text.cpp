/*
 * Builds the texts of the about box and turns a dotted version string into numbers. programVersion
 * passes the compiled-in DARVELA_VERSION to versionOf; the resulting parts fit versionLine and the
 * progCode fits buildLine. No state is kept between calls.
 */
#include "reference/about_text.h"

#include <QStringList>

#ifndef DARVELA_VERSION
// Has to be a string literal, because QStringLiteral wraps it; this fallback yields 0.1.0 with
// progCode 100.
#define DARVELA_VERSION "0.1"
#endif

namespace darvela::reference {

QString versionLine(int major, int minor, int revision) {
    return QStringLiteral("Версия %1.%2.%3").arg(major).arg(minor).arg(revision);
}

QString buildLine(qint32 progCode) {
    return QStringLiteral("Сборка ") + QString::number(progCode);
}

QString creditsText() {
    // The attribution lines say what this program itself rests on.
    return QStringLiteral("О разработке технической документации на продукцию \n"
                          "Формы карт и ведомостей по принятым в общепите правилам\n"
                          "\n"
                          "Методика разработки мучных кондитерских изделий в промышленности \n"
                          "Расчёт норм сырья по выходу и сохранности продуктов\n"
                          "\n"
                          "Автоматизация расчетов \n"
                          "Программа «Дарвела» на C++20, Qt 6 и SQLite\n"
                          "\n"
                          "vbAccelerator ActiveX\n"
                          "Таблицы, деревья и меню программы: стандартные элементы Qt\n");
}

ProgramVersion versionOf(const QString& text) {
    const QStringList parts = text.split(QLatin1Char('.'));
    // Parts after the third are ignored.
    const auto part = [&](int i) { return i < parts.size() ? parts[i].toInt() : 0; };
    const int major = part(0), minor = part(1), revision = part(2);
    // "3.0.12" gives 3 * 10000 + 0 * 100 + 12 = 30012. The codes stay distinct and in version
    // order only while minor and revision are below 100.
    return {major, minor, revision, major * 10000 + minor * 100 + revision};
}

ProgramVersion programVersion() {
    return versionOf(QStringLiteral(DARVELA_VERSION));
}

} // namespace darvela::reference
