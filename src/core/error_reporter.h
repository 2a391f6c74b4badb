#pragma once

#include <QString>

namespace darvela {

class Error;
class Prompts;

// Show_Err: the error box of the whole program: the text, the module, the procedure and
// "Код: " with the number, on four lines, critical icon, title "Тарвенд".
void Show_Err(Prompts& prompts, const QString& text, const QString& module,
              const QString& procedure, int code);
void Show_Err(Prompts& prompts, const Error& error, const QString& module,
              const QString& procedure);

// DBMsg: a box with the text, no icon, the program title.
void DBMsg(Prompts& prompts, const QString& text);

// Lines of a message are joined by a carriage return.
inline const QString CR = QStringLiteral("\r");

} // namespace darvela
