/*
 * Builds the folders, running copies and child processes that the survival tests work with, and
 * reads the bases back as text rows for comparison. The sample is made once and each SampleFolder
 * copies it; a Copy starts the program on such a folder and compose fills a menu from its dishes.
 * For children the order is spawn, then bytes over the two pipes, then killNow where wanted, and
 * last finish, which waits for the child and closes the pipes.
 */
#include "survival/survival.h"

#include "core/startup.h"
#include "costing/add_dish.h"
#include "costing/dish_base.h"
#include "data/sources/create.h"
#include "platform/error.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <SQLiteCpp/SQLiteCpp.h>
#include <cerrno>
#include <csignal>
#include <cstdio>
#include <gtest/gtest.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

namespace darvela::survival {

namespace {

// dir is declared before folder because the path of folder is taken from it. A failed creation
// marks the running test as failed and goes on.
struct MadeSample {
    QTemporaryDir dir;
    QString folder = dir.filePath(QStringLiteral("TRZ_Bases"));
    MadeSample() {
        QString out, err;
        QTextStream o(&out), e(&err);
        const int rc =
            data::runCreate({QStringLiteral(DARVELA_SOURCE_DIR "/data/sample"), folder}, o, e);
        if (rc != 0)
            ADD_FAILURE() << "the sample folder was not made: " << err.toStdString();
    }
};

const MadeSample& madeSample() {
    static MadeSample sample;
    return sample;
}

// A row as text, its columns joined; NULL shows as "∅", so it differs from "".
QString rowText(SQLite::Statement& st, int skip) {
    QStringList cells;
    for (int c = 0; c < st.getColumnCount(); ++c) {
        // A skip of -1 matches no column, so the whole row is kept. A row of 7, NULL and empty
        // text with skip 0 gives "∅|".
        if (c == skip)
            continue;
        const SQLite::Column col = st.getColumn(c);
        cells << (col.isNull() ? QStringLiteral("∅") : QString::fromStdString(col.getString()));
    }
    return cells.join(QLatin1Char('|'));
}

} // namespace

SampleFolder::SampleFolder() {
    const QString from = madeSample().folder;
    QDirIterator it(from, QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString file = it.next();
        const QString target = path() + QLatin1Char('/') + QDir(from).relativeFilePath(file);
        QDir().mkpath(QFileInfo(target).path());
        if (!QFile::copy(file, target))
            ADD_FAILURE() << "cannot copy " << target.toStdString();
    }
}

Copy::Copy(const QString& folder, const QString& settingsFile)
    : store(settingsFile.isEmpty() ? config.filePath(QStringLiteral("settings.json"))
                                   : settingsFile),
      lock(config.filePath(QStringLiteral("lock"))) {
    // context is declared last in the class, so it goes first at destruction, while the store and
    // prompts it was built from still exist.
    context = std::make_unique<Context>(store, prompts, QFileInfo(folder).path());
    startUp(*context, lock, {QStringLiteral("/DIR:") + folder});
}

int compose(Copy& copy, MenuModel& model, int k, int from, int count, bool registerCards) {
    Context& ctx = copy.ctx();
    const costing::DishBase base = costing::connectionDishBase(ctx);
    // The dish lists, as the menu window shows them; a base that cannot be listed is said
    // there, as here.
    std::vector<std::pair<QString, QString>> dishes;
    try {
        for (const costing::CatalogueRow& group : costing::readCatalogue(base))
            for (const costing::DishEntry& dish :
                 costing::readDishList(base, ctx.codec, group.BD_Table))
                dishes.emplace_back(dish.name, group.BD_Table);
    } catch (const Error& e) {
        copy.prompts.shown << e.description();
    }
    int placed = 0;
    // What ends the add command (a busy or damaged base) is shown once, as the window's guard
    // shows it; the dishes added before it stay.
    try {
        // The index runs across all groups: with 20 dishes, from 12 and count 12 place dishes 12
        // to 19 and give 8. A dish counts only once it was added without an error.
        for (int i = from; i < int(dishes.size()) && placed < count; ++i, ++placed) {
            QString yield;
            costing::Add_Bludo_To_Menu(ctx, model, base, dishes[size_t(i)].first,
                                       dishes[size_t(i)].second, yield, k, 1, registerCards,
                                       fixedNow());
        }
    } catch (const Error& e) {
        copy.prompts.shown << e.description();
    }
    return placed;
}

QStringList menuRows(const QString& base, const QString& name, int idReal) {
    SQLite::Database db(base.toStdString(), SQLite::OPEN_READONLY);
    SQLite::Statement st(db, "SELECT * FROM Menu WHERE NameMenu = ? AND ID_Real = ? ORDER BY ID");
    st.bind(1, name.toStdString());
    st.bind(2, idReal);
    // The key gives the order but stays out of the text, so that a menu saved again can compare
    // equal under new keys.
    const int key = st.getColumnIndex("ID");
    QStringList rows;
    while (st.executeStep())
        rows << rowText(st, key);
    return rows;
}

std::vector<QStringList> writeOffs(const QString& base, QStringList* orphans) {
    SQLite::Database db(base.toStdString(), SQLite::OPEN_READONLY);
    std::vector<QStringList> documents;
    SQLite::Statement headers(db, "SELECT \"Код\" FROM \"Накладные_Заголовки\" ORDER BY rowid");
    while (headers.executeStep()) {
        SQLite::Statement rows(db, "SELECT \"Код_Прод\", \"Название_рецептуры\", \"Выход\", "
                                   "\"Количество_Пор\", \"Код_Склада\", \"Брутто\", \"Нетто\", "
                                   "\"Дата\", \"Дата_Операции\" FROM \"Расход_Товара\" "
                                   "WHERE \"Код_Накл\" = ? ORDER BY rowid");
        rows.bind(1, headers.getColumn(0).getInt64());
        QStringList document;
        while (rows.executeStep())
            document << rowText(rows, -1);
        // A header without rows still gives an empty document, so a half-stored write-off shows up
        // in the comparison.
        documents.push_back(document);
    }
    if (orphans) {
        SQLite::Statement lost(db, "SELECT * FROM \"Расход_Товара\" WHERE \"Код_Накл\" NOT IN "
                                   "(SELECT \"Код\" FROM \"Накладные_Заголовки\")");
        while (lost.executeStep())
            *orphans << rowText(lost, -1);
    }
    return documents;
}

QString integrity(const QString& base) {
    // Opened for writing although it only reads, so that SQLite can recover from a transaction
    // that a killed process left open.
    SQLite::Database db(base.toStdString(), SQLite::OPEN_READWRITE);
    QStringList lines;
    SQLite::Statement st(db, "PRAGMA integrity_check");
    while (st.executeStep())
        lines << QString::fromStdString(st.getColumn(0).getString());
    return lines.join(QLatin1Char('\n'));
}

Child spawn(const std::function<int(int toParent, int fromParent)>& work) {
    int up[2], down[2];
    if (::pipe(up) != 0 || ::pipe(down) != 0)
        return {};
    // Text still buffered at the fork would be in both processes and be printed twice.
    std::fflush(nullptr);
    const pid_t pid = ::fork();
    if (pid == 0) {
        // A child that outlives its test (the test timed out) must not go on writing.
        ::prctl(PR_SET_PDEATHSIG, SIGKILL);
        ::close(up[0]);
        ::close(down[1]);
        int code = 1;
        try {
            code = work(up[1], down[0]);
        } catch (...) {
            // An exception must not unwind into the test code that the fork copied, or the child
            // would go on as a second test program.
            code = 90;
        }
        // _exit does not flush stdio, so that is done by hand. It also skips static destructors; a
        // normal exit would remove the shared sample folder under the parent.
        std::fflush(nullptr);
        ::_exit(code);
    }
    ::close(up[1]);
    ::close(down[0]);
    return {pid, up[0], down[1]};
}

void sendByte(int fd) {
    while (::write(fd, "r", 1) < 0 && errno == EINTR) {
    }
}

bool readByte(int fd) {
    char c;
    for (;;) {
        const ssize_t n = ::read(fd, &c, 1);
        if (n < 0 && errno == EINTR)
            continue;
        return n == 1;
    }
}

QByteArray readAll(int fd) {
    QByteArray all;
    char buffer[4096];
    for (;;) {
        const ssize_t n = ::read(fd, buffer, sizeof buffer);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return all;
        all.append(buffer, n);
    }
}

// Read what the child writes before calling this: a child blocked on a full pipe never ends.
int finish(Child& child) {
    int status = 0;
    while (::waitpid(child.pid, &status, 0) < 0 && errno == EINTR) {
    }
    for (int* fd : {&child.fromChild, &child.toChild})
        if (*fd >= 0) {
            ::close(*fd);
            *fd = -1;
        }
    child.pid = -1;
    // Killed by SIGKILL, signal 9, gives -9; an exit with 3 gives 3. The sign keeps the two apart.
    return WIFSIGNALED(status) ? -WTERMSIG(status) : WEXITSTATUS(status);
}

// SIGKILL cannot be caught, so the child runs no destructor and no rollback of its own. It still
// has to be collected with finish.
void killNow(Child& child) {
    ::kill(child.pid, SIGKILL);
}

} // namespace darvela::survival
