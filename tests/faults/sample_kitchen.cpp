/*
 * Makes a temporary data folder with the data tool, runs the program's own startup, composing and
 * saving on it, and reads the results back over separate SQLite connections, so a test sees what
 * the base holds and not what the program remembers. Child forks the test process: the child
 * reports through one pipe byte and its exit code, which the parent collects with waitReady and
 * then finish, the call that also reaps the child and closes the pipe.
 */
#include "faults/sample_kitchen.h"

#include "core/startup.h"
#include "costing/add_dish.h"
#include "menus/menu_store.h"

#include <QDateTime>
#include <QDeadlineTimer>
#include <QProcess>
#include <QThread>
#include <SQLiteCpp/SQLiteCpp.h>
#include <csignal>
#include <poll.h>
#include <sys/wait.h>
#include <unistd.h>

namespace darvela::testing {

SampleFolder::SampleFolder() {
    if (!dir_.isValid())
        return;
    QProcess create;
    create.start(
        QStringLiteral(DARVELA_BUILD_DIR "/darvela-data"),
        {QStringLiteral("create"), QStringLiteral(DARVELA_SOURCE_DIR "/data/sample"), data()});
    // waitForFinished is also false when the tool could not be started; the exit status is tested
    // before the code, which means nothing after a crash.
    valid_ = create.waitForFinished(60000) && create.exitStatus() == QProcess::NormalExit &&
             create.exitCode() == 0;
}

QString SampleFolder::base(const char* file) const {
    return data() + QStringLiteral("/DB/") + QString::fromLatin1(file);
}

// The pid in the lock name is the child's own when a Program is built inside a forked child.
Program::Program(const SampleFolder& folder)
    : store_(folder.settingsFile()),
      // Each copy its own lock: two copies on one folder is what is being tried.
      lock_(folder.path(QStringLiteral("lock-%1").arg(getpid()))),
      context_(std::make_unique<Context>(store_, prompts, folder.path(QString()))) {
    startUp(*context_, lock_, {QStringLiteral("/DIR:") + folder.data()});
}

void Program::compose(const QStringList& dishes) {
    Context& c = ctx();
    c.model.recreateMenus({QStringLiteral("Основное меню")});
    for (const QString& dish : dishes) {
        QString yield = QStringLiteral("0");
        costing::Add_Bludo_To_Menu(c, c.model, dish, QStringLiteral("garniry"), yield, 1, 1, true,
                                   QDateTime::currentDateTime());
    }
}

bool Program::save(const QDate& day) {
    menus::MenuStore store(ctx());
    return store.SaveMenuToBase(ctx().model, day, 1, 1) == menus::MenuStore::SaveResult::Saved;
}

// Prices carry 17 significant digits, enough to tell any two doubles apart, and rows come in ID
// order, so lists from two calls can be compared whole.
QStringList savedMenu(const QString& costingBase, const QDate& day) {
    SQLite::Database db(costingBase.toStdString(), SQLite::OPEN_READWRITE, 5000);
    SQLite::Statement q(db, "SELECT NameBl, KodProd, Price FROM Menu WHERE Date = ? AND "
                            "ID_Real = 1 AND NameMenu = 'Основное меню' ORDER BY ID");
    q.bind(1, day.toString(QStringLiteral("dd.MM.yyyy")).toStdString());
    QStringList rows;
    while (q.executeStep())
        rows << QStringLiteral("%1|%2|%3")
                    .arg(QString::fromStdString(q.getColumn(0).getString()))
                    .arg(q.getColumn(1).getInt())
                    .arg(q.getColumn(2).getDouble(), 0, 'g', 17);
    return rows;
}

QString integrity(const QString& basePath) {
    SQLite::Database db(basePath.toStdString(), SQLite::OPEN_READWRITE, 5000);
    return QString::fromStdString(db.execAndGet("PRAGMA integrity_check").getString());
}

qint64 count(const QString& basePath, const char* sql) {
    SQLite::Database db(basePath.toStdString(), SQLite::OPEN_READWRITE, 5000);
    return db.execAndGet(sql).getInt64();
}

Child Child::start(const std::function<int(const std::function<void()>& ready)>& work) {
    int fds[2];
    if (pipe(fds) != 0)
        return {};
    const pid_t pid = fork();
    if (pid == 0) {
        close(fds[0]);
        const int out = fds[1];
        int code = 100;
        // An exception must end here: unwound further, it would let the child run on into the
        // parent's test code.
        try {
            code = work([out] {
                const char byte = 1;
                [[maybe_unused]] const auto n = write(out, &byte, 1);
            });
        } catch (...) {
            code = 101;
        }
        // No exit handlers: they belong to the parent's objects.
        _exit(code);
    }
    // With the parent's write end closed, a child that dies before ready() leaves the pipe at end
    // of file, and waitReady need not sit out its timeout.
    close(fds[1]);
    return {pid, fds[0]};
}

bool Child::waitReady(int timeoutMs) const {
    pollfd p{readyPipe, POLLIN, 0};
    char byte = 0;
    // poll also returns 1 on a hang-up; read then gives 0 bytes and the result is false.
    return poll(&p, 1, timeoutMs) == 1 && read(readyPipe, &byte, 1) == 1;
}

int Child::finish(int timeoutMs) {
    const QDeadlineTimer deadline(timeoutMs);
    int status = 0;
    while (waitpid(pid, &status, WNOHANG) == 0) {
        if (deadline.hasExpired()) {
            kill(pid, SIGKILL);
            // Blocks until the killed child is reaped, so that no zombie is left.
            waitpid(pid, &status, 0);
            status = -1;
            break;
        }
        QThread::msleep(10);
    }
    close(readyPipe);
    pid = -1;
    return status;
}

QStringList sideDishes() {
    return {QStringLiteral("Картофельное пюре"), QStringLiteral("Каша гречневая рассыпчатая"),
            QStringLiteral("Рис отварной"), QStringLiteral("Макароны отварные с маслом"),
            QStringLiteral("Капуста тушёная")};
}

} // namespace darvela::testing
