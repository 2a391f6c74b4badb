/*
 * Lets the clerk browse, add, rename and delete products, with grids for the prices, markups and
 * processing of the current one. code_ names the product on show and is empty when there is none;
 * items_ runs parallel to lProds_, so row i of the list is items_[i]. List selection, the
 * navigation commands and the pick list end in showAt(), which sets code_, has Show_Act_Prod()
 * load the record and the grids, and has Button() set what is enabled. The window's own reads and
 * writes of products go through run(), whose false result lets a caller stop before it changes the
 * widgets.
 */
#include "reference/ui/product_window.h"

#include "core/context.h"
#include "core/guard.h"
#include "core/ui/popup.h"
#include "core/ui/window_placement.h"
#include "platform/error.h"
#include "platform/prompts.h"
#include "reference/processing.h"
#include "reference/ui/markup_grid.h"
#include "reference/ui/pick_list.h"
#include "reference/ui/price_grid.h"
#include "reference/ui/processing_grid.h"
#include "reference/ui/type_ahead_list.h"

#include <QApplication>
#include <QCheckBox>
#include <QContextMenuEvent>
#include <QFocusEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QVBoxLayout>

namespace darvela::reference {

namespace {

const QString Module = QStringLiteral("frmProdNew");

QLabel* caption(const QString& name, const QString& text, QWidget* parent) {
    auto* l = new QLabel(text, parent);
    l->setObjectName(name);
    return l;
}

} // namespace

ProductWindow::ProductWindow(Context& ctx, QWidget* parent)
    : QWidget(parent), ctx_(ctx), guard_(ctx.prompts, Module), products_(ctx), prices_(ctx) {
    setObjectName(QStringLiteral("frmProdNew"));
    setWindowTitle(QStringLiteral("Продукты"));
    // The order matters: build() creates the buttons that buildPopup() puts behind its items, and
    // buildPopup() fills items10_, which Button() indexes as soon as a product is shown.
    build();
    buildPopup();
    LoadProds();
    // LoadProds() filled the list with its signals blocked, so no product is on show yet.
    // Selecting row 0 emits currentRowChanged, whose handler goes through showAt(); with an empty
    // list there is nothing to select, and the controls are cleared directly.
    if (!items_.empty())
        lProds_->setCurrentRow(0); // shows the first product
    else
        Show_Act_Prod();
    // Needed for the empty list, where nothing has set the enabled states so far.
    Button();
}

ProductWindow::~ProductWindow() = default;

// Returns whether the work went through. Results are passed out by reference capture, so a
// variable set inside the work keeps its initial value when the work fails before the assignment;
// callers test either that or the returned bool.
bool ProductWindow::run(const char* procedure, const std::function<void()>& work) {
    return guard_.run(QString::fromLatin1(procedure), work);
}

void ProductWindow::build() {
    auto button = [this](const QString& name, const QString& text, const QString& tip) {
        auto* b = new QPushButton(text, this);
        b->setObjectName(name);
        b->setToolTip(tip);
        b->setFixedWidth(fontMetrics().horizontalAdvance(QStringLiteral("MMM")) + 12);
        return b;
    };
    cmdAdd_ = button(QStringLiteral("cmdAdd"), QStringLiteral("+"),
                     QStringLiteral("добавить новый продукт"));
    cmdDel_ = button(QStringLiteral("cmdDel"), QStringLiteral("-"),
                     QStringLiteral("удалить выделенный продукт из базы"));
    // The commands the popup reaches; never shown, their state mirrors the popup's items.
    const std::pair<const char*, const char*> hidden[] = {{"cmdSpis", "..."}, {"cmdFirst", "<<"},
                                                          {"cmdBack", "<"},   {"cmdForw", ">"},
                                                          {"cmdEnd", ">>"},   {"cmdUpdate", "#"}};
    // Runs parallel to hidden: entry i there describes the button stored through entry i here. A
    // further command has to go into both arrays at the same place, and the loop bound of 6 has to
    // follow.
    QPushButton** targets[] = {&cmdSpis_, &cmdFirst_, &cmdBack_, &cmdForw_, &cmdEnd_, &cmdUpdate_};
    for (size_t i = 0; i < 6; ++i) {
        *targets[i] =
            button(QString::fromLatin1(hidden[i].first), QString::fromLatin1(hidden[i].second), {});
        (*targets[i])->hide();
    }
    guard_.connect(cmdAdd_, &QPushButton::clicked, this, "cmdAdd_Click",
                   &ProductWindow::addProduct);
    guard_.connect(cmdDel_, &QPushButton::clicked, this, "cmdDel_Click",
                   &ProductWindow::deleteProduct);
    guard_.connect(cmdSpis_, &QPushButton::clicked, this, "cmdSpis_Click",
                   &ProductWindow::openPickList);
    guard_.connect(cmdFirst_, &QPushButton::clicked, this, "cmdFirst_Click", [this] { moveTo(0); });
    // With no product on show, or one that is not in items_, indexOf() gives -1 and the target
    // becomes -2, which moveTo() clamps to the first product. From index 0 the target is -1 and
    // ends there too.
    guard_.connect(cmdBack_, &QPushButton::clicked, this, "cmdBack_Click",
                   [this] { moveTo(indexOf(code_.value_or(-1)) - 1); });
    guard_.connect(cmdForw_, &QPushButton::clicked, this, "cmdForw_Click",
                   [this] { moveTo(indexOf(code_.value_or(-1)) + 1); });
    // The last index is worked out at the click, not here, because items_ grows and shrinks while
    // the window is open.
    guard_.connect(cmdEnd_, &QPushButton::clicked, this, "cmdEnd_Click",
                   [this] { moveTo(int(items_.size()) - 1); });
    guard_.connect(cmdUpdate_, &QPushButton::clicked, this, "cmdUpdate_Click",
                   &ProductWindow::storeNames);

    lProds_ = new TypeAheadList(TypeAheadList::Kind::ProductList, this);
    lProds_->setObjectName(QStringLiteral("lProds"));
    lProds_->setToolTip(QStringLiteral("Список продуктов, имеющихся в системе"));
    lFind_ = new QLabel(this);
    lFind_->setObjectName(QStringLiteral("lFind"));
    lProds_->setLabel(lFind_);
    // The row is -1 when the list loses its current row, for example on being emptied. That is no
    // choice of a product, so the one on show stays.
    guard_.connect(lProds_, &QListWidget::currentRowChanged, this, "lProds_Click", [this](int row) {
        if (row >= 0)
            showAt(row);
    });
    guard_.connect(lProds_, &TypeAheadList::deletePressed, this, "lProds_KeyUp",
                   &ProductWindow::deleteProduct);
    guard_.connect(lProds_, &TypeAheadList::insertPressed, this, "lProds_KeyUp",
                   &ProductWindow::addProduct);

    txtFN_ = new QLineEdit(this);
    txtFN_->setObjectName(QStringLiteral("txtFN"));
    txtSN_ = new QLineEdit(this);
    txtSN_->setObjectName(QStringLiteral("txtSN"));
    auto* lblFN =
        caption(QStringLiteral("lblFN"), QStringLiteral("Продукт (&полное наименование)"), this);
    auto* lblSN = caption(QStringLiteral("lblSN"),
                          QStringLiteral("Продукт (&сокращенное наименование)"), this);
    lblFN->setBuddy(txtFN_);
    lblSN->setBuddy(txtSN_);
    for (QLineEdit* box : {txtFN_, txtSN_}) {
        box->installEventFilter(this);
        // textEdited comes from the user's typing and not from setText(), so showing another
        // product does not enable the store command. Both boxes share this handler because the two
        // names are stored together.
        guard_.connect(box, &QLineEdit::textEdited, this, "txtFN_Change",
                       [this] { setStoreEnabled(true); });
    }

    chkSez_ = new QCheckBox(QStringLiteral("Се&зонный продукт"), this);
    chkSez_->setObjectName(QStringLiteral("chkSez"));
    // By the time clicked arrives the box has already changed, so ticked is the new state. A
    // failed write therefore has to turn the box back to the opposite value.
    guard_.connect(chkSez_, &QCheckBox::clicked, this, "chkSez_Click", [this](bool ticked) {
        if (!code_)
            return;
        if (!run("chkSez_Click", [&] { products_.setSeasonal(*code_, ticked); })) {
            // The box shows what the base holds.
            const QSignalBlocker block(chkSez_);
            chkSez_->setChecked(!ticked);
            return;
        }
        // Only the processing grid changes shape; the names and prices stay as they are.
        sgrMeh_->showProduct(code_);
    });

    lblCodeActProd_ =
        caption(QStringLiteral("lblCodeActProd"), QStringLiteral("Код текущего продукта"), this);
    lblCodeActProd_->hide();

    sgrPrice_ = new PriceGrid(ctx_, prices_, this);
    // The supplier is asked for through a callback at the time of pricing, so the markup grid uses
    // the price row selected at that moment and holds no copy of it.
    sgrNac_ = new MarkupGrid(
        ctx_, prices_, [this] { return sgrPrice_->selectedSupplier(); }, this);
    sgrMeh_ = new ProcessingGrid(ctx_, products_, this);
    // The handler reads code_ when the signal comes. code_ must therefore be set before the price
    // grid is filled, as showAt() does.
    guard_.connect(sgrPrice_, &PriceGrid::priceRowChanged, this, "sgrPrice_SelChange",
                   [this] { sgrNac_->showProduct(code_); });
    sgrPrice_->setColumns({{"pro01", QStringLiteral("Поставщик"), "col1", 200, true},
                           {"kol01", QStringLiteral("Количество"), "col2", 50, true},
                           {"prc01", QStringLiteral("Цена за 1 ед."), "col3", 50, true},
                           {"nac01", QStringLiteral("Наценка, %"), "col4", 50, true},
                           {"dat01", QStringLiteral("Дата поступления"), "col5", 50, true},
                           {"kod01", QStringLiteral("Код продукта"), "col6", 50, false},
                           {"idd01", QStringLiteral("Код строки"), "col7", 50, false},
                           {"edi01", QStringLiteral("Ед.изм."), "col8", 50, true}});
    sgrMeh_->setColumns({{"nam01", QStringLiteral("Обработка"), "pcl1", 150, true},
                         {"pot01", valueCaption(ctx_.settings), "pcl2", 50, true}});
    sgrNac_->setColumns({{"nam01", QStringLiteral("Место реализации"), "ncl1", 150, true},
                         {"nac01", QStringLiteral("Наценка, %"), "ncl2", 50, true},
                         {"prc01", QStringLiteral("Цена"), "ncl3", 50, true}});
    auto* lblPrice = caption(QStringLiteral("lblPrice"), QStringLiteral("&Цены"), this);
    auto* lblNac = caption(QStringLiteral("lblNac"), QStringLiteral("Правила &наценки"), this);
    auto* lblMeh = caption(QStringLiteral("lblMeh"), QStringLiteral("&Мех. обработка"), this);
    lblNac->setToolTip(sgrNac_->toolTip());
    lblMeh->setToolTip(sgrMeh_->toolTip());
    lblPrice->setBuddy(sgrPrice_);
    lblNac->setBuddy(sgrNac_);
    lblMeh->setBuddy(sgrMeh_);

    auto* left = new QVBoxLayout;
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(cmdAdd_);
    buttons->addWidget(cmdDel_);
    buttons->addStretch();
    left->addLayout(buttons);
    left->addWidget(lProds_, 1);
    left->addWidget(lFind_);

    auto* names = new QGridLayout;
    names->addWidget(lblFN, 0, 0);
    names->addWidget(lblSN, 0, 1);
    names->addWidget(txtFN_, 1, 0);
    names->addWidget(txtSN_, 1, 1);

    // The price grid has the width of the names above it; the markup and processing grids
    // share the row beneath. Side by side, the three grids do not fit a screen of 1024 pixels
    // with every column whole. No stretch factors between the two: each gets its size hint
    // first, and room beyond that is shared.
    auto* nacColumn = new QVBoxLayout;
    nacColumn->addWidget(lblNac);
    nacColumn->addWidget(sgrNac_, 1);
    auto* mehColumn = new QVBoxLayout;
    mehColumn->addWidget(chkSez_);
    mehColumn->addWidget(lblMeh);
    mehColumn->addWidget(sgrMeh_, 1);
    auto* grids = new QHBoxLayout;
    grids->addLayout(nacColumn);
    grids->addLayout(mehColumn);

    auto* right = new QVBoxLayout;
    right->addLayout(names);
    right->addWidget(lblPrice);
    right->addWidget(sgrPrice_);
    right->addLayout(grids, 1);

    auto* top = new QHBoxLayout(this);
    top->addLayout(left);
    top->addLayout(right);

    // The calls form a chain: each puts its second widget after its first, so they have to run in
    // this order to give list, names, prices, markups, seasonal box, processing.
    setTabOrder(lProds_, txtFN_);
    setTabOrder(txtFN_, txtSN_);
    setTabOrder(txtSN_, sgrPrice_);
    setTabOrder(sgrPrice_, sgrNac_);
    setTabOrder(sgrNac_, chkSez_);
    setTabOrder(chkSez_, sgrMeh_);
}

// An item does no work itself but clicks the button behind it, so popup and button share one
// handler. click() works on a hidden button but does nothing on a disabled one, which is why
// Button() and setStoreEnabled() set both the button and its item.
void ProductWindow::buildPopup() {
    popup_ = new QMenu(this);
    popup_->setObjectName(QStringLiteral("cPMe"));
    // The order is fixed by the indexes used elsewhere, and the separators count: 0 is the list, 1
    // to 4 navigate, 5 is a separator, 6 adds, 7 deletes, 8 is a separator and 9 stores. The
    // object names count from 1, so index 9 is cPMe_10.
    const std::pair<const char*, QPushButton*> items[] = {
        {"&Список", cmdSpis_},     {"В &начало", cmdFirst_}, {"&Предыдущий", cmdBack_},
        {"С&ледующий", cmdForw_},  {"В &конец", cmdEnd_},    {"-", nullptr},
        {"&Добавить...", cmdAdd_}, {"&Удалить", cmdDel_},    {"-", nullptr},
        {"&Запомнить", cmdUpdate_}};
    int n = 0;
    for (const auto& [text, target] : items) {
        ++n;
        // The captions are Cyrillic in UTF-8, so they need fromUtf8(); fromLatin1() would garble
        // them.
        QAction* a = target ? popup_->addAction(QString::fromUtf8(text)) : popup_->addSeparator();
        a->setObjectName(QStringLiteral("cPMe_%1").arg(n));
        if (target)
            connect(a, &QAction::triggered, target, &QPushButton::click);
        items10_ << a;
    }
}

// For the key, isAncestorOf() is true for a focused control at any depth but not for the window
// itself. For the mouse, childAt() finds visible children, so the hidden command buttons do not
// count as controls.
void ProductWindow::contextMenuEvent(QContextMenuEvent* event) {
    // Only over the window's free area, or by the key while no control has the focus: a
    // control's own event comes up here when the control has no popup, and the grids show
    // their own or none.
    const bool overControl = event->reason() == QContextMenuEvent::Keyboard
                                 ? isAncestorOf(QApplication::focusWidget())
                                 : childAt(event->pos()) != nullptr;
    if (overControl)
        return;
    showPopup(popup_, event->globalPos(), event->reason() == QContextMenuEvent::Keyboard);
}

// Refills items_ and the list together to keep their rows parallel. If list() fails, the
// assignment is not reached and both keep their former contents.
void ProductWindow::LoadProds() {
    run("LoadProds", [&] {
        items_ = products_.list();
        QStringList texts;
        texts.reserve(qsizetype(items_.size()));
        for (const ProductItem& i : items_)
            texts << i.text;
        // Without the block, the changes of the current row during the refill would reach the
        // lProds_Click handler and show products halfway through.
        const QSignalBlocker block(lProds_);
        lProds_->setItems(texts);
    });
}

// The row of the product with that code, or -1 when the list has none. Callers that use the result
// as an index into items_ test for -1 first.
int ProductWindow::indexOf(int code) const {
    for (size_t i = 0; i < items_.size(); ++i)
        if (items_[i].code == code)
            return int(i);
    return -1;
}

// An index outside the list is ignored and leaves the product on show. code_ has to be set first,
// because Show_Act_Prod() and, through the price grid's signal, the markup grid read it.
void ProductWindow::showAt(int index) {
    if (index < 0 || index >= int(items_.size()))
        return;
    code_ = items_[size_t(index)].code;
    Show_Act_Prod();
    Button();
}

void ProductWindow::moveTo(int index) {
    // The list's selection stays where it was.
    showAt(std::clamp(index, 0, int(items_.size()) - 1));
}

// Loads the product named by code_ into the controls. With code_ empty it clears them without a
// message; when the read gives no record it shows the message, drops code_ and clears them as
// well. It does not touch the enabled states, so Button() has to follow.
void ProductWindow::Show_Act_Prod() {
    // The old rows go before the read, so that the grids do not show the previous product's rows
    // beside a message.
    sgrPrice_->clearRows();
    sgrNac_->clearRows();
    sgrMeh_->clearRows();
    std::optional<ProductRecord> p;
    if (code_) {
        run("Show_Act_Prod", [&] {
            products_.checkBase();
            p = products_.read(*code_);
        });
    }
    if (!p) {
        if (code_)
            ctx_.prompts.message(QStringLiteral("Продукт не обнаружен"), Prompts::Icon::None,
                                 QStringLiteral("Дарвела"));
        // Reset before the grids are called: a priceRowChanged that arrives while they empty then
        // finds no product.
        code_.reset();
        txtFN_->clear();
        txtSN_->clear();
        const QSignalBlocker block(chkSez_);
        chkSez_->setChecked(false);
        lblCodeActProd_->clear();
        sgrMeh_->showProduct(std::nullopt);
        sgrPrice_->showProduct(std::nullopt);
        sgrNac_->showProduct(std::nullopt);
        return;
    }
    txtFN_->setText(p->fullName);
    txtSN_->setText(p->shortName);
    {
        const QSignalBlocker block(chkSez_);
        chkSez_->setChecked(p->seasonal);
    }
    sgrMeh_->showProduct(p->code);
    lblCodeActProd_->setText(QString::number(p->code));
    // The markup grid has no call of its own on this path. It is filled by the priceRowChanged
    // handler from build(), and its rows were cleared above.
    sgrPrice_->showProduct(p->code);
    // The grids leave the costing base current; the product base is this window's.
    run("Show_Act_Prod", [&] { ctx_.connections.SelectConnect(2); });
}

// Index 9 is the popup's store item, the twin of cmdUpdate_.
void ProductWindow::setStoreEnabled(bool on) {
    cmdUpdate_->setEnabled(on);
    items10_[9]->setEnabled(on);
}

// Sets the enabled states from code_ and items_, so it has to run after either changes. n is the
// position counted from 1, or 0 with nothing on show. With three products and the second on show,
// n is 2 and both directions are open; on the first, n is 1 and back is closed; with a single
// product n and count are both 1 and both are closed.
void ProductWindow::Button() {
    const bool shown = code_.has_value();
    const int n = shown ? indexOf(*code_) + 1 : 0;
    const int count = int(items_.size());
    const bool back = shown && n != 1;
    const bool forward = shown && n != count;
    for (QWidget* w : {static_cast<QWidget*>(sgrPrice_), static_cast<QWidget*>(sgrNac_),
                       static_cast<QWidget*>(sgrMeh_), static_cast<QWidget*>(chkSez_),
                       static_cast<QWidget*>(txtFN_), static_cast<QWidget*>(txtSN_)})
        w->setEnabled(shown);
    cmdFirst_->setEnabled(back);
    cmdBack_->setEnabled(back);
    items10_[1]->setEnabled(back);
    items10_[2]->setEnabled(back);
    cmdForw_->setEnabled(forward);
    cmdEnd_->setEnabled(forward);
    items10_[3]->setEnabled(forward);
    items10_[4]->setEnabled(forward);
    // The names have just been loaded or cleared, so there is no typing left to store.
    setStoreEnabled(false);
    // With no product on show only adding is left.
    cmdDel_->setEnabled(shown);
    items10_[7]->setEnabled(shown);
    cmdSpis_->setEnabled(count > 0);
    items10_[0]->setEnabled(count > 0);
}

void ProductWindow::storeNames() {
    if (!code_)
        return;
    // The short name goes first and the full name second, the reverse of their order on the
    // window. Both are strings, so the compiler would not notice a swap.
    run("cmdUpdate_Click", [&] { products_.storeNames(*code_, txtSN_->text(), txtFN_->text()); });
    setStoreEnabled(false);
}

bool ProductWindow::eventFilter(QObject* watched, QEvent* event) {
    if ((watched == txtFN_ || watched == txtSN_) && event->type() == QEvent::FocusIn) {
        auto* box = static_cast<QLineEdit*>(watched);
        // Queued so that it runs after the mouse press that gave the box its focus. Selected at
        // once, the text would lose its selection when that press sets the cursor.
        QMetaObject::invokeMethod(box, &QLineEdit::selectAll, Qt::QueuedConnection);
    }
    // code_ is tested because a box can also lose the focus after the product has gone, and there
    // is then nothing to store the names under.
    if ((watched == txtFN_ || watched == txtSN_) && event->type() == QEvent::FocusOut && code_) {
        // Leaving a name box for another control of the window stores both names, before
        // that control acts on the click.
        const auto reason = static_cast<QFocusEvent*>(event)->reason();
        // Switching to another window or opening a popup menu also takes the focus, but the clerk
        // has not finished with the box then, so nothing is stored.
        if (reason != Qt::ActiveWindowFocusReason && reason != Qt::PopupFocusReason) {
            bool ok = false;
            run("txtFN_Validate",
                [&] { ok = products_.storeNames(*code_, txtSN_->text(), txtFN_->text()); });
            // The list row shows the full name only once it is stored.
            if (ok && watched == txtFN_) {
                const int row = indexOf(*code_);
                if (row >= 0) {
                    // The text is changed in items_ as well as in the list, because the pick list
                    // is built from items_ and would otherwise show the old name.
                    items_[size_t(row)].text = txtFN_->text();
                    lProds_->renameItem(row, txtFN_->text());
                }
            }
            setStoreEnabled(false);
        }
    }
    // The filter only looks on: the event goes to the base class, and the box still handles its
    // own focus change.
    return QWidget::eventFilter(watched, event);
}

// Adds the record first and then reloads the list, since the new code has to be in items_ before
// indexOf() can find its row. A failed add leaves list and product as they were.
void ProductWindow::addProduct() {
    int code = 0;
    if (!run("cmdAdd_Click", [&] { code = products_.add(); }))
        return;
    LoadProds();
    const int row = indexOf(code);
    lProds_->setCurrentRow(row); // shows the new product and gives it its first price row
    // Comes after the product is shown, because Button() disables the name boxes while there is
    // none and a disabled box cannot take the focus.
    txtFN_->setFocus(Qt::OtherFocusReason);
    // Needed when the box already had the focus: no FocusIn event comes then, and eventFilter()
    // does not select the text.
    txtFN_->selectAll();
}

// Deletes the product named by code_, which need not be the selected row of the list, since
// moveTo() and the pick list leave the selection alone.
void ProductWindow::deleteProduct() {
    if (!code_)
        return;
    std::optional<ProductRecord> p;
    // Read afresh for the full name in the question. When no record comes back, nothing is asked
    // or deleted.
    run("cmdDel_Click", [&] { p = products_.read(*code_); });
    if (!p)
        return;
    if (!ctx_.prompts.question(QStringLiteral("Удалить продукт - '") + p->fullName +
                                   QStringLiteral("' ?"),
                               Prompts::Icon::Question, QStringLiteral("Дарвела")))
        return;
    if (!run("cmdDel_Click", [&] { products_.remove(*code_); }))
        return;
    const int row = indexOf(*code_);
    if (row >= 0) {
        items_.erase(items_.begin() + row);
        // Removing the current row makes the list choose another, and the unblocked signal would
        // show that product in the middle of the deletion.
        const QSignalBlocker block(lProds_);
        lProds_->removeItemAt(row);
    }
    // Emptied before the controls are refreshed, so that Show_Act_Prod() clears them after the
    // last product without reporting the deleted one as not found.
    code_.reset();
    if (!items_.empty()) {
        // showAt(0) is called directly because the signal cannot be relied on: if row 0 is already
        // current, setCurrentRow(0) emits nothing. The block keeps the product from being loaded
        // twice when it would emit.
        const QSignalBlocker block(lProds_);
        lProds_->setCurrentRow(0);
        showAt(0);
    } else {
        Show_Act_Prod();
        Button();
    }
}

void ProductWindow::openPickList() {
    if (items_.empty())
        return;
    auto* pick = new PickList(guard_, items_, this);
    // The choice arrives as a code and its row is looked up then, so a code that has meanwhile
    // left items_ is ignored.
    guard_.connect(pick, &PickList::chosenCode, this, "cboProd_Click", [this](int code) {
        const int row = indexOf(code);
        if (row >= 0)
            showAt(row);
    });
    // The offsets of 50 are twips, turned into pixels. Vertically the list starts one button
    // height below the lower edge of cmdAdd_: with y 10 and height 24 that is 2 * 24 + 10 = 58,
    // plus the offset.
    pick->move(mapToGlobal(QPoint(cmdAdd_->x() + 50 / TwipsPerPixel,
                                  2 * cmdAdd_->height() + cmdAdd_->y() + 50 / TwipsPerPixel)));
    pick->show();
    pick->activateWindow();
}

void ProductWindow::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    if (placement_ != Placement::None)
        return;
    // Placing may show the window again from within: it is placed once, and the resizes of
    // its placing store nothing.
    placement_ = Placement::Placing;
    // The drawn size (9885 × 6555 twips), or more where the grids need it, within the room
    // there is; a stored placement then overrides it.
    resizeToDrawn(this, 9885, 6555);
    Load_Form_Pos(ctx_.settings, this);
    placement_ = Placement::Placed;
}

void ProductWindow::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    // Resizes before the first placing has ended, or while the window is hidden, are not the
    // user's and must not overwrite the stored placement.
    if (placement_ == Placement::Placed && isVisible())
        Save_Form_Pos(ctx_.settings, this);
}

void ProductWindow::moveEvent(QMoveEvent* event) {
    QWidget::moveEvent(event);
}

} // namespace darvela::reference
