#pragma once

#include <QString>
#include <QTreeWidget>

class QLabel;

namespace darvela {
class Guard;
}

namespace darvela::menus {

class DishSource;

// trvBl: the dish bases, their groups, dishes and a dish's products. Groups and dishes are read
// from the base on their first selection. Characters typed into the tree search it: the
// search text shows in the label beside it.
class DishTree : public QTreeWidget {
    Q_OBJECT
public:
    DishTree(const Guard& guard, DishSource& source, QLabel& searchLabel,
             QWidget* parent = nullptr);

    // Prepare_Tree_Bl; not opening: read anew after a switch of the dish base.
    void build(bool opening = true);

    enum class Kind { None, Base, Group, Dish, Product };
    static Kind kindOf(const QTreeWidgetItem* item);
    static QString keyOf(const QTreeWidgetItem* item);
    // The base file of a node: "" for the main base.
    static QString fileOf(const QTreeWidgetItem* item);
    // A dish's name: its text before the bracketed yield.
    static QString dishName(const QTreeWidgetItem* item);

    // Reads a group's dishes or a dish's products unless they are read already.
    void load(QTreeWidgetItem* item);

    QString searchText() const { return sSearchBuf_; }

signals:
    // Enter: on to the yield box.
    void enterPressed();

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;

private:
    void setSearch(const QString& text);
    void search();
    bool stepSearch(bool down);

    DishSource& source_;
    QLabel& label_;
    QString sSearchBuf_;
};

} // namespace darvela::menus
