#pragma once

#include "platform/prompts.h"

#include <QPointer>
#include <functional>

class QWidget;

namespace darvela {

// The prompts of a real session: message boxes with Russian buttons, plain text always.
class WidgetPrompts : public Prompts {
public:
    // statusSink writes the status line; the parent is asked for at each call, so that boxes
    // are owned by the main window once it exists.
    WidgetPrompts(std::function<QWidget*()> parent, std::function<void(const QString&)> statusSink);

    void message(const QString& text, Icon icon, const QString& title) override;
    bool question(const QString& text, Icon icon, const QString& title) override;
    std::optional<QString> input(const QString& prompt, const QString& title,
                                 const QString& initial) override;
    QString folder(const QString& title) override;
    void status(const QString& text) override;
    void hourglass(bool on) override;

private:
    std::function<QWidget*()> parent_;
    std::function<void(const QString&)> statusSink_;
    int hourglassDepth_ = 0;
};

} // namespace darvela
