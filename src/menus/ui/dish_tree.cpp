/*
 * Shows the dish bases as a tree that fills itself as the user moves through it, and searches it
 * by typed text. build() puts in the bases with their groups; a change of the current item then
 * calls load(), which reads the next level for that item. Items carry a key and a base file beside
 * their text, and the kind, the group number and the dish number are all read back from the key.
 * Searching moves the current item, so it sets off the same loading as a click.
 */
#include "menus/ui/dish_tree.h"

#include "core/guard.h"
#include "core/keys.h"
#include "core/ui/icons.h"
#include "menus/dish_source.h"

#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>

namespace darvela::menus {

namespace {

constexpr int KeyRole = Qt::UserRole;
constexpr int FileRole = Qt::UserRole + 1;
// Written between name and yield by load() and looked for by dishName(), so both must use this one
// mark.
const QString YieldMark = QStringLiteral("     [");

// An item not yet in the tree: a loaded group's dishes go in with one addChildren(), which
// tells the view once instead of once for each of a thousand rows.
QTreeWidgetItem* node(const QString& key, const QString& text, const QIcon& icon,
                      const QString& file) {
    auto* item = new QTreeWidgetItem(QStringList{text});
    item->setData(0, KeyRole, key);
    item->setData(0, FileRole, file);
    item->setIcon(0, icon);
    return item;
}

QTreeWidgetItem* node(QTreeWidgetItem* parent, const QString& key, const QString& text,
                      icons::Picture picture, const QString& file) {
    auto* item = new QTreeWidgetItem(parent, {text});
    item->setData(0, KeyRole, key);
    item->setData(0, FileRole, file);
    item->setIcon(0, icons::icon(picture));
    return item;
}

// Nodes of the main base get no suffix. For the others the underscore parts the numbers of the key
// from the file name, and load() cuts there before reading a number.
QString suffix(const QString& file) {
    return file.isEmpty() ? QString() : QLatin1Char('_') + file;
}

} // namespace

DishTree::DishTree(const Guard& guard, DishSource& source, QLabel& searchLabel, QWidget* parent)
    : QTreeWidget(parent), source_(source), label_(searchLabel) {
    setObjectName(QStringLiteral("trvBl"));
    setHeaderHidden(true);
    setColumnCount(1);
    setUniformRowHeights(true);
    header()->setStretchLastSection(false);
    header()->setSectionResizeMode(0, QHeaderView::ResizeToContents);
    // Fires for clicks, arrow keys and setCurrentItem() alike, so code that moves the selection
    // also loads the item it lands on.
    guard.connect(this, &QTreeWidget::currentItemChanged, this, "trvBl_NodeClick",
                  [this](QTreeWidgetItem* current) { load(current); });
}

DishTree::Kind DishTree::kindOf(const QTreeWidgetItem* item) {
    if (!item)
        return Kind::None;
    const QString key = keyOf(item);
    if (keys::hasPrefix(key, keys::Group))
        return Kind::Group;
    if (keys::hasPrefix(key, keys::DishNode))
        return Kind::Dish;
    if (keys::hasPrefix(key, keys::Product))
        return Kind::Product;
    // A base is known by having no parent, as its key may be a bare file name without a prefix.
    return item->parent() ? Kind::None : Kind::Base;
}

QString DishTree::keyOf(const QTreeWidgetItem* item) {
    return item ? item->data(0, KeyRole).toString() : QString();
}

QString DishTree::fileOf(const QTreeWidgetItem* item) {
    return item ? item->data(0, FileRole).toString() : QString();
}

QString DishTree::dishName(const QTreeWidgetItem* item) {
    const QString t = item->text(0);
    // "Soup     [250]" gives "Soup"; a text without the mark is returned whole. The item must not
    // be null here, unlike in keyOf() and fileOf().
    const qsizetype at = t.indexOf(YieldMark);
    return at < 0 ? t : t.left(at);
}

void DishTree::build(bool opening) {
    clear();
    const auto bases = source_.readBases(opening);
    QTreeWidgetItem* mainRoot = nullptr;
    for (const DishSource::Base& b : bases) {
        auto* root = new QTreeWidgetItem(this);
        root->setText(0, b.file.isEmpty() ? QStringLiteral("Основная база ТРВ") : b.file);
        root->setData(0, KeyRole, b.file.isEmpty() ? keys::MainBase + keys::format4(1) : b.file);
        root->setData(0, FileRole, b.file);
        root->setIcon(0, icons::icon(icons::Picture::DishBase));
        if (b.file.isEmpty())
            mainRoot = root;
        // The number in the key is the group's place in b.groups, from 1. load() hands it back to
        // the source to name the group.
        for (int i = 0; i < b.groups.size(); ++i)
            node(root, keys::Group + keys::format4(1) + keys::format4(i + 1) + suffix(b.file),
                 b.groups[i], icons::Picture::Group, b.file);
    }
    if (mainRoot && mainRoot->childCount() > 0) {
        mainRoot->setExpanded(true);
        // Selecting the root reads nothing more, since load() leaves an item that has children
        // alone.
        setCurrentItem(mainRoot);
    }
}

void DishTree::load(QTreeWidgetItem* item) {
    // Children mark an item as read. A group that came back empty is therefore read again when
    // next selected, and a product, having no children, still reaches its case below.
    if (!item || item->childCount() > 0)
        return;
    const QString file = fileOf(item);
    switch (kindOf(item)) {
    case Kind::Group: {
        const QString key = keyOf(item);
        // The file part is cut off first, so that digits in a file name are not taken for the
        // group number.
        const int g = keys::lastNum(key.section(QLatin1Char('_'), 0, 0));
        const auto dishes = source_.dishesOfGroup(file, g);
        const QIcon icon = icons::icon(icons::Picture::Dish);
        QList<QTreeWidgetItem*> children;
        children.reserve(qsizetype(dishes.size()));
        for (int j = 0; j < int(dishes.size()); ++j)
            children << node(
                keys::DishNode + keys::format4(g) + keys::format4(j + 1) + suffix(file),
                dishes[size_t(j)].name + YieldMark + dishes[size_t(j)].yield + QLatin1Char(']'),
                icon, file);
        item->addChildren(children);
        break;
    }
    case Kind::Dish: {
        const QTreeWidgetItem* group = item->parent();
        // The source is asked by names here, not by numbers, so the yield has to be taken off the
        // dish's text.
        const auto products = source_.productsOfDish(file, group->text(0), dishName(item));
        const QString prefix =
            keys::Product +
            keys::format4(keys::lastNum(keyOf(group).section(QLatin1Char('_'), 0, 0))) +
            keys::format4(keys::lastNum(keyOf(item).section(QLatin1Char('_'), 0, 0)));
        for (int k = 0; k < int(products.size()); ++k)
            node(item, prefix + keys::format4(k + 1) + QLatin1Char('_') + file,
                 products[size_t(k)].name + YieldMark + products[size_t(k)].net + QLatin1Char(']'),
                 icons::Picture::Product, file);
        break;
    }
    case Kind::Product:
        // The add that may follow reads the dish from its own base.
        source_.pointAt(file);
        break;
    default:
        break;
    }
}

void DishTree::setSearch(const QString& text) {
    sSearchBuf_ = text;
    label_.setText(text);
}

void DishTree::search() {
    QTreeWidgetItem* at = currentItem();
    if (!at)
        return;
    QList<QTreeWidgetItem*> candidates;
    const Kind kind = kindOf(at);
    // On a base or an open node the search looks among its children. Elsewhere it runs from the
    // current item to its last sibling, the current one included, so that a longer text can stay
    // on the match it already has.
    if (kind == Kind::Base || (at->childCount() > 0 && at->isExpanded())) {
        for (int i = 0; i < at->childCount(); ++i)
            candidates << at->child(i);
    } else if (QTreeWidgetItem* parent = at->parent()) {
        for (int i = parent->indexOfChild(at); i < parent->childCount(); ++i)
            candidates << parent->child(i);
    }
    const QString wanted = sSearchBuf_.toLower();
    for (QTreeWidgetItem* c : candidates)
        if (c->text(0).toLower().contains(wanted)) {
            setCurrentItem(c);
            // Selecting a group loads its dishes. Keeping it closed makes the next typed character
            // search its siblings again instead of going inside.
            c->setExpanded(false);
            return;
        }
}

bool DishTree::stepSearch(bool down) {
    QTreeWidgetItem* at = currentItem();
    if (!at || sSearchBuf_.isEmpty() || !at->parent())
        return false;
    QTreeWidgetItem* parent = at->parent();
    const int from = parent->indexOfChild(at);
    // Starts beside the current item, which already matches: from row 3, down tries 4, 5 and on,
    // up tries 2, 1, 0. With no match the false result lets the arrow key move as usual.
    for (int i = down ? from + 1 : from - 1; down ? i < parent->childCount() : i >= 0;
         down ? ++i : --i)
        if (parent->child(i)->text(0).contains(sSearchBuf_, Qt::CaseInsensitive)) {
            setCurrentItem(parent->child(i));
            parent->child(i)->setExpanded(false);
            return true;
        }
    return false;
}

void DishTree::keyPressEvent(QKeyEvent* event) {
    // Cases that return have used the key up; those that break pass it on to the base class, so
    // Left and Right end the search and still fold or unfold.
    switch (event->key()) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
        emit enterPressed();
        return;
    case Qt::Key_Left:
    case Qt::Key_Right:
        setSearch(QString());
        break;
    case Qt::Key_Up:
    case Qt::Key_Down:
        if (stepSearch(event->key() == Qt::Key_Down))
            return;
        break;
    case Qt::Key_Backspace:
        setSearch(sSearchBuf_.left(sSearchBuf_.size() - 1));
        search();
        return;
    case Qt::Key_Escape:
        setSearch(QString());
        search();
        return;
    default: {
        const QString t = event->text();
        // Characters with Ctrl or Alt held are left to the base class. The return after the search
        // keeps the widget's own keyboard search from acting on the same key.
        if (!t.isEmpty() && t.at(0).isPrint() &&
            !(event->modifiers() & (Qt::ControlModifier | Qt::AltModifier))) {
            setSearch(sSearchBuf_ + t);
            search();
            return;
        }
    }
    }
    QTreeWidget::keyPressEvent(event);
}

void DishTree::focusInEvent(QFocusEvent* event) {
    setSearch(QString());
    QTreeWidget::focusInEvent(event);
}

} // namespace darvela::menus
