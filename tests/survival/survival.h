#pragma once

// What the survival tests share: a data folder made from the sample kitchen, a running copy of
// the program on it, prompts that say yes and keep what was shown, menus composed from the
// sample's own recipes, the row sets the tests compare, and child processes that can be killed.

#include "core/context.h"
#include "core/instance_lock.h"
#include "platform/prompts.h"
#include "platform/settings_store.h"

#include <QDate>
#include <QDateTime>
#include <QStringList>
#include <QTemporaryDir>
#include <functional>
#include <memory>
#include <sys/types.h>

namespace darvela::survival {

// A fresh data folder of the sample kitchen, as darvela-data create makes it. The sample is
// made once per test program and copied, so every test starts from the same bytes.
struct SampleFolder {
    SampleFolder();
    QString path() const { return dir.filePath(QStringLiteral("TRZ_Bases")); }
    QString costingBase() const { return path() + QStringLiteral("/DB/db101.mdb"); }
    QString dishBase() const { return path() + QStringLiteral("/DB/bl_base.mdb"); }
    QTemporaryDir dir;
};

// Answers every question with yes and every input with `answer`; keeps every message.
class YesPrompts : public Prompts {
public:
    void message(const QString& text, Icon, const QString&) override { shown << text; }
    bool question(const QString& text, Icon, const QString&) override {
        asked << text;
        return true;
    }
    std::optional<QString> input(const QString&, const QString&, const QString&) override {
        return answer;
    }
    QString folder(const QString&) override { return {}; }
    void status(const QString&) override {}
    void hourglass(bool) override {}

    QStringList shown;
    QStringList asked;
    QString answer;
};

// One running copy of the program on a folder, with settings of its own (so a second copy on
// the same folder is another workplace, not a second start on this one).
class Copy {
public:
    explicit Copy(const QString& folder, const QString& settingsFile = {});
    Context& ctx() { return *context; }

    QTemporaryDir config;
    SettingsStore store;
    YesPrompts prompts;
    InstanceLock lock;
    std::unique_ptr<Context> context;
};

const QDate Day(2025, 3, 14);
inline QDateTime fixedNow() {
    return QDateTime(QDate(2025, 3, 13), QTime(8, 30));
}

// Puts `count` recipes of the sample (from the dish with index `from` on, across every group
// of the catalogue, each at its recipe's yield) into menu k of the model, registering a card
// for each when asked. Gives the number of dishes placed.
int compose(Copy& copy, MenuModel& model, int k, int from, int count, bool registerCards);

// Every saved-menu row of one menu (every column but the key), in saved order.
QStringList menuRows(const QString& base, const QString& name, int idReal);
// The write-off documents: for each header, its issue rows (every column but the keys and the
// header's code), in stored order; and "orphan" rows whose header is missing.
std::vector<QStringList> writeOffs(const QString& base, QStringList* orphans = nullptr);
// PRAGMA integrity_check, "ok" for a sound base.
QString integrity(const QString& base);

// A child process running work(toParent, fromParent) on a fork of the test program. The
// child ends with work's answer without running the parent's destructors.
struct Child {
    pid_t pid = -1;
    int fromChild = -1; // what the child writes to toParent
    int toChild = -1;   // what the child reads from fromParent
};
Child spawn(const std::function<int(int toParent, int fromParent)>& work);
void sendByte(int fd);
// Blocks for one byte from the child; false at end of file.
bool readByte(int fd);
// Everything the child writes until it closes its end.
QByteArray readAll(int fd);
// Waits for the child's end: its exit code, or minus the signal that ended it.
int finish(Child& child);
void killNow(Child& child);

} // namespace darvela::survival
