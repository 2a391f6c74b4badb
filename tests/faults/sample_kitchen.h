#pragma once

// The sample kitchen as the data tool makes it, a program started on it the way main() starts
// it, and child processes that do the real work and may be killed or starved meanwhile.

#include "core/context.h"
#include "core/instance_lock.h"
#include "platform/prompts.h"
#include "platform/settings_store.h"

#include <QDate>
#include <QStringList>
#include <QTemporaryDir>
#include <functional>
#include <memory>
#include <sys/types.h>

namespace darvela::testing {

// Answers every question with yes and every input with its initial text, and keeps every
// message: a child process has nobody to ask, and the parent reads what it was told.
class AnsweringPrompts : public Prompts {
public:
    void message(const QString& text, Icon, const QString&) override { messages << text; }
    bool question(const QString&, Icon, const QString&) override { return true; }
    std::optional<QString> input(const QString&, const QString&, const QString& initial) override {
        return initial;
    }
    QString folder(const QString&) override { return {}; }
    void status(const QString&) override {}
    void hourglass(bool) override {}

    QStringList messages;
};

// A data folder made from data/sample by darvela-data.
class SampleFolder {
public:
    SampleFolder();
    bool isValid() const { return valid_; }
    QString data() const { return dir_.filePath(QStringLiteral("TRZ_Bases")); }
    QString base(const char* file) const;
    QString settingsFile() const { return dir_.filePath(QStringLiteral("settings.json")); }
    QString path(const QString& name) const { return dir_.filePath(name); }

private:
    QTemporaryDir dir_;
    bool valid_ = false;
};

// One copy of the program on the folder, started as main() starts it.
class Program {
public:
    explicit Program(const SampleFolder& folder);
    Context& ctx() { return *context_; }
    AnsweringPrompts prompts;

    // Composes menu 1 ("Основное меню") of the side dishes named, in that order, for the
    // canteen (point 1), each registered in the card register.
    void compose(const QStringList& dishes);
    // Saves it for the day, as the menu window's "Сохранить" does; true when it was saved.
    bool save(const QDate& day);

private:
    SettingsStore store_;
    InstanceLock lock_;
    std::unique_ptr<Context> context_;
};

// The saved menu 1 of the canteen for the day, row by row ("dish|product|price"), read by a
// plain SQLite connection. These open the base for writing, as the next start would: a killed
// copy leaves its journal behind, and only a writer rolls it back.
QStringList savedMenu(const QString& costingBase, const QDate& day);
// The first result of PRAGMA integrity_check.
QString integrity(const QString& basePath);
// One number from a plain SQLite connection.
qint64 count(const QString& basePath, const char* sql);

// A forked copy of this test program running work(); its exit code is work()'s result. The
// child writes one byte to the pipe when ready() is called, so that the parent can time a kill
// from the moment the interesting work begins.
struct Child {
    pid_t pid = -1;
    int readyPipe = -1;
    static Child start(const std::function<int(const std::function<void()>& ready)>& work);
    // Waits for the child's ready byte; false when it ended or timed out first.
    bool waitReady(int timeoutMs) const;
    // The wait status, or -1 when the child was still running at the deadline (then killed).
    int finish(int timeoutMs);
};

// The side dishes of the sample, by the names its dish tree shows.
QStringList sideDishes();

} // namespace darvela::testing
