// Preloaded into the real executable by Box2DProfileClockTest: before main,
// asks the dynamic linker whose gettimeofday every caller gets, calls it
// with a null time value as the kernel's own allows, and says what happened
// on standard error. A crash here is the fault the test names.
#include <dlfcn.h>
#include <link.h>
#include <sys/time.h>
#include <time.h>

#include <cstdint>
#include <cstdio>

namespace {

using GetTimeOfDay = int (*)(timeval*, void*);

// The dynamic linker lists the executable first.
int inMainProgram(dl_phdr_info* info, size_t, void* data) {
    const auto address = *static_cast<uintptr_t*>(data);
    bool found = false;
    for (int i = 0; i < info->dlpi_phnum; ++i) {
        const ElfW(Phdr)& segment = info->dlpi_phdr[i];
        const uintptr_t begin = info->dlpi_addr + segment.p_vaddr;
        found |= segment.p_type == PT_LOAD && address >= begin && address < begin + segment.p_memsz;
    }
    *static_cast<uintptr_t*>(data) = found;
    return 1;
}

__attribute__((constructor)) void probe() {
    auto call = reinterpret_cast<GetTimeOfDay>(dlsym(RTLD_DEFAULT, "gettimeofday"));
    uintptr_t where = reinterpret_cast<uintptr_t>(call);
    dl_iterate_phdr(inMainProgram, &where);
    struct timezone zone = {1, 1};
    const int nullTime = call(nullptr, &zone);
    timeval now{};
    const int withTime = call(&now, nullptr);
    timespec real{};
    clock_gettime(CLOCK_REALTIME, &real);
    std::fprintf(stderr, "clock probe: %s; null time value: %d, zone %d %d; time value: %d, %s\n",
                 where ? "the executable's own" : "not the executable's", nullTime, zone.tz_minuteswest,
                 zone.tz_dsttime, withTime, now.tv_sec == real.tv_sec || now.tv_sec + 1 == real.tv_sec ? "now" : "wrong");
}

}  // namespace
