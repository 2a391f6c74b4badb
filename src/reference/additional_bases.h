#pragma once

#include <QString>
#include <QStringList>

namespace darvela {

struct Context;

namespace reference {

// The three kinds of base that can be switched to a file of an additional folder.
enum class BaseKind { Dish, Product, Costing };

struct BaseKindInfo {
    QString windowName;
    QString caption;
    int widthTwips;
    int heightTwips;
    int connection;
    int section;        // of the file setting
    QString settingKey; // NameBlBase, dbProd, dbWS
    QString standard;   // the held value for "(стандартная)"
    bool sorted;        // the costing list is alphabetical
};

const BaseKindInfo& info(BaseKind kind);

inline const QString StandardEntry = QStringLiteral("(стандартная)");

// The entries of the list: "(стандартная)" first, then the ordinary, visible files *.mdb of
// the additional folder.
QStringList listBases(const Context& ctx, BaseKind kind);
// The entry to preselect: the last file whose name matches the end of the held value, letter
// case ignored; else 0, the standard entry.
int preselected(const Context& ctx, BaseKind kind, const QStringList& entries);

// Installs an entry: opens the file on the connection first, and only when that succeeds
// stores the choice and holds it for the run. A costing base switched in is brought up to the
// current layout of the saved menus. The held value; a failure reaches the caller with the
// setting, the held value and the connection left as they were.
QString install(Context& ctx, BaseKind kind, const QString& entry);

} // namespace reference
} // namespace darvela
