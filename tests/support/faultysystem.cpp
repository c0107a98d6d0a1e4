/*
 * Each overridden call asks hit whether it is to fail. If so, refuse sets errno and returns -1,
 * otherwise the call goes on to the real system. hit leaves the error number in m_error for
 * refuse, so the two belong together in that order. close differs: it does the real work first and
 * fails only in what it reports.
 */
#include "faultysystem.h"

#include <algorithm>
#include <cerrno>

#include <fcntl.h>

const char *callName(SystemCall call)
{
    // Indexed by the enum's value, so the order must follow SystemCall: Create is 2 and gives
    // "create".
    static const char *const names[] = {"none",  "open",  "create", "read",     "write",
                                        "fsync", "close", "rename", "ftruncate"};
    return names[static_cast<int>(call)];
}

FaultySystem::FaultySystem()
{
    TextFile::setSystem(this);
}

FaultySystem::FaultySystem(SystemCall call, int error, int callsBefore) : FaultySystem()
{
    failOn(call, error, callsBefore);
}

FaultySystem::~FaultySystem()
{
    TextFile::setSystem(nullptr);
}

void FaultySystem::failOn(SystemCall call, int error, int callsBefore)
{
    // None or an error of 0 adds nothing, which leaves a system without failures.
    if (call != SystemCall::None && error != 0)
        m_failures.push_back({call, error, callsBefore});
}

int FaultySystem::open(const char *path, int flags, unsigned mode)
{
    // Opening with O_CREAT counts as Create only, even if the file exists already.
    if (hit((flags & O_CREAT) ? SystemCall::Create : SystemCall::Open))
        return refuse();
    return System::open(path, flags, mode);
}

long FaultySystem::read(int fd, void *buffer, std::size_t size)
{
    if (hit(SystemCall::Read))
        return refuse();
    // A piece of 0 means no limit. With a piece of 4, a request for 10 bytes gets at most 4, so
    // the reader has to ask again.
    return System::read(fd, buffer, m_piece ? std::min(size, m_piece) : size);
}

long FaultySystem::write(int fd, const void *buffer, std::size_t size)
{
    return hit(SystemCall::Write) ? refuse() : System::write(fd, buffer, size);
}

int FaultySystem::fsync(int fd)
{
    return hit(SystemCall::Fsync) ? refuse() : System::fsync(fd);
}

int FaultySystem::close(int fd)
{
    const int result = System::close(fd); // never leak the descriptor
    return hit(SystemCall::Close) ? refuse() : result;
}

int FaultySystem::rename(const char *from, const char *to)
{
    return hit(SystemCall::Rename) ? refuse() : System::rename(from, to);
}

int FaultySystem::ftruncate(int fd, long long length)
{
    return hit(SystemCall::Ftruncate) ? refuse() : System::ftruncate(fd, length);
}

bool FaultySystem::hit(SystemCall call)
{
    // The first entry of a kind decides. With callsBefore 2, two calls pass and count it down to
    // 0; the third and all later ones fail.
    for (Failure &failure : m_failures) {
        if (failure.call != call)
            continue;
        if (failure.callsBefore > 0) {
            --failure.callsBefore;
            return false;
        }
        m_error = failure.error;
        return true;
    }
    return false;
}

int FaultySystem::refuse()
{
    errno = m_error;
    return -1;
}
