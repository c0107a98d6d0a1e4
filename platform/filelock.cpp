#include "filelock.h"

#include <cerrno>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <thread>

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include "filename.h"

namespace {

// flock() has no time limit of its own. A helper thread waits in it, so the
// kernel still serves waiters in turn; when our patience runs out first, the
// helper is left to take the lock whenever it comes and give it straight back.
struct Waiter
{
    std::mutex mutex;
    std::condition_variable changed;
    int fd = -1;
    bool finished = false;
    bool locked = false;
    bool abandoned = false;
};

void waitForLock(const std::shared_ptr<Waiter> &waiter)
{
    int result;
    do {
        result = ::flock(waiter->fd, LOCK_EX);
    } while (result != 0 && errno == EINTR);
    const std::lock_guard<std::mutex> guard(waiter->mutex);
    waiter->finished = true;
    waiter->locked = result == 0 && !waiter->abandoned;
    if (!waiter->locked) {
        ::close(waiter->fd); // closing releases the lock
        waiter->fd = -1;
    }
    waiter->changed.notify_all();
}

} // namespace

FileLock::FileLock(const QString &lockFilePath, std::chrono::milliseconds patience)
{
    const QByteArray path = FileName::toBytes(lockFilePath);
    // Non-blocking open: a FIFO put in the lock file's place must not hang us.
    int fd = ::open(path.constData(), O_RDWR | O_CREAT | O_CLOEXEC | O_NONBLOCK, 0666);
    if (fd < 0) // an existing lock file in a folder we may not write to
        fd = ::open(path.constData(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    if (fd < 0)
        return;
    if (::flock(fd, LOCK_EX | LOCK_NB) == 0) {
        m_fd = fd;
        return;
    }
    if (errno != EWOULDBLOCK || patience <= std::chrono::milliseconds::zero()) {
        ::close(fd);
        return;
    }

    auto waiter = std::make_shared<Waiter>();
    waiter->fd = fd;
    std::thread(waitForLock, waiter).detach();
    std::unique_lock<std::mutex> lock(waiter->mutex);
    waiter->changed.wait_for(lock, patience, [&] { return waiter->finished; });
    if (waiter->locked)
        m_fd = waiter->fd;
    else
        waiter->abandoned = true;
}

FileLock::~FileLock()
{
    if (m_fd >= 0)
        ::close(m_fd); // closing releases the lock
}
