/*
 * Builds a window that lists dish bases as a tree, costs the chosen dish and shows the resulting
 * card in a grid. Every tree node carries a key that tells a base from a dish: a base gets its
 * dishes when clicked or opened, a dish is costed by double click or Enter. Costing runs from the
 * tree through costSelected into costing_, and showCard then reads the rows back from costing_, so
 * a costing has to succeed before there is a card to draw. Grid columns are found through layout_
 * by key, so formGrid must have run before showCard.
 */
#include "costing/ui/preliminary_costing_window.h"

#include "core/context.h"
#include "core/error_reporter.h"
#include "core/guard.h"
#include "core/helpers.h"
#include "core/keys.h"
#include "core/ui/grid_layout.h"
#include "core/ui/number_box.h"
#include "platform/error.h"
#include "platform/numbers.h"

#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QTableWidget>
#include <QTreeWidget>

namespace darvela::costing {

namespace {

// The node's key string is kept under this role, apart from the visible text. Handlers decide by
// the key whether a node is a base or a dish, and loadDishes takes the base's number from it.
constexpr int KeyRole = Qt::UserRole;
const QString Module = QStringLiteral("fCalcMini");

// A null item gives an empty key, so callers can pass currentItem() unchecked.
QString keyOf(const QTreeWidgetItem* item) {
    return item ? item->data(0, KeyRole).toString() : QString();
}

// The item has no owner until setItem hands it to the table. The flags leave out ItemIsEditable,
// so a cell stays read-only whatever the table's edit triggers are.
QTableWidgetItem* cell(const QString& text) {
    auto* item = new QTableWidgetItem(text);
    item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable);
    return item;
}

// An absent value gives a blank cell, which keeps "no figure" apart from a real zero, shown with
// three decimals.
QTableWidgetItem* figure(const std::optional<double>& v) {
    QTableWidgetItem* item = cell(v ? numbers::format(*v, QStringLiteral("0.000")) : QString());
    item->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
    return item;
}

} // namespace

