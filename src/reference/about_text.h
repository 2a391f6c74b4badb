#pragma once

#include <QString>

namespace darvela::reference {

// The lines of the about box.
QString versionLine(int major, int minor, int revision);
QString buildLine(qint32 progCode);
// The credits: four blocks of a heading and one attribution line, ending in a line break.
QString creditsText();

// The program's version and build number.
struct ProgramVersion {
    int major;
    int minor;
    int revision;
    qint32 progCode;
};
// The version of a text such as "3.0.12"; a part that is missing or no number counts 0.
ProgramVersion versionOf(const QString& text);
ProgramVersion programVersion();

} // namespace darvela::reference
