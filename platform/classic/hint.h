#pragma once

// Hints are "short|long": the short part is the tooltip, the long part the
// application's current hint (status bar). A hint without "|" is both.

#include <QString>

class QAction;
class QObject;
class QWidget;

namespace Hint {

QString shortPart(const QString &hint);
QString longPart(const QString &hint);

// Gives a menu item its hint; the status tip shows the long part.
void set(QAction *action, const QString &hint);

// The hint a control or menu item was given, empty if none.
QString of(const QObject *object);

// The long part of the hint of the control or its nearest ancestor that has
// one, up to its window; empty if none.
QString longPartUnder(const QWidget *widget);

// Applies the hints that a layout gives its controls (the dynamic property
// "kelvaneHint"): tooltips for controls whose own or inherited "showHint" is
// on, status tips for actions, and accessible names for controls that have no
// visible label of their own (buttons with only a glyph).
void applyLayoutHints(QWidget *root);

} // namespace Hint
