// The autoplay driver's look-ahead against the game itself: from the car's
// state in a running level, its own world must play the next frames as the
// game's world does, so that its choices are the game's outcomes.
#include <cstdlib>
#include <vector>

#include <gtest/gtest.h>

#include "Classes/terrain.h"
#include "app/ItemsAlong.h"
#include "app/LookAhead.h"
#include "tests/game/gamelayer/GameLayerTestSupport.h"

namespace zv::test {
namespace {

class LookAheadTest : public GameLayerTest {
protected:
    /// Level `index` running, the car rolling by itself for `framesIn` frames since the start.
    GameLayer* runningLevel(int index, int framesIn) {
        srand48(41);
        GameLayer* layer = startLevel(index);
        EXPECT_TRUE(finishLevelStart(layer));
        touchDown();  // wakes the car
        frame();
        touchUp();
        frames(framesIn);
        return layer;
    }

    static std::vector<LookAheadItem> rocketsAndBlocks(GameLayer* layer) {
        std::vector<LookAheadItem> items;
        auto add = [&](const SpriteList& list, LookAheadItem::Kind kind) {
            for (const auto& s : list) {
                Size size = s->getContentSize();
                items.push_back({kind, Rect(s->getPositionX() - size.width / 2, s->getPositionY() - size.height / 2,
                                            size.width, size.height)});
            }
        };
        add(*layer->getGround()->getPowers(), LookAheadItem::Kind::Rocket);
        add(*layer->getGround()->getBlocks(), LookAheadItem::Kind::Block);
        return items;
    }
};

TEST_F(LookAheadTest, PlaysTheNextSecondAsTheGameDoes) {
    struct Case {
        int level;
        int framesIn;
        bool held;
    };
    // Held and lifted, early on the first slopes and later at speed.
    const Case cases[] = {{5, 30, true}, {5, 30, false}, {8, 400, true}, {8, 400, false}};
    for (const Case& c : cases) {
        GameLayer* layer = runningLevel(c.level, c.framesIn);
        b2Body* body = layer->getHero()->body;
        LookAhead lookAhead;
        lookAhead.setHills(layer->getGround()->keyPoints, terrain::kMaxKeyPoints);
        CarState start{body->GetPosition(), body->GetLinearVelocity()};
        const int frames = 60;
        // Both ways side by side, as the driver plays them: the other car must not disturb this one.
        const std::vector<LookAheadResult> played = lookAhead.playSideBySide(
            start, layer->getHero()->getContentSize(), rocketsAndBlocks(layer),
            {TouchPlan{c.held, frames}, TouchPlan{!c.held, frames}}, frames);
        const LookAheadResult& predicted = played[0];
        if (c.held) touchDown();
        this->frames(frames);
        if (c.held) touchUp();
        b2Vec2 actual = body->GetPosition();
        // Metres; the game's body keeps its contacts from earlier frames, the
        // look-ahead's starts fresh, which moves it by a hair.
        EXPECT_NEAR(predicted.end.x, actual.x, 0.05) << "level " << c.level << " held " << c.held;
        EXPECT_NEAR(predicted.end.y, actual.y, 0.05) << "level " << c.level << " held " << c.held;
        EXPECT_GT(actual.x - start.position.x, 2) << "level " << c.level << " held " << c.held;
        EXPECT_EQ(lookAhead.stepsTaken(), frames);
        Director::shared().purge();
    }
}

TEST(ItemsAlong, MeetsEachItemOfTheKindUnderTheBoxOnce) {
    using Kind = LookAheadItem::Kind;
    // A block far wider than the rest, starting well left of where the car meets it.
    const std::vector<LookAheadItem> items{{Kind::Coin, Rect(100, 0, 20, 20)},
                                           {Kind::Block, Rect(0, 0, 300, 20)},
                                           {Kind::Coin, Rect(400, 0, 20, 20)},
                                           {Kind::Rocket, Rect(110, 0, 20, 20)},
                                           {Kind::Coin, Rect(100, 50, 20, 20)}};
    struct Case {
        Kind kind;
        Rect box;
        int met;
    };
    // In order on one set of items: what was met once is not met again.
    const Case cases[] = {{Kind::Block, Rect(250, 10, 10, 10), 1}, {Kind::Block, Rect(0, 0, 300, 20), 0},
                          {Kind::Coin, Rect(120, 10, 5, 5), 1},    {Kind::Coin, Rect(90, 10, 30, 5), 0},
                          {Kind::Coin, Rect(60, 0, 500, 100), 2},  {Kind::Rocket, Rect(129, 19, 1, 1), 1}};
    ItemsAlong along(items);
    for (const Case& c : cases) {
        int met = 0;
        along.meet(c.kind, c.box, [&] { ++met; });
        EXPECT_EQ(met, c.met) << "kind " << int(c.kind) << " at x " << c.box.minX();
    }
}

}  // namespace
}  // namespace zv::test
