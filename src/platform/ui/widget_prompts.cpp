#include "platform/ui/widget_prompts.h"

#include <QApplication>
#include <QFileDialog>
#include <QInputDialog>
#include <QMessageBox>
#include <QPushButton>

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
