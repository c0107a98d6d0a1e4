#pragma once

// An exclusive lock between processes, held for the object's lifetime. It
// lives on a file of its own beside the data it guards, because the data file
// is replaced by a rename on every save and a lock on it would be lost with
// the old file. The lock file stays: removing it would let two processes hold
// "the" lock on two different files.

#include <QString>

class FileLock
{
public:
    // Waits until the lock is free. The lock file is created if missing.
    explicit FileLock(const QString &lockFilePath);
    ~FileLock();
    FileLock(const FileLock &) = delete;
    FileLock &operator=(const FileLock &) = delete;

    bool isLocked() const { return m_fd >= 0; }

private:
    int m_fd = -1;
};
