#pragma once

#include <QString>

namespace darvela {

struct Context;
class Excel;

// Open_Shablon: the template file itself in the office, on screen, for the user to change and
// save; the next export uses the change.
void Open_Shablon(Context& context, Excel& excel, const QString& fileName);

} // namespace darvela
