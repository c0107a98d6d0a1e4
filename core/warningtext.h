#pragma once

// Text from a file or a name as a warning line on standard error can quote
// it. Such text can hold anything: an escape sequence would reach the user's
// terminal and act there, a line end would forge a line of its own, and a
// name of megabytes would bury everything else.

#include <QByteArray>
#include <QString>
#include <QStringView>

namespace WarningText {

// How many characters of a text a warning quotes by default, and how many a
// whole warning line keeps when it is made printable as a whole.
constexpr qsizetype Shown = 160;
constexpr qsizetype LineShown = 400;

// The text with every control, format and separator character (C0, DEL, C1,
// direction marks, line separators, lone surrogates) as \xNN or \u{NNNN}.
// A text of more than `shown` characters keeps its start and its end with
// "..." between them, so a warning still ends in its own words.
QString printable(QStringView text, qsizetype shown = Shown);
// Bytes of unknown encoding: printable ASCII as it is, every other byte as
// \xNN; cut as above.
QString printable(const QByteArray &bytes, qsizetype shown = Shown);

} // namespace WarningText
