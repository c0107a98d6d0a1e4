// Loaded into the real program with LD_PRELOAD by bench/run, never linked
// into it: the program itself has no bench switch. With KV_BENCH_WINDOWS=N it
// waits for the main window, then makes N reminder windows through the
// File > New command, one after the other; with KV_BENCH_ARM=1 it then
// fills each one's time field by key events (twelve hours from now, so
// nothing falls due during the run) and presses its "Ok" button, and prints
// "armed N" once all are armed; with KV_BENCH_COMMANDS=1 it then times the
// window commands.

#include "commandrun.h"
#include "scalerun.h"

#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMainWindow>
#include <QTime>
#include <QTimer>

namespace {

QMainWindow *shownMainWindow()
{
    for (QWidget *widget : QApplication::topLevelWidgets()) {
        auto *window = qobject_cast<QMainWindow *>(widget);
        if (window && window->isVisible() &&
            window->findChild<QWidget *>(QStringLiteral("mdiArea")))
            return window;
    }
    return nullptr;
}

void typeText(QWidget *field, const QString &text)
{
    for (const QChar c : text) {
        const int key =
            c.isDigit() ? Qt::Key_0 + c.digitValue() : Qt::Key_A + (c.toUpper().unicode() - 'A');
        QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier, QString(c));
        QCoreApplication::sendEvent(field, &press);
        QKeyEvent release(QEvent::KeyRelease, key, Qt::NoModifier, QString(c));
        QCoreApplication::sendEvent(field, &release);
    }
}

void armAll(QWidget *workspace)
{
    const QString time =
        QTime::currentTime().addSecs(12 * 3600).toString(QStringLiteral("hhmmssAP"));
    int armed = 0;
    // Each reminder window's form, whatever frame holds it.
    for (QWidget *form : workspace->findChildren<QWidget *>(QStringLiteral("MDIChild"))) {
        auto *field = form->findChild<QLineEdit *>(QStringLiteral("MaskEdit1"));
        auto *ok = form->findChild<QAbstractButton *>(QStringLiteral("BitBtn1"));
        if (!field || !ok)
            continue;
        typeText(field, time);
        ok->click();
        armed += ok->isEnabled() ? 0 : 1;
    }
    QCoreApplication::processEvents();
    std::printf("armed %d %s\n", armed, qPrintable(time));
    std::fflush(stdout);
}

// Not inlined: a profiler can collect from its entry to its return only
// (valgrind --tool=callgrind --toggle-collect='*scaleRun*').
[[gnu::noinline]] void scaleRun(QMainWindow *window, int count)
{
    auto *newItem = window->findChild<QAction *>(QStringLiteral("FileNewItem"));
    if (!newItem) {
        std::printf("error no File > New command\n");
        std::fflush(stdout);
        return;
    }
    ScaleRun::run(count, [newItem] { newItem->trigger(); });
    if (qEnvironmentVariableIntValue("KV_BENCH_ARM") == 1)
        armAll(window->findChild<QWidget *>(QStringLiteral("mdiArea")));
    if (CommandRun::requested())
        CommandRun::run(window);
}

void installHook()
{
    const int count = ScaleRun::requestedWindows();
    if (count <= 0)
        return;
    // Look for the main window once the loop runs; stop looking once found.
    auto *poll = new QTimer(QCoreApplication::instance());
    poll->setInterval(50);
    QObject::connect(poll, &QTimer::timeout, poll, [poll, count] {
        QMainWindow *window = shownMainWindow();
        if (!window)
            return;
        poll->stop();
        poll->deleteLater();
        QTimer::singleShot(300, window, [window, count] { scaleRun(window, count); });
    });
    poll->start();
}

} // namespace

Q_COREAPP_STARTUP_FUNCTION(installHook)
