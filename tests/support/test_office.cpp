/*
 * Creates one office on the first testOffice call and hands out the same one until stopTestOffice
 * ends it; references obtained earlier are invalid from then on.
 */
#include "support/test_office.h"

#include <QTemporaryDir>
#include <memory>

namespace darvela::testing {

namespace {

struct SharedOffice {
    // Declared before the office, so it is destroyed after it.
    QTemporaryDir profile;
    std::unique_ptr<spreadsheet::Office> office;

    SharedOffice() {
        spreadsheet::Office::Options o;
        o.profileFolder = profile.path() + QStringLiteral("/профиль");
        o.headless = true;
        office = std::make_unique<spreadsheet::Office>(o);
    }
};

std::unique_ptr<SharedOffice>& shared() {
    static std::unique_ptr<SharedOffice> s;
    return s;
}

} // namespace

spreadsheet::Office& testOffice() {
    if (!shared())
        shared() = std::make_unique<SharedOffice>();
    return *shared()->office;
}

void stopTestOffice() {
    if (shared()) {
        shared()->office->stop();
        shared().reset();
    }
}

} // namespace darvela::testing
