/*
 * Builds the menu window and joins its controls to MenuCommands, which does the work on the
 * composed menus held in the context's model. The constructor creates the controls, hands their
 * pointers to the commands, connects the signals through the guard, and only then fills the lists
 * and trees, because filling goes through the commands. Exports take another path: a popup item
 * first asks the commands whether the composed menus may be used, then passes the current
 * selection to the action supplied by the caller. The window also restores its size at the first
 * showing, saves it on later resizes, and asks before it closes over unsaved menus.
 */
#include "menus/ui/menu_window.h"

#include "core/context.h"
#include "core/error_reporter.h"
#include "core/guard.h"
#include "core/ui/date_box.h"
#include "core/ui/icons.h"
#include "core/ui/popup.h"
#include "core/ui/window_placement.h"
#include "documents/write_off.h"
#include "menus/composing.h"
#include "menus/menu_tree_nodes.h"
#include "menus/ui/dish_tree.h"
#include "menus/ui/menu_tree.h"
#include "menus/ui/menu_window_placement.h"
#include "menus/ui/portions_list.h"
#include "menus/ui/yield_box.h"
#include "platform/error.h"

#include <QCloseEvent>
#include <QComboBox>
#include <QDateEdit>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QPushButton>
#include <QTabWidget>
#include <QToolButton>
#include <QVBoxLayout>

