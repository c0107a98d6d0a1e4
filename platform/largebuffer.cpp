#include "largebuffer.h"

#include <cstdint>

#include <sys/mman.h>

namespace {

constexpr std::uintptr_t HugePage = 2 * 1024 * 1024;

} // namespace

void LargeBuffer::reserve(QByteArray &bytes, qsizetype capacity)
{
    if (bytes.capacity() >= capacity)
        return;
    bytes.reserve(capacity);
    advise(bytes.data(), bytes.capacity());
}

void LargeBuffer::advise(void *data, qsizetype size)
{
    if (size < AdviseFrom)
        return;
    // Only whole huge pages inside the memory can be advised; the ends stay
    // as they are. Advice is no promise: a failure changes nothing.
    const auto start = reinterpret_cast<std::uintptr_t>(data);
    const std::uintptr_t from = (start + HugePage - 1) & ~(HugePage - 1);
    const std::uintptr_t to = (start + std::uintptr_t(size)) & ~(HugePage - 1);
    if (to > from)
        ::madvise(reinterpret_cast<void *>(from), to - from, MADV_HUGEPAGE);
}
