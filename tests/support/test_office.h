#pragma once

#include "platform/spreadsheet/office.h"

namespace darvela::testing {

// The office of the whole test program, headless, with a profile of its own that is removed
// afterwards. Starting an office takes seconds, so every test of the program shares it.
spreadsheet::Office& testOffice();
// Ends it, if it was started; the test main calls it after the last test, while the office's
// own libraries still stand.
void stopTestOffice();

} // namespace darvela::testing
