/*
 * GoogleTest finds these overloads by argument-dependent lookup, so they stand in the global
 * namespace with the Qt types.
 */
#pragma once

// Readable failure messages for Qt texts.

#include <QDate>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <ostream>

inline void PrintTo(const QString& s, std::ostream* os) {
    *os << '"' << s.toStdString() << '"';
}

inline void PrintTo(const QStringList& l, std::ostream* os) {
    *os << "{\n";
    for (const QString& s : l)
        *os << "  \"" << s.toStdString() << "\"\n";
    *os << '}';
}

inline void PrintTo(const QDate& d, std::ostream* os) {
    *os << d.toString(QStringLiteral("dd.MM.yyyy")).toStdString();
}

inline void PrintTo(const QVariant& v, std::ostream* os) {
    // An invalid variant has a null type name, which must not reach the stream.
    if (!v.isValid())
        *os << "(empty)";
    else
        *os << v.typeName() << ' ' << v.toString().toStdString();
}
