// A hundred lost GL contexts: `surface W H` over and over, alternating sizes
// that would pick each of the four asset sets, on every screen and in the
// middle of a level. After each the screen looks as it did (compared cell by
// cell on a grid of the design window, at whatever size), and no GL error
// is left behind.
#include <algorithm>
#include <array>
#include <cstdlib>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/render/Image.h"
#include "tests/e2e/support/GameProcess.h"

namespace {

using namespace e2e;

constexpr int kColumns = 10, kRows = 6;
/// Largest difference of a cell's mean colour allowed, per channel (0..255):
/// the same picture drawn at another size differs only by filtering at edges.
constexpr double kTolerance = 12;

// All 5:3, as the design window, so every size shows all of it; heights in
// each asset set's range (iphone, ipad, ipadhd, HD).
const std::array<std::array<int, 2>, 4> kSizes{{{880, 528}, {400, 240}, {1300, 780}, {640, 384}}};

struct Screen {
    const char* layer;   ///< the running screen's class
    int untilFrame;      ///< when it is shown (seed 5, autoplay)
    int recreations;
};

const Screen kScreens[] = {
    {"HomeLayer", 20, 25}, {"LevelMenu", 90, 25}, {"GameLayer", 1000, 25}, {"GameOver", 2300, 25}};

using Grid = std::vector<std::array<double, 3>>;

Grid cellMeans(const zv::Image& image) {
    Grid grid(kColumns * kRows, {0, 0, 0});
    std::vector<int> counts(grid.size(), 0);
    int bpp = image.bytesPerPixel();
    for (int y = 0; y < image.height; ++y)
        for (int x = 0; x < image.width; ++x) {
            size_t cell = static_cast<size_t>(y * kRows / image.height * kColumns + x * kColumns / image.width);
            const uint8_t* p = &image.pixels[(static_cast<size_t>(y) * image.width + x) * bpp];
            for (int c = 0; c < 3; ++c) grid[cell][c] += p[c];
            ++counts[cell];
        }
    for (size_t i = 0; i < grid.size(); ++i)
        for (double& channel : grid[i]) channel /= std::max(1, counts[i]);
    return grid;
}

double largestDifference(const Grid& a, const Grid& b) {
    double worst = 0;
    for (size_t i = 0; i < a.size(); ++i)
        for (int c = 0; c < 3; ++c) worst = std::max(worst, std::abs(a[i][c] - b[i][c]));
    return worst;
}

TEST(SurfaceRecreation, AHundredNewContextsOnEveryScreenKeepThePicture) {
    TempDir dir;
    std::string script;
    int frame = 0, recreation = 0;
    for (const Screen& s : kScreens) {
        script += "wait " + std::to_string(s.untilFrame - frame) + "\ndump\n";
        frame = s.untilFrame;
        script += "screenshot " + dir.path() + "/" + s.layer + "-0.png\n";
        for (int k = 1; k <= s.recreations; ++k, ++recreation) {
            const auto& size = kSizes[recreation % kSizes.size()];
            script += "surface " + std::to_string(size[0]) + " " + std::to_string(size[1]) + "\n";
            script += "screenshot " + dir.path() + "/" + s.layer + "-" + std::to_string(k) + ".png\n";
        }
    }
    script += "quit\n";
    ASSERT_GE(recreation, 100);
    writeFile(dir.path() + "/script.txt", script);
    Outcome r = spawn({ZV_GAME_EXE, "--headless", "--no-render", "--autoplay", "--seed", "5", "--data-dir",
                       dir.path() + "/data", "--script", dir.path() + "/script.txt", "--trace",
                       dir.path() + "/trace.jsonl"},
                      dir.path());
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.err.find("GL error"), std::string::npos) << r.err;

    std::vector<std::string> dumps = findAll(lines(readFile(dir.path() + "/trace.jsonl")), {"\"type\":\"dump\""});
    ASSERT_EQ(dumps.size(), std::size(kScreens));
    for (size_t i = 0; i < dumps.size(); ++i) {
        const Screen& s = kScreens[i];
        SCOPED_TRACE(s.layer);
        // The screen is up, not fading in.
        EXPECT_EQ(dumps[i].find("\"tree\":{\"class\":\"Scene\""), dumps[i].find("\"tree\":")) << dumps[i].substr(0, 200);
        EXPECT_NE(dumps[i].find(std::string("\"class\":\"") + s.layer + "\""), std::string::npos);

        std::string error;
        zv::Image first;
        ASSERT_TRUE(zv::decodeImageFile(dir.path() + "/" + s.layer + "-0.png", first, &error)) << error;
        Grid reference = cellMeans(first);
        double darkest = 255, brightest = 0;
        for (const auto& cell : reference) {
            double light = (cell[0] + cell[1] + cell[2]) / 3;
            darkest = std::min(darkest, light);
            brightest = std::max(brightest, light);
        }
        EXPECT_GT(brightest - darkest, 40) << "the screen shows a picture, not a blank";
        for (int k = 1; k <= s.recreations; ++k) {
            zv::Image shot;
            std::string path = dir.path() + "/" + s.layer + "-" + std::to_string(k) + ".png";
            ASSERT_TRUE(zv::decodeImageFile(path, shot, &error)) << error;
            EXPECT_NEAR(largestDifference(cellMeans(shot), reference), 0, kTolerance)
                << path << " (" << shot.width << " x " << shot.height << ")";
        }
    }
}

}  // namespace
