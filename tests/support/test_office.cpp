#include "support/test_office.h"

#include <QTemporaryDir>
#include <memory>

namespace darvela::testing {

namespace {

struct SharedOffice {
    QTemporaryDir profile;
    std::unique_ptr<spreadsheet::Office> office;

    SharedOffice() {
        spreadsheet::Office::Options o;
        o.profileFolder = profile.path() + QStringLiteral("/профиль");
        o.headless = true;
        office = std::make_unique<spreadsheet::Office>(o);
    }
    ~SharedOffice() {
        office->stop();
        office.reset();
    }
};

} // namespace

spreadsheet::Office& testOffice() {
    static SharedOffice shared;
    return *shared.office;
}

} // namespace darvela::testing
