#include "documents/excel.h"
#include "platform/error.h"
#include "support/qt_print.h"

#include <QElapsedTimer>
#include <QTemporaryDir>
#include <QTimer>
#include <QWidget>
#include <gtest/gtest.h>

using namespace darvela;

namespace {

struct PaintCounter : QWidget {
    int paints = 0;
    void paintEvent(QPaintEvent*) override { ++paints; }
};

} // namespace

// An office that starts and never answers holds the program no longer than the message says,
// both attempts of the start together, and the window repaints meanwhile.
TEST(OfficeStart, AnOfficeThatNeverAnswersIsGivenUpWhenTheMessageSays) {
    QTemporaryDir profile;
    spreadsheet::Office::Options o;
    o.profileFolder = profile.path();
    o.program = QStringLiteral(DARVELA_SOURCE_DIR "/tests/support/silent_office.py");
    o.headless = true;
    o.startTimeoutMs = 3000;
    spreadsheet::Office office(o);
    Excel excel(office);

    PaintCounter window;
    window.resize(200, 100);
    window.show();
    QTimer repaint;
    QObject::connect(&repaint, &QTimer::timeout, &window, [&] { window.update(); });
    repaint.start(100);
    const int paintsBefore = window.paints;

    QElapsedTimer clock;
    clock.start();
    try {
        excel.Excel_Start();
        FAIL() << "an office that never answers is no office";
    } catch (const Error& e) {
        EXPECT_EQ(e.number(), spreadsheet::errc::CannotStart);
        EXPECT_TRUE(e.description().contains(QStringLiteral("Офис не ответил за 3 с.")))
            << e.description().toStdString();
    }
    const qint64 waited = clock.elapsed();
    EXPECT_GE(waited, 2900);
    EXPECT_LT(waited, 5000); // one wait of 3 s, not two
    // About one repaint every tenth of a second.
    EXPECT_GE(window.paints - paintsBefore, 10);
}
