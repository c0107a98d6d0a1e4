#pragma once

// Room for a file's bytes read in one piece. A buffer of many megabytes is
// touched page by page as it is filled, and on this kind of machine each
// fresh 4 KiB page costs a fault of several microseconds and a TLB entry that
// every later look through the bytes misses again: a 100 MB line spent more
// time in faults and misses than in reading. So large room is asked to be
// backed by huge pages where the system grants them (it may not: then this
// is a plain reserve).

#include <QByteArray>

namespace LargeBuffer {

// Below this the advice is not worth a system call.
constexpr qsizetype AdviseFrom = 4 * 1024 * 1024;

// Makes the array's capacity at least `capacity` bytes without touching the
// new room, and advises huge pages for it when it is large.
void reserve(QByteArray &bytes, qsizetype capacity);
// Advises huge pages for memory not yet touched, when it is large.
void advise(void *data, qsizetype size);

} // namespace LargeBuffer
