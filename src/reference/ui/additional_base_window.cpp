/*
 * Shows the bases of one kind in a list and connects the program to the chosen one. The kind
 * supplies the window's name, caption and size, as well as the entries. The button, a double click
 * and Enter in the list all lead to installSelected(), which installs the base, reports the result
 * and closes the window. When installing fails, the window stays open for another choice.
 */
#include "reference/ui/additional_base_window.h"

#include "core/context.h"
#include "core/error_reporter.h"
#include "core/guard.h"
#include "core/ui/window_placement.h"
#include "platform/error.h"
#include "platform/prompts.h"

#include <QHBoxLayout>
#include <QKeyEvent>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

namespace darvela::reference {

AdditionalBaseWindow::AdditionalBaseWindow(Context& ctx, BaseKind kind,
                                           std::function<void(const QString&)> onCaption,
                                           QWidget* parent)
    : QWidget(parent), ctx_(ctx), kind_(kind), onCaption_(std::move(onCaption)) {
    const BaseKindInfo& k = info(kind);
    setObjectName(k.windowName);
    setWindowTitle(k.caption);
    const Guard guard(ctx_.prompts, k.windowName);
    lBases_ = new QListWidget(this);
    lBases_->setObjectName(QStringLiteral("lBases"));
    cInst_ = new QPushButton(QStringLiteral("Установить"), this);
    cInst_->setObjectName(QStringLiteral("cInst"));
    cInst_->setDefault(true);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(cInst_);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(lBases_, 1);
    layout->addLayout(buttons);
    resize(k.widthTwips / TwipsPerPixel, k.heightTwips / TwipsPerPixel);

    const QStringList entries = listBases(ctx_, kind_);
    lBases_->addItems(entries);
    // The row is chosen from the same entries that were just added, so its number fits the list.
    // The list must be filled first, or there would be no row to select.
    lBases_->setCurrentRow(preselected(ctx_, kind_, entries));
    guard.connect(cInst_, &QPushButton::clicked, this, "cInst_Click",
                  &AdditionalBaseWindow::installSelected);
    guard.connect(lBases_, &QListWidget::itemDoubleClicked, this, "lBases_DblClick",
                  &AdditionalBaseWindow::installSelected);
    // Enter in the list presses the default button. Not through the list's activation, which
    // a double click raises as well and which would install a second time.
    lBases_->installEventFilter(this);
}

void AdditionalBaseWindow::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    // The size is set on the first showing only; later ones keep whatever size the window has by
    // then.
    if (!placed_) {
        placed_ = true;
        const BaseKindInfo& k = info(kind_);
        resizeToDrawn(this, k.widthTwips, k.heightTwips);
    }
}

bool AdditionalBaseWindow::eventFilter(QObject* watched, QEvent* event) {
    if (watched == lBases_ && event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent*>(event)->key();
        // Return and the keypad's Enter are separate keys in Qt, so both are tested. Returning
        // true ends the event here, and the list does not handle the key as well.
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            installSelected();
            return true;
        }
    }
    return QWidget::eventFilter(watched, event);
}

// Tells whether a window of this kind makes sense at all. Only the product kind can be refused,
// when ProdConn is -1; the user then gets a message, so the caller need not show one.
bool AdditionalBaseWindow::mayOpen(Context& ctx, BaseKind kind) {
    if (kind == BaseKind::Product && ctx.ProdConn == -1) {
        ctx.prompts.message(QStringLiteral("Не обнаружена база продуктов в системе!"),
                            Prompts::Icon::None, QStringLiteral("Дарвела"));
        return false;
    }
    return true;
}

void AdditionalBaseWindow::installSelected() {
    QListWidgetItem* item = lBases_->currentItem();
    // A list can have a current item that is not selected, so both are checked; without a
    // selection nothing happens.
    if (!item || !item->isSelected())
        return;
    QString value;
    try {
        // Only an Error is handled here. Returning from the handler skips the caption, the success
        // message and the closing.
        value = install(ctx_, kind_, item->text());
    } catch (const Error& e) {
        // The setting and the connection stay on the base in use.
        Show_Err(ctx_.prompts,
                 QStringLiteral("Не удалось подключить базу: ") + item->text() + CR +
                     e.description() + CR + QStringLiteral("Подключение осталось прежним."),
                 objectName(), QStringLiteral("cInst_Click"), e.number());
        return;
    }
    // Only a change of the costing base is passed on for the caption. The callback may be empty,
    // and calling an empty std::function would throw.
    if (kind_ == BaseKind::Costing && onCaption_)
        onCaption_(value);
    ctx_.prompts.message(QStringLiteral("Установлено подключение к базе: ") + value,
                         Prompts::Icon::None, QStringLiteral("Дарвела"));
    // Comes last, after the message and the last use of the window's members.
    closeWindow(this);
}

} // namespace darvela::reference
