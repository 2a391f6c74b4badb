#include "documents/ui/menus_over_period_window.h"

#include "core/context.h"
#include "core/guard.h"
#include "core/ui/current_row.h"
#include "core/ui/window_placement.h"
#include "costing/points_of_sale.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QMdiSubWindow>
#include <QPushButton>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace darvela::documents {

namespace {
const QString Module = QStringLiteral("fSvodMenu");
}

MenusOverPeriodWindow::MenusOverPeriodWindow(Context& ctx, MenuWindowDriver& menuWindow,
                                             MenuPrinter& printer, QWidget* parent)
    : QWidget(parent), ctx_(ctx), menuWindow_(menuWindow), printer_(printer) {
    setObjectName(QStringLiteral("fSvodMenu"));
    setWindowTitle(QStringLiteral("Сводная ведомость по меню"));

    cReal_ = new QComboBox(this);
    cReal_->setObjectName(QStringLiteral("cReal"));
    cReal_->setToolTip(QStringLiteral("Для кого составляется меню"));
    cReal_->setEditable(false);

    lvDates_ = new QTreeWidget(this);
    lvDates_->setObjectName(QStringLiteral("lvDates"));
    lvDates_->setColumnCount(3);
    lvDates_->setHeaderLabels(
        {QStringLiteral("Дата"), QStringLiteral("Меню"), QStringLiteral("SortDate")});
    lvDates_->setColumnHidden(2, true);
    lvDates_->setRootIsDecorated(false);
    lvDates_->setUniformRowHeights(true);
    lvDates_->setSelectionMode(QAbstractItemView::ExtendedSelection);
    lvDates_->setAllColumnsShowFocus(true);
    lvDates_->header()->setStretchLastSection(true);
    new CurrentRowSelected(lvDates_);

    cForm_ = new QPushButton(QStringLiteral("Сформировать"), this);
    cForm_->setObjectName(QStringLiteral("cForm"));
    cForm_->setDefault(true);

    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(cForm_);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(cReal_);
    layout->addWidget(lvDates_, 1);
    layout->addLayout(buttons);
    setTabOrder(cReal_, lvDates_);
    setTabOrder(lvDates_, cForm_);

    // 7095 x 5100 twips.
    resize(7095 / TwipsPerPixel, 5100 / TwipsPerPixel);

    for (const costing::PointOfSale& p : costing::Load_Real_List(ctx_))
        cReal_->addItem(p.name, QVariant::fromValue(qint64(p.ID)));
    const Guard guard(ctx_.prompts, Module);
    guard.connect(cReal_, &QComboBox::currentIndexChanged, this, "cReal_Click",
                  [this] { Load_Dates(); });
    guard.connect(cForm_, &QPushButton::clicked, this, "cForm_Click", [this] { print(); });
    Load_Dates();
}

void MenusOverPeriodWindow::Load_Dates() {
    lvDates_->clear();
    rows_.clear();
    if (cReal_->currentIndex() < 0)
        return;
    const qint64 id = cReal_->currentData().toLongLong();
    guarded(ctx_.prompts, Module, QStringLiteral("Load_Dates"), [&] {
        rows_ = documents::Load_Dates(ctx_, id);
        QList<QTreeWidgetItem*> items;
        for (const SavedMenu& m : rows_)
            items << new QTreeWidgetItem({m.date, m.name, m.sortDate});
        lvDates_->addTopLevelItems(items);
    });
}

bool MenusOverPeriodWindow::print() {
    bool shown = false;
    guarded(ctx_.prompts, Module, QStringLiteral("cForm_Click"), [&] {
        std::vector<bool> selected;
        selected.reserve(rows_.size());
        for (int i = 0; i < lvDates_->topLevelItemCount(); ++i)
            selected.push_back(lvDates_->topLevelItem(i)->isSelected());
        const ReportPoint point{cReal_->currentIndex(), cReal_->currentData().toLongLong(),
                                cReal_->currentText()};
        shown = printPeriod(ctx_, menuWindow_, printer_, point, rows_, selected);
    });
    return shown;
}

void MenusOverPeriodWindow::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    if (!placed_) {
        placed_ = true;
        // The designed size is the window's outer one; a frame of the work area first takes
        // only what its contents ask for.
        if (auto* frame = qobject_cast<QMdiSubWindow*>(parentWidget()))
            frame->resize(frame->size().expandedTo(QSize(7095, 5100) / TwipsPerPixel));
        Load_Form_Pos(ctx_.settings, this);
    }
}

void MenusOverPeriodWindow::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    // The date and the menu name share the list; the name, last, takes what is left over.
    const int half = lvDates_->width() / 2 - 700 / TwipsPerPixel;
    if (half > 0)
        lvDates_->setColumnWidth(0, half);
    if (!placed_)
        return;
    if (skipSave_) {
        skipSave_ = false;
        return;
    }
    Save_Form_Pos(ctx_.settings, this);
}

void MenusOverPeriodWindow::keyPressEvent(QKeyEvent* event) {
    // cForm is the window's default button, as in a dialog.
    if ((event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) &&
        !cReal_->view()->isVisible()) {
        cForm_->click();
        return;
    }
    QWidget::keyPressEvent(event);
}

} // namespace darvela::documents
