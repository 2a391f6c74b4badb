#pragma once

#include <QDate>
#include <QString>
#include <QStringList>
#include <functional>

namespace darvela {

struct Context;
class Excel;
class MenuModel;

// FIndex: the four digits after a key's prefix (the menu of a menu-root or dish key).
// SIndex: its last four digits.
int FIndex(const QString& sKey);
int SIndex(const QString& sKey);

// The keys of the menu tree's nodes in the tree's order, as the menu window builds it from
// the model: per menu its root, then its dish nodes in the order of the menu lines. Enough for
// the card commands, which look at dish nodes only.
QStringList menuTreeKeys(const MenuModel& model);

// The costing-card commands of the menu tree.
class CostingCardCommands {
public:
    CostingCardCommands(Context& context, Excel& excel) : context_(context), excel_(excel) {}

    // Calc_Prev: the card of the selected dish, or one card per dish of the selected menu,
    // each its own workbook on screen with its recipe number.
    void Calc_Prev(const QString& selectedKey, const QDate& dtpDate);

    struct BatchResult {
        int saved = 0;
        QStringList notSaved; // dish names whose card did not reach the folder
        QStringList failures; // folder mode: what failed, each text once
        bool stopped = false; // the office went away; the user has been told
    };
    // Calc_Prev_All: a card per dish node of the tree; with bInOneBook one workbook per menu
    // (the later cards' sheets before the first), with a folder one .xls file per dish.
    BatchResult Calc_Prev_All(bool bInOneBook, QString& sFlds, const QStringList& nodeKeys,
                              const QDate& dtpDate);

    // CalcAllInFolder: asks for the folder, checks it, stores every card there, says how it
    // went and opens the folder (openFolder gets its host path).
    void CalcAllInFolder(const QStringList& nodeKeys, const QDate& dtpDate,
                         const std::function<void(const QString&)>& openFolder);

private:
    void reportLost(const class Error& e);

    Context& context_;
    Excel& excel_;
};

} // namespace darvela
