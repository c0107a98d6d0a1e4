#pragma once

// What every window of the program does alike, a form (the main window, a
// reminder window, the notice) and a dialog (the About box, the Options
// dialog, the splash screen):
// - the layout's classic font is mapped before a single control is made;
// - pictures are decoded and texts fitted to the style when it shows;
// - its place at the first showing: where the window system puts it, in the
//   middle of its monitor, or at the layout's place on it;
// - it tells the focused-form record when it starts to go away.
// Form and Dialog each hold one and hand it their events.

#include <QObject>
#include <QPoint>
#include <QPointer>

#include <functional>

class QEvent;
class QScreen;
class QWidget;

// Default: where the window system puts a new window; ScreenCenter: in the
// middle of its monitor; Designed: at the layout's place on its monitor.
enum class FormPosition
{
    Default,
    ScreenCenter,
    Designed
};

class FormTraits final : public QObject
{
public:
    explicit FormTraits(QWidget *window);

    // Placement at the first showing.
    void setPosition(FormPosition position) { m_position = position; }
    // The layout's place, taken from the top left of the window's monitor.
    void setDesignedPosition(const QPoint &at);
    // The monitor the window opens on at its first showing; the main
    // window's unless told otherwise.
    void setPlacementScreen(std::function<QScreen *()> screen) { m_screen = std::move(screen); }

    // The window is about to be made visible: placed, at its first showing.
    void aboutToShow();
    // The window's own events (font changes, polish, hiding), before its
    // base class sees them.
    void windowEvent(QEvent *event);
    // The window's show event.
    void windowShown();

    // A dialog frame: a caption with a close box, no minimize or maximize
    // box, not resizable (the client size is fixed to the window's size
    // now). A window on top stays on top.
    static void setDialogBorder(QWidget *window);

    // The start of the window's destruction, while it is still whole.
    void beginDestruction();
    bool isDestroying() const { return m_destroying; }
    // Told at the start of every window's destruction (the screen forgets it).
    static void setOnDestroying(std::function<void(QWidget *)> handler);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    // Places the window's frame, as far as it is known, in its monitor's middle.
    void centreOnScreen();
    void stopCentringWhenFramed();

    QWidget *m_window;
    FormPosition m_position = FormPosition::Default;
    QPoint m_designedAt;
    std::function<QScreen *()> m_screen;
    QPointer<QScreen> m_placedOn;
    bool m_shownBefore = false;
    bool m_picturesLoaded = false;
    bool m_centreWhenFramed = false;
    QPoint m_centredClientAt;
    bool m_destroying = false;
};