PreliminaryCostingWindow::PreliminaryCostingWindow(Context& ctx, Clock clock, QWidget* parent)
    : QWidget(parent), ctx_(ctx), clock_(std::move(clock)), costing_(ctx) {
    setObjectName(QString::fromLatin1(Name));
    setWindowTitle(QStringLiteral("Предварительная калькуляция"));

    lblReal_ = new QLabel(QStringLiteral("Калькуляция д&ля"), this);
    lblReal_->setObjectName(QStringLiteral("lblReal"));
    cboReal_ = new QComboBox(this);
    cboReal_->setObjectName(QStringLiteral("cboReal"));
    cboReal_->setToolTip(QStringLiteral("Для кого составляется меню"));
    cboReal_->setSizeAdjustPolicy(QComboBox::AdjustToContents);
    cboReal_->setMinimumWidth(190); // 2895 twips
    lblReal_->setBuddy(cboReal_);

    lblBl_ = new QLabel(QStringLiteral("&База изделий (блюд) \"Тарвенд...\""), this);
    lblBl_->setObjectName(QStringLiteral("lblBl"));
    tvBases_ = new QTreeWidget(this);
    tvBases_->setObjectName(QStringLiteral("tvBases"));
    tvBases_->setHeaderHidden(true);
    tvBases_->setColumnCount(1);
    tvBases_->setExpandsOnDoubleClick(true);
    lblBl_->setBuddy(tvBases_);

    lOut_ = new QLabel(QStringLiteral("Выход:"), this);
    lOut_->setObjectName(QStringLiteral("lOut"));
    tOut_ = new QLineEdit(this);
    tOut_->setObjectName(QStringLiteral("tOut"));
    tOut_->setMaximumWidth(121); // 1815 twips
    takeNumbers(tOut_, NumberValidator::Kind::Yield);
    lOut_->setBuddy(tOut_);

    sCalc_ = new QTableWidget(this);
    sCalc_->setObjectName(QStringLiteral("sCalc"));
    sCalc_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    sCalc_->setSelectionBehavior(QAbstractItemView::SelectRows);
    sCalc_->verticalHeader()->hide();
    sCalc_->verticalHeader()->setDefaultSectionSize(sCalc_->fontMetrics().height() + 6);
    sCalc_->horizontalHeader()->setSectionsMovable(true);
    sCalc_->setWordWrap(false);

    auto* top = new QHBoxLayout;
    top->addWidget(lblReal_);
    top->addWidget(cboReal_);
    top->addStretch(1);
    auto* yield = new QHBoxLayout;
    yield->addWidget(lOut_);
    yield->addWidget(tOut_);
    yield->addStretch(1);
    auto* grid = new QGridLayout(this);
    grid->addLayout(top, 0, 0, 1, 2);
    grid->addWidget(lblBl_, 1, 0);
    grid->addLayout(yield, 1, 1);
    grid->addWidget(tvBases_, 2, 0);
    grid->addWidget(sCalc_, 2, 1);
    // The tree takes two fifths of the width, the card the rest.
    grid->setColumnStretch(0, 2);
    grid->setColumnStretch(1, 3);
    grid->setRowStretch(2, 1);
    setTabOrder(cboReal_, tvBases_);
    setTabOrder(tvBases_, tOut_);
    setTabOrder(tOut_, sCalc_);

    // Keys pressed in the tree reach eventFilter before the tree handles them itself.
    tvBases_->installEventFilter(this);
    const Guard guard(ctx_.prompts, Module);
    // One base can be loaded by a click and again by its expansion; the second call finds as many
    // children as dishes and adds nothing.
    guard.connect(tvBases_, &QTreeWidget::itemClicked, this, "tvBases_NodeClick",
                  [this](QTreeWidgetItem* item) {
                      if (keys::isLst(keyOf(item)))
                          loadDishes(item);
                  });
    // The double click also reaches bases, where costSelected returns at once and the tree's own
    // expanding does the work. The dish is taken from the current item, not from the signal's
    // argument.
    guard.connect(tvBases_, &QTreeWidget::itemDoubleClicked, this, "tvBases_DblClick",
                  [this] { costSelected(); });
    // Opening a base by any means loads it: the arrow, Right, + and * as well as a click.
    guard.connect(tvBases_, &QTreeWidget::itemExpanded, this, "tvBases_Expand",
                  [this](QTreeWidgetItem* item) {
                      if (keys::isLst(keyOf(item)))
                          loadDishes(item);
                  });

    fillBases();
    formGrid();
    // The points of sale are read under a guard of their own, after the tree and the grid are
    // ready. Each point's ID travels as the item's data, which costSelected later reads back.
    guarded(ctx_.prompts, Module, QStringLiteral("Form_Load"), [this] {
        for (const PointOfSale& p : costing_.points())
            cboReal_->addItem(p.name, p.ID);
        if (cboReal_->count() > 0)
            cboReal_->setCurrentIndex(0);
    });
}

PreliminaryCostingWindow::~PreliminaryCostingWindow() = default;

// Returning true keeps the handled keys from the tree's own key handling. Space on a dish is
// swallowed too, without costing it; other keys and other widgets go on to QWidget.
bool PreliminaryCostingWindow::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::KeyPress) {
        const auto* key = static_cast<QKeyEvent*>(event);
        if (watched == tvBases_ && (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter ||
                                    key->key() == Qt::Key_Space)) {
            // Enter costs a dish; on a base, Enter and Space open or close it.
            QTreeWidgetItem* at = tvBases_->currentItem();
            if (at && keys::isLst(keyOf(at)))
                at->setExpanded(!at->isExpanded());
            else if (key->key() != Qt::Key_Space)
                costSelected();
            return true;
        }
    }
    return QWidget::eventFilter(watched, event);
}

