#pragma once

// The program's command-line arguments, the program's name not counted. The
// system has already split them (on Linux the shell does; quotes are gone).
//
// Every argument the user gives is the program's: Qt is handed only the
// program's name, so an argument such as "-reverse" or "-style=windows" is a
// file name like any other (Qt's style and platform still follow its
// environment variables). A first argument "--" ends the options the program
// does not have and is dropped. Arguments keep the bytes given, see filename.h.

#include <QStringList>

namespace CommandLine {

// Keeps the user's arguments from main's argument vector and returns how many
// of its entries Qt may see: the program's name only.
int take(int argc, char **argv);

QStringList arguments();

} // namespace CommandLine
