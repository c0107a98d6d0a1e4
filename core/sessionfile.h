#pragma once

// The file in which a desktop session keeps the program's open reminder
// windows between logins: their order (most recently active first), and for
// each its caption, message and time text as bytes and whether it is armed,
// plus the moment of saving, from which an armed reminder catches up on the
// second it missed while the session was away.
//
//   KVSESSION 1\n                      format and version
//   saved <UTC seconds since the epoch>\n
//   windows <count>\n
//   then per window:
//   <armed 0|1> <caption bytes> <message bytes> <time bytes>\n
//   <caption><message><time>\n         the texts, byte counts as above
//
// The texts may hold any byte, line ends included. A later version of the
// program may write a higher version, which this one does not read.

#include <QByteArray>

#include <vector>

#include "core/ioresult.h"

namespace SessionFile {

constexpr int Version = 1;

// The most windows a session brings back. A file that claims more was not
// written by a workspace anyone works in: restoring it would only keep the
// start busy for minutes, so it is taken as damaged.
constexpr qint64 MaxWindows = 2000;
// The largest file read: 64 KiB for each window, the length of a message
// its field shows whole (its caption, time and heading take little beside
// that). Some windows may hold far longer texts, as long as the whole file
// stays within the bound.
constexpr qint64 MaxBytes = MaxWindows * 64 * 1024;

struct Window
{
    QByteArray caption;
    QByteArray message;
    QByteArray time;
    bool armed = false;

    bool operator==(const Window &) const = default;
};

struct Session
{
    qint64 savedAtUtcSecond = 0;
    std::vector<Window> windows;

    bool operator==(const Session &) const = default;
};

QByteArray write(const Session &session);
// Damaged or Newer, with a message saying why, for bytes it cannot take
// whole, more than MaxWindows windows included.
IoResult<Session> read(const QByteArray &bytes);

} // namespace SessionFile
