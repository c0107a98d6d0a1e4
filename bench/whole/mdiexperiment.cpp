// Experiment behind the choice of workspace: how the cost of adding N
// sub-windows to a QMdiArea grows with the way they are added. Prints
// "<variant> <N> <ms> <ms for the last tenth>" for one variant and one N.
//
//   activate   addSubWindow, show, setActiveSubWindow (what the program does)
//   placed     the same, but each placed by us (a cascade step) before it shows
//   quiet      placed by us and not activated; the last one activated once
//   unplaced   neither placed nor activated: the area's own placement only
//   covered    placed and activated like "placed", and each window that the
//              new one covers exactly is hidden: the cost of a workspace that
//              keeps covered windows out of the widget tree it paints
//   plain      no QMdiArea: a plain frame per window, placed, shown and raised
//              in a plain widget, the covered ones hidden: the floor for a
//              workspace of our own
//   plainall   the same with every frame left shown
// A "-batch" suffix lets the event loop run only after the last window, so
// the workspace is laid out and painted once instead of after every window.
//
// Usage: bench_mdiexperiment VARIANT N   (any Qt platform; offscreen is quietest)

#include <QApplication>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFrame>
#include <QMainWindow>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QTimer>

#include <cstdio>
#include <cstring>

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    if (argc < 3)
        return 64;
    const QByteArray variant = argv[1];
    const bool pump = !variant.endsWith("-batch");
    const int count = std::atoi(argv[2]);
    const bool hideCovered = variant.startsWith("covered");
    const bool place = variant.startsWith("placed") || variant.startsWith("quiet") || hideCovered;
    const bool activate = variant.startsWith("activate") || variant.startsWith("placed") || hideCovered;

    QMainWindow window;
    auto *workspace = new QMdiArea(&window);
    window.setCentralWidget(workspace);
    window.resize(800, 600);
    window.show();

    if (variant.startsWith("plain")) {
        auto *plainArea = new QWidget(&window);
        window.setCentralWidget(plainArea);
        QTimer::singleShot(200, &window, [&, plainArea] {
            QElapsedTimer elapsed;
            elapsed.start();
            qint64 lastTenth = 0;
            QList<QWidget *> added;
            for (int i = 0; i < count; ++i) {
                if (i == count - count / 10)
                    lastTenth = elapsed.nsecsElapsed();
                auto *frame = new QFrame(plainArea);
                frame->setFrameStyle(QFrame::Panel | QFrame::Raised);
                frame->setAutoFillBackground(true);
                auto *child = new QWidget(frame);
                child->setGeometry(4, 24, 186, 165);
                frame->setGeometry((i % 12) * 24, (i % 12) * 24, 194, 193);
                frame->show();
                frame->raise();
                added.append(frame);
                if (i >= 12 && !variant.startsWith("plainall"))
                    added[i - 12]->hide();
                if (pump)
                    QCoreApplication::processEvents();
            }
            QCoreApplication::processEvents();
            const qint64 total = elapsed.nsecsElapsed();
            std::printf("%s %d %.1f %.1f\n", variant.constData(), count, total / 1e6,
                        (total - lastTenth) / 1e6);
            QCoreApplication::quit();
        });
        return app.exec();
    }

    QTimer::singleShot(200, &window, [&] {
        QElapsedTimer elapsed;
        elapsed.start();
        qint64 lastTenth = 0;
        QMdiSubWindow *last = nullptr;
        QList<QMdiSubWindow *> added;
        for (int i = 0; i < count; ++i) {
            if (i == count - count / 10)
                lastTenth = elapsed.nsecsElapsed();
            auto *child = new QWidget;
            child->setFixedSize(186, 165);
            last = workspace->addSubWindow(child);
            if (place) {
                // A cascade step, wrapping before the bottom right corner.
                const int step = i % 12;
                last->move(step * 24, step * 24);
            }
            last->show();
            added.append(last);
            if (hideCovered && i >= 12)
                added[i - 12]->hide();
            if (activate)
                workspace->setActiveSubWindow(last);
            if (pump)
                QCoreApplication::processEvents();
        }
        if (!activate)
            workspace->setActiveSubWindow(last);
        QCoreApplication::processEvents();
        const qint64 total = elapsed.nsecsElapsed();
        std::printf("%s %d %.1f %.1f\n", variant.constData(), count, total / 1e6,
                    (total - lastTenth) / 1e6);
        QCoreApplication::quit();
    });
    return app.exec();
}
