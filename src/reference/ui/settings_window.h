#pragma once

#include <QHash>
#include <QWidget>

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;

namespace darvela {

struct Context;

namespace reference {

class SettingNumberBox;

// frmFeat, "Настройки": every control stores its setting as it changes; there is no OK.
class SettingsWindow : public QWidget {
    Q_OBJECT
public:
    explicit SettingsWindow(Context& ctx, QWidget* parent = nullptr);
    ~SettingsWindow() override;

    // The activation steps: the check boxes from their settings.
    void activate();
    // A step of the up-down beside the global markup.
    void stepMarkup(int delta);

    QCheckBox* box(const QString& name) const { return boxes_.value(name); }

    QSize sizeHint() const override;

protected:
    void showEvent(QShowEvent* event) override;

private:
    void clicked(QCheckBox* box);
    void compositionClicked(QCheckBox* box);
    void store(QCheckBox* box);
    void Show_EDI(bool selectRemembered);
    void unitChosen(int index);

    Context& ctx_;
    bool bLoading_ = false;
    QHash<QString, QCheckBox*> boxes_;
    QCheckBox* chkBrutto_;
    QComboBox* cEDI_;
    QLineEdit* GlobalNac_;
    QLineEdit* dNDS_;
    QLabel* lblNDS_;
    SettingNumberBox* markup_;
    SettingNumberBox* vat_;
    QString remembered_; // cEDI's tag
    QSize full_;
};

} // namespace reference
} // namespace darvela
