#include "platform/settings_store.h"

#include "platform/error.h"
#include "support/qt_print.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLockFile>
#include <QTemporaryDir>
#include <functional>
#include <gtest/gtest.h>
#include <sched.h>
#include <sys/mount.h>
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
         {QByteArray("{\"Calc\": {\"dNDS\": "), QByteArray("[1, 2]"), QByteArray("\"text\"")}) {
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

// Values typed by hand without quotes are read as the texts they show; what cannot be read at
// all is named, read as missing and kept in the file, and so is everything else of the file.
TEST(SettingsStore, ANumberReadsAsItsTextAndOnlyWhatCannotBeReadIsSetAside) {
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("settings.json"));
    const QByteArray typed = "{\"Bl\": {\"Code_Key\": 613},\n"
                             " \"Data\": {\"Dir_book\": \"/srv/кухня\"},\n"
                             " \"Calc\": {\"dNDS\": 12.5, \"bNDS\": true, \"Menu1\": [\"Обед\"],\n"
                             "          \"Menu2\": \"Ужин\", \"Menu3\": null},\n"
                             " \"User\": 5}";
    {
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(typed);
    }
    SettingsStore store(path);
    EXPECT_TRUE(store.damagedCopy().isEmpty());
    EXPECT_TRUE(store.readFailure().isEmpty());
    const auto get = [&](const char* section, const char* key) {
        return store.get(QString::fromUtf8(section), QString::fromUtf8(key), QStringLiteral("-"));
    };
    EXPECT_EQ(get("Bl", "Code_Key"), "613");
    EXPECT_EQ(get("Data", "Dir_book"), QString::fromUtf8("/srv/кухня"));
    EXPECT_EQ(get("Calc", "dNDS"), "12,5");
    EXPECT_EQ(get("Calc", "bNDS"), "True");
    EXPECT_EQ(get("Calc", "Menu1"), "-");
    EXPECT_EQ(get("Calc", "Menu2"), QString::fromUtf8("Ужин"));
    EXPECT_EQ(get("Calc", "Menu3"), "-");
    EXPECT_EQ(store.unreadValues(),
              (QStringList{QStringLiteral("Calc/Menu1"), QStringLiteral("Calc/Menu3"),
                           QStringLiteral("User")}));
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden),
              QStringList{QStringLiteral("settings.json")});

    // A change keeps what it does not touch, the values it cannot read included.
    store.set(QStringLiteral("calc"), QStringLiteral("dnds"), QStringLiteral("20"));
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const QJsonObject written = QJsonDocument::fromJson(f.readAll()).object();
    EXPECT_EQ(written.value(QStringLiteral("Calc")).toObject().value(QStringLiteral("dNDS")),
              QJsonValue(QStringLiteral("20")));
    EXPECT_EQ(written.value(QStringLiteral("Calc")).toObject().value(QStringLiteral("Menu1")),
              QJsonValue(QJsonArray{QString::fromUtf8("Обед")}));
    EXPECT_EQ(written.value(QStringLiteral("Bl")).toObject().value(QStringLiteral("Code_Key")),
              QJsonValue(613));
    EXPECT_EQ(written.value(QStringLiteral("User")), QJsonValue(5));
    EXPECT_EQ(SettingsStore(path).get(QStringLiteral("Bl"), QStringLiteral("Code_Key")), "613");

    // A change within a section that cannot be read replaces it; the file as it stood is kept.
    const QByteArray before = [&] {
        QFile b(path);
        b.open(QIODevice::ReadOnly);
        return b.readAll();
    }();
    store.set(QStringLiteral("User"), QStringLiteral("Name_Org"), QStringLiteral("Столовая"));
    EXPECT_EQ(SettingsStore(path).get(QStringLiteral("User"), QStringLiteral("Name_Org")),
              QString::fromUtf8("Столовая"));
    const QStringList copies =
        QDir(dir.path()).entryList({QStringLiteral("settings.json.damaged-*")}, QDir::Files);
    ASSERT_EQ(copies.size(), 1);
    QFile copy(dir.filePath(copies.first()));
    ASSERT_TRUE(copy.open(QIODevice::ReadOnly));
    EXPECT_EQ(copy.readAll(), before);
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

