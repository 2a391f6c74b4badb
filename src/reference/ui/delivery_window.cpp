/*
 * Builds the delivery note form in code and ties its geometry and column widths to the settings.
 * The constructor applies the stored widths and then listens for changes; the first show applies
 * the stored placement, and later resizes write it back. A loading flag, cleared at the end of the
 * first show, separates restoring from storing. The settings are held by reference and must
 * outlive the window.
 */
#include "reference/ui/delivery_window.h"

#include "core/guard.h"
#include "core/ui/date_box.h"
#include "core/ui/window_placement.h"
#include "platform/error.h"
#include "reference/delivery_note.h"

#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMdiSubWindow>
#include <QTableWidget>
#include <QVBoxLayout>

namespace darvela::reference {

DeliveryWindow::DeliveryWindow(const Guard& guard, Settings& settings, QWidget* parent)
    : QWidget(parent), settings_(settings) {
    setObjectName(QStringLiteral("frmPostavkaNew"));
    setWindowTitle(delivery::Caption);

    auto label = [this](const QString& text) { return new QLabel(text, this); };
    txtNumNak_ = new QLineEdit(this);
    txtNumNak_->setObjectName(QStringLiteral("txtNumNak"));
    txtNumNak_->setAlignment(Qt::AlignCenter);
    txtNumNak_->setEnabled(false);
    txtSubNumNak_ = new QLineEdit(this);
    txtSubNumNak_->setObjectName(QStringLiteral("txtSubNumNak"));
    dtpDate_ = new DateBox(guard.prompts(), QDate(2000, 1, 1), this);
    dtpDate_->setObjectName(QStringLiteral("dtpDate"));
    cboSeller_ = new QComboBox(this);
    cboSeller_->setObjectName(QStringLiteral("cboSeller"));

    sgrNakl_ = new QTableWidget(this);
    sgrNakl_->setObjectName(QStringLiteral("sgrNakl"));
    sgrNakl_->verticalHeader()->hide();
    const auto& columns = delivery::columns();
    sgrNakl_->setColumnCount(int(columns.size()));
    // The header item carries the column key in its user data beside the visible caption, so a
    // column can be identified without relying on its text.
    for (int c = 0; c < int(columns.size()); ++c) {
        auto* header = new QTableWidgetItem(columns[size_t(c)].caption);
        header->setData(Qt::UserRole, QString::fromLatin1(columns[size_t(c)].key));
        header->setTextAlignment(Qt::AlignCenter);
        sgrNakl_->setHorizontalHeaderItem(c, header);
        sgrNakl_->setColumnWidth(c, delivery::columnWidth(settings_, c));
    }
    // Connected after the widths are set, so restoring them does not write them back. Hiding a
    // section reports width 0, which is skipped to keep the last real width.
    guard.connect(sgrNakl_->horizontalHeader(), &QHeaderView::sectionResized, this,
                  "sgrNakl_ColumnWidthChanged", [this](int column, int, int width) {
                      if (width > 0)
                          delivery::storeColumnWidth(settings_, column, width);
                  });

    auto* header = new QGridLayout;
    header->addWidget(label(QStringLiteral("Накладная №")), 0, 0);
    auto* number = new QHBoxLayout;
    number->addWidget(txtNumNak_, 2);
    number->addWidget(label(QStringLiteral("/")));
    number->addWidget(txtSubNumNak_, 1);
    number->addWidget(label(QStringLiteral("от")));
    number->addWidget(dtpDate_, 2);
    header->addLayout(number, 0, 1);
    header->addWidget(label(QStringLiteral("Поставщик")), 1, 0);
    header->addWidget(cboSeller_, 1, 1);
    header->setColumnStretch(1, 1);

    auto* all = new QVBoxLayout(this);
    all->addLayout(header);
    all->addWidget(label(QStringLiteral("Накладная")));
    all->addWidget(sgrNakl_, 1);

    setTabOrder(txtSubNumNak_, dtpDate_);
    setTabOrder(dtpDate_, cboSeller_);
    setTabOrder(cboSeller_, sgrNakl_);
}

// Inside an MDI area the visible frame is the subwindow, and this widget merely fills it.
// Placement has to be read from and applied to the same object, so both event handlers go through
// here.
QWidget* DeliveryWindow::frame() {
    if (auto* sub = qobject_cast<QMdiSubWindow*>(parentWidget()))
        return sub;
    return this;
}

void DeliveryWindow::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    if (!loading_)
        return;
    // Done at first show, when the window has already been put into its MDI frame if it has one.
    // The flag is still set during setGeometry, so the resize this causes is not stored.
    const delivery::Placement p = delivery::placement(settings_);
    frame()->setGeometry(p.left / TwipsPerPixel, p.top / TwipsPerPixel, p.width / TwipsPerPixel,
                         p.height / TwipsPerPixel);
    loading_ = false;
}

void DeliveryWindow::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    if (loading_ || !isVisible())
        return;
    QWidget* f = frame();
    const Qt::WindowStates st = f->windowState();
    // The state is 0 for normal, 1 for minimized and 2 for maximized; minimized wins when both
    // flags are set.
    const int state = st & Qt::WindowMinimized ? 1 : st & Qt::WindowMaximized ? 2 : 0;
    const QRect g = f->geometry();
    // Any failure is ignored: the placement is not worth a message on every resize.
    try {
        // The sizes go in as height, width, top, left, unlike the left, top, width, height of
        // setGeometry above.
        delivery::storePlacement(settings_,
                                 {g.height() * TwipsPerPixel, g.width() * TwipsPerPixel,
                                  g.top() * TwipsPerPixel, g.left() * TwipsPerPixel},
                                 state);
    } catch (const Error&) {
    }
}

} // namespace darvela::reference
