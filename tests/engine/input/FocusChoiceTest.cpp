// The focus's next item from a box, a direction and the candidates, by a
// table of hand-worked cases: each row a branch of the rule.
#include "engine/input/FocusChoice.h"

#include <gtest/gtest.h>

namespace zv {
namespace {

using Way = FocusDirection;

/// A 20 x 20 box centred on (x, y).
Rect at(float x, float y) { return Rect(x - 10, y - 10, 20, 20); }

TEST(FocusChoiceTest, PicksTheItemAPlayerSeesThatWay) {
    struct Case {
        const char* why;
        Way way;
        std::vector<Rect> candidates;
        int expected;
    };
    // From a box centred on the origin. Score = ahead + 2 x aside.
    const Case cases[] = {
        {"the farther item in line (120) beats a nearer one off to the side (60 + 2 x 50)", Way::Right,
         {at(60, 50), at(120, 0)}, 1},
        {"the nearest item is outside the cone (aside 60 > 2 x 20): the one inside wins", Way::Right,
         {at(20, 60), at(100, 30)}, 1},
        {"only an item outside the cone: nothing that way", Way::Right, {at(20, 60)}, -1},
        {"on the cone's edge (aside exactly twice ahead) counts as inside", Way::Right, {at(30, 60)}, 0},
        {"just past the edge does not", Way::Right, {at(30, 60.5f)}, -1},
        {"behind, level with the focus, or straight across: nothing", Way::Right,
         {at(-50, 0), at(0.5f, 0), at(0, 100), at(0, 0)}, -1},
        {"no candidates", Way::Left, {}, -1},
        {"equal scores: the one less off to the side (100 vs 60 + 2 x 20)", Way::Right, {at(60, 20), at(100, 0)}, 1},
        {"equal scores, the other order", Way::Right, {at(100, 0), at(60, 20)}, 0},
        {"mirror images: the one listed first", Way::Up, {at(20, 50), at(-20, 50)}, 0},
        {"Up is y up", Way::Up, {at(0, -40), at(0, 40), at(-40, 0), at(40, 0)}, 1},
        {"Down", Way::Down, {at(0, -40), at(0, 40), at(-40, 0), at(40, 0)}, 0},
        {"Left", Way::Left, {at(0, -40), at(0, 40), at(-40, 0), at(40, 0)}, 2},
        {"Right", Way::Right, {at(0, -40), at(0, 40), at(-40, 0), at(40, 0)}, 3},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(chooseFocus(at(0, 0), c.way, c.candidates), c.expected) << c.why;
    }
}

}  // namespace
}  // namespace zv
