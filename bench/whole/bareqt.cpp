// The bare baseline: what a plain Qt MDI program of the same shape costs,
// built like the real one. A main window with a workspace, a menu bar, a
// tool bar and a status bar of four labels, two of them rewritten every
// second. With KV_BENCH_WINDOWS=N it then adds N plain sub-windows, each
// activated as it is added.

#include "scalerun.h"

#include <QApplication>
#include <QDateTime>
#include <QLabel>
#include <QMainWindow>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenuBar>
#include <QStatusBar>
#include <QTimer>
#include <QToolBar>

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    QMainWindow window;
    window.setWindowTitle(QStringLiteral("Bare"));
    auto *workspace = new QMdiArea(&window);
    window.setCentralWidget(workspace);

    const char *menus[][5] = {{"&File", "&New", "&Open", "&Close", "E&xit"},
                              {"&Options", "&Show ME!", "&Main Options", nullptr, nullptr},
                              {"&Window", "&Cascade", "&Tile", "&Arrange Icons", "&Minimize All"},
                              {"&Help", "&About", "&Help...", "&Play", nullptr}};
    for (const auto &menu : menus) {
        QMenu *m = window.menuBar()->addMenu(QString::fromLatin1(menu[0]));
        for (int i = 1; i < 5 && menu[i]; ++i)
            m->addAction(QString::fromLatin1(menu[i]));
    }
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
        QTimer::singleShot(300, &window, [workspace, count] {
            ScaleRun::run(count, [workspace] {
                auto *child = new QWidget;
                child->setFixedSize(186, 165);
                QMdiSubWindow *sub = workspace->addSubWindow(child);
                sub->show();
                workspace->setActiveSubWindow(sub);
            });
        });
    }
    return app.exec();
}
