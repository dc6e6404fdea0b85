// One libFuzzer program; ZV_FUZZ_ENTRY names the entry it drives.
#include "tests/fuzz/FuzzEntries.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) { return zv::fuzz::ZV_FUZZ_ENTRY(data, size); }
