#include "reference/ui/setting_number_box.h"

#include "core/context.h"
#include "core/error_reporter.h"
#include "core/helpers.h"
#include "core/ui/number_box.h"
#include "platform/numbers.h"
#include "platform/prompts.h"

#include <QFocusEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>

namespace darvela::reference {

namespace {

// The box takes no minus sign, so what can be typed starts at 0 at the least.
QString rangeText(const PriceSetting& s) {
    return QStringLiteral("от ") + numbers::plain(std::max(s.least, 0.0)) + QStringLiteral(" до ") +
           numbers::plain(s.most) + u' ' + QString::fromUtf8(s.unit);
}

// A focus that leaves with the window, or for a popup, comes back to the box: the box is not
// left, and a refused text in it is not told yet.
bool passing(const QEvent* event) {
    const auto reason = static_cast<const QFocusEvent*>(event)->reason();
    return reason == Qt::ActiveWindowFocusReason || reason == Qt::PopupFocusReason;
}

} // namespace

SettingNumberBox::SettingNumberBox(Context& ctx, const Guard& guard, const PriceSetting& setting,
                                   QLineEdit* box, std::function<QString()> shown,
                                   bool keepsRefused)
    : QObject(box), ctx_(ctx), guard_(guard), setting_(setting), box_(box),
      shown_(std::move(shown)), keepsRefused_(keepsRefused) {
    range_ = new QLabel(rangeText(setting_), box->parentWidget());
    range_->setObjectName(QStringLiteral("lbl") + QString::fromLatin1(setting_.key) +
                          QStringLiteral("Range"));
    // Room for the longer text, so that the row does not move as it changes.
    range_->setMinimumWidth(range_->fontMetrics().horizontalAdvance(
        rangeText(setting_) + QStringLiteral(": не сохраняется")));
    box_->installEventFilter(this);
    guard_.connect(box_, &QLineEdit::textChanged, this,
                   QString::fromLatin1(setting_.key) + QStringLiteral("_Change"),
                   &SettingNumberBox::changed);
}

bool SettingNumberBox::acceptable(const QString& text) const {
    const auto v = numbers::parse(text);
    return v && setting_.admits(*v);
}

void SettingNumberBox::changed(const QString& text) {
    const bool refused = !text.trimmed().isEmpty() && !acceptable(text);
    range_->setText(refused ? rangeText(setting_) + QStringLiteral(": не сохраняется")
                            : rangeText(setting_));
    QPalette colours = range_->palette();
    colours.setColor(QPalette::WindowText,
                     refused ? QColor(Qt::red) : box_->palette().color(QPalette::WindowText));
    range_->setPalette(colours);
    if (!storing_)
        return;
    if (acceptable(text))
        ctx_.settings.Save_Reg(Settings::Calc, QString::fromLatin1(setting_.key), text);
    else
        bringBack(false); // what was stored on the way to this text goes again
}

void SettingNumberBox::bringBack(bool show) {
    if (!atFocus_)
        return;
    const QString key = QString::fromLatin1(setting_.key);
    if (atFocus_->has_value())
        ctx_.settings.Save_Reg(Settings::Calc, key, **atFocus_);
    else
        ctx_.settings.Del_Reg(Settings::Calc, key);
    if (!show)
        return;
    const bool was = storing_;
    storing_ = false;
    box_->setText(shown_());
    storing_ = was;
}

void SettingNumberBox::detach() {
    box_->removeEventFilter(this);
}

void SettingNumberBox::left() {
    const QString text = box_->text();
    if (acceptable(text)) {
        // A number is rewritten with two decimals, and the rewrite is stored.
        if (const QString two = numbers::format(*numbers::parse(text), QStringLiteral("0.00"));
            two != text)
            box_->setText(two);
        return;
    }
    // The file holds its earlier value already; the box shows it, or keeps what was typed.
    if (!keepsRefused_)
        bringBack(true);
    const bool number = numbers::parse(text).has_value();
    if (number)
        ctx_.prompts.message(QStringLiteral("«") + text +
                                 QStringLiteral("» вне допустимых пределов: ") +
                                 rangeText(setting_) + u'.' + CR +
                                 QStringLiteral("Сохранённое значение не изменено."),
                             Prompts::Icon::Warning, QString());
    else if (keepsRefused_)
        Show_Err(ctx_.prompts, QStringLiteral("Укажите числовое значение!"), QString(), QString(),
                 0);
    else if (!text.trimmed().isEmpty())
        refuseTypedNumber(ctx_.prompts, text);
    if (keepsRefused_)
        guard_.later(box_, QString::fromLatin1(setting_.key) + QStringLiteral("_LostFocus"),
                     [this] { box_->setFocus(Qt::OtherFocusReason); });
}

bool SettingNumberBox::eventFilter(QObject* watched, QEvent* event) {
    if (watched != box_)
        return QObject::eventFilter(watched, event);
    const QString key = QString::fromLatin1(setting_.key);
    switch (event->type()) {
    case QEvent::FocusIn:
        QMetaObject::invokeMethod(box_, &QLineEdit::selectAll, Qt::QueuedConnection);
        // A focus coming back with the window finds the file as the box left it.
        if (!passing(event) || !atFocus_) {
            const QString stored = ctx_.settings.Get_Reg(Settings::Calc, key, QString());
            atFocus_.emplace(ctx_.store.contains(QStringLiteral("Calc"), key)
                                 ? std::optional<QString>(stored)
                                 : std::nullopt);
        }
        break;
    case QEvent::FocusOut:
        if (!passing(event))
            guard_.run(key + QStringLiteral("_LostFocus"), [&] { left(); });
        break;
    case QEvent::KeyPress:
        if (static_cast<QKeyEvent*>(event)->key() == Qt::Key_Escape) {
            guard_.run(key + QStringLiteral("_KeyDown"), [&] { bringBack(true); });
            box_->selectAll();
            return true;
        }
        break;
    default:
        break;
    }
    return QObject::eventFilter(watched, event);
}

} // namespace darvela::reference
