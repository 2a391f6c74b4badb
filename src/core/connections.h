#pragma once

#include "platform/database.h"

#include <QString>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <vector>

namespace darvela {

struct BasePaths;
class Prompts;
class SettingsStore;

// The numbered connections to the bases: 1 the costing base, 2 the product base, 3 the dish
// base in use, 4 a second name of the costing base. Numbers that name one file share one open
// base, and follow it when it is re-pointed. Unlike a cursor-based layer this one keeps no
// current record: every query returns its rows whole.
class Connections {
public:
    Connections(const BasePaths& paths, SettingsStore& settingsFile, Prompts& prompts);
    ~Connections();

    // InitConnects: forgets every connection.
    void InitConnects();

    // ConnectSet. The folder "" means the bases folder; one final "\" is removed, and the
    // caller's folder holds the result. -1 for a missing file, -2 for a missing source table.
    // May end the program (ProgramEnd) where the user answers No, and always for a file that is
    // no base of ours.
    int ConnectSet(const QString& fileName, const QString& source, bool silent, QString& folder,
                   Database::Mode mode = Database::Mode::ReadWrite);

    // SelectConnect: makes the connection current; a number outside the table is an error.
    void SelectConnect(int number);
    int currentNumber() const { return current_; }
    // The base of the current connection, or of a number; an error when none is open there.
    Database& current();
    Database& db(int number);
    bool isOpen(int number) const;
    // The stored path of a connection ("" when it holds none).
    QString path(int number) const;
    int count() const { return int(columns_.size()); }

    // ReConnectSet: opens the file of the bases folder first, checks its source, and only then
    // points the connection (and every number that named the same file) at it. A failure leaves
    // everything as it was and reaches the caller.
    void ReConnectSet(int number, const QString& fileName, const QString& source);

    // Windows that show what a base holds are told after ReConnectSet has pointed a connection
    // at a file, with its number, so that they can follow the switch. watch() gives the id that
    // unwatch() takes.
    using Watcher = std::function<void(int number)>;
    int watch(Watcher watcher);
    void unwatch(int id);

    // OpenSQL on the current connection: the rows, or nothing after a failure that it has
    // reported. The caller then must not go on as if it had read anything.
    std::optional<Rows> OpenSQL(const QString& sql, const QVariantList& params = {});

    // Get_BD_Name: the display name of a recipe table in the catalogue of connection 3.
    QString Get_BD_Name(const QString& catalogue, const QString& table);

private:
    struct Column {
        QString path;
        int slot = 0;
    };
    int slotOf(int number) const;
    // Opens a base for the slot. A base found damaged stays so until the program ends, also
    // when a connection leaves it and comes back.
    std::shared_ptr<Database> openBase(int slot, const QString& hostPath, Database::Mode mode);
    Database::Mode modeOf(int slot) const;

    const BasePaths& paths_;
    SettingsStore& settingsFile_;
    Prompts& prompts_;
    std::vector<Column> columns_;                  // index 0 is connection 1
    std::vector<std::shared_ptr<Database>> slots_; // index 0 is slot 1
    int current_ = 0;
    std::map<int, Watcher> watchers_;
    std::set<QString> damaged_; // host paths
    int lastWatch_ = 0;
};

} // namespace darvela
