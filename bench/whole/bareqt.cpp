// The bare baseline: what a plain Qt MDI program of the same shape costs,
// built like the real one. A main window with a workspace, a menu bar, a
// tool bar and a status bar of four labels, two of them rewritten every
// second. With KV_BENCH_WINDOWS=N it then adds N fixed-size sub-windows with
// a reminder window's controls, each activated as it is added; with
// KV_BENCH_COMMANDS=1 it then times the window commands.

#include "commandrun.h"
#include "scalerun.h"

#include <QApplication>
#include <QDateTime>
#include <QLabel>
#include <QLineEdit>
#include <QMainWindow>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenuBar>
#include <QPushButton>
#include <QShortcut>
#include <QStatusBar>
#include <QTimer>
#include <QToolBar>

namespace {

// The controls of a reminder window, where its layout puts them.
QWidget *reminderLikeWindow()
{
    auto *child = new QWidget;
    child->setFixedSize(186, 165);
    child->setWindowTitle(QStringLiteral("ReminderSet"));
    (new QLabel(QStringLiteral("Reminder Time(12 Hour Clock):-"), child))
        ->setGeometry(12, 6, 158, 32);
    (new QLineEdit(QStringLiteral("  :  :    "), child))->setGeometry(47, 42, 85, 24);
    (new QLabel(QStringLiteral("Reminder Message:-"), child))->setGeometry(22, 70, 135, 16);
    (new QLineEdit(child))->setGeometry(30, 86, 121, 24);
    (new QPushButton(QStringLiteral("&Ok"), child))->setGeometry(6, 114, 75, 25);
    (new QPushButton(QStringLiteral("&Cancel!"), child))->setGeometry(108, 114, 75, 25);
    (new QPushButton(QStringLiteral("SAVE"), child))->setGeometry(56, 144, 75, 17);
    return child;
}

// A frame as the real program's: the same buttons, and the outer size its
// reminder windows ask for unless the title bar and borders need more.
void addWindow(QMdiArea *workspace)
{
    QMdiSubWindow *sub = workspace->addSubWindow(
        reminderLikeWindow(), Qt::SubWindow | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                                  Qt::WindowSystemMenuHint | Qt::WindowMinimizeButtonHint |
                                  Qt::WindowCloseButtonHint);
    const QMargins margins = sub->contentsMargins();
    sub->setFixedSize(QSize(194, 185).expandedTo(
        QSize(186 + margins.left() + margins.right(), 165 + margins.top() + margins.bottom())));
    sub->show();
    workspace->setActiveSubWindow(sub);
}

// The icons in creation order in rows from the bottom-left corner, as the
// workspace lines them up itself.
void arrangeIcons(QMdiArea *workspace)
{
    const QSize area = workspace->viewport()->size();
    int x = 0;
    int bottom = area.height();
    for (QMdiSubWindow *sub : workspace->subWindowList(QMdiArea::CreationOrder)) {
        if (!sub->isMinimized() || !sub->isVisible())
            continue;
        const QSize icon = sub->size();
        if (x > 0 && x + icon.width() > area.width()) {
            x = 0;
            bottom -= icon.height();
        }
        sub->setGeometry(QRect(QPoint(x, bottom - icon.height()), icon));
        x += icon.width();
    }
}

} // namespace

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    QMainWindow window;
    window.setWindowTitle(QStringLiteral("Bare"));
    auto *workspace = new QMdiArea(&window);
    window.setCentralWidget(workspace);

    // Menu and item names as the real program's, so the command run finds them.
    const char *menus[][9] = {
        {"&File", "File1", "&New", "FileNewItem", "&Open", "", "&Close", "FileCloseItem", "E&xit"},
        {"&Options", "Options1", "&Show ME!", "", "&Main Options", "", nullptr},
        {"&Window", "Window1", "&Cascade", "WindowCascadeItem", "&Tile", "WindowTileItem",
         "&Arrange Icons", "WindowArrangeItem", "&Minimize All"},
        {"&Help", "Help1", "&About", "", "&Help...", "", "&Play", "", nullptr}};
    for (const auto &menu : menus) {
        QMenu *m = window.menuBar()->addMenu(QString::fromLatin1(menu[0]));
        m->setObjectName(QString::fromLatin1(menu[1]));
        for (int i = 2; i + 1 < 9 && menu[i]; i += 2)
            m->addAction(QString::fromLatin1(menu[i]))
                ->setObjectName(QString::fromLatin1(menu[i + 1]));
    }
    QAction *minimizeAll = window.findChild<QMenu *>(QStringLiteral("Window1"))
                               ->addAction(QStringLiteral("&Minimize All"));
    minimizeAll->setObjectName(QStringLiteral("WindowMinimizeItem"));
    QObject::connect(window.findChild<QAction *>(QStringLiteral("FileNewItem")),
                     &QAction::triggered, workspace, [workspace] { addWindow(workspace); });
    QObject::connect(window.findChild<QAction *>(QStringLiteral("FileCloseItem")),
                     &QAction::triggered, workspace,
                     [workspace] { workspace->closeActiveSubWindow(); });
    QObject::connect(window.findChild<QAction *>(QStringLiteral("WindowCascadeItem")),
                     &QAction::triggered, workspace,
                     [workspace] { workspace->cascadeSubWindows(); });
    QObject::connect(window.findChild<QAction *>(QStringLiteral("WindowTileItem")),
                     &QAction::triggered, workspace, [workspace] { workspace->tileSubWindows(); });
    QObject::connect(window.findChild<QAction *>(QStringLiteral("WindowArrangeItem")),
                     &QAction::triggered, workspace, [workspace] { arrangeIcons(workspace); });
    QObject::connect(minimizeAll, &QAction::triggered, workspace, [workspace] {
        for (QMdiSubWindow *sub : workspace->subWindowList(QMdiArea::ActivationHistoryOrder))
            sub->showMinimized();
    });
    auto *nextKey = new QShortcut(QKeySequence(Qt::CTRL | Qt::Key_F6), &window);
    QObject::connect(nextKey, &QShortcut::activated, workspace,
                     [workspace] { workspace->activateNextSubWindow(); });
    QToolBar *tools = window.addToolBar(QStringLiteral("Tools"));
    for (const char *name : {"Open", "Save", "New", "Exit"})
        tools->addAction(QString::fromLatin1(name));

    QLabel *panels[4];
    for (QLabel *&panel : panels) {
        panel = new QLabel(&window);
        panel->setFrameStyle(QFrame::Panel | QFrame::Sunken);
        window.statusBar()->addWidget(panel);
    }
    QTimer clock;
    clock.setInterval(1000);
    QObject::connect(&clock, &QTimer::timeout, &window, [&panels] {
        const QDateTime now = QDateTime::currentDateTime();
        panels[0]->setText(now.time().toString(QStringLiteral("HH:mm:ss")));
        panels[2]->setText(now.date().toString(QStringLiteral("d/M/yyyy")));
    });
    clock.start();
    panels[1]->setText(QStringLiteral("0"));

    window.resize(640, 480);
    window.show();

    if (const int count = ScaleRun::requestedWindows(); count > 0) {
        QTimer::singleShot(300, &window, [&window, workspace, count] {
            ScaleRun::run(count, [workspace] { addWindow(workspace); });
            if (CommandRun::requested())
                CommandRun::run(&window);
        });
    }
    return app.exec();
}
