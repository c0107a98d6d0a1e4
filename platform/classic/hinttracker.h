#pragma once

#include <QObject>
#include <QString>

#include <functional>

class QAction;
class QMenu;
class QMenuBar;

// Makes the application's current hint follow the pointer (the control under
// it, disabled ones included, up its parent chain) and the highlighted menu
// items (titles and disabled items included; emptied when a menu closes).
class HintTracker : public QObject
{
    Q_OBJECT

public:
    // `setHint` takes the hint that is current now.
    explicit HintTracker(std::function<void(const QString &)> setHint);
    ~HintTracker() override;

    // Follows the highlighted items of a menu bar and of its menus.
    void trackMenuBar(QMenuBar *menuBar);

    // Looks at what lies under the pointer now.
    void updateFromPointer();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void trackMenu(QMenu *menu);
    void onActionHovered(QAction *action);
    void schedulePointerUpdate();

    std::function<void(const QString &)> m_setHint;
    bool m_menuOpen = false;
    bool m_updateScheduled = false;
};
