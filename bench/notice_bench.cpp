// Many reminders due in the same second all reach the one notice: what it
// costs from the first message to the notice painted with all of them. Each
// count reports its cost per message against one message alone, measured in
// the same run, so the ratio holds on whatever machine runs this: about 1
// means each added message costs what one does, whatever came before it.

#include "classic/application.h"
#include "reminders/form1.h"
#include "windowcontrols.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QTextEdit>

#include <benchmark/benchmark.h>

#include <map>
#include <memory>

namespace {

// Milliseconds per message, by number of messages, in this run.
std::map<int, double> noticeMsPerMessage;

// The due second as the reminder windows play it: each one hands the notice
// its message, one after the other, then the program paints.
void BM_NoticeMessagesDueTogether(benchmark::State &state)
{
    const int messages = int(state.range(0));
    Application app;
    app.setTitle(QStringLiteral("Kelvane"));
    TForm1 notice;

    double ms = 0;
    for (auto _ : state) {
        QElapsedTimer watch;
        watch.start();
        for (int i = 0; i < messages; ++i)
            notice.showReminder(
                QStringLiteral("Reminder %1: call the bank about the payment").arg(i));
        QApplication::processEvents();
        memoOf(notice)->viewport()->repaint();
        notice.repaint();
        ms = watch.nsecsElapsed() / 1e6;
        state.PauseTiming();
        notice.Button1Click();
        QApplication::processEvents();
        state.ResumeTiming();
    }

    if (!memoTextOf(notice).endsWith(
            QStringLiteral("Reminder %1: call the bank about the payment").arg(messages - 1))) {
        state.SkipWithError("the notice does not show the last message");
        return;
    }
    const double perMessage = ms / messages;
    noticeMsPerMessage[messages] = perMessage;
    state.counters["painted_ms"] = ms;
    state.counters["us_per_message"] = perMessage * 1000;
    const auto one = noticeMsPerMessage.find(1);
    if (one != noticeMsPerMessage.end() && messages > 1)
        state.counters["x_per_message_vs_one"] = perMessage / one->second;
}
BENCHMARK(BM_NoticeMessagesDueTogether)
    ->Arg(1)
    ->Arg(200)
    ->Arg(1000)
    ->Iterations(5)
    ->UseRealTime()
    ->Unit(benchmark::kMillisecond);

} // namespace
