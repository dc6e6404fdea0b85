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
        // A third of the slack left gives 1 even with nothing collected;
        // slack / 3 truncates to 6, so 6 s left is enough and 5 is not.
        {64, 0, 2, 0, 1},  {65, 0, 2, 0, 0},  {60, 0, 1, 15, 1},
        // Two thirds: (2 x 20) / 3 = 13, not 2 x (20 / 3) = 12.
        {57, 0, 2, 15, 2}, {58, 0, 2, 15, 1},
        // Within the perfect time, three stars need every rocket and the coins.
        {50, 1, 1, 14, 2}, {45, 0, 1, 30, 2},
        // Half the rockets and coins, each halved with truncation: 3 / 2 = 1, 15 / 2 = 7.
        {66, 1, 3, 7, 1},  {66, 1, 3, 6, 0},  {66, 0, 3, 7, 0},
    };
    for (const StarCase& c : cases) {
        SCOPED_TRACE(testing::Message() << "used " << c.usedSeconds << " rockets " << c.obtainedRockets << "/"
                                        << c.totalRockets << " coins " << c.coins);
        EXPECT_EQ(GameOver::starsFor(70, 50, c.usedSeconds, c.obtainedRockets, c.totalRockets, c.coins, 15), c.stars);
    }
}

TEST(StarRuleTest, CoinTargetGrowsWithTheLevel) {
    const int expected[][2] = {{0, 15},  {2, 15},  {3, 20},  {4, 20}, {5, 25}, {9, 25},
                               {10, 30}, {14, 30}, {15, 35}, {19, 35}, {20, 40}, {29, 40}, {-1, 0}, {30, 0}};
    for (const auto& e : expected) EXPECT_EQ(GameOver::coinTarget(e[0]), e[1]) << e[0];
}

TEST(StarRuleTest, BadgesComeAtFixedLevelsInOrder) {
    const struct {
        int level, badgesBefore;
        bool due;
    } cases[] = {
        {0, 0, true},   {4, 1, true},  {9, 2, true},  {15, 3, true},  {21, 4, true},  {29, 5, true},
        {0, 1, false},  {4, 0, false}, {4, 2, false}, {29, 4, false}, {29, 6, false}, {1, 0, false},
        {10, 2, false}, {21, 5, false},
    };
    for (const auto& c : cases) EXPECT_EQ(GameOver::promotionDue(c.level, c.badgesBefore), c.due) << c.level << " " << c.badgesBefore;
    EXPECT_STREQ(GameOver::badgeImage(6), "badges/badge06.png");
    EXPECT_STREQ(GameOver::badgeImage(0), "badges/badge01.png");
    EXPECT_STREQ(GameOver::badgeImage(9), "badges/badge01.png");
}

}  // namespace
