// Rockets, blocks, coin groups and the end flag placed by the generation,
// and the coins made by the strip rebuild.
#include <cmath>

#include "Classes/HillLine.h"
#include "Classes/WorldPhysics.h"
#include "engine/actions/RepeatForever.h"
#include "tests/game/terrain/TerrainTestSupport.h"

namespace {

using zv::RefPtr;
using zv::Sprite;
using zv::Vec2;
using zv::test::TerrainTest;

/// First generation step i (from 1) whose new point i + 1 reaches u >= units.
int firstStepReaching(const terrain* t, int units) {
    for (int i = 1; i + 1 < terrain::kMaxKeyPoints; ++i)
        if (static_cast<int>(t->keyPoints[i + 1].x) / 50 >= units) return i;
    return -1;
}

/// Steps that rise (the new point is a crest) are those with an even i.
bool rises(int step) { return step % 2 == 0; }

/// Where the rocket of step i goes: on the crest the step reaches or starts from.
Vec2 rocketSpot(const terrain* t, int i) {
    const Vec2 crest = rises(i) ? t->keyPoints[i + 1] : t->keyPoints[i];
    return Vec2(static_cast<float>(static_cast<int>(crest.x)), static_cast<float>(static_cast<int>(crest.y) + 30));
}

/// The seed of the first level whose coin group at u >= units lands in the
/// same step as a block (want true) or not (want false).
long seedWhereBlockMeetsCoins(int level, int length, int items, int units, bool want) {
    for (long seed = 1; seed < 200; ++seed) {
        LevelManager::sharedLevelManager()->setCurLevel(level);
        srand48(seed);
        b2World w(b2Vec2(0, physics::kGravityY));
        RefPtr<terrain> t = RefPtr<terrain>::adopt(terrain::create(&w, false));
        t->setLevel(length, items);
        if (rises(firstStepReaching(t.get(), units)) == want) return seed;
    }
    return 0;
}

TEST_F(TerrainTest, OneRocketNoBlockThreeCoinGroupsForThreeHundredAndOne) {
    terrain* t = makeTerrain(0, 300, 1, 101);
    EXPECT_EQ(t->itemCount, 1);
    EXPECT_EQ(t->rocketSpacing, 150);
    EXPECT_EQ(t->blockSpacing, 300);
    EXPECT_EQ(t->coinGroupCount, 3);
    EXPECT_EQ(t->rocketsPlaced, 2);
    EXPECT_EQ(t->blocksPlaced, 1);

    ASSERT_EQ(t->getPowers()->size(), 1u);
    Sprite* rocket = t->getPowers()->at(0).get();
    const int step = firstStepReaching(t, 150);
    EXPECT_EQ(rocket->getPosition(), rocketSpot(t, step));
    EXPECT_EQ(rocket->getParent(), t->itemBatch);
    EXPECT_EQ(rocket->getZOrder(), 0);
    EXPECT_EQ(rocket->getResourceName(), "rocket.png");
    EXPECT_EQ(rocket->numberOfRunningActions(), 1u);  // a slow spin, for ever

    EXPECT_TRUE(t->getBlocks()->empty());

    // Groups at 5,000, 10,000 and 15,000 points. The refused block still flags
    // its step, so the last group moves one slope on when that step rises.
    EXPECT_EQ(t->coinGroupCursor, 4);
    for (int g = 0; g < 3; ++g) {
        const int i = firstStepReaching(t, 100 * (g + 1));
        const bool blocked = (g == 2) && rises(i);
        EXPECT_EQ(t->coinKeyIndex[g], blocked ? i + 2 : i + 1) << "group " << g;
    }
}

TEST_F(TerrainTest, TwoRocketsOneBlockFourCoinGroupsForFourHundredAndTwo) {
    terrain* t = makeTerrain(3, 400, 2, 102);
    EXPECT_EQ(t->rocketSpacing, 133);
    EXPECT_EQ(t->blockSpacing, 200);
    EXPECT_EQ(t->coinGroupCount, 4);

    ASSERT_EQ(t->getPowers()->size(), 2u);
    EXPECT_EQ(t->getPowers()->at(0)->getPosition(), rocketSpot(t, firstStepReaching(t, 133)));
    EXPECT_EQ(t->getPowers()->at(1)->getPosition(), rocketSpot(t, firstStepReaching(t, 266)));

    // The block: into the valley where the first rising step at u >= 200 starts, 10 points down.
    int blockStep = firstStepReaching(t, 200);
    if (!rises(blockStep)) ++blockStep;
    ASSERT_EQ(t->getBlocks()->size(), 1u);  // the second attempt at u >= 400 is refused
    Sprite* block = t->getBlocks()->at(0).get();
    const Vec2 valley = t->keyPoints[blockStep];
    const float h = block->getContentSize().height;
    EXPECT_EQ(block->getPosition(),
              Vec2(static_cast<float>(static_cast<int>(valley.x)),
                   static_cast<float>(static_cast<int>(valley.y - 10)) + h * 3 / 5));
    EXPECT_EQ(block->getParent(), t->itemBatch);
    EXPECT_EQ(block->getResourceName(), "block_stone.png");
    EXPECT_EQ(t->blocksPlaced, 2);

    EXPECT_EQ(t->coinGroupCursor, 5);
    for (int g = 0; g < 4; ++g) {
        const int i = firstStepReaching(t, 100 * (g + 1));
        const bool blocked = rises(i) && (g == 1 || g == 3);  // blocks tried at u >= 200 and 400
        EXPECT_EQ(t->coinKeyIndex[g], blocked ? i + 2 : i + 1) << "group " << g;
    }
}

// A block and a coin group in the same step: the coins go on the slope after
// the next crest; otherwise on the slope the step ends.
TEST_F(TerrainTest, BlockAndCoinsInOneStepPushTheCoinsOneSlopeOn) {
    for (bool together : {true, false}) {
        const long seed = seedWhereBlockMeetsCoins(3, 400, 2, 200, together);
        ASSERT_NE(seed, 0);
        terrain* t = makeTerrain(3, 400, 2, seed);
        const int i = firstStepReaching(t, 200);
        EXPECT_EQ(t->coinKeyIndex[1], together ? i + 2 : i + 1) << "seed " << seed;
        const Vec2 blockValley = t->keyPoints[together ? i : i + 1];
        EXPECT_EQ(t->getBlocks()->at(0)->getPositionX(), static_cast<float>(static_cast<int>(blockValley.x)));
    }
}

TEST_F(TerrainTest, EndFlagStandsPastTheLevel) {
    for (int length : {300, 650}) {
        terrain* t = makeTerrain(1, length, 3, 103);
        ASSERT_NE(t->endFlag, nullptr);
        const float w = t->endFlag->getContentSize().width;
        EXPECT_EQ(t->endFlag->getPosition(), Vec2(50.0f * length + w / 4 + 1200, 240));
        EXPECT_EQ(t->endFlag->getZOrder(), 2);
        EXPECT_EQ(t->endFlag->getParent(), t->itemBatch);
        EXPECT_EQ(t->endFlag->getResourceName(), "flag.png");
        EXPECT_TRUE(t->endPlaced);
    }
}

TEST_F(TerrainTest, NoItemsBeyondTheLastRocketOrBlock) {
    terrain* t = makeTerrain(0, 300, 1, 104);
    const size_t children = t->itemBatch->getChildrenCount();
    t->speedUp(100, 100);
    EXPECT_EQ(t->rocketsPlaced, 2);
    EXPECT_EQ(t->getPowers()->size(), 1u);
    t->setBlock(100, 100);
    EXPECT_EQ(t->blocksPlaced, 1);
    EXPECT_TRUE(t->getBlocks()->empty());
    EXPECT_EQ(t->itemBatch->getChildrenCount(), children);
}

TEST_F(TerrainTest, InitialState) {
    ground = RefPtr<terrain>::adopt(terrain::create(world.get(), true));
    terrain* t = ground.get();
    EXPECT_TRUE(t->nightMode);
    EXPECT_EQ(t->coinGroupCursor, 1);
    EXPECT_EQ(t->coinCount, 0);
    EXPECT_FALSE(t->exploding);
    EXPECT_EQ(t->groundBody, nullptr);
    ASSERT_NE(t->itemBatch, nullptr);
    EXPECT_EQ(t->itemBatch->getParent(), t);
    EXPECT_EQ(t->itemBatch->getZOrder(), 0);
    ASSERT_TRUE(t->hillSprite);
    EXPECT_EQ(t->hillSprite->getTextureRect(), zv::Rect(0, 0, 512, 512));
    EXPECT_STREQ(t->className(), "terrain");
    // The caller owns the one reference: create does not autorelease.
    EXPECT_EQ(t->referenceCount(), 1u);
    endFrame();
    EXPECT_EQ(t->referenceCount(), 1u);
}

// Coins appear when their slope enters the window, hSegments / 2 of them on
// the even sub-points, once per group.
TEST_F(TerrainTest, CoinsAreMadeOncePerGroupOnTheirSlope) {
    terrain* t = makeTerrain(0, 300, 1, 105);
    int groupKeys[3];
    for (int g = 0; g < 3; ++g) groupKeys[g] = t->coinKeyIndex[g];
    EXPECT_EQ(t->coinCount, 0);

    for (float x = 50; x < 17000; x += 50) t->setOffsetX(x);

    const float coinH = zv::test::GameTest::frameSize("coinfront.png").height;
    size_t expected = 0;
    for (int g = 0; g < 3; ++g) {
        EXPECT_EQ(t->coinKeyIndex[g], -1);
        const Vec2 p0 = t->keyPoints[groupKeys[g] - 1];
        const Vec2 p1 = t->keyPoints[groupKeys[g]];
        const HillSpan span(p0, p1);
        for (int j = 2; j <= span.pieces(); j += 2, ++expected) {
            ASSERT_LT(expected, t->getCoins()->size());
            Sprite* coin = t->getCoins()->at(expected).get();
            EXPECT_NEAR(coin->getPositionX(), span.point(j).x, 1e-3);
            EXPECT_NEAR(coin->getPositionY(), span.point(j).y + coinH / 2 + 5, 1e-3);
            EXPECT_EQ(coin->getScale(), 0.75f);
            EXPECT_EQ(coin->getParent(), t->itemBatch);
        }
    }
    EXPECT_EQ(t->getCoins()->size(), expected);
    EXPECT_EQ(t->coinCount, static_cast<int>(expected));
}

// Once set in a rebuild the coin flag holds to its end: a jump that brings a
// group's key point in together with later ones lays coins on all of them.
TEST_F(TerrainTest, CoinFlagHoldsForTheRestOfARebuild) {
    terrain* t = makeTerrain(0, 300, 1, 106);
    const int k = t->coinKeyIndex[0];
    t->setOffsetX(t->keyPoints[k + 2].x - 1400 + 1);  // keys k, k + 1 and k + 2 enter at once
    ASSERT_EQ(t->lastVisibleKey, k + 2);
    int expected = 0;
    for (int s = k; s <= k + 2; ++s)
        expected += HillSpan(t->keyPoints[s - 1], t->keyPoints[s]).pieces() / 2;
    EXPECT_EQ(t->coinCount, expected);
}

TEST_F(TerrainTest, CoinGroupsStopAtTheirCapacity) {
    terrain* t = makeTerrain(9, 1000, 40, 107);  // 42 groups wanted, room for 25
    EXPECT_EQ(t->coinGroupCursor, terrain::kMaxCoinGroups + 1);
    for (int g = 1; g < terrain::kMaxCoinGroups; ++g) EXPECT_GT(t->coinKeyIndex[g], t->coinKeyIndex[g - 1]);
    for (float x = 100; x < 52000; x += 100) t->setOffsetX(x);
    for (int g = 0; g < terrain::kMaxCoinGroups; ++g) EXPECT_EQ(t->coinKeyIndex[g], -1);
    EXPECT_GT(t->coinCount, 25 * 5);
}

}  // namespace
