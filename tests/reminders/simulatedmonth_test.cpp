// A simulated month of the program's own scheduling on the manual clock: 100
// armed reminders on the index of due seconds and its one tick, across a
// real zone's daylight-saving changes, a clock set back an hour and three
// sleeps of the machine. Every reminder fires as the rules say, and the
// program's memory stays flat after the first day: it measures the resident
// memory, which is left unchecked under the address sanitizer.

#include "manualclock.h"
#include "reminders/remindertimer.h"
#include "sanitizer.h"

#include <algorithm>
#include <ctime>
#include <fstream>
#include <memory>
#include <ostream>
#include <random>
#include <string>
#include <utility>
#include <vector>

#include <QDateTime>
#include <QElapsedTimer>
#include <QTimeZone>

#include <gtest/gtest.h>

namespace {

constexpr int Reminders = 100;
constexpr qint64 Hour = 3600 * 1000;

// Resident memory in kilobytes.
long residentKilobytes()
{
    std::ifstream statm("/proc/self/statm");
    long size = 0;
    long resident = 0;
    statm >> size >> resident;
    return resident * (::sysconf(_SC_PAGESIZE) / 1024);
}

struct Fire
{
    int reminder;
    qint64 wallSecond; // UTC seconds since the epoch, as the wall clock said
    bool operator==(const Fire &) const = default;
    bool operator<(const Fire &other) const
    {
        return std::pair(wallSecond, reminder) < std::pair(other.wallSecond, other.reminder);
    }
};

// An armed reminder without its window: the timer the window uses, and the
// handler's work, its due second fixed.
class Reminder
{
public:
    Reminder(int index, int secondOfDay, std::vector<Fire> *fires)
        : m_index(index), m_second(secondOfDay), m_fires(fires)
    {
        m_timer.setOnTimer([this] { tick(); });
        m_timer.setEnabled(true);
    }

    // How often its handler ran, in the whole run.
    static inline int handlerCalls = 0;

private:
    void tick()
    {
        ++handlerCalls;
        if (m_timer.dueSecondWanted())
            m_timer.setDueSecond(m_second);
        if (m_timer.dueNow())
            m_fires->push_back({m_index, Clock::instance().msecsSinceEpoch() / 1000});
    }

    int m_index;
    int m_second;
    std::vector<Fire> *m_fires;
    ReminderTimer m_timer;
};

QDateTime local(int day, int h, int m, int s, int ms = 0)
{
    return QDateTime(QDate(2021, 3, day), QTime(h, m, s, ms));
}

} // namespace

