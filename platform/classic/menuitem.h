#pragma once

// A menu item's own enabled state. Qt treats an invisible action as disabled,
// but the program keeps an item's state whether it is shown or not (hidden
// items still follow the number of reminder windows).

class QAction;

namespace MenuItem {

void setEnabled(QAction *item, bool enabled);
bool enabled(const QAction *item);

} // namespace MenuItem
