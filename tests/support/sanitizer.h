#pragma once

// Whether this build runs under the address sanitizer. Its quarantine keeps
// freed memory resident for a while, and its shadow memory grows with every
// allocation, so a test that measures the resident memory checks nothing
// there and leaves that check out.

#if defined(__SANITIZE_ADDRESS__)
#define KV_ADDRESS_SANITIZER 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define KV_ADDRESS_SANITIZER 1
#endif
#endif

namespace Sanitizer {

#ifdef KV_ADDRESS_SANITIZER
constexpr bool residentMemoryMeasurable = false;
#else
constexpr bool residentMemoryMeasurable = true;
#endif

} // namespace Sanitizer
