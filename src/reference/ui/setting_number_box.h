#pragma once

#include "core/guard.h"
#include "core/price_settings.h"

#include <QObject>
#include <QString>
#include <functional>
#include <optional>

class QLabel;
class QLineEdit;

namespace darvela {

struct Context;

namespace reference {

// A number box of the settings window (the global markup, the VAT rate). Every change that
// is a number within the setting's range is stored at once, as every control of the window
// stores itself; any other text is not, and the label beside the box, which tells the range,
// says so as it is typed. A refused text never stays in the settings file: as soon as the box
// shows one, the file holds again what it held when the box took the focus, whatever was
// stored on the way; Escape brings that value back into the box as well.
class SettingNumberBox : public QObject {
    Q_OBJECT
public:
    // shown: the value as the box shows it when the file's value is brought back.
    // keepsRefused: a refused text stays in the box, which takes the focus back, with the
    // message "Укажите числовое значение!" for a text that is no number (the VAT rate); else
    // the box shows the stored value again.
    SettingNumberBox(Context& ctx, const Guard& guard, const PriceSetting& setting, QLineEdit* box,
                     std::function<QString()> shown, bool keepsRefused);

    QLineEdit* box() const { return box_; }
    QLabel* range() const { return range_; }
    // Before the box is destroyed: it is watched no more.
    void detach();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    bool acceptable(const QString& text) const;
    void changed(const QString& text);
    void left();
    void bringBack(bool show);

    Context& ctx_;
    Guard guard_;
    PriceSetting setting_;
    QLineEdit* box_;
    QLabel* range_;
    std::function<QString()> shown_;
    bool keepsRefused_;
    bool storing_ = true; // off while the file's value is shown again
    // Once the box took the focus: the file's value then, nothing when it held no value.
    std::optional<std::optional<QString>> atFocus_;
};

} // namespace reference
} // namespace darvela