// A base is known afterwards only by its place in the list that costing_.bases() returned, counted
// from 1. loadDishes passes that number to costing_.dishes(), so both must count the bases in the
// same order.
void PreliminaryCostingWindow::fillBases() {
    guarded(ctx_.prompts, QStringLiteral("mDi"), QStringLiteral("trShowBases"), [this] {
        tvBases_->clear();
        int i = 0;
        for (const CatalogueRow& row : costing_.bases()) {
            auto* item = new QTreeWidgetItem(tvBases_, {row.BD_Name});
            item->setData(0, KeyRole, keys::DishBaseList + QString::number(++i));
            // The dishes come when the base is opened; until then it shows that it opens.
            item->setChildIndicatorPolicy(QTreeWidgetItem::ShowIndicator);
        }
    });
    // This stands outside the guard, so it also runs on whatever bases were added before an error;
    // with none, topLevelItem(0) is null and nothing is selected. Selecting by code emits no
    // itemClicked, hence the direct call to loadDishes.
    if (QTreeWidgetItem* first = tvBases_->topLevelItem(0)) {
        tvBases_->setCurrentItem(first);
        loadDishes(first);
    }
}

// The base must carry a base key, since its number is read from there. An Error is caught here,
// not left to the callers' guards, so that the message can open with what was being done; the
// window's constructor calls this with no guard around it.
void PreliminaryCostingWindow::loadDishes(QTreeWidgetItem* base) {
    const int n = keys::lastNum(keyOf(base));
    try {
        const std::vector<DishEntry> dishes = costing_.dishes(n);
        // Reached only when the query succeeded: a base without dishes then loses its arrow, while
        // after an Error the arrow stays and the base can be opened again to retry.
        base->setChildIndicatorPolicy(QTreeWidgetItem::DontShowIndicatorWhenChildless);
        // Loaded once, and again only when the base holds another number of dishes.
        if (int(dishes.size()) == base->childCount())
            return;
        int j = 0;
        for (const DishEntry& d : dishes) {
            auto* item = new QTreeWidgetItem(base, {dishNodeText(d)});
            // A dish key holds the base's number, then the dish's, both counted from 1: the third
            // dish of the second base is built from 2 and 3.
            item->setData(0, KeyRole, keys::Dish + keys::format4(n) + keys::format4(++j));
        }
    } catch (const Error& e) {
        Show_Err(ctx_.prompts,
                 QStringLiteral("Ошибка формирования списка рецептур!") + CR + e.description(),
                 QStringLiteral("mDishes"), QStringLiteral("trShowDishes"), e.number());
    }
}

// The columns must exist before their stored order and sorting can be applied, and changes are
// tracked only after both are in place. A stored sort column of 0 or less leaves the grid
// unsorted.
void PreliminaryCostingWindow::formGrid() {
    sCalc_->clear();
    sCalc_->setRowCount(0);
    sCalc_->setColumnCount(0);
    layout_ = std::make_unique<GridLayout>(sCalc_, ctx_.settings, QString::fromLatin1(Name),
                                           windowTitle());
    layout_->SGR_Add_Column(QStringLiteral("ном"), QStringLiteral("№"), 200,
                            Qt::AlignLeft | Qt::AlignVCenter, false);
    layout_->SGR_Add_Column(QStringLiteral("сыр"), QStringLiteral("Сырье"), 300);
    // The figures take what they need; the names take the rest of the grid's width.
    layout_->SGR_Add_Column(QStringLiteral("нор"), QStringLiteral("Норма"), 100);
    layout_->SGR_Add_Column(QStringLiteral("цен"), QStringLiteral("Цена"), 100);
    layout_->SGR_Add_Column(QStringLiteral("сум"), QStringLiteral("Сумма"), 100);
    sCalc_->horizontalHeader()->setSectionResizeMode(layout_->columnOf(QStringLiteral("сыр")),
                                                     QHeaderView::Stretch);
    layout_->SGR_Load_Order();
    if (int sort = layout_->storedSortColumn(); sort > 0)
        layout_->SGR_Sort(sort);
    layout_->trackChanges(Guard(ctx_.prompts, QString::fromLatin1(Name)));
}

