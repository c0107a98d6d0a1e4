#pragma once

// The real OS under TextFile with kinds of call made to fail, each optionally
// after a number of calls of that kind went through, and reads cut into small
// pieces on request: failures a test cannot cause for real (as root a
// read-only folder is writable; a disk is seldom full). Installed for its
// lifetime.

#include "core/textfile.h"

#include <cstddef>
#include <vector>

enum class SystemCall
{
    None,
    Open,
    Create,
    Read,
    Write,
    Fsync,
    Close,
    Rename,
    Ftruncate
};

const char *callName(SystemCall call);

class FaultySystem final : public TextFile::System
{
public:
    FaultySystem();
    FaultySystem(SystemCall call, int error, int callsBefore = 0);
    ~FaultySystem() override;
    FaultySystem(const FaultySystem &) = delete;
    FaultySystem &operator=(const FaultySystem &) = delete;

    // Adds a kind of call to fail; once it fails, every later call of that
    // kind fails too.
    void failOn(SystemCall call, int error, int callsBefore = 0);
    void cutReadsTo(std::size_t piece) { m_piece = piece; }

    int open(const char *path, int flags, unsigned mode) override;
    long read(int fd, void *buffer, std::size_t size) override;
    long write(int fd, const void *buffer, std::size_t size) override;
    int fsync(int fd) override;
    int close(int fd) override;
    int rename(const char *from, const char *to) override;
    int ftruncate(int fd, long long length) override;

private:
    struct Failure
    {
        SystemCall call;
        int error;
        int callsBefore;
    };

    bool hit(SystemCall call);
    int refuse();

    std::vector<Failure> m_failures;
    int m_error = 0;
    std::size_t m_piece = 0;
};
