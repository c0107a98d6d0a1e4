// The lock between copies of the program: exclusive, and never waited for
// longer than asked.

#include "filelock.h"

#include <chrono>
#include <future>
#include <memory>
#include <thread>

#include <QElapsedTimer>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace std::chrono_literals;

TEST(FileLock, WaitsAtMostItsPatienceForAHeldLock)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("x.lock"));
    auto holder = std::make_unique<FileLock>(path, 0ms);
    ASSERT_TRUE(holder->isLocked());

    QElapsedTimer elapsed;
    elapsed.start();
    EXPECT_FALSE(FileLock(path, 0ms).isLocked());
    EXPECT_FALSE(FileLock(path, 200ms).isLocked());
    EXPECT_GE(elapsed.elapsed(), 190);
    EXPECT_LT(elapsed.elapsed(), 3000) << "waited far beyond its patience";

    // A waiter gets the lock as soon as it is given back.
    auto waiting = std::async(std::launch::async, [&] { return FileLock(path, 10s).isLocked(); });
    EXPECT_EQ(waiting.wait_for(100ms), std::future_status::timeout);
    holder.reset();
    ASSERT_EQ(waiting.wait_for(10s), std::future_status::ready);
    EXPECT_TRUE(waiting.get());

    // A waiter that gave up does not keep the lock once it comes free.
    holder = std::make_unique<FileLock>(path, 0ms);
    EXPECT_FALSE(FileLock(path, 50ms).isLocked());
    holder.reset();
    bool freed = false;
    for (int attempt = 0; attempt < 200 && !freed; ++attempt) {
        freed = FileLock(path, 0ms).isLocked();
        if (!freed)
            std::this_thread::sleep_for(10ms);
    }
    EXPECT_TRUE(freed) << "an abandoned wait kept the lock";
}
