// Heap per reminder window against a bare sub-window of the same size, both
// made in a workspace in this run: what each reminder window allocates beyond
// the frame and an empty client area. Memory is read from the allocator, so
// the figure holds whatever else shares the process's pages.

#include "mainform.h"
#include "mainstate.h"
#include "manualclock.h"

#include <malloc.h>

#include <QApplication>
#include <QDateTime>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QTemporaryDir>
#include <QTime>

#include <benchmark/benchmark.h>

#include <functional>
#include <memory>

namespace {

constexpr int Windows = 200;

void settle()
{
    for (int round = 0; round < 3; ++round) {
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QCoreApplication::processEvents();
    }
}

// Bytes in use on the heap after `makeWindow` ran `Windows` times, per window.
double heapPerWindow(const std::function<void()> &makeWindow)
{
    settle();
    malloc_trim(0);
    const std::size_t before = mallinfo2().uordblks;
    for (int i = 0; i < Windows; ++i) {
        makeWindow();
        QCoreApplication::processEvents();
    }
    settle();
    return double(mallinfo2().uordblks - before) / Windows;
}

void BM_HeapPerWindow(benchmark::State &state)
{
    QTemporaryDir settings;
    qputenv("KELVANE_SETTINGS_DIR", settings.path().toLocal8Bit());
    Main::reset();
    ManualClock clock(QDateTime(QDate(2000, 1, 3), QTime(9, 0)));
    double bare = 0, reminder = 0;
    for (auto _ : state) {
        {
            QMdiArea area;
            area.resize(800, 600);
            area.show();
            bare = heapPerWindow([&area] {
                auto *child = new QWidget;
                child->setFixedSize(186, 165);
                QMdiSubWindow *sub = area.addSubWindow(child);
                sub->show();
                area.setActiveSubWindow(sub);
            });
        }
        {
            TMainForm main;
            main.show();
            reminder = heapPerWindow([&main] { main.FileNewItemClick(); });
        }
        settle();
    }
    state.counters["bare_bytes"] = bare;
    state.counters["reminder_bytes"] = reminder;
    state.counters["x_bare"] = reminder / bare;
}
BENCHMARK(BM_HeapPerWindow)->Iterations(1)->Unit(benchmark::kMillisecond);

} // namespace
