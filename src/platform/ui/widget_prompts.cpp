#include "platform/ui/widget_prompts.h"

#include <QApplication>
#include <QFileDialog>
#include <QFontMetrics>
#include <QGridLayout>
#include <QInputDialog>
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>
#include <QSpacerItem>
#include <QStyle>

namespace darvela {

namespace {

QMessageBox::Icon boxIcon(Prompts::Icon icon) {
    switch (icon) {
    case Prompts::Icon::Information:
        return QMessageBox::Information;
    case Prompts::Icon::Question:
        return QMessageBox::Question;
    case Prompts::Icon::Warning:
        return QMessageBox::Warning;
    case Prompts::Icon::Critical:
        return QMessageBox::Critical;
    case Prompts::Icon::None:
        break;
    }
    return QMessageBox::NoIcon;
}

// Lines of a message are joined by a carriage return; a label breaks lines at "\n" only.
QString displayText(QString text) {
    text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    text.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    return text;
}

QString titleOr(const QString& title) {
    return title.isEmpty() ? QStringLiteral("Дарвела") : title;
}

// A window manager cuts a title wider than its window ("Корре… меню" under openbox), and a small
// box is often narrower than its title. The width that shows the whole title: the title in a
// bold face, with a tenth to spare for the manager's own font, and room for the frame's icon
// and its three buttons.
int titleWidth(const QWidget& box) {
    QFont bold = box.font();
    bold.setBold(true);
    const int frameButtons = 4 * box.style()->pixelMetric(QStyle::PM_TitleBarHeight, nullptr, &box);
    return QFontMetrics(bold).horizontalAdvance(box.windowTitle()) * 11 / 10 + frameButtons + 24;
}

// A message box sets its own size when shown; a spacer across its grid holds it wide enough.
void fitTitle(QMessageBox& box) {
    if (auto* grid = qobject_cast<QGridLayout*>(box.layout()))
        grid->addItem(
            new QSpacerItem(titleWidth(box), 0, QSizePolicy::Minimum, QSizePolicy::Minimum),
            grid->rowCount(), 0, 1, grid->columnCount());
}

} // namespace

WidgetPrompts::WidgetPrompts(std::function<QWidget*()> parent,
                             std::function<void(const QString&)> statusSink)
    : parent_(std::move(parent)), statusSink_(std::move(statusSink)) {}

void WidgetPrompts::message(const QString& text, Icon icon, const QString& title) {
    QMessageBox box(boxIcon(icon), titleOr(title), displayText(text), QMessageBox::NoButton,
                    parent_());
    box.setObjectName(QStringLiteral("messageBox"));
    box.setTextFormat(Qt::PlainText);
    box.addButton(QStringLiteral("ОК"), QMessageBox::AcceptRole);
    fitTitle(box);
    box.exec();
}

bool WidgetPrompts::question(const QString& text, Icon icon, const QString& title) {
    QMessageBox box(boxIcon(icon), titleOr(title), displayText(text), QMessageBox::NoButton,
                    parent_());
    box.setObjectName(QStringLiteral("questionBox"));
    box.setTextFormat(Qt::PlainText);
    QPushButton* yes = box.addButton(QStringLiteral("Да"), QMessageBox::YesRole);
    QPushButton* no = box.addButton(QStringLiteral("Нет"), QMessageBox::NoRole);
    box.setDefaultButton(yes);
    box.setEscapeButton(no);
    fitTitle(box);
    box.exec();
    return box.clickedButton() == yes;
}

std::optional<QString> WidgetPrompts::input(const QString& prompt, const QString& title,
                                            const QString& initial) {
    QInputDialog dlg(parent_());
    dlg.setObjectName(QStringLiteral("inputBox"));
    dlg.setWindowTitle(titleOr(title));
    dlg.setLabelText(displayText(prompt));
    dlg.setTextValue(initial);
    dlg.setOkButtonText(QStringLiteral("ОК"));
    dlg.setCancelButtonText(QStringLiteral("Отмена"));
    // The dialog's layout sets its size from its contents, so the prompt's label holds it wide.
    if (auto* label = dlg.findChild<QLabel*>())
        label->setMinimumWidth(
            titleWidth(dlg) -
            2 * dlg.style()->pixelMetric(QStyle::PM_LayoutLeftMargin, nullptr, &dlg));
    if (dlg.exec() != QDialog::Accepted)
        return std::nullopt;
    return dlg.textValue();
}

QString WidgetPrompts::folder(const QString& title) {
    return QFileDialog::getExistingDirectory(parent_(), title);
}

void WidgetPrompts::status(const QString& text) {
    if (statusSink_)
        statusSink_(text);
    // Repaint, but hold back the user's input so that no command starts inside another.
    QApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
}

void WidgetPrompts::hourglass(bool on) {
    if (on) {
        if (hourglassDepth_++ == 0)
            QApplication::setOverrideCursor(Qt::WaitCursor);
    } else if (hourglassDepth_ > 0 && --hourglassDepth_ == 0) {
        QApplication::restoreOverrideCursor();
    }
}

} // namespace darvela
