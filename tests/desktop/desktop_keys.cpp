/*
 * Sends keys to the program by running xdotool as a separate process, so they arrive through the X
 * server. Each call waits for xdotool to end, then runs events a little longer, so the caller can
 * check the result next. The fixture builds a fresh program for each test.
 */
#include "desktop/desktop_keys.h"

#include <QApplication>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QProcess>
#include <QTest>

namespace darvela::testing {

namespace {

void xdotool(const QStringList& arguments) {
    QProcess p;
    p.start(QStringLiteral("xdotool"), arguments);
    // The program must go on taking its events while the keys come.
    ASSERT_TRUE(QTest::qWaitFor([&] { return p.state() == QProcess::NotRunning; }, 30000));
    ASSERT_EQ(p.exitCode(), 0) << p.readAllStandardError().toStdString();
}

} // namespace

// The static is shared through the returned reference: main fills it before the tests run, SetUp
// reads it.
QString& desktopMissing() {
    static QString reason;
    return reason;
}

void settle(int ms) {
    QTest::qWait(ms);
}

void pressKeys(const QStringList& keys) {
    // Lets a table row that needs no keys pass an empty list.
    if (keys.isEmpty())
        return;
    xdotool(QStringList{QStringLiteral("key"), QStringLiteral("--delay"), QStringLiteral("80")} +
            keys);
    settle();
}

void typeKeys(const QString& text) {
    xdotool({QStringLiteral("type"), QStringLiteral("--delay"), QStringLiteral("60"), text});
    settle();
}

void DesktopTest::SetUp() {
    // On a skip kitchen_ stays null, so program() must not be used then.
    if (!desktopMissing().isEmpty())
        GTEST_SKIP() << desktopMissing().toStdString();
    kitchen_ = std::make_unique<ProgramKitchen>();
    MainWindow& main = kitchen_->main;
    main.showMaximized();
    main.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&main));
    ASSERT_TRUE(QTest::qWaitFor([&] { return main.windowState() & Qt::WindowMaximized; }));
    settle();
}

QWidget* DesktopTest::activeChild() const {
    const QMdiSubWindow* sub = kitchen_->main.mdiArea()->activeSubWindow();
    // A hidden subwindow counts as none.
    return sub && sub->isVisible() ? sub->widget() : nullptr;
}

QWidget* DesktopTest::open(const QString& key, const char* objectName) {
    pressKeys({key});
    QWidget* w = nullptr;
    const bool opened = QTest::qWaitFor([&] {
        w = activeChild();
        return w && w->objectName() == QString::fromLatin1(objectName);
    });
    // On a timeout w may hold another window, so it is not returned.
    return opened ? w : nullptr;
}

} // namespace darvela::testing
