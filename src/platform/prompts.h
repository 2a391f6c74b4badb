#pragma once

#include <QString>
#include <optional>

namespace darvela {

// Every message, question and input of the program goes through this one interface, so that a
// test can stand in for the user. Texts are plain: a name may hold "<b>".
class Prompts {
public:
    enum class Icon { None, Information, Question, Warning, Critical };

    virtual ~Prompts() = default;

    virtual void message(const QString& text, Icon icon, const QString& title) = 0;
    // Yes/No; true for Yes.
    virtual bool question(const QString& text, Icon icon, const QString& title) = 0;
    // Nothing when the user cancels.
    virtual std::optional<QString> input(const QString& prompt, const QString& title,
                                         const QString& initial) = 0;
    // A folder, or empty when cancelled.
    virtual QString folder(const QString& title) = 0;
    // The status line: shown at once, the screen repaints, user input waits.
    virtual void status(const QString& text) = 0;
    virtual void hourglass(bool on) = 0;
};

// Shows the hourglass for as long as it lives.
class Hourglass {
public:
    explicit Hourglass(Prompts& p) : p_(p) { p_.hourglass(true); }
    ~Hourglass() { p_.hourglass(false); }
    Hourglass(const Hourglass&) = delete;
    Hourglass& operator=(const Hourglass&) = delete;

private:
    Prompts& p_;
};

} // namespace darvela
