#pragma once

#include "menus/menu_tree_nodes.h"

#include <QHash>
#include <QTreeWidget>

class QMenu;

namespace darvela {
class Guard;
}

namespace darvela::menus {

// trvMenu: the composed menus, rebuilt whole after every change of the model. It remembers by
// key which nodes the user expanded or collapsed, and restores that after each rebuild. Its
// keys and right button ask for the commands; it runs none itself.
class MenuTree : public QTreeWidget {
    Q_OBJECT
public:
    explicit MenuTree(const Guard& guard, QWidget* parent = nullptr);

    enum class Kind { None, Menu, Group, Dish, Product };
    static Kind kindOf(const QTreeWidgetItem* item);
    static QString keyOf(const QTreeWidgetItem* item);
    Kind selectedKind() const { return kindOf(currentItem()); }
    // The menu of a node (its root's number) and the slot of a dish or product line; 0 for none.
    static int menuOf(const QTreeWidgetItem* item);
    static int slotOf(const QTreeWidgetItem* item);

    // Prepare_Tree_Menu and Generate_Tree_Menu.
    void showNodes(const std::vector<MenuTreeNode>& roots);
    // Selects the first node whose key is the given one, showing it unless the user closed a
    // node above it; false when there is none.
    bool selectKey(const QString& key);
    void selectFirst();
    // Whether any menu root has a child: the point of sale is then locked.
    bool anyDish() const;

    // ShowExpandByKey.
    bool rememberedExpanded(const QString& key) const { return sExpandState_.value(key, false); }

signals:
    void enterOnProduct();
    void enterOnDish();
    void spaceOnDish();
    void deleteOnDish();
    // The popup, at a point of the tree's viewport; by the context-menu key or the mouse.
    void popupWanted(const QPoint& at, bool byKey);

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;

private:
    void add(QTreeWidgetItem* parent, const MenuTreeNode& node);
    void remember(QTreeWidgetItem* item, bool expanded);
    void reveal(QTreeWidgetItem* item);

    bool bTreeBuilding_ = false;
    QHash<QString, bool> sExpandState_;
};

} // namespace darvela::menus
