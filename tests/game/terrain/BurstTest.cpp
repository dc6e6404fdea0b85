// The burst of a stone block, frame by frame, and its process-wide values.
#include "tests/game/terrain/TerrainTestSupport.h"

namespace {

using zv::Node;
using zv::Sprite;
using zv::Vec2;
using zv::test::TerrainTest;

// Drives a terrain without the gameplay scene. explodeBlock() starts the burst and each later
// setOffsetX() advances it by one step, so frame() is all a test needs to move it on. The pieces
// are children of itemBatch with the tags 5001 to 5013, and piece() gives null once they are gone.
class BurstTest : public TerrainTest {
protected:
    /// A level with one block, hit the way the scene hits it.
    Sprite* hitBlock(long seed) {
        terrain* t = makeTerrain(3, 400, 2, seed);
        Sprite* block = t->getBlocks()->at(0).get();
        // The camera moves before explodeBlock(), so this call does not use up a step of the new
        // burst. The tag set next is what makes explodeBlock() pick this block.
        t->setOffsetX(block->getPositionX());
        block->setTag(terrain::kHitBlockTag);
        t->explodeBlock();
        block->setVisible(false);
        return block;
    }
    Node* piece(int tag) const { return ground->itemBatch->getChildByTag(tag); }
    /// One frame of the scene: the camera holds still, the burst advances.
    void frame() { ground->setOffsetX(static_cast<float>(ground->offsetX)); }
};

TEST_F(BurstTest, ThirteenPiecesAroundTheBlock) {
    Sprite* block = hitBlock(201);
    const Vec2 b = block->getPosition();
    EXPECT_TRUE(ground->exploding);
    EXPECT_EQ(block->getParent(), nullptr);        // out of the batch ...
    ASSERT_EQ(ground->getBlocks()->size(), 1u);    // ... but still listed
    EXPECT_EQ(ground->getBlocks()->at(0).get(), block);

    struct Expected {
        int tag;
        const char* frame;
        float ox, oy;  // offset from the block in piece widths and heights
        float scale;
        float rotation;
    };
    // Offsets are multiples of the piece's own size, not the block's: a 16 x 14 piece with 0.5 and
    // -0.5 sits 8 points right of the block and 7 below it.
    const Expected table[] = {
        {5001, "standbreak.png", 0, 0.5f, 1, 0},     {5002, "stonebreak.png", 0.5f, 0, 0.5f, 90},
        {5003, "stonebreak.png", 0.5f, -0.5f, 1, 0}, {5004, "stonebreak.png", -0.5f, -0.5f, 1, 180},
        {5005, "stonebreak.png", -0.5f, 0, 1, 0},    {5006, "blockdust.png", 0, 0, 1, 0},
        {5007, "stonebreak.png", 0, 0, 1.25f, 0},    {5008, "stonebreak.png", 0, 0, 1, 0},
        {5009, "standbreak.png", 0, 0, 1, 0},        {5010, "stonebreak.png", 0, 0, 1, 0},
        {5011, "stonebreak.png", 0, 0, 0.3f, 0},     {5012, "blockdust.png", 1 / 3.0f, 1 / 3.0f, 1, 0},
        {5013, "blockdust.png", -1 / 3.0f, 1 / 3.0f, 1, 0},
    };
    for (const Expected& e : table) {
        auto* s = dynamic_cast<Sprite*>(piece(e.tag));
        ASSERT_NE(s, nullptr) << e.tag;
        const zv::Size size = s->getContentSize();
        EXPECT_EQ(s->getResourceName(), e.frame) << e.tag;
        EXPECT_NEAR(s->getPositionX(), b.x + e.ox * size.width, 1e-3) << e.tag;
        EXPECT_NEAR(s->getPositionY(), b.y + e.oy * size.height, 1e-3) << e.tag;
        EXPECT_EQ(s->getScale(), e.scale) << e.tag;
        EXPECT_EQ(s->getRotation(), e.rotation) << e.tag;
        EXPECT_EQ(s->getZOrder(), 0) << e.tag;
    }
    // Dust first, so that it is drawn behind the stones.
    const int order[] = {5012, 5013, 5006, 5001, 5002, 5003, 5004, 5005, 5007, 5008, 5009, 5010, 5011};
    // The batch has other children besides the pieces, so they are filtered by tag. All pieces
    // share z order 0, which leaves their order in the child list to decide what is drawn first.
    std::vector<int> tags;
    for (const auto& child : ground->itemBatch->getChildren())
        if (child->getTag() >= 5001 && child->getTag() <= 5013) tags.push_back(child->getTag());
    EXPECT_EQ(tags, std::vector<int>(std::begin(order), std::end(order)));
}

// Keeps a second model of the burst in local variables, steps it beside the terrain and compares
// the two after every frame. Index n in the arrays stands for the piece with tag 5001 + n.
TEST_F(BurstTest, FrameByFrame) {
    hitBlock(202);
    Vec2 start[13];
    float rot[13];
    for (int n = 0; n < 13; ++n) {
        start[n] = piece(5001 + n)->getPosition();
        rot[n] = piece(5001 + n)->getRotation();
    }
    Vec2 at[13];
    std::copy(start, start + 13, at);

    const int stoneDx[5] = {0, 0, 1, -1, 0};          // 5001..5005, spread 1: (2 s) / 3 = 0
    const int fastDx[5] = {4, 3, 0, -3, -4};          // 5007..5011 while rising
    const int slowDx[5] = {2, 1, 0, -1, -2};          // ... and falling
    const int spin[13] = {3, 3, 3, -3, -3, 0, 3, 3, 3, -3, -3, 0, 0};
    int rise = 18;
    float dust = 1.0f;
    int opacity = 255;
    int frames = 0;

    for (;;) {
        frame();
        ++frames;
        // The step uses the rise from before this frame's decrement, so the first frame moves the
        // stones up by 18 while terrain::burstRise already reads 17.
        const int r = rise;
        for (int n = 0; n < 5; ++n) at[n] = at[n] + Vec2(stoneDx[n], r);
        // While rising, these five climb by two thirds in whole numbers: 12 for a rise of 18, 11
        // for 17. From 0 on they take the slower sideways steps and the full fall.
        for (int n = 0; n < 5; ++n)
            at[6 + n] = at[6 + n] + (r > 0 ? Vec2(fastDx[n], (2 * r) / 3) : Vec2(slowDx[n], r));
        at[5] = at[5] + Vec2(0, 2);
        at[11] = at[11] + Vec2(1, 2);
        at[12] = at[12] + Vec2(-1, 2);
        // The sprites show the scale from before the growth, so frame 1 still shows 1.0. Twenty
        // float additions of 0.05 end just below 2, so a 21st is made, and fading starts in that
        // frame with an opacity of 253.
        const float shownScale = dust;
        if (dust < 2) dust = static_cast<float>(dust + 0.05);
        if (dust >= 2 && opacity > 5) opacity -= 2;
        // The last decrement happens at -3, so the rise goes from 18 to -4 in 22 frames and then
        // stays there as a steady fall.
        if (rise >= -3) rise -= 1;
        for (int n = 0; n < 13; ++n) rot[n] += spin[n];

        // Only the first five stones decide the end: all of them must be below 0. The loop has to
        // leave before the comparisons, since the pieces no longer exist then.
        bool allBelow = true;
        for (int n = 0; n < 5; ++n) allBelow = allBelow && at[n].y < 0;
        if (allBelow) {
            EXPECT_FALSE(ground->exploding) << "frame " << frames;
            break;
        }
        ASSERT_TRUE(ground->exploding) << "frame " << frames;
        for (int n = 0; n < 13; ++n) {
            ASSERT_EQ(piece(5001 + n)->getPosition(), at[n]) << "piece " << 5001 + n << " frame " << frames;
            ASSERT_FLOAT_EQ(piece(5001 + n)->getRotation(), rot[n]) << "piece " << 5001 + n << " frame " << frames;
        }
        if (frames <= 21) {
            EXPECT_EQ(piece(5012)->getScale(), shownScale) << "frame " << frames;
            EXPECT_EQ(piece(5013)->getScale(), shownScale) << "frame " << frames;
            EXPECT_NEAR(shownScale, 1 + 0.05f * (frames - 1), 1e-4);
        } else {
            EXPECT_FLOAT_EQ(piece(5012)->getScale(), piece(5013)->getScale());
        }
        // The closed form of the fade: 255 up to frame 20, 253 in frame 21, then 2 less a frame
        // until it rests at 5 from frame 145 on.
        const int dustOpacity = frames < 21 ? 255 : std::max(5, 255 - 2 * (frames - 20));
        EXPECT_EQ(opacity, dustOpacity) << "frame " << frames;
        for (int tag : {5006, 5012, 5013}) EXPECT_EQ(piece(tag)->getOpacity(), dustOpacity) << tag;
        EXPECT_EQ(terrain::burstRise, rise);
        ASSERT_LT(frames, 1000);
    }

    // 5001 rose by 18 + 17 + ... + 1, then fell 0, 1, 2, 3 and then 4 a frame.
    EXPECT_GT(frames, 22);
    // A finished burst removes its pieces and puts the process-wide values back, so the next one
    // starts with a full rise.
    for (int tag = 5001; tag <= 5013; ++tag) EXPECT_EQ(piece(tag), nullptr) << tag;
    EXPECT_EQ(terrain::burstRise, 18);
    EXPECT_EQ(terrain::burstSpread, 1);
    EXPECT_EQ(terrain::burstDustScale, 1.0f);
    EXPECT_EQ(terrain::burstDustOpacity, 255);

    // Further frames change nothing.
    frame();
    EXPECT_EQ(terrain::burstRise, 18);
}

// The burst values belong to the process, not to the terrain: a level left
// in the middle of a burst hands them on to the next level's burst.
TEST_F(BurstTest, ValuesSurviveTheTerrain) {
    hitBlock(203);
    // Thirty frames are past the 22 that bring the rise down to -4 and past the start of the fade,
    // yet the burst must still be running when the terrain is destroyed.
    for (int n = 0; n < 30; ++n) frame();
    EXPECT_EQ(terrain::burstRise, -4);
    EXPECT_LT(terrain::burstDustOpacity, 255);
    const uint8_t opacity = terrain::burstDustOpacity;
    ground.reset();
    EXPECT_EQ(terrain::burstRise, -4);
    EXPECT_EQ(terrain::burstDustOpacity, opacity);

    hitBlock(204);
    const float y = piece(5001)->getPositionY();
    // One frame of the new burst moves the stone by the inherited -4 and takes another 2 off the
    // opacity, which shows that explodeBlock() does not reset these values.
    frame();
    EXPECT_EQ(piece(5001)->getPositionY(), y - 4);  // no fresh rise
    EXPECT_EQ(terrain::burstDustOpacity, opacity - 2);
}

TEST_F(BurstTest, NoHitBlockNoBurst) {
    // The level is built with the same arguments as in hitBlock() apart from the seed, but no
    // block gets the hit tag, so explodeBlock() must add no children.
    terrain* t = makeTerrain(3, 400, 2, 205);
    const size_t children = t->itemBatch->getChildrenCount();
    t->explodeBlock();
    EXPECT_FALSE(t->exploding);
    EXPECT_EQ(t->itemBatch->getChildrenCount(), children);
}

}  // namespace
