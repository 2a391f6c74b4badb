#pragma once

#include "platform/prompts.h"

#include <QStringList>

namespace darvela::bench {

// The user of the measurements: says Yes to every question, takes the offered text, and picks
// the folder it was given. Messages are kept, so a measurement can tell that its work failed.
class AnsweringPrompts : public Prompts {
public:
    void message(const QString& text, Icon, const QString&) override { messages << text; }
    bool question(const QString&, Icon, const QString&) override { return true; }
    std::optional<QString> input(const QString&, const QString&, const QString& initial) override {
        return initial;
    }
    QString folder(const QString&) override { return folderAnswer; }
    void status(const QString&) override {}
    void hourglass(bool) override {}

    QStringList messages;
    QString folderAnswer;
};

} // namespace darvela::bench
