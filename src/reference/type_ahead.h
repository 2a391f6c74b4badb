#pragma once

#include <QString>
#include <QStringList>

// The type-ahead search of a list: the typed characters gather into a search text, and the
// first item that contains it, without regard to case, is chosen. The product list and the pick
// list both search this way.
namespace darvela::reference {

// Character codes the search handles besides text.
inline constexpr int KeyBackspace = 8;
inline constexpr int KeyEnter = 13;
inline constexpr int KeyEsc = 27;
inline constexpr int KeyCtrlBackspace = 127;

// Edits the search text by a typed character: Esc empties it, Backspace drops the last
// character, Ctrl+Backspace empties it, any other character is appended, the first one as a
// capital. False when the key is left to the list (Backspace on an empty search).
bool editSearch(QString& search, int code, QChar typed);

// The first item from `from` towards the end (step 1) or the start (step -1) that contains the
// search text, both lower-cased (Ё stays apart from е); an empty item never matches. -1 when
// none does. The items come lower-cased, as a long list keeps them, so that a key costs no more
// than one pass over texts in memory.
int findLowered(const QStringList& lowered, const QString& search, int from, int step = 1);

} // namespace darvela::reference