namespace {

// What a change says when it cannot be written, and that it leaves the file as it was.
struct Refused {
    QString message;
    bool thrown = false;
};

Refused changeOf(SettingsStore& store) {
    try {
        store.set(QStringLiteral("Calc"), QStringLiteral("bNDS"), QStringLiteral("1"));
    } catch (const Error& e) {
        return {e.description(), true};
    }
    return {};
}

// A folder of the shared temporary folder that its owner may read but not write; as the
// superuser, whom permissions do not bind, the work runs as another user.
struct ReadOnlyFolder {
    static constexpr auto Read = QFileDevice::ReadOwner | QFileDevice::ExeOwner |
                                 QFileDevice::ReadOther | QFileDevice::ExeOther;
    QTemporaryDir dir{QStringLiteral("/tmp/darvela-settings-XXXXXX")};
    ReadOnlyFolder() { QFile::setPermissions(dir.path(), Read); }
    ~ReadOnlyFolder() { QFile::setPermissions(dir.path(), Read | QFileDevice::WriteOwner); }
    QString filePath(const char* name) const { return dir.filePath(QString::fromUtf8(name)); }
    // A file that everybody may read and nobody but the superuser write.
    void write(const char* name, const QByteArray& bytes) {
        QFile::setPermissions(dir.path(), Read | QFileDevice::WriteOwner);
        QFile f(filePath(name));
        f.open(QIODevice::WriteOnly);
        f.write(bytes);
        f.close();
        QFile::setPermissions(f.fileName(), QFileDevice::ReadOwner | QFileDevice::ReadOther);
        QFile::setPermissions(dir.path(), Read);
    }
};

} // namespace

// Busy, not writable and damaged are three failures, each said as what it is: a folder that
// refuses the lock is not taken for a copy that holds it.
TEST(SettingsStore, EachFailureToWriteSaysWhatFailed) {
    {
        SCOPED_TRACE("busy: a second copy holds the lock");
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("settings.json"));
        SettingsStore store(path);
        QLockFile held(path + QStringLiteral(".lock"));
        ASSERT_TRUE(held.tryLock(0));
        const Refused r = changeOf(store);
        EXPECT_TRUE(r.thrown);
        EXPECT_TRUE(r.message.startsWith(QStringLiteral("Файл настроек занят")))
            << r.message.toStdString();
        EXPECT_TRUE(r.message.contains(QString::number(QCoreApplication::applicationPid())))
            << r.message.toStdString();
        EXPECT_TRUE(r.message.contains(path + QStringLiteral(".lock"))) << r.message.toStdString();
    }
    {
        SCOPED_TRACE("a file stands where the settings folder should be");
        QTemporaryDir dir;
        QFile file(dir.filePath(QStringLiteral("Тарвенд")));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.close();
        SettingsStore store(file.fileName() + QStringLiteral("/settings.json"));
        const Refused r = changeOf(store);
        EXPECT_TRUE(r.thrown);
        EXPECT_EQ(r.message, QStringLiteral("Папка настроек недоступна для записи: ") +
                                 file.fileName() +
                                 QStringLiteral(" (на её месте файл).\rИзменение настроек не "
                                                "сохранено."));
    }
    for (const QByteArray& stored : {QByteArray(), QByteArray("{\"Calc\": {\"dNDS\": \"12,5\"}"),
                                     QByteArray("{\"Calc\": {\"dNDS\": \"12,5\"}}")}) {
        SCOPED_TRACE("a settings folder without write permission holding: " + stored.toStdString());
        ReadOnlyFolder folder;
        ASSERT_TRUE(folder.dir.isValid());
        const QString path = folder.filePath("settings.json");
        if (!stored.isNull())
            folder.write("settings.json", stored);
        const bool damaged = !stored.isEmpty() && !stored.endsWith("}}");
        const int result = asAnotherUser([&] {
            SettingsStore store(path);
            // A damaged file that cannot be moved aside is said so, and no copy is claimed.
            if (damaged != store.readFailure().contains(QStringLiteral("повреждён")))
                return 1;
            if (!store.damagedCopy().isEmpty())
                return 2;
            const Refused r = changeOf(store);
            // The damaged file was said at start to be left alone, the changes to hold for the
            // run: so they do.
            if (damaged)
                return !r.thrown && store.get(QStringLiteral("Calc"), QStringLiteral("bNDS")) ==
                                        QLatin1String("1")
                           ? 0
                           : 3;
            if (!r.thrown || !r.message.startsWith(QStringLiteral("Папка настроек недоступна "
                                                                  "для записи: ") +
                                                   folder.dir.path() + QStringLiteral(".\r")))
                return 4;
            return 0;
        });
        EXPECT_EQ(result, 0);
        QFile f(path);
        if (!stored.isNull()) {
            ASSERT_TRUE(f.open(QIODevice::ReadOnly));
            EXPECT_EQ(f.readAll(), stored);
        }
        EXPECT_EQ(QDir(folder.dir.path()).entryList(QDir::Files | QDir::Hidden).size(),
                  stored.isNull() ? 0 : 1);
    }
}