// The key check also has to refuse the empty key of a missing current item, because item->parent()
// is read right after it.
void PreliminaryCostingWindow::costSelected() {
    QTreeWidgetItem* item = tvBases_->currentItem();
    if (!keys::isBld(keyOf(item)) || !item->parent())
        return;
    // A yield that is no number costs nothing: it would leave the recipe's own yield.
    if (!readTypedYield(ctx_.prompts, tOut_->text()))
        return;
    // A false from cost() just ends the lambda before showCard; the check after it looks at the
    // result of guarded, not at that of cost().
    const bool costed = guarded(ctx_.prompts, Module, QStringLiteral("tvBases_DblClick"), [&] {
        // With no point of sale chosen, cost() receives an empty optional instead of the 0 that
        // toInt() would give.
        const std::optional<int> entry = cboReal_->currentIndex() >= 0
                                             ? std::optional<int>(cboReal_->currentData().toInt())
                                             : std::nullopt;
        // The base and the dish are passed by their tree texts, so a change to the node captions
        // also changes what cost() receives. The clock is read now, once per costing.
        if (!costing_.cost(item->parent()->text(0), item->text(0), tOut_->text(), entry, clock_()))
            return;
        showCard();
    });
    // A costing that failed shows no card: the one before is of another costing.
    if (!costed)
        sCalc_->setRowCount(0);
}

void PreliminaryCostingWindow::showCard() {
    const std::vector<CardRow> rows = costing_.card();
    const int name = layout_->columnOf(QStringLiteral("сыр"));
    const int number = layout_->columnOf(QStringLiteral("ном"));
    const int norm = layout_->columnOf(QStringLiteral("нор"));
    const int price = layout_->columnOf(QStringLiteral("цен"));
    const int sum = layout_->columnOf(QStringLiteral("сум"));
    // A total's caption runs over the norm and price cells, which it leaves empty, so that
    // the long captions are not cut; only while those columns stand right after the names.
    const QHeaderView* header = sCalc_->horizontalHeader();
    // The user can move columns, so their places on screen are compared, not their indexes. In the
    // order built by formGrid the names stand at 1, norm at 2 and price at 3, and captions span;
    // with price dragged before norm they do not.
    const bool spanCaptions = header->visualIndex(norm) == header->visualIndex(name) + 1 &&
                              header->visualIndex(price) == header->visualIndex(name) + 2 &&
                              !sCalc_->isColumnHidden(norm) && !sCalc_->isColumnHidden(price);
    sCalc_->setUpdatesEnabled(false);
    // Spans belong to the table, not to its items, so those of the previous card's totals are
    // removed separately.
    sCalc_->clearSpans();
    // Going through 0 rows deletes the old items. Total rows set no number, norm or price, and
    // would otherwise keep those of the card shown before.
    sCalc_->setRowCount(0);
    sCalc_->setRowCount(int(rows.size()));
    for (int r = 0; r < int(rows.size()); ++r) {
        const CardRow& row = rows[size_t(r)];
        QTableWidgetItem* caption = cell(row.name);
        caption->setToolTip(row.name); // a long caption is cut at the column's edge
        if (row.total) {
            QFont bold = caption->font();
            bold.setBold(true);
            caption->setFont(bold);
            if (spanCaptions)
                sCalc_->setSpan(r, name, 1, 3);
        } else {
            sCalc_->setItem(r, number, cell(QString::number(row.number)));
            sCalc_->setItem(r, norm, figure(row.norm));
            sCalc_->setItem(r, price, figure(row.price));
        }
        sCalc_->setItem(r, name, caption);
        // A ready text wins over the number; with neither, the cell stays blank.
        QTableWidgetItem* amount =
            row.sumText.isEmpty() && row.sum ? figure(row.sum) : cell(row.sumText);
        // Needed for the text case, as cell() sets no alignment.
        amount->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
        sCalc_->setItem(r, sum, amount);
    }
    sCalc_->setUpdatesEnabled(true);
}

} // namespace darvela::costing
