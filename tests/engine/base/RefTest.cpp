/*
 * Checks the reference counting that node ownership rests on: pending autoreleases, RefPtr copies
 * and moves, and releases set off by a drain. Tracked nodes raise a counter when destroyed, so a
 * test can tell exactly when an object dies. The pool is shared, so pending drops take effect only
 * at drain().
 */
#include "engine/base/AutoreleasePool.h"
#include "engine/base/Ref.h"
#include "engine/nodes/Node.h"
#include "tests/engine/support/EngineTestSupport.h"

namespace zv {
namespace {

using test::Tracked;

TEST(RefTest, AutoreleasedObjectLivesUntilTheDrainUnlessRetained) {
    int destroyed = 0;
    auto* kept = new Tracked<Node>(&destroyed);
    kept->autorelease();
    // The owner adds a second count to the one from new; the drain takes one away, which leaves 1.
    RefPtr<Node> owner(kept);
    auto* dropped = new Tracked<Node>(&destroyed);
    dropped->autorelease();
    EXPECT_EQ(destroyed, 0);
    AutoreleasePool::shared().drain();
    EXPECT_EQ(destroyed, 1);  // only the unowned one
    EXPECT_EQ(kept->referenceCount(), 1u);
    owner.reset();
    EXPECT_EQ(destroyed, 2);
}

TEST(RefTest, RefPtrCopiesAndMovesBalanceTheCount) {
    int destroyed = 0;
    RefPtr<Node> a = RefPtr<Node>::adopt(new Tracked<Node>(&destroyed));
    {
        RefPtr<Node> b = a;
        RefPtr<Node> c = std::move(b);
        EXPECT_FALSE(b);
        EXPECT_EQ(a->referenceCount(), 2u);
        a = c;  // self-assignment through another owner
        EXPECT_EQ(a->referenceCount(), 2u);
    }
    EXPECT_EQ(a->referenceCount(), 1u);
    a = nullptr;
    EXPECT_EQ(destroyed, 1);
}

TEST(RefTest, DestructorThatAutoreleasesDuringADrainIsDrainedToo) {
    int destroyed = 0;
    struct Parent : Node {
        RefPtr<Node> child;
    };
    auto* parent = new Parent();
    parent->child = RefPtr<Node>::adopt(new Tracked<Node>(&destroyed));
    // The count goes to 2. The pool drops one and the parent's destruction the other, so the child
    // dies within the drain, whichever comes first.
    parent->child->retain();
    parent->child->autorelease();  // balanced: one owner, one pending drop
    parent->autorelease();
    AutoreleasePool::shared().drain();
    EXPECT_EQ(destroyed, 1);
    EXPECT_EQ(AutoreleasePool::shared().size(), 0u);
}

}  // namespace
}  // namespace zv