TEST(SimulatedMonth, HundredRemindersFireByTheRulesAcrossDaylightSavingStepsAndSleeps)
{
    const bool hadZone = qEnvironmentVariableIsSet("TZ");
    const QByteArray savedZone = qgetenv("TZ");
    qputenv("TZ", "America/New_York");
    ::tzset();
    ASSERT_EQ(local(20, 12, 0, 0).offsetFromUtc(), -4 * 3600) << "America/New_York is missing";

    QElapsedTimer elapsed;
    elapsed.start();
    std::mt19937 random(20210301);
    std::uniform_int_distribution<int> secondOfDay(0, 24 * 3600 - 1);
    std::vector<int> seconds(Reminders);
    for (int &s : seconds)
        s = secondOfDay(random);
    // Some in the hour that daylight saving skips, the hour the clock repeats
    // and the sleeps, whatever the random draw gives.
    seconds[0] = 2 * 3600 + 30 * 60;  // 02:30:00, skipped on March 14
    seconds[1] = 14 * 3600 + 20 * 60; // repeated on March 10
    seconds[2] = 11 * 3600;           // asleep on March 5
    seconds[3] = 23 * 3600 + 59 * 60; // asleep on the night of March 20
    seconds[4] = 3 * 3600;            // the first second after the skipped hour

    ManualClock clock(local(1, 0, 0, 0, 500));
    std::vector<Fire> fires;
    fires.reserve(8 * Reminders * 31);
    std::vector<std::unique_ptr<Reminder>> reminders;
    for (int i = 0; i < Reminders; ++i)
        reminders.push_back(std::make_unique<Reminder>(i, seconds[i], &fires));

    // What happens to the clock, in order.
    const auto advanceTo = [&](const QDateTime &wall) {
        clock.advance(wall.toMSecsSinceEpoch() - clock.msecsSinceEpoch());
    };
    struct Sleep
    {
        QDateTime from;
        qint64 length;
    };
    const Sleep sleeps[] = {
        {local(5, 10, 0, 0, 500), 3 * Hour},
        {local(20, 22, 0, 0, 500), 10 * Hour},
        {local(25, 8, 15, 0, 500), 1 * Hour},
    };
    const QDateTime setBackAt = local(10, 15, 0, 0, 500);

    long memoryAfterDayOne = 0;
    advanceTo(local(2, 0, 0, 0, 500));
    memoryAfterDayOne = residentKilobytes();
    advanceTo(sleeps[0].from);
    clock.suspend(sleeps[0].length);
    advanceTo(setBackAt);
    clock.setNow(setBackAt.addSecs(-3600));
    advanceTo(setBackAt);
    for (int i = 1; i < 3; ++i) {
        advanceTo(sleeps[i].from);
        clock.suspend(sleeps[i].length);
    }
    const QDateTime end = local(31, 0, 0, 0, 500).addDays(1);
    advanceTo(end);
    const long memoryAtEnd = residentKilobytes();
    const qint64 runMs = elapsed.elapsed();
    reminders.clear();

    // The rules, day by day in local time: once a day in the due second; a
    // second passed over by the daylight-saving change at the first second
    // after it; a second slept through at the first tick after the machine
    // wakes, the whole second after it (the sleeps begin half a second after
    // a tick); a second of the hour the clock repeats, twice.
    std::vector<Fire> expected;
    const qint64 armed = local(1, 0, 0, 0).toSecsSinceEpoch();
    const qint64 last = end.toSecsSinceEpoch();
    const qint64 setBack = setBackAt.toSecsSinceEpoch();
    for (int i = 0; i < Reminders; ++i) {
        for (QDate date(2021, 3, 1); date <= QDate(2021, 3, 31); date = date.addDays(1)) {
            const QTime time = QTime(0, 0).addSecs(seconds[i]);
            QDateTime due(date, time);
            if (!due.isValid() || due.time() != time) // in the skipped hour
                due = QDateTime(date, QTime(3, 0));
            qint64 at = due.toSecsSinceEpoch();
            if (at <= armed || at > last)
                continue;
            for (const Sleep &sleep : sleeps) {
                const qint64 from = sleep.from.toSecsSinceEpoch();
                const qint64 wake = sleep.from.addMSecs(sleep.length).toSecsSinceEpoch();
                if (at > from && at <= wake)
                    at = wake + 1;
            }
            expected.push_back({i, at});
            if (at > setBack - 3600 && at <= setBack)
                expected.push_back({i, at});
        }
    }
    std::sort(expected.begin(), expected.end());
    std::vector<Fire> got = fires;
    std::sort(got.begin(), got.end());

    qputenv("TZ", savedZone);
    if (!hadZone)
        qunsetenv("TZ");
    ::tzset();

    EXPECT_EQ(got.size(), expected.size());
    EXPECT_TRUE(got == expected) << "the fires differ from the rules";
    for (std::size_t i = 0; i < std::min(got.size(), expected.size()); ++i) {
        if (!(got[i] == expected[i])) {
            ADD_FAILURE()
                << "first difference: reminder " << got[i].reminder << " at "
                << QDateTime::fromSecsSinceEpoch(got[i].wallSecond).toString().toStdString()
                << ", expected reminder " << expected[i].reminder << " at "
                << QDateTime::fromSecsSinceEpoch(expected[i].wallSecond).toString().toStdString();
            break;
        }
    }
    EXPECT_EQ(Reminder::handlerCalls, Reminders + int(got.size()))
        << "a reminder ticked in a second not its own: once to work out its second, then "
           "only when it fires";
    if (Sanitizer::residentMemoryMeasurable)
        EXPECT_LE(memoryAtEnd - memoryAfterDayOne, 1024) << "kilobytes grown after the first day";
    else
        std::printf("resident memory not checked: the address sanitizer keeps freed memory\n");
    RecordProperty("fires", int(got.size()));
    RecordProperty("milliseconds", int(runMs));
    std::printf("simulated month: %zu fires in %lld ms, memory %ld -> %ld kB\n", got.size(),
                static_cast<long long>(runMs), memoryAfterDayOne, memoryAtEnd);
}
