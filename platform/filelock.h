#pragma once

// An exclusive lock between processes, held for the object's lifetime. It
// lives on a file of its own beside the data it guards, because the data file
// is replaced by a rename on every save and a lock on it would be lost with
// the old file. The lock file stays: removing it would let two processes hold
// "the" lock on two different files.
//
// Waiting is bounded: a copy of the program that is stopped or hung while it
// holds the lock must not keep another copy waiting for ever.

#include <QString>

#include <chrono>

class FileLock
{
public:
    // Waits at most `patience` for the lock. The lock file is created if
    // missing.
    FileLock(const QString &lockFilePath, std::chrono::milliseconds patience);
    ~FileLock();
    FileLock(const FileLock &) = delete;
    FileLock &operator=(const FileLock &) = delete;

    bool isLocked() const { return m_fd >= 0; }

private:
    int m_fd = -1;
};
