#pragma once

// The layouts keep the classic sizes, which leave the classic frames just
// enough room for their texts. Other styles draw wider frames and fonts may
// be larger; so that every text stays whole, at each showing of a window:
// one-line labels and check boxes grow to the right to their caption, as a
// self-sizing label does, and a field that names the widest texts it will
// show (WidestTextProperty: one a line) lets the widest of them use the
// padding of the style's frame where the frame would leave it too little
// room.

class QWidget;

namespace TextFit {

inline constexpr char WidestTextProperty[] = "widestText";

void fitWindow(QWidget *window);

} // namespace TextFit
