// store_byte_sweep: every byte of a full store flipped (XOR 0xFF), one file
// each, then one start of the store on it. Counts the starts that lost a row
// the page scan of the damaged file finds intact, and those after which the
// store is not usable for the next start. Not a test: 12,288 starts take
// minutes. Usage: store_byte_sweep SCRATCH_DIR [SHARD SHARDS]
#include <unistd.h>  // getpid

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <string>

#include "engine/base/Log.h"
#include "engine/storage/KeyValueStore.h"
#include "engine/storage/PageScan.h"

namespace {

namespace fs = std::filesystem;

std::string readAll(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 2) {
        std::fprintf(stderr, "usage: store_byte_sweep SCRATCH_DIR [SHARD SHARDS]\n");
        return 2;
    }
    const fs::path scratch = fs::path(argv[1]) / ("sweep-" + std::to_string(::getpid()));
    const size_t shard = argc > 3 ? std::strtoul(argv[2], nullptr, 10) : 0;
    const size_t shards = argc > 3 ? std::strtoul(argv[3], nullptr, 10) : 1;
    zv::Log::setLevel(zv::LogLevel::Silent);

    std::map<std::string, int> progress = {{"LevelsCleared", 30}, {"Promotion", 6}, {"Launched", 41}};
    for (int i = 0; i < 30; ++i) progress["Level" + std::to_string(i)] = 1 + i % 3;
    fs::remove_all(scratch);
    fs::create_directories(scratch);
    const fs::path file = scratch / zv::KeyValueStore::kFileName;
    {
        zv::KeyValueStore store;
        store.openFile(file.string());
        for (auto& [key, value] : progress) store.setIntegerForKey(key, value);
        store.flush();
    }
    const std::string original = readAll(file);

    size_t runs = 0, lostRuns = 0, lostRows = 0, memoryOnly = 0, scanIntactRows = 0;
    for (size_t at = shard; at < original.size(); at += shards) {
        fs::remove_all(scratch);
        fs::create_directories(scratch);
        std::string bytes = original;
        bytes[at] = char(bytes[at] ^ 0xff);
        std::ofstream(file, std::ios::binary) << bytes;
        // The rows the page scan finds with their own value: what no start may lose.
        std::map<std::string, int> intact;
        for (auto& [key, value] : zv::scanStoreBytes(bytes))
            if (progress.count(key) && progress[key] == value) intact[key] = value;
        scanIntactRows += intact.size();
        {
            zv::KeyValueStore start;
            start.open(scratch.string());
            start.getIntegerForKey("Launched", 0);
        }
        zv::KeyValueStore later;
        bool usable = later.open(scratch.string());
        later.raiseIntegerForKey("Probe", 1);
        usable = usable && later.flush();
        size_t lost = 0;
        for (auto& [key, value] : intact) lost += later.getIntegerForKey(key, -1000) < value;
        later.close();
        ++runs;
        lostRuns += lost > 0;
        lostRows += lost;
        memoryOnly += !usable;
        if (lost || !usable) std::printf("byte %zu: %zu rows lost, %s\n", at, lost, usable ? "usable" : "not usable");
    }
    fs::remove_all(scratch);
    std::printf("%zu runs: %zu lost a row the page scan finds intact (%zu rows of %zu), %zu left the store unusable\n",
                runs, lostRuns, lostRows, scanIntactRows, memoryOnly);
    return lostRuns || memoryOnly ? 1 : 0;
}
