/*
 * Plays a queue of expected prompts against those the program raises. The expect calls append
 * entries; the message, question, input and folder overrides record title and icon, then go
 * through take, which pops the front entry, checks it and returns its scripted answer. A mismatch
 * marks the test failed without throwing, so the program under test runs on.
 */
#include "support/scripted_prompts.h"

#include <gtest/gtest.h>

namespace darvela::testing {

namespace {
const char* kindName(ScriptedPrompts::Kind k) {
    switch (k) {
    case ScriptedPrompts::Kind::Message:
        return "message";
    case ScriptedPrompts::Kind::Question:
        return "question";
    case ScriptedPrompts::Kind::Input:
        return "input";
    case ScriptedPrompts::Kind::Folder:
        return "folder";
    }
    return "?";
}
} // namespace

ScriptedPrompts::~ScriptedPrompts() = default;

ScriptedPrompts& ScriptedPrompts::expectMessage(const QString& contains) {
    expected_.push_back({Kind::Message, contains, true, std::nullopt, {}});
    return *this;
}
ScriptedPrompts& ScriptedPrompts::expectQuestion(const QString& contains, bool yes) {
    expected_.push_back({Kind::Question, contains, yes, std::nullopt, {}});
    return *this;
}
ScriptedPrompts& ScriptedPrompts::expectInput(const QString& contains,
                                              std::optional<QString> answer) {
    expected_.push_back({Kind::Input, contains, true, std::move(answer), {}});
    return *this;
}
ScriptedPrompts& ScriptedPrompts::expectFolder(const QString& contains, const QString& path) {
    expected_.push_back({Kind::Folder, contains, true, path, {}});
    return *this;
}

ScriptedPrompts& ScriptedPrompts::meanwhile(std::function<void()> work) {
    // The work attaches to the entry added last, so the expect call must come first.
    if (!expected_.empty())
        expected_.back().meanwhile = std::move(work);
    return *this;
}

void ScriptedPrompts::verifyDone() {
    for (const Expected& e : expected_)
        ADD_FAILURE() << "expected " << kindName(e.kind)
                      << " not shown: " << e.textContains.toStdString();
    // Clearing keeps a second call from reporting the same prompts again.
    expected_.clear();
}

ScriptedPrompts::Expected ScriptedPrompts::take(Kind kind, const QString& text) {
    shown.append(text);
    if (expected_.empty()) {
        ADD_FAILURE() << "unexpected " << kindName(kind) << ": " << text.toStdString();
        // An unscripted prompt is declined: false for a question, no value for an input, an empty
        // path for a folder.
        return {kind, {}, false, std::nullopt, {}};
    }
    // The entry leaves the queue before its work runs, so a prompt raised by that work takes the
    // next entry.
    Expected e = expected_.front();
    expected_.pop_front();
    if (e.meanwhile)
        e.meanwhile();
    // A mismatched entry is used up all the same and its answer returned: a scripted message met
    // by a question answers yes.
    if (e.kind != kind || !text.contains(e.textContains))
        ADD_FAILURE() << "expected " << kindName(e.kind) << " containing '"
                      << e.textContains.toStdString() << "', got " << kindName(kind) << ": "
                      << text.toStdString();
    return e;
}

void ScriptedPrompts::message(const QString& text, Icon icon, const QString& title) {
    titles.append(title);
    icons.append(icon);
    take(Kind::Message, text);
}

bool ScriptedPrompts::question(const QString& text, Icon icon, const QString& title) {
    titles.append(title);
    icons.append(icon);
    return take(Kind::Question, text).yes;
}

std::optional<QString> ScriptedPrompts::input(const QString& prompt, const QString& title,
                                              const QString& initial) {
    titles.append(title);
    icons.append(Icon::None);
    initials.append(initial);
    return take(Kind::Input, prompt).answer;
}

QString ScriptedPrompts::folder(const QString& title) {
    titles.append(title);
    icons.append(Icon::None);
    // The title is the only text a folder prompt has, so it is matched against the expected text.
    return take(Kind::Folder, title).answer.value_or(QString());
}

} // namespace darvela::testing
