#pragma once

#include <QString>

// The name of the style the application draws with, under any proxy of it:
// the base for the program's own small adjustments of that style.
QString applicationStyleName();
