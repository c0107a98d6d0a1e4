#pragma once

// The program's command-line arguments, the program's name not counted. The
// system has already split them (on Linux the shell does; quotes are gone).

#include <QStringList>

#include <optional>

namespace CommandLine {

QStringList arguments();

// Tests start the program "with" arguments of their own; nothing goes back to
// the real ones.
void setArguments(std::optional<QStringList> arguments);

} // namespace CommandLine
