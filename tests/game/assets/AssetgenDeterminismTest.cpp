// Two runs of the asset generator write the same bytes.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <unistd.h>
#include <string>

namespace fs = std::filesystem;

namespace {

std::string readAll(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

int generate(const fs::path& out) {
    // The smallest set and the shared sounds keep the test short; every set
    // is drawn by the same code.
    std::string cmd = std::string("\"") + ZV_ASSETGEN_EXE + "\" --font \"" + ZV_FONT_FILE + "\" --out \"" +
                      out.string() + "\" --sets iphone > /dev/null";
    return std::system(cmd.c_str());
}

TEST(AssetgenDeterminism, TwoRunsWriteTheSameBytes) {
    fs::path base = fs::temp_directory_path() / ("zv_assetgen_" + std::to_string(::getpid()));
    fs::remove_all(base);
    ASSERT_EQ(generate(base / "a"), 0);
    ASSERT_EQ(generate(base / "b"), 0);
    size_t files = 0;
    for (const auto& entry : fs::recursive_directory_iterator(base / "a")) {
        if (!entry.is_regular_file()) continue;
        fs::path rel = fs::relative(entry.path(), base / "a");
        ASSERT_TRUE(fs::exists(base / "b" / rel)) << rel;
        EXPECT_TRUE(readAll(entry.path()) == readAll(base / "b" / rel)) << rel << " differs between runs";
        ++files;
    }
    EXPECT_GT(files, 40u);
    fs::remove_all(base);
}

}  // namespace
