#pragma once

// The layouts give one-line labels the size of their text in the classic
// font. The font that stands in for it can be a little wider, so such a label
// grows to the right to keep its whole text, as a self-sizing label does.

class QWidget;

namespace LabelFit {

// Widens the one-line labels of a window to their text; run once the
// window's fonts are in place (at its showing).
void widenToText(QWidget *window);

} // namespace LabelFit
