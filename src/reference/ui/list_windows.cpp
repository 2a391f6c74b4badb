/*
 * Runs two small list editors, one for points of sale with a markup box and one for menu variant
 * names. The first works on table rows by ID: it checks the point or base, asks the user, changes
 * the table, and only then touches the list. The second treats its list widget as the data: it
 * edits the list and then stores all the names again. Both take the same keys through an event
 * filter on the list, and buttons, keys and double clicks end in the same add, delete and rename
 * methods.
 */
#include "reference/ui/list_windows.h"

#include "core/context.h"
#include "core/guard.h"
#include "core/helpers.h"
#include "core/ui/number_box.h"
#include "platform/prompts.h"
#include "reference/menu_variants.h"
#include "reference/points_of_sale_table.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

namespace darvela::reference {

namespace {

QPushButton* squareButton(const QString& name, const QString& text, const QString& tip,
                          QWidget* parent) {
    auto* b = new QPushButton(text, parent);
    b->setObjectName(name);
    b->setToolTip(tip);
    // This gives 29 by 25 pixels: 375 / 15 is 25, with 4 more in width.
    b->setFixedSize(375 / 15 + 4, 375 / 15);
    // Without focus the button leaves the list or the markup box focused when clicked. The points
    // window relies on this to see that a markup was still being typed.
    b->setFocusPolicy(Qt::NoFocus);
    return b;
}

} // namespace

// Returns None for anything but a key press, so callers can pass every event they filter. The type
// test must come before the cast, which is valid only for key events.
ListKey listKey(QEvent* event) {
    if (event->type() != QEvent::KeyPress)
        return ListKey::None;
    const int key = static_cast<QKeyEvent*>(event)->key();
    if (key == Qt::Key_Delete || key == Qt::Key_Backspace)
        return ListKey::Delete;
    if (key == Qt::Key_Insert)
        return ListKey::Insert;
    return ListKey::None;
}

// ---------------------------------------------------------------------------------------------

PointsOfSaleWindow::PointsOfSaleWindow(Context& ctx, QWidget* parent)
    : QWidget(parent), ctx_(ctx), table_(ctx) {
    const Guard guard(ctx_.prompts, QStringLiteral("fReal"));
    setObjectName(QStringLiteral("fReal"));
    setWindowTitle(QStringLiteral("Точки реализации"));
    auto* cAdd = squareButton(QStringLiteral("cAdd"), QStringLiteral("+"),
                              QStringLiteral("Добавить новую позицию"), this);
    auto* cDel = squareButton(QStringLiteral("cDel"), QStringLiteral("-"),
                              QStringLiteral("Удалить выделенное"), this);
    lReal_ = new QListWidget(this);
    lReal_->setObjectName(QStringLiteral("lReal"));
    lReal_->installEventFilter(this);
    auto* lNac = new QLabel(QStringLiteral("Величина &наценки:"), this);
    lNac->setObjectName(QStringLiteral("lNac"));
    tNac_ = new QLineEdit(this);
    tNac_->setObjectName(QStringLiteral("tNac"));
    // The signed kind is chosen for the markup box, as for the figures in the rules grid.
    takeNumbers(tNac_, NumberValidator::Kind::Signed);
    tNac_->installEventFilter(this);
    lNac->setBuddy(tNac_);

    auto* buttons = new QHBoxLayout;
    buttons->addWidget(cAdd);
    buttons->addWidget(cDel);
    buttons->addStretch();
    auto* markup = new QHBoxLayout;
    markup->addWidget(lNac);
    markup->addWidget(tNac_, 1);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(buttons);
    layout->addWidget(lReal_, 1);
    layout->addLayout(markup);
    resize(320, 360);

    // The buttons take no focus, so a markup being typed is stored before they act, as leaving
    // the box would have stored it.
    for (QPushButton* b : {cAdd, cDel})
        guard.connect(b, &QPushButton::pressed, this, "tNac_LostFocus", [this] {
            if (tNac_->hasFocus())
                storeMarkup();
        });
    guard.connect(cAdd, &QPushButton::clicked, this, "cAdd_Click", &PointsOfSaleWindow::addPoint);
    guard.connect(cDel, &QPushButton::clicked, this, "cDel_Click",
                  &PointsOfSaleWindow::deletePoint);
    guard.connect(lReal_, &QListWidget::itemDoubleClicked, this, "lReal_DblClick",
                  &PointsOfSaleWindow::renamePoint);
    guard.connect(lReal_, &QListWidget::itemSelectionChanged, this, "lReal_Click",
                  &PointsOfSaleWindow::showMarkup);
    // Loading comes after the connections: choosing the first row emits the selection signal, and
    // that is what fills the markup box.
    load();
}

// Returns false when the work failed, and callers then leave the list as it was. The procedure
// name goes along with the error report.
bool PointsOfSaleWindow::run(const char* procedure, const std::function<void()>& work) {
    return guarded(ctx_.prompts, QStringLiteral("fReal"), QString::fromLatin1(procedure), work);
}

// Gives 0 when nothing is selected, which the callers take as "no point". The current item would
// not do, since a list can have a current row that is not selected.
int PointsOfSaleWindow::selectedId() const {
    const auto items = lReal_->selectedItems();
    return items.isEmpty() ? 0 : items.front()->data(Qt::UserRole).toInt();
}

void PointsOfSaleWindow::load() {
    run("Form_Load", [&] {
        for (const SalePoint& p : table_.list()) {
            auto* item = new QListWidgetItem(p.name, lReal_);
            item->setData(Qt::UserRole, p.id);
        }
    });
    if (lReal_->count() > 0)
        lReal_->setCurrentRow(0);
}

void PointsOfSaleWindow::showMarkup() {
    const int id = selectedId();
    if (id == 0)
        return;
    // Any earlier failure is forgotten first, so the mark below speaks only of the latest choice.
    unread_ = 0;
    if (!run("lReal_Click", [&] { tNac_->setText(table_.markupText(id)); })) {
        // The box shows no markup rather than that of the point chosen before.
        tNac_->clear();
        // Remembered for renamePoint, which must recognise the second click of the same double
        // click. The clock starts once run has returned, so time spent inside it does not count.
        unread_ = id;
        unreadAt_.start();
    }
}

// Stores under the point selected at this moment, so it has to run before the selection moves on.
// An empty box stores nothing: clearing the text leaves the stored markup as it is.
void PointsOfSaleWindow::storeMarkup() {
    const int id = selectedId();
    const QString typed = tNac_->text();
    if (id == 0 || typed.trimmed().isEmpty())
        return;
    // A markup that is no number stays in the box, unstored, and is told.
    if (!readTypedNumber(ctx_.prompts, typed))
        return;
    run("tNac_Validate", [&] { table_.storeMarkup(id, typed); });
}

void PointsOfSaleWindow::renamePoint() {
    QListWidgetItem* item = lReal_->currentItem();
    if (!item || !item->isSelected())
        return;
    const int id = item->data(Qt::UserRole).toInt();
    // A double click that chose the point read it with its first press; when that failed it
    // was said, and this second half of the gesture says and asks nothing more.
    const bool sameGesture = unread_ == id && unreadAt_.isValid() &&
                             unreadAt_.elapsed() < QApplication::doubleClickInterval();
    // The mark serves once, so the next double click on the same point goes on to the check. For
    // example, with an interval of 400 ms, a failure for point 7 followed by the double click 250
    // ms later ends here, while one 600 ms later is handled as a new request.
    unread_ = 0;
    if (sameGesture)
        return;
    // Nothing is asked about a point that cannot be read, is gone, or is of a base switched
    // away.
    if (!run("lReal_DblClick", [&] { table_.checkPoint(id); }))
        return;
    const auto name = ctx_.prompts.input(QStringLiteral("Введите новое название:"),
                                         QStringLiteral("Точки реализации"), item->text());
    // A cancelled prompt and an empty name both leave the point unchanged.
    if (!name || name->isEmpty())
        return;
    // The row takes the new name only after the table has accepted it, so a failed rename leaves
    // the old text showing.
    if (run("lReal_DblClick", [&] { table_.rename(id, *name); }))
        item->setText(*name);
}

void PointsOfSaleWindow::deletePoint() {
    QListWidgetItem* item = lReal_->currentItem();
    if (!item || !item->isSelected())
        return;
    const int id = item->data(Qt::UserRole).toInt();
    // Nothing is asked about a point that cannot be read, is gone, or is of a base switched
    // away.
    if (!run("lReal_KeyDown", [&] { table_.checkPoint(id); }))
        return;
    if (!ctx_.prompts.question(QStringLiteral("Удалить - '") + item->text() + QStringLiteral("' ?"),
                               Prompts::Icon::Question, QStringLiteral("Дарвела")))
        return;
    if (!run("lReal_KeyDown", [&] { table_.remove(id); }))
        return;
    // Deleting the current item makes Qt move to a neighbour, which would emit the selection
    // signal and read that neighbour's markup. With signals blocked the list ends with nothing
    // selected, and a text left in the markup box is not stored because selectedId then gives 0.
    const QSignalBlocker block(lReal_);
    delete item;
    lReal_->clearSelection();
    lReal_->setCurrentRow(-1);
}

void PointsOfSaleWindow::addPoint() {
    // The base is checked before the prompt, so the user is not asked for a name that could not be
    // added.
    if (!run("cAdd_Click", [&] { table_.checkBase(); }))
        return;
    const auto name =
        ctx_.prompts.input(QStringLiteral("Введите наименование:"), QStringLiteral("Меню"),
                           QStringLiteral("точка реализации"));
    if (!name || name->isEmpty())
        return;
    int id = 0;
    if (!run("cAdd_Click", [&] { id = table_.add(*name); }))
        return;
    auto* item = new QListWidgetItem(*name, lReal_);
    // The ID must be set before the row becomes current: that step triggers showMarkup, which
    // reads the ID and would see 0 and return without filling the box.
    item->setData(Qt::UserRole, id);
    lReal_->setCurrentItem(item);
}

bool PointsOfSaleWindow::eventFilter(QObject* watched, QEvent* event) {
    if (watched == lReal_) {
        switch (listKey(event)) {
        case ListKey::Delete:
            deletePoint();
            // Returning true keeps the key from the list's own handling once the action is done.
            return true;
        case ListKey::Insert:
            addPoint();
            return true;
        case ListKey::None:
            break;
        }
    }
    if (watched == tNac_) {
        // Queued because a mouse press that gives the focus is delivered after this event and
        // would place the cursor, dropping a selection made at once.
        if (event->type() == QEvent::FocusIn)
            QMetaObject::invokeMethod(tNac_, &QLineEdit::selectAll, Qt::QueuedConnection);
        // Clicking another row takes the focus from the box before the list changes its selection,
        // so the markup is still stored for the old point. Switching to another application or
        // opening a popup menu is not leaving the box, and the typing goes on afterwards.
        if (event->type() == QEvent::FocusOut) {
            const auto reason = static_cast<QFocusEvent*>(event)->reason();
            if (reason != Qt::ActiveWindowFocusReason && reason != Qt::PopupFocusReason)
                storeMarkup();
        }
    }
    return QWidget::eventFilter(watched, event);
}

// ---------------------------------------------------------------------------------------------

MenuVariantsWindow::MenuVariantsWindow(Context& ctx, QWidget* parent) : QWidget(parent), ctx_(ctx) {
    const Guard guard(ctx_.prompts, QStringLiteral("frmRenameMenu"));
    setObjectName(QStringLiteral("frmRenameMenu"));
    setWindowTitle(QStringLiteral("Варианты меню"));
    auto* cAdd = squareButton(QStringLiteral("cAdd"), QStringLiteral("+"),
                              QStringLiteral("Добавить новую позицию"), this);
    auto* cDel = squareButton(QStringLiteral("cDel"), QStringLiteral("-"),
                              QStringLiteral("Удалить выделенное"), this);
    lMenu_ = new QListWidget(this);
    lMenu_->setObjectName(QStringLiteral("lMenu"));
    lMenu_->installEventFilter(this);
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(cAdd);
    buttons->addWidget(cDel);
    buttons->addStretch();
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(buttons);
    layout->addWidget(lMenu_, 1);
    resize(320, 300);
    guard.connect(cAdd, &QPushButton::clicked, this, "cAdd_Click", &MenuVariantsWindow::addVariant);
    guard.connect(cDel, &QPushButton::clicked, this, "cDel_Click",
                  &MenuVariantsWindow::deleteVariant);
    guard.connect(lMenu_, &QListWidget::itemDoubleClicked, this, "lMenu_DblClick",
                  &MenuVariantsWindow::renameVariant);
    lMenu_->addItems(loadMenuVariants(ctx_));
    if (lMenu_->count() > 0)
        lMenu_->setCurrentRow(0);
}

// The names come out in row order, so a variant's place in the list is its place in what is
// stored.
QStringList MenuVariantsWindow::names() const {
    QStringList out;
    for (int i = 0; i < lMenu_->count(); ++i)
        out << lMenu_->item(i)->text();
    return out;
}

// The result starts as false and is set only when saving returns, so an error caught by the guard
// also gives false.
bool MenuVariantsWindow::store() {
    bool stored = false;
    guarded(ctx_.prompts, QStringLiteral("frmRenameMenu"), QStringLiteral("Save_Params"),
            [&] { stored = saveMenuVariants(ctx_, names()); });
    return stored;
}

void MenuVariantsWindow::renameVariant() {
    QListWidgetItem* item = lMenu_->currentItem();
    if (!item || !item->isSelected())
        return;
    const auto name = ctx_.prompts.input(QStringLiteral("Введите новое название:"),
                                         QStringLiteral("Меню"), item->text());
    if (!name || name->isEmpty())
        return;
    // The text is changed before storing because store reads the names back from the list itself.
    item->setText(*name);
    store();
}

void MenuVariantsWindow::deleteVariant() {
    QListWidgetItem* item = lMenu_->currentItem();
    if (!item || !item->isSelected())
        return;
    if (!ctx_.prompts.question(QStringLiteral("Удалить - '") + item->text() + QStringLiteral("' ?"),
                               Prompts::Icon::Question, QStringLiteral("Дарвела")))
        return;
    // The variants after the deleted one move up a place: A, B, C without B is stored as A, C. No
    // signals are blocked here, since nothing in this window listens to the selection.
    delete item;
    lMenu_->clearSelection();
    // With no row selected, a repeated Delete does nothing until the user chooses another variant.
    lMenu_->setCurrentRow(-1);
    store();
}

void MenuVariantsWindow::addVariant() {
    // A place beyond the last would be stored and never read back.
    if (lMenu_->count() >= MaxMenuVariants) {
        ctx_.prompts.message(
            QStringLiteral("Можно задать не более %1 вариантов меню.").arg(MaxMenuVariants),
            Prompts::Icon::Information, QStringLiteral("Варианты меню"));
        return;
    }
    const auto name =
        ctx_.prompts.input(QStringLiteral("Введите наименование:"), QStringLiteral("Меню"),
                           QStringLiteral("(наименование меню)"));
    if (!name || name->isEmpty())
        return;
    lMenu_->addItem(*name);
    lMenu_->setCurrentRow(lMenu_->count() - 1);
    store();
}

// Only the list is filtered; a handled key stops here and other events go on to the base class.
bool MenuVariantsWindow::eventFilter(QObject* watched, QEvent* event) {
    if (watched == lMenu_) {
        switch (listKey(event)) {
        case ListKey::Delete:
            deleteVariant();
            return true;
        case ListKey::Insert:
            addVariant();
            return true;
        case ListKey::None:
            break;
        }
    }
    return QWidget::eventFilter(watched, event);
}

} // namespace darvela::reference
