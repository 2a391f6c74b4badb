#pragma once

#include <QString>
#include <vector>

namespace darvela {

class Connections;
class Database;
class Prompts;
struct BasePaths;

// The columns that the saved-menus table receives when it lacks them, in this order.
struct UpgradeColumn {
    const char* name;
    const char* type; // declared SQLite type
    bool emptyTextAllowed;
};
const std::vector<UpgradeColumn>& menuUpgradeColumns();
// The column as ALTER TABLE ... ADD COLUMN and CREATE TABLE take it: quoted name, type, and the
// CHECK that refuses the empty text where it is not allowed.
QString columnDefinition(const QString& field, const QString& type, bool emptyTextAllowed);

// The card register. Its key is the rowid, not AUTOINCREMENT, so that it starts again at 1
// when the register is emptied; it has no index.
QString registerTableSql();

// flExist and tbExist: exact names, letter case included.
bool flExist(Database& db, const QString& table, const QString& field);
bool tbExist(Database& db, const QString& table);

// Create_New_Fields: adds a column and reports a failure in the error box. Like the original
// engine, a second column whose name differs only in letter case is refused.
void Create_New_Fields(Database& db, Prompts& prompts, const QString& field, const QString& table,
                       const QString& type, bool emptyTextAllowed);
void Create_Table_Reg(Database& db, Prompts& prompts);

// Update_Menu_Fields: on the costing base of connection 1, adds each missing column of the
// saved-menus table and creates the card register when it is absent.
void Update_Menu_Fields(Connections& connections, const BasePaths& paths, Prompts& prompts);

} // namespace darvela
