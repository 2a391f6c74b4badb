/*
 * Shows the composed menus as a tree and turns keys and the right button into signals, leaving the
 * work to whoever is connected. showNodes() throws the old items away and builds new ones from
 * MenuTreeNode values, so an item pointer is good only until the next call; what lasts is the key
 * stored in each item. The kind, menu and slot of an item are all worked out from those keys.
 * Expansion is kept by key too: the tree's own signals record it, and both a rebuild and the
 * selection of a key consult it.
 */
#include "menus/ui/menu_tree.h"

#include "core/guard.h"
#include "core/keys.h"
#include "core/ui/icons.h"
#include "platform/error.h"

#include <QContextMenuEvent>
#include <QHeaderView>
#include <QKeyEvent>
#include <QMouseEvent>
#include <vector>

namespace darvela::menus {

namespace {

constexpr int KeyRole = Qt::UserRole;

icons::Picture pictureOf(MenuTreeNode::Kind kind) {
    switch (kind) {
    case MenuTreeNode::Kind::Menu:
        return icons::Picture::Menu;
    case MenuTreeNode::Kind::Group:
        return icons::Picture::MenuGroup;
    case MenuTreeNode::Kind::Dish:
        return icons::Picture::Dish;
    case MenuTreeNode::Kind::Product:
        break;
    }
    return icons::Picture::Product;
}

const QTreeWidgetItem* rootOf(const QTreeWidgetItem* item) {
    while (item && item->parent())
        item = item->parent();
    return item;
}

// An Error from keys::lastNum() becomes 0, the same answer menuOf() and slotOf() give for no menu
// or no slot, so their callers need not catch anything.
int lastNumOr0(const QString& key) {
    try {
        return keys::lastNum(key);
    } catch (const Error&) {
        return 0;
    }
}

} // namespace

MenuTree::MenuTree(const Guard& guard, QWidget* parent) : QTreeWidget(parent) {
    setObjectName(QStringLiteral("trvMenu"));
    setHeaderHidden(true);
    setColumnCount(1);
    setUniformRowHeights(true);
    header()->setStretchLastSection(false);
    header()->setSectionResizeMode(0, QHeaderView::ResizeToContents);
    // Both signals also come when code calls setExpanded(), which is why remember() has to look at
    // bTreeBuilding_.
    guard.connect(this, &QTreeWidget::itemExpanded, this, "trvMenu_Expand",
                  [this](QTreeWidgetItem* i) { remember(i, true); });
    guard.connect(this, &QTreeWidget::itemCollapsed, this, "trvMenu_Collapse",
                  [this](QTreeWidgetItem* i) { remember(i, false); });
}

MenuTree::Kind MenuTree::kindOf(const QTreeWidgetItem* item) {
    const QString key = keyOf(item);
    if (!item)
        return Kind::None;
    if (keys::hasPrefix(key, keys::MenuRoot))
        return Kind::Menu;
    if (keys::hasPrefix(key, keys::MenuGroup))
        return Kind::Group;
    if (keys::hasPrefix(key, keys::DishNode))
        return Kind::Dish;
    if (keys::hasPrefix(key, keys::Product))
        return Kind::Product;
    return Kind::None;
}

QString MenuTree::keyOf(const QTreeWidgetItem* item) {
    return item ? item->data(0, KeyRole).toString() : QString();
}

int MenuTree::menuOf(const QTreeWidgetItem* item) {
    const QTreeWidgetItem* root = rootOf(item);
    return kindOf(root) == Kind::Menu ? lastNumOr0(keyOf(root)) : 0;
}

// A product line has no slot of its own: it answers with the number in its parent's key, so it
// must stay a direct child of its dish. Menus, groups and a null item give 0.
int MenuTree::slotOf(const QTreeWidgetItem* item) {
    switch (kindOf(item)) {
    case Kind::Dish:
        return lastNumOr0(keyOf(item));
    case Kind::Product:
        return lastNumOr0(keyOf(item->parent()));
    default:
        return 0;
    }
}

void MenuTree::remember(QTreeWidgetItem* item, bool expanded) {
    if (!bTreeBuilding_)
        sExpandState_.insert(keyOf(item), expanded);
}

void MenuTree::add(QTreeWidgetItem* parent, const MenuTreeNode& node) {
    auto* item = parent ? new QTreeWidgetItem(parent) : new QTreeWidgetItem(this);
    item->setText(0, node.text);
    item->setData(0, KeyRole, node.key);
    item->setIcon(0, icons::icon(pictureOf(node.kind)));
    for (const MenuTreeNode& c : node.children)
        add(item, c);
}

void MenuTree::showNodes(const std::vector<MenuTreeNode>& roots) {
    // Raised before the rebuild: the setExpanded() calls below emit itemExpanded, and remember()
    // would otherwise write to sExpandState_ while it is being restored from.
    bTreeBuilding_ = true;
    setUpdatesEnabled(false);
    clear();
    for (const MenuTreeNode& r : roots)
        add(nullptr, r);
    QTreeWidgetItemIterator it(this);
    // Expansion is set only once the whole tree stands, since a node needs its children first. A
    // key never recorded stays closed.
    for (; *it; ++it)
        if ((*it)->childCount() > 0)
            (*it)->setExpanded(rememberedExpanded(keyOf(*it)));
    setUpdatesEnabled(true);
    bTreeBuilding_ = false;
}

bool MenuTree::selectKey(const QString& key) {
    QTreeWidgetItemIterator it(this);
    for (; *it; ++it)
        if (keyOf(*it) == key) {
            reveal(*it);
            return true;
        }
    return false;
}

void MenuTree::reveal(QTreeWidgetItem* item) {
    // The view would open every closed node above the item and take that for the user's
    // choice: a menu that the user closed stays closed, with the item chosen inside it.
    bool shown = true;
    std::vector<QTreeWidgetItem*> above;
    // Each parent goes in at the front, so the walk below runs from the root down and stops at the
    // outermost closed node.
    for (QTreeWidgetItem* p = item->parent(); p; p = p->parent())
        above.insert(above.begin(), p);
    for (QTreeWidgetItem* p : above) {
        // A key with no entry does not stop the walk; only a node recorded as closed does.
        // showNodes() reads the same gap the other way and leaves such a node closed.
        const auto remembered = sExpandState_.constFind(keyOf(p));
        if (remembered != sExpandState_.cend() && !*remembered) {
            shown = false;
            break;
        }
        // bTreeBuilding_ is down here, so a node opened this way is remembered as open and stays
        // so after the next rebuild.
        p->setExpanded(true);
    }
    const bool scrolls = hasAutoScroll();
    // With auto-scroll on, making the item current would scroll to it, and scrolling to an item
    // opens its closed parents.
    setAutoScroll(false);
    setCurrentItem(item);
    setAutoScroll(scrolls);
    if (shown)
        scrollToItem(item);
}

void MenuTree::selectFirst() {
    if (topLevelItemCount() > 0)
        setCurrentItem(topLevelItem(0));
}

// A child of any kind counts, a group as much as a dish, so a root must get children only when its
// menu holds a dish.
bool MenuTree::anyDish() const {
    for (int i = 0; i < topLevelItemCount(); ++i)
        if (topLevelItem(i)->childCount() > 0)
            return true;
    return false;
}

// The keys named here never reach QTreeWidget, even when the selected node is of the wrong kind or
// the press is a repeat, so the view's own search and activation do not answer them.
void MenuTree::keyPressEvent(QKeyEvent* event) {
    // One press runs one command, however long the key is held.
    const Kind kind = selectedKind();
    const bool repeat = event->isAutoRepeat();
    switch (event->key()) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
        if (!repeat && kind == Kind::Product)
            emit enterOnProduct();
        else if (!repeat && kind == Kind::Dish)
            emit enterOnDish();
        return;
    case Qt::Key_Space:
        if (!repeat && kind == Kind::Dish)
            emit spaceOnDish();
        return;
    case Qt::Key_Delete:
    case Qt::Key_Backspace:
        if (!repeat && kind == Kind::Dish)
            emit deleteOnDish();
        return;
    case Qt::Key_Menu:
        if (!repeat)
            emit popupWanted(QPoint(0, 0), true);
        return;
    default:
        QTreeWidget::keyPressEvent(event);
    }
}

void MenuTree::mouseReleaseEvent(QMouseEvent* event) {
    QTreeWidget::mouseReleaseEvent(event);
    if (event->button() == Qt::RightButton)
        emit popupWanted(event->position().toPoint(), false);
}

void MenuTree::contextMenuEvent(QContextMenuEvent* event) {
    // The right button and the menu key open the popup themselves, once per press.
    event->accept();
}

} // namespace darvela::menus
