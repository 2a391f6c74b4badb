#include "support/test_office.h"

#include <QApplication>
#include <gtest/gtest.h>

// Every test program runs inside a QApplication, as the program does; widgets are drawn
// off screen unless a test run asks for a real display.
int main(int argc, char** argv) {
    if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    const int result = RUN_ALL_TESTS();
    darvela::testing::stopTestOffice();
    return result;
}