namespace darvela::menus {

namespace {

// Serves both as the window's title and as the section under which its Width and Height are looked
// up in the settings, so a change of the wording would also lose the stored size.
const QString Section = QStringLiteral("Меню");

// The buddy is what makes the & letter in the text work: the shortcut moves the focus to that
// control.
QLabel* label(const char* name, const QString& text, QWidget* buddy, QWidget* parent) {
    auto* l = new QLabel(text, parent);
    l->setObjectName(QString::fromLatin1(name));
    l->setBuddy(buddy);
    return l;
}

// A QToolButton takes the focus by Tab alone unless told otherwise; StrongFocus lets a click take
// it too.
QToolButton* button(const char* name, const QString& tip, QWidget* parent) {
    auto* b = new QToolButton(parent);
    b->setObjectName(QString::fromLatin1(name));
    b->setToolTip(tip);
    b->setFocusPolicy(Qt::StrongFocus);
    b->setAutoRaise(false);
    return b;
}

} // namespace

MenuWindow::MenuWindow(Context& ctx, MenuExports exports, MenuCommands::Clock clock,
                       QWidget* parent)
    : QWidget(parent), ctx_(ctx), guard_(ctx.prompts, QStringLiteral("frmMenu")),
      exports_(std::move(exports)), source_(ctx) {
    setObjectName(QStringLiteral("frmMenu"));
    setWindowTitle(Section);

    // The clock is asked here, while it still belongs to the constructor: further down it is moved
    // into MenuCommands and must not be called after that.
    dtpDate_ = new DateBox(ctx_.prompts, clock().date(), this);
    dtpDate_->setObjectName(QStringLiteral("dtpDate"));
    dtpDate_->setToolTip(QStringLiteral("Дата на которую составляется (составлено) меню"));
    cboReal_ = new QComboBox(this);
    cboReal_->setObjectName(QStringLiteral("cboReal"));
    cboReal_->setToolTip(QStringLiteral("Для кого составляется меню"));
    // As wide as the longest point's name: a cut name could be taken for another point.
    cboReal_->setMinimumContentsLength(16);
    cboReal_->setSizeAdjustPolicy(QComboBox::AdjustToContents);
    cmdReadMenu_ = new QPushButton(QStringLiteral("Загру&зить меню"), this);
    cmdReadMenu_->setObjectName(QStringLiteral("cmdReadMenu"));
    cmdReadMenu_->setToolTip(QStringLiteral("Загрузить выбранное меню"));
    cboMenu_ = new QComboBox(this);
    cboMenu_->setObjectName(QStringLiteral("cboMenu"));
    cboMenu_->setEditable(true);
    // A date typed by hand stays in the edit line and is not added to the list, which holds only
    // the dates read from the base. Return in that line loads the menu, through the connection
    // below.
    cboMenu_->setInsertPolicy(QComboBox::NoInsert);
    cboMenu_->setMinimumContentsLength(10);
    cboMenu_->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    cboMenu_->setToolTip(QStringLiteral("список дат на которые сохранено меню"));
    cboMenu_->lineEdit()->setObjectName(QStringLiteral("cboMenuEdit"));

    // Created before the dish tree, which is given a reference to this label.
    LblBuff_ = new QLabel(this);
    LblBuff_->setObjectName(QStringLiteral("LblBuff"));
    LblBuff_->setEnabled(false);
    trvBl_ = new DishTree(guard_, source_, *LblBuff_, this);
    txtOut_ = new YieldBox(this);
    txtOut_->setToolTip(QStringLiteral("на какой выход пересчитать рецептуру (если не "
                                       "заполняется, то выход не пересчитывается)"));
    txtOut_->setMaximumWidth(120);
    cmdAdd_ = button("cmdAdd", QStringLiteral("добавить рецептуру в меню"), this);
    cmdAdd_->setText(QStringLiteral(">"));
    cmdDel_ = button("cmdDel", QStringLiteral("удалить рецептуру из меню"), this);
    cmdDel_->setText(QStringLiteral("<"));

    tsMenu_ = new QTabWidget(this);
    tsMenu_->setObjectName(QStringLiteral("tsMenu"));
    auto* menuPage = new QWidget(tsMenu_);
    menuPage->setObjectName(QStringLiteral("menu"));
    trvMenu_ = new MenuTree(guard_, menuPage);
    cUp_ = button(
        "cUp", QStringLiteral("Изменить порядок следования рецептур. Переместить рецептуру вверх"),
        menuPage);
    cUp_->setIcon(icons::icon(icons::Picture::Up));
    cDown_ = button(
        "cDown", QStringLiteral("Изменить порядок следования рецептур. Переместить рецептуру вниз"),
        menuPage);
    cDown_->setIcon(icons::icon(icons::Picture::Down));
    auto* menuPageLayout = new QHBoxLayout(menuPage);
    menuPageLayout->setContentsMargins(3, 3, 3, 3);
    menuPageLayout->addWidget(trvMenu_, 1);
    auto* arrows = new QVBoxLayout;
    arrows->addWidget(cUp_);
    arrows->addWidget(cDown_);
    arrows->addStretch(1);
    menuPageLayout->addLayout(arrows);
    lProds_ = new PortionsList(tsMenu_);
    // The order of the tabs matters: the menus get index 0 and the portions index 1, and the
    // currentChanged handler below tests for 1.
    tsMenu_->addTab(menuPage, QStringLiteral("Меню"));
    tsMenu_->addTab(lProds_, QStringLiteral("Продукты"));
    tsMenu_->tabBar()->setObjectName(QStringLiteral("tsMenuTabs"));

    auto* top = new QHBoxLayout;
    top->addWidget(label("lblDate", QStringLiteral("&Дата"), dtpDate_, this));
    top->addWidget(dtpDate_);
    top->addWidget(label("lblReal", QStringLiteral("д&ля"), cboReal_, this));
    // Each control at its own width; a stretch factor would give the names less than they need.
    top->addWidget(cboReal_);
    top->addWidget(cmdReadMenu_);
    top->addWidget(cboMenu_);
    top->addStretch(1);

    // The two trees end on one line; the yield box and the type-ahead buffer stand under the
    // dish tree.
    auto* yield = new QHBoxLayout;
    yield->addWidget(label("lblOut", QStringLiteral("Пересчет на в&ыход"), txtOut_, this));
    yield->addWidget(txtOut_);
    yield->addWidget(LblBuff_, 1);

    auto* middle = new QVBoxLayout;
    middle->addSpacing(40);
    middle->addWidget(cmdAdd_);
    middle->addWidget(cmdDel_);
    middle->addStretch(1);

    auto* body = new QGridLayout;
    body->addWidget(label("lblBl", QStringLiteral("&Блюда"), trvBl_, this), 0, 0);
    body->addWidget(label("lblMenu", QStringLiteral("&Меню"), trvMenu_, this), 0, 2);
    body->addWidget(trvBl_, 1, 0);
    body->addLayout(middle, 1, 1);
    body->addWidget(tsMenu_, 1, 2);
    body->addLayout(yield, 2, 0);
    // All spare height goes to the row of the trees. Columns 0 and 2 share the spare width
    // equally, and the buttons between them keep their own width.
    body->setRowStretch(1, 1);
    body->setColumnStretch(0, 1);
    body->setColumnStretch(2, 1);

    auto* all = new QVBoxLayout(this);
    all->setContentsMargins(4, 4, 4, 4);
    all->addLayout(top);
    all->addLayout(body, 1);

    // Each call places its second control right after its first, so the chain has to be kept in
    // this order; a control added to the window needs its own link in it.
    setTabOrder(dtpDate_, cboReal_);
    setTabOrder(cboReal_, cmdReadMenu_);
    setTabOrder(cmdReadMenu_, cboMenu_);
    setTabOrder(cboMenu_, trvBl_);
    setTabOrder(trvBl_, txtOut_);
    setTabOrder(txtOut_, cmdAdd_);
    setTabOrder(cmdAdd_, cmdDel_);
    setTabOrder(cmdDel_, tsMenu_);
    setTabOrder(tsMenu_, trvMenu_);
    setTabOrder(trvMenu_, cUp_);
    setTabOrder(cUp_, cDown_);

    // MenuControls is filled by position, so this list must follow the order of its fields; two
    // controls whose types fit each other's fields could be swapped without a compile error. All
    // of them must exist by now. The window is the parent and so deletes the commands.
    commands_ = new MenuCommands(
        ctx_, source_,
        MenuControls{dtpDate_, cboReal_, cboMenu_, txtOut_, trvBl_, trvMenu_, lProds_, tsMenu_},
        std::move(clock), this);

    // The handlers capture the object that c refers to, not the local name, so they remain valid
    // after the constructor returns.
    MenuCommands& c = *commands_;
    guard_.connect(cmdAdd_, &QToolButton::clicked, this, "cmdAdd_Click", [&c] { c.add(); });
    guard_.connect(cmdDel_, &QToolButton::clicked, this, "cmdDel_Click", [&c] { c.remove(); });
    guard_.connect(cUp_, &QToolButton::clicked, this, "cUp_Click", [&c] { c.move(false); });
    guard_.connect(cDown_, &QToolButton::clicked, this, "cDown_Click", [&c] { c.move(true); });
    guard_.connect(cmdReadMenu_, &QPushButton::clicked, this, "cmdReadMenu_Click",
                   [&c] { c.read(); });
    guard_.connect(cboMenu_->lineEdit(), &QLineEdit::returnPressed, this, "cboMenu_KeyPress",
                   [&c] { c.read(); });
    // The activated signal comes only from a choice by the user. Filling the box from code does
    // not raise it, which is why fillPointsOfSale() calls loadDates() itself.
    guard_.connect(cboReal_, &QComboBox::activated, this, "cboReal_Click", [&c] { c.loadDates(); });
    // With the next connection this makes a loop for the keyboard: Enter in the dish tree goes to
    // the yield box, Enter there adds the dish and returns to the tree for the next one.
    guard_.connect(txtOut_, &YieldBox::enterPressed, this, "txtOut_KeyPress", [this, &c] {
        c.add();
        trvBl_->setFocus();
    });
    guard_.connect(trvBl_, &DishTree::enterPressed, txtOut_, "trvBl_KeyPress",
                   [this] { txtOut_->setFocus(); });
    guard_.connect(trvMenu_, &MenuTree::enterOnProduct, this, "trvMenu_KeyUp",
                   [&c] { c.correctProductPrice(); });
    guard_.connect(trvMenu_, &MenuTree::enterOnDish, this, "trvMenu_KeyUp",
                   [&c] { c.correctDishPrice(); });
    guard_.connect(trvMenu_, &MenuTree::spaceOnDish, this, "trvMenu_KeyUp",
                   [&c] { c.correctYield(); });
    guard_.connect(trvMenu_, &MenuTree::deleteOnDish, this, "trvMenu_KeyUp", [&c] { c.remove(); });
    guard_.connect(trvMenu_, &MenuTree::popupWanted, this, "trvMenu_MouseUp",
                   &MenuWindow::showMenuPopup);
    guard_.connect(lProds_, &PortionsList::portionsWanted, this, "lProds_DblClick",
                   [&c] { c.enterPortions(); });
    guard_.connect(lProds_, &PortionsList::popupWanted, this, "lProds_MouseUp",
                   &MenuWindow::showPortionsPopup);
    // The rows are worked out from the model when the page is opened, so dishes added while the
    // menus page was showing are counted.
    guard_.connect(tsMenu_, &QTabWidget::currentChanged, this, "tsMenu_Click", [this](int index) {
        if (index == 1) {
            lProds_->showRows(portionsRows(ctx_.model));
            lProds_->setFocus();
        }
    });

    // Loading: one empty menu per variant, the points of sale with the dates of the first, the
    // dish bases, and the bare menu roots.
    buildPortionsPopup();
    // The model must be emptied first: the calls below depend on it, fillPointsOfSale() when it
    // asks whether any dish is composed and bareMenuRoots() when it makes the roots.
    clearMenus(ctx_.model, ctx_.MenuTypeNames);
    buildMenuPopup();
    c.fillPointsOfSale();
    trvBl_->build();
    trvMenu_->showNodes(bareMenuRoots(ctx_.model));
    trvMenu_->selectFirst();
    // Comes last because it looks at both the tree and the point box. With bare roots there is no
    // dish, so the box is left enabled, and its first point is chosen if none was.
    c.lockPointOfSale();
}

// The object name is more than a label: the popup functions find their actions by it, so a name
// changed here must be changed there as well.
QAction* MenuWindow::item(QMenu* menu, const char* name, const QString& text, bool enabled) {
    QAction* a = menu->addAction(text);
    a->setObjectName(QString::fromLatin1(name));
    a->setEnabled(enabled);
    return a;
}

// An export the caller did not supply is an empty function: its item is shown disabled and nothing
// is connected to it. The action is captured by copy, so the handler does not depend on the
// parameter living on.
QAction* MenuWindow::exportItem(QMenu* menu, const char* name, const QString& text,
                                const MenuExports::Action& action) {
    QAction* a = item(menu, name, text, bool(action));
    // The selection reads the base, so it fails under the guard as the export does.
    const QString procedure =
        menu == cPProds_ ? QStringLiteral("cPProds_Click") : QStringLiteral("cPMenu_Click");
    if (action)
        guard_.connect(a, &QAction::triggered, this, procedure, [this, action, menu] {
            // Menus costed on a costing base switched away are neither printed under the new
            // base's points nor written off into it.
            if (!commands_->mayUseComposed())
                return;
            // The menus are printed or written off for their point: one that is gone has been
            // reported, and nothing follows. A base too busy to say is the write-off's failure.
            MenuSelection s;
            try {
                s = commands_->selection();
            } catch (const Error& e) {
                // Only the write-off has its error reworded. The other exports pass theirs on
                // unchanged to the guard.
                if (menu != cPProds_)
                    throw;
                // The number of the error is kept, and its description follows the write-off's own
                // message on a new line.
                throw Error(e.number(), documents::writeOffRefused() + CR + e.description());
            }
            if (s.idReal == -1)
                return;
            // The selection is taken at the moment of the click, so the action gets the date,
            // point and node that are current then, not those at the time the popup was built.
            action(s);
        });
    return a;
}

// Needs commands_ to be set, since the handlers are bound to it here. The submenus passed to
// exportItem() differ from cPProds_, so their errors are reported under cPMenu_Click and are not
// reworded.
void MenuWindow::buildMenuPopup() {
    cPMenu_ = new QMenu(this);
    cPMenu_->setObjectName(QStringLiteral("cPMenu"));
    MenuCommands& c = *commands_;
    guard_.connect(item(cPMenu_, "Save", QStringLiteral("&Сохранить"), true), &QAction::triggered,
                   this, "cPMenu_Click", [&c] { c.saveAll(); });
    QMenu* exp = cPMenu_->addMenu(QStringLiteral("&Экспорт меню"));
    exp->setObjectName(QStringLiteral("ExpMenu"));
    exportItem(exp, "ExpMenuExcel", QStringLiteral("&Excel"), exports_.exportMenus);
    item(exp, "ExpMenuWord", QStringLiteral("&Word"), false);
    exportItem(exp, "exp_one_file", QStringLiteral("&в один бланк"), exports_.exportInOneFile);
    guard_.connect(item(cPMenu_, "Clear_menu", QStringLiteral("&Очистить"), true),
                   &QAction::triggered, this, "cPMenu_Click", [&c] { c.clear(true); });
    cPMenu_->addSeparator();
    QMenu* card = cPMenu_->addMenu(QStringLiteral("&Экспорт калькуляции"));
    card->setObjectName(QStringLiteral("ExpCalc"));
    exportItem(card, "ExpCalcExcel", QStringLiteral("&Excel"), exports_.card);
    item(card, "ExpCalcWord", QStringLiteral("&Word"), false);
    QMenu* all = cPMenu_->addMenu(QStringLiteral("Экспорт &всей калькуляции"));
    all->setObjectName(QStringLiteral("CalcAll"));
    exportItem(all, "CalcAllExcel", QStringLiteral("&Excel"), exports_.cardsAll);
    exportItem(all, "CalcAllInOneBook", QStringLiteral("&в Excel (одна книга)"),
               exports_.cardsAllInOneBook);
    item(all, "CalcAllWord", QStringLiteral("&Word"), false);
    exportItem(all, "CalcAllInFld", QStringLiteral("&в папку"), exports_.cardsToFolder);
    cPMenu_->addSeparator();
    // This item and the two other corrections start disabled; showMenuPopup() sets them each time
    // the popup is opened, by the kind of node selected.
    guard_.connect(item(cPMenu_, "CorPrice", QStringLiteral("Корректировка цены"), false),
                   &QAction::triggered, this, "cPMenu_Click", [&c] { c.correctDishPrice(); });
    QMenu* sel = cPMenu_->addMenu(QStringLiteral("&Экспорт выбранного меню"));
    sel->setObjectName(QStringLiteral("SelMenu"));
    exportItem(sel, "SelMenuEx", QStringLiteral("&Excel"), exports_.selectedMenu);
    cPMenu_->addSeparator();
    guard_.connect(
        item(cPMenu_, "Price_Prod_Correct", QStringLiteral("Исправление цены продукта"), false),
        &QAction::triggered, this, "cPMenu_Click", [&c] { c.correctProductPrice(); });
    exportItem(cPMenu_, "GetVed", QStringLiteral("Расчет продуктов"), exports_.productStatement);
    guard_.connect(item(cPMenu_, "ReCalcOut", QStringLiteral("Изменение выхода"), false),
                   &QAction::triggered, this, "cPMenu_Click", [&c] { c.correctYield(); });
}

void MenuWindow::buildPortionsPopup() {
    // Must be assigned before exportItem() is called, which recognises the write-off by comparing
    // its menu with this pointer.
    cPProds_ = new QMenu(this);
    cPProds_->setObjectName(QStringLiteral("cPProds"));
    exportItem(cPProds_, "AddInCalc", QStringLiteral("&Сохранить в учете"), exports_.writeOff);
}

// A product enables the product price alone, a dish enables the dish price and the yield, and a
// menu, a group or no selection disables all three. The other items keep the state they were built
// with.
void MenuWindow::showMenuPopup(const QPoint& at, bool byKey) {
    const MenuTree::Kind kind = trvMenu_->selectedKind();
    const bool dish = kind == MenuTree::Kind::Dish;
    cPMenu_->findChild<QAction*>(QStringLiteral("Price_Prod_Correct"))
        ->setEnabled(kind == MenuTree::Kind::Product);
    cPMenu_->findChild<QAction*>(QStringLiteral("CorPrice"))->setEnabled(dish);
    cPMenu_->findChild<QAction*>(QStringLiteral("ReCalcOut"))->setEnabled(dish);
    // The point arrives in the coordinates of the viewport, not of the tree widget, so it must be
    // mapped through the viewport.
    showPopup(cPMenu_, trvMenu_->viewport()->mapToGlobal(at), byKey);
}

void MenuWindow::showPortionsPopup(const QPoint& at, bool byKey) {
    // This overrides the state exportItem() gave the item, so the action has to be tested again:
    // rows in the list alone must not enable an item that has no handler.
    cPProds_->findChild<QAction*>(QStringLiteral("AddInCalc"))
        ->setEnabled(lProds_->topLevelItemCount() > 0 && bool(exports_.writeOff));
    showPopup(cPProds_, lProds_->viewport()->mapToGlobal(at), byKey);
}

// Sizes the window at its first showing only; placed_ makes later ones, such as after hiding,
// leave the size alone. Until then resizeEvent() saves nothing, and bFormLoading_ extends that
// over the resizing done here.
void MenuWindow::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    if (placed_)
        return;
    placed_ = true;
    bFormLoading_ = true;
    // Inside an MDI area the frame around the window is what gets sized and placed; standing
    // alone, the window is its own frame.
    QWidget* frame = qobject_cast<QMdiSubWindow*>(parentWidget());
    if (!frame)
        frame = this;
    // The designed size, in twips, when none is stored. That is too small for the points'
    // names and the trees of a day's work, so a first opening takes most of the work area, and
    // at least the size the controls ask for.
    const bool stored = ctx_.settings.number(Section, QStringLiteral("Width"), -1) >= 0;
    // The settings are in twips and the widgets in pixels. The fallback values go through the same
    // division as stored ones.
    int w = int(ctx_.settings.number(Section, QStringLiteral("Width"), 5655)) / TwipsPerPixel;
    int h = int(ctx_.settings.number(Section, QStringLiteral("Height"), 4755)) / TwipsPerPixel;
    const auto* sub = qobject_cast<QMdiSubWindow*>(frame);
    if (!stored && sub && sub->mdiArea()) {
        const QSize area = sub->mdiArea()->viewport()->size();
        // Nine tenths of the area, unless the designed size is larger: a viewport of 1000 by 600
        // gives at least 900 by 540. Multiplying before dividing keeps the whole-number division
        // from giving 0.
        w = std::max(w, area.width() * 9 / 10);
        h = std::max(h, area.height() * 9 / 10);
    }
    // A size the user left is raised only to the smallest the frame can take, while a first
    // opening is raised to the size the layout prefers.
    const QSize least = stored ? frame->minimumSizeHint() : frame->sizeHint();
    frame->resize(std::max(w, least.width()), std::max(h, least.height()));
    loadMenuWindowPlacement(ctx_.settings, frame);
    // Lowered only after the placement is loaded, so that a resize made while loading is not saved
    // back as if the user had made it.
    bFormLoading_ = false;
}

// Ignoring the event keeps the window open with its menus as they are, when the user declines to
// lose unsaved changes.
void MenuWindow::closeEvent(QCloseEvent* event) {
    if (commands_->confirmDiscard())
        event->accept();
    else
        event->ignore();
}

void MenuWindow::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    if (!bFormLoading_ && placed_) {
        // The same choice of frame as in showEvent(), so that the widget whose placement is saved
        // is the one it is later restored to.
        QWidget* frame = qobject_cast<QMdiSubWindow*>(parentWidget());
        // Inside the event: a settings file that cannot be written costs the placement only.
        try {
            saveMenuWindowPlacement(ctx_.settings, frame ? frame : this);
        } catch (const Error&) {
        }
    }
}

} // namespace darvela::menus
