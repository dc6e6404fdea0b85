#include "engine/platform/LargeAllocations.h"

#include <cstdlib>  // defines __GLIBC__ where it is glibc

#if defined(__GLIBC__)
#include <malloc.h>
#endif

namespace zv {

namespace {
// Far above what a frame allocates (those stay in the arenas, where they are
// cheap), below a decoded background or sheet of every asset set but the smallest.
constexpr int kLargeAllocationBytes = 1 << 20;
}  // namespace

void returnLargeAllocationsToSystem() {
#if defined(__GLIBC__)
    // Setting it at all fixes the threshold, which stops glibc's raising it.
    mallopt(M_MMAP_THRESHOLD, kLargeAllocationBytes);
#endif
}

}  // namespace zv