namespace {

// Runs the work in a child process with a small file system of its own mounted on the folder,
// seen by that process only and gone with it; 77 when it cannot be mounted (not the superuser).
int onSmallDisk(const QString& folder, const std::function<int()>& work) {
    const pid_t child = ::fork();
    if (child < 0)
        return -1;
    if (child == 0) {
        if (::unshare(CLONE_NEWNS) != 0 ||
            ::mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0 ||
            ::mount("tmpfs", QFile::encodeName(folder).constData(), "tmpfs", 0, "size=64k") != 0)
            ::_exit(77);
        ::_exit(work());
    }
    int status = 0;
    ::waitpid(child, &status, 0);
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

void fill(const QString& folder) {
    QFile full(folder + QStringLiteral("/full"));
    full.open(QIODevice::WriteOnly | QIODevice::Unbuffered);
    const QByteArray block(4096, 'x');
    while (full.write(block) == block.size()) {
    }
    full.close();
}

} // namespace

// A full disk is no folder without write permission: the user is told that there is no room,
// and the file stays as it was.
TEST(SettingsStore, AFullDiskIsSaidSo) {
    QTemporaryDir dir;
    const int result = onSmallDisk(dir.path(), [&] {
        const QString path = dir.filePath(QStringLiteral("settings.json"));
        const QByteArray stored = "{\"Calc\": {\"dNDS\": \"12,5\"}}";
        QFile f(path);
        f.open(QIODevice::WriteOnly);
        f.write(stored);
        f.close();
        fill(dir.path());
        SettingsStore store(path);
        const Refused r = changeOf(store);
        const QString expected = QStringLiteral("На диске нет места для файла настроек: ") + path +
                                 QStringLiteral(".\rИзменение настроек не сохранено.");
        if (!r.thrown || r.message != expected) {
            fprintf(stderr, "%s\n", qPrintable(r.message));
            return 1;
        }
        if (!f.open(QIODevice::ReadOnly) || f.readAll() != stored)
            return 2;
        return QDir(dir.path()).entryList(QDir::Files | QDir::Hidden) ==
                       QStringList({QStringLiteral("full"), QStringLiteral("settings.json")})
                   ? 0
                   : 3;
    });
    if (result == 77)
        GTEST_SKIP() << "a file system cannot be mounted here";
    EXPECT_EQ(result, 0);
}
