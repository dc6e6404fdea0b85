// Box2D times every world step for its profile (b2World::GetProfile), which
// the game never reads: about fourteen wall-clock reads a step, each through
// libc's gettimeofday. The autoplay driver steps a look-ahead world ten times
// a frame, and on a virtual machine's clock those reads were a fifth of a
// fast-mode game's CPU.
//
// This executable's gettimeofday comes first in the dynamic linker's search,
// so Box2D's calls land here. Those from inside the Box2D library get the
// kernel's coarse clock (one tick's resolution, read without the time
// counter); every other caller gets the exact time, as from libc. A library
// loaded with its own local scope (the JNI build in a JVM) keeps libc's.
#include <link.h>
#include <sys/time.h>
#include <time.h>

#include <cstdint>
#include <cstring>

namespace {

struct AddressRange {
    uintptr_t begin = 0, end = 0;
    bool holds(const void* address) const {
        const auto a = reinterpret_cast<uintptr_t>(address);
        return a >= begin && a < end;
    }
};

int findBox2DCode(dl_phdr_info* info, size_t, void* data) {
    if (!info->dlpi_name || !std::strstr(info->dlpi_name, "libbox2d")) return 0;
    auto* range = static_cast<AddressRange*>(data);
    for (int i = 0; i < info->dlpi_phnum; ++i) {
        const ElfW(Phdr)& segment = info->dlpi_phdr[i];
        if (segment.p_type != PT_LOAD || !(segment.p_flags & PF_X)) continue;
        range->begin = info->dlpi_addr + segment.p_vaddr;
        range->end = range->begin + segment.p_memsz;
        return 1;
    }
    return 0;
}

// Found once: Box2D is a link-time dependency, loaded before main.
const AddressRange& box2DCode() {
    static const AddressRange range = [] {
        AddressRange found;
        dl_iterate_phdr(findBox2DCode, &found);
        return found;
    }();
    return range;
}

// libc's declaration says `tv` is never null, but the kernel's own
// gettimeofday, which libc hands the call to, allows it.
void store(timeval* tv, const timespec& now) {
    if (!tv) return;
    tv->tv_sec = now.tv_sec;
    tv->tv_usec = static_cast<suseconds_t>(now.tv_nsec / 1000);
}

}  // namespace

extern "C" int gettimeofday(struct timeval* __restrict tv, void* __restrict zone) noexcept {
    // libc's declaration lets the optimiser assume `tv` is not null and drop
    // the check in store() (-fno-delete-null-pointer-checks does not stop
    // GCC 12); the empty asm makes the pointer's value unknown to it again.
    asm("" : "+r"(tv));
    timespec now;
    const bool fromBox2D = box2DCode().holds(__builtin_return_address(0));
    clock_gettime(fromBox2D ? CLOCK_REALTIME_COARSE : CLOCK_REALTIME, &now);
    store(tv, now);
    // The time zone is obsolete; libc zeroes it too.
    if (zone) std::memset(zone, 0, sizeof(struct timezone));
    return 0;
}
