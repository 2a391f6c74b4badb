#include "platform/settings_store.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <functional>
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

using namespace darvela;

TEST(SettingsStore, NamesMatchWithoutCaseAndASecondCopysChangesAreKept) {
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("Тарвенд/settings.json"));
    SettingsStore first(path);
    SettingsStore second(path);
    first.set(QStringLiteral("ШаблонМеню"), QStringLiteral("ПерваяСтрока"), QStringLiteral("12"));
    second.set(QStringLiteral("Calc"), QStringLiteral("dNDS"), QStringLiteral("12,5"));
    EXPECT_EQ(SettingsStore(path).get(QStringLiteral("шаблонменю"), QStringLiteral("ПЕРВАЯСТРОКА")),
              "12");
    EXPECT_EQ(SettingsStore(path).get(QStringLiteral("calc"), QStringLiteral("DNDS")), "12,5");
    second.remove(QStringLiteral("CALC"), QStringLiteral("dnds"));
    EXPECT_FALSE(SettingsStore(path).contains(QStringLiteral("Calc"), QStringLiteral("dNDS")));
    EXPECT_EQ(SettingsStore(path).get(QStringLiteral("Calc"), QStringLiteral("dNDS"),
                                      QStringLiteral("18")),
              "18");
}

TEST(SettingsStore, ADamagedFileIsMovedAsideNeverOverwritten) {
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("settings.json"));
    for (const QByteArray& damaged :
         {QByteArray("{\"Calc\": {\"dNDS\": "), QByteArray("{\"Calc\": {\"dNDS\": 12}}"),
          QByteArray("[1, 2]")}) {
        {
            QFile f(path);
            ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
            f.write(damaged);
        }
        SettingsStore store(path);
        ASSERT_FALSE(store.damagedCopy().isEmpty()) << damaged.toStdString();
        QFile aside(store.damagedCopy());
        ASSERT_TRUE(aside.open(QIODevice::ReadOnly));
        EXPECT_EQ(aside.readAll(), damaged);
        aside.remove();
        EXPECT_EQ(store.get(QStringLiteral("Calc"), QStringLiteral("dNDS"), QStringLiteral("18")),
                  "18");
        store.set(QStringLiteral("Calc"), QStringLiteral("dNDS"), QStringLiteral("20"));
        EXPECT_EQ(SettingsStore(path).get(QStringLiteral("Calc"), QStringLiteral("dNDS")), "20");
    }
}

namespace {

// Runs the work as the user who owns the file, when the test runs as the superuser (who may read
// any file); its exit code, or -1 when it could not be run.
int asAnotherUser(const std::function<int()>& work) {
    if (::geteuid() != 0)
        return work();
    const pid_t child = ::fork();
    if (child < 0)
        return -1;
    if (child == 0) {
        if (::setgid(65534) != 0 || ::setuid(65534) != 0)
            ::_exit(99);
        ::_exit(work());
    }
    int status = 0;
    ::waitpid(child, &status, 0);
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

} // namespace

// A file that is there but cannot be read is no empty file: it is told, its settings are not
// taken for missing ones written over, and the file stays as it was.
TEST(SettingsStore, AFileThatCannotBeReadIsToldAndNeverOverwritten) {
    // In the shared temporary folder, so that the other user reaches it.
    QTemporaryDir dir(QStringLiteral("/tmp/darvela-settings-XXXXXX"));
    ASSERT_TRUE(dir.isValid());
    QFile::setPermissions(dir.path(), QFileDevice::ReadOwner | QFileDevice::WriteOwner |
                                          QFileDevice::ExeOwner | QFileDevice::ReadOther |
                                          QFileDevice::WriteOther | QFileDevice::ExeOther);
    const QString path = dir.filePath(QStringLiteral("settings.json"));
    const QByteArray stored =
        "{\"Calc\": {\"dNDS\": \"12,5\"}, \"Data\": {\"Dir_book\": \"/srv/x\"}}";
    {
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(stored);
    }
    // Its owner may write it but not read it: that user runs the program.
    ASSERT_TRUE(QFile::setPermissions(path, QFileDevice::WriteOwner));
    if (::geteuid() == 0) {
        ASSERT_EQ(::chown(path.toLocal8Bit().constData(), 65534, 65534), 0);
    }

    const int result = asAnotherUser([&] {
        SettingsStore store(path);
        try {
            store.set(QStringLiteral("Calc"), QStringLiteral("bNDS"), QStringLiteral("1"));
        } catch (const std::exception&) {
            return 2;
        }
        if (store.readFailure().isEmpty())
            return 1; // not told
        // The change holds for the run.
        return store.get(QStringLiteral("Calc"), QStringLiteral("bNDS")) == QLatin1String("1") ? 0
                                                                                               : 3;
    });
    EXPECT_EQ(result, 0);
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_EQ(f.readAll(), stored);
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden),
              QStringList{QStringLiteral("settings.json")});
}
