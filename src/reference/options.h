#pragma once

#include <QString>
#include <QStringList>
#include <optional>
#include <vector>

namespace darvela::reference {

// A check box of the settings window: its control name, its key in Calc (mostly the same),
// its caption and default.
struct OptionBox {
    const char* control;
    const char* key;
    const char* caption;
    const char* fallback;
};

// In the order in which the window sets them on every activation.
const std::vector<OptionBox>& optionBoxes();

// A text setting of the captions frame.
struct CaptionSetting {
    const char* key;
    const char* label;
    const char* fallback;
};
const std::vector<CaptionSetting>& captionSettings();

// The three composition modes, of which at most one is on.
inline const QStringList CompositionModes = {
    QStringLiteral("bShowECOnly"), QStringLiteral("bShowHSMenu"), QStringLiteral("bShowFullHS")};
// The warning when `mode` is ticked while another is, and the others to untick, in order.
struct ModeRule {
    QString message;
    QStringList untick;
};
ModeRule compositionRule(const QString& mode);

// A check-box state as stored: "0", "1" or "2"; nothing for another text.
std::optional<int> storedState(const QString& text);

// The number in format "0.00" when the text is one, else nothing.
std::optional<QString> formatNumber(const QString& text);

} // namespace darvela::reference
