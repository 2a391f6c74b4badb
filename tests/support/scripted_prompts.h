#pragma once

#include "platform/prompts.h"

#include <QString>
#include <QStringList>
#include <deque>
#include <functional>
#include <optional>

namespace darvela::testing {

// Stands in for the user: holds the prompts a test expects, in order, with their answers, and
// fails the test on any other prompt. Status texts and the hourglass are only recorded.
class ScriptedPrompts : public Prompts {
public:
    enum class Kind { Message, Question, Input, Folder };

    struct Expected {
        Kind kind;
        QString textContains;            // the prompt must contain this
        bool yes = true;                 // answer to a question
        std::optional<QString> answer;   // answer to an input (nothing: cancel); folder path
        std::function<void()> meanwhile; // what another program does while the prompt is open
    };

    ~ScriptedPrompts() override;

    ScriptedPrompts& expectMessage(const QString& contains);
    ScriptedPrompts& expectQuestion(const QString& contains, bool yes);
    ScriptedPrompts& expectInput(const QString& contains, std::optional<QString> answer);
    ScriptedPrompts& expectFolder(const QString& contains, const QString& path);
    // Runs while the prompt expected last is open, before it is answered: another copy of the
    // program working on the same folder meanwhile.
    ScriptedPrompts& meanwhile(std::function<void()> work);

    // Fails the running test when expected prompts were not shown.
    void verifyDone();
    bool done() const { return expected_.empty(); }

    void message(const QString& text, Icon icon, const QString& title) override;
    bool question(const QString& text, Icon icon, const QString& title) override;
    std::optional<QString> input(const QString& prompt, const QString& title,
                                 const QString& initial) override;
    QString folder(const QString& title) override;
    void status(const QString& text) override { statuses.append(text); }
    void hourglass(bool on) override {
        hourglassDepth += on ? 1 : -1;
        hourglassShown += on ? 1 : 0;
    }

    QStringList shown;    // every prompt text, in order
    QStringList titles;   // their titles
    QList<Icon> icons;    // their icons
    QStringList initials; // initial texts of inputs
    QStringList statuses; // every status text
    int hourglassDepth = 0;
    int hourglassShown = 0; // times the hourglass was put up

private:
    Expected take(Kind kind, const QString& text);
    std::deque<Expected> expected_;
};

} // namespace darvela::testing
