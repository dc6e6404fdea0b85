#include <gtest/gtest.h>

#include "Classes/GameOver.h"

namespace {

struct StarCase {
    int usedSeconds;
    int obtainedRockets;
    int totalRockets;
    int coins;
    int stars;
};

TEST(StarRuleTest, StarsFromTimeLeftRocketsAndCoins) {
    // 70 s allowed, perfect time 50 (slack 20), coin target 15.
    const StarCase cases[] = {
        {50, 1, 1, 15, 3}, {51, 1, 1, 15, 2}, {60, 1, 1, 15, 2}, {66, 1, 1, 0, 1},
        {66, 0, 2, 20, 0}, {40, 0, 1, 10, 2}, {40, 1, 2, 3, 1},
    };
    for (const StarCase& c : cases) {
        SCOPED_TRACE(testing::Message() << "used " << c.usedSeconds << " rockets " << c.obtainedRockets << "/"
                                        << c.totalRockets << " coins " << c.coins);
        EXPECT_EQ(GameOver::starsFor(70, 50, c.usedSeconds, c.obtainedRockets, c.totalRockets, c.coins, 15), c.stars);
    }
}

TEST(StarRuleTest, CoinTargetGrowsWithTheLevel) {
    const int expected[][2] = {{0, 15}, {2, 15}, {3, 20}, {4, 20}, {5, 25}, {9, 25}, {10, 30}, {15, 35}, {20, 40}, {29, 40}};
    for (const auto& e : expected) EXPECT_EQ(GameOver::coinTarget(e[0]), e[1]) << e[0];
}

}  // namespace
