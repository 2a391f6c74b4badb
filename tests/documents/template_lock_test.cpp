// Template editing after a crash: the office's lock file left beside a template by an office
// that died is removed, and the user told; one that an office still holds, or that another
// machine wrote, is named and left alone.
#include "documents/templates.h"
#include "kitchen.h"
#include "support/qt_print.h"

#include <QDateTime>
#include <QDir>
#include <QElapsedTimer>
#include <QSysInfo>
#include <QThread>
#include <csignal>
#include <gtest/gtest.h>
#include <memory>
#include <pwd.h>
#include <unistd.h>

using namespace darvela;
using namespace darvela::testing;

namespace {

// An office of its own, which the test may kill as a power cut would.
struct SecondOffice {
    QTemporaryDir profile;
    std::unique_ptr<spreadsheet::Office> office;
    std::unique_ptr<Excel> excel;

    SecondOffice() { start(); }
    // As the program does at its next run, with the same profile.
    void start() {
        excel.reset();
        office.reset();
        spreadsheet::Office::Options o;
        o.profileFolder = profile.path() + u("/второй");
        o.headless = true;
        office = std::make_unique<spreadsheet::Office>(o);
        excel = std::make_unique<Excel>(*office);
    }
    void kill() {
        const auto pid = static_cast<pid_t>(office->processId());
        ASSERT_GT(pid, 0);
        ::kill(pid, SIGKILL);
        QElapsedTimer waited;
        waited.start();
        while (::kill(pid, 0) == 0 && waited.elapsed() < 10000)
            QThread::msleep(20);
    }
};

QString lockOf(const Kitchen& k) {
    return QFileInfo(k.templatePath()).dir().filePath(u(".~lock.calc.xlt#"));
}

QByteArray contentOf(const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

} // namespace

TEST(TemplateLock, ALockLeftByAKilledOfficeIsRemovedAndOneStillHeldIsNamed) {
    Kitchen k;
    SecondOffice second;
    Open_Shablon(k.context, *second.excel, u("calc.xlt"));
    k.prompts.verifyDone();
    const QString lock = lockOf(k);
    ASSERT_TRUE(QFileInfo::exists(lock));
    const QByteArray held = contentOf(lock);
    const QDateTime heldSince = QFileInfo(lock).lastModified();

    // The second office is editing the template: the lock is named, and stays.
    k.prompts.expectMessage(u("Шаблон уже открыт для редактирования: ") +
                            QString::fromLocal8Bit(::getpwuid(::geteuid())->pw_name) +
                            u(", компьютер ") + QSysInfo::machineHostName());
    Open_Shablon(k.context, k.excel, u("calc.xlt"));
    k.prompts.verifyDone();
    EXPECT_TRUE(k.prompts.shown.value(0).endsWith(u("удалите файл блокировки:\r") +
                                                  QDir::toNativeSeparators(lock)))
        << k.prompts.shown.value(0).toStdString();
    EXPECT_EQ(contentOf(lock), held);
    EXPECT_TRUE(k.excel.openWorkbooks().isEmpty());

    // Killed with the template open, as by a power cut, it leaves its lock; at the next run the
    // template opens for editing, and the user is told that the lock was removed.
    second.kill();
    ASSERT_TRUE(QFileInfo::exists(lock));
    second.start();
    k.prompts.expectMessage(u("Оставленный им файл блокировки удалён:\r") +
                            QDir::toNativeSeparators(lock));
    Open_Shablon(k.context, *second.excel, u("calc.xlt"));
    k.prompts.verifyDone();
    auto edited = second.excel->activeWorkbook();
    ASSERT_TRUE(edited);
    EXPECT_TRUE(edited->isVisible());
    // The lock of the office that edits it now.
    EXPECT_GT(QFileInfo(lock).lastModified(), heldSince);
    edited->close();
    EXPECT_FALSE(QFileInfo::exists(lock));
}

// A lock written on another machine (a data folder on a share) may be held there still, and one
// that cannot be read tells nobody: each is named with what it tells, and left alone.
TEST(TemplateLock, ALockOfAnotherMachineOrUnreadableIsNamedAndLeftAlone) {
    const struct {
        QByteArray lock;
        QStringList told;
    } cases[] = {
        {"Повар,povar,kassa-2,04.01.2027 09:15,file:///home/povar/.config/libreoffice/4;",
         {u("Шаблон уже открыт для редактирования: Повар, компьютер kassa-2, с 04.01.2027 "
            "09:15."),
          u("удалите файл блокировки:")}},
        {",povar,kassa-2,04.01.2027 09:15,file:///home/povar/.config/libreoffice/4;",
         {u("Шаблон уже открыт для редактирования: povar, компьютер kassa-2")}},
        {"", {u("Рядом с шаблоном лежит файл блокировки, который не удаётся прочитать:")}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.lock.toStdString());
        Kitchen k;
        const QString lock = lockOf(k);
        {
            QFile f(lock);
            ASSERT_TRUE(f.open(QIODevice::WriteOnly));
            f.write(c.lock);
        }
        k.prompts.expectMessage(QDir::toNativeSeparators(lock));
        Open_Shablon(k.context, k.excel, u("calc.xlt"));
        k.prompts.verifyDone();
        EXPECT_TRUE(k.excel.openWorkbooks().isEmpty());
        EXPECT_EQ(contentOf(lock), c.lock);
        for (const QString& part : c.told)
            EXPECT_TRUE(k.prompts.shown.value(0).contains(part))
                << k.prompts.shown.value(0).toStdString();
    }
}

// A lock of this machine whose profile no running office uses is removed, whether the office
// wrote the machine's short name or its full one.
TEST(TemplateLock, ALockOfThisMachineThatNoOfficeHoldsIsRemoved) {
    const QString here = QSysInfo::machineHostName();
    for (const QString& host : {here, here.toUpper() + u(".local")}) {
        SCOPED_TRACE(host.toStdString());
        Kitchen k;
        const QString lock = lockOf(k);
        {
            QFile f(lock);
            ASSERT_TRUE(f.open(QIODevice::WriteOnly));
            f.write((u(",povar,") + host + u(",04.01.2027 09:15,file://") + k.dir.path() +
                     u("/нет-такого-профиля;"))
                        .toUtf8());
        }
        k.prompts.expectMessage(u("Шаблон был открыт для редактирования (с 04.01.2027 09:15) в "
                                  "LibreOffice, работа которого прервалась. Оставленный им файл "
                                  "блокировки удалён:\r") +
                                QDir::toNativeSeparators(lock));
        Open_Shablon(k.context, k.excel, u("calc.xlt"));
        k.prompts.verifyDone();
        auto edited = k.excel.activeWorkbook();
        ASSERT_TRUE(edited);
        edited->close();
        EXPECT_FALSE(QFileInfo::exists(lock));
    }
}
