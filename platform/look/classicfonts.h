#pragma once

// The layouts name the classic UI fonts ("MS Sans Serif", "System"). Where
// they are missing (always, on Linux) they map to metric-compatible fonts
// that are installed, rather than to whatever the font matcher picks.

#include <QFont>

class QWidget;

namespace ClassicFonts {

QFont map(const QFont &font);
// The classic interface's font, "MS Sans Serif" 8 pt, mapped.
QFont interfaceFont();
// Maps the fonts a window and its controls were given by their layout.
void apply(QWidget *window);

} // namespace ClassicFonts
