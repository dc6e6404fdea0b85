#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "engine/math/Vec2.h"
#include "engine/nodes/Node.h"
#include "engine/nodes/Sprite.h"
#include "engine/nodes/SpriteBatch.h"

class b2World;
class b2Body;
class HillSpan;
class PhysicsDebugDraw;

/// An item list of the terrain (rockets, blocks, coins), in placement order.
/// Each entry owns one reference to its sprite; erasing an entry releases it.
/// There are no empty slots: iterating to the end is the same as "stopping at
/// the first empty slot".
using SpriteList = std::vector<zv::RefPtr<zv::Sprite>>;

/// The ground of one level: 1,000 random key points, the textured strip below
/// the hill line near the screen, a static Box2D body of edges along the same
/// line, and `itemBatch`, the sprite batch of "main.png" that holds the car and
/// every item on the hills.
///
/// Ownership: `create` returns a terrain with one reference owned by the
/// caller (not autoreleased); keep it with `zv::RefPtr<terrain>::adopt(...)`.
/// The world must outlive the terrain (the destructor destroys `groundBody`).
///
/// The fields are public: the gameplay scene reads `itemBatch`, `endFlag` and
/// `coinCount` (and decrements `coinCount` when it removes a coin), tests read
/// the rest. Coordinates are terrain points (physics::kPointsPerMetre to a metre).
class terrain : public zv::Node {
public:
    static constexpr int kMaxKeyPoints = 1000;
    static constexpr int kMaxStripVertices = 2000;
    static constexpr int kMaxEdgeVertices = 800;
    static constexpr int kMaxCoinGroups = 25;
    /// Tag the scene gives a block it hit, so that `explodeBlock` finds it.
    static constexpr int kHitBlockTag = 5000;
    /// Tags of the burst pieces: kFirstBurstTag .. kFirstBurstTag + kBurstPieceCount - 1.
    static constexpr int kFirstBurstTag = 5001;
    static constexpr int kBurstPieceCount = 13;
    /// Points per length unit of levels and items.
    static constexpr int kUnit = 50;

    /// A new terrain in `world` (not owned), with the night ground texture
    /// when `night`; one reference owned by the caller, or null.
    static terrain* create(b2World* world, bool night);
    terrain();
    bool initWithWorld(b2World* world, bool night);

    /// Stores the item parameters (length in units of 50 points, number of
    /// rockets), generates the hills and builds the first window.
    void setLevel(int levelLength, int itemCount);
    /// Fills `keyPoints` from the current level's hill profile (lrand48).
    void generateHills();
    /// Rebuilds strip, edges, coins in view and the body if the window moved.
    void resetHillVertices();
    /// Rebuilds `groundBody`'s edge fixtures from `edgeVertices`.
    void resetBox2dbody();
    /// Scrolls so that terrain x `x` (points) shows at W / 6; rebuilds if
    /// needed; advances a running block burst by one frame.
    void setOffsetX(float x);
    /// Installs a shape outline renderer as the world's debug draw.
    void setDebugDraw();

    // Items ---------------------------------------------------------------
    /// Places a rocket at (x, y + 30) unless all rockets are placed.
    void speedUp(int x, int y);
    /// Places a stone block standing on (x, y) unless all blocks are placed.
    void setBlock(int x, int y);
    /// Places the end flag 1,200 points + a quarter of its width past x.
    void setupEndGame(int x, int y, int direction);
    /// Bursts the child of `itemBatch` tagged kHitBlockTag into its pieces.
    void explodeBlock();
    /// Advances the running burst by one frame (called by `setOffsetX`).
    void burstStep();
    /// The lists; the terrain keeps ownership. Never null.
    SpriteList* getPowers() { return &powers; }
    SpriteList* getBlocks() { return &blocks; }
    SpriteList* getCoins() { return &coins; }

    void draw(zv::Renderer& renderer, const zv::AffineTransform& nodeToWorld) override;
    /// The strip vertices that can reach the window under `nodeToWorld`:
    /// whole columns of four, `*first` and `*count` (what draw() draws).
    void visibleStripRange(const zv::AffineTransform& nodeToWorld, int* first, int* count) const;
    /// The strip is opaque from the hill line down: the sky and the distant
    /// hills drawn before it are cut to above it.
    bool occluderBands(const zv::Renderer& renderer, const zv::AffineTransform& parentToWorld,
                       zv::OccluderBands* out) const override;
    const char* className() const override { return "terrain"; }

    // Process-wide state, shared by every terrain and kept across levels ------
    /// Window of the last strip rebuild (both -1 at program start).
    static int prevFirstVisibleKey;
    static int prevLastVisibleKey;
    /// Burst animation values, reset only when a burst ends.
    static int burstRise;            // 18: vertical step of the stones, points per frame
    static int burstSpread;          // 1: horizontal step unit of the stones, points
    static float burstDustScale;     // 1.0: scale of the side dust clouds
    static uint8_t burstDustOpacity; // 255: opacity of the dust clouds
    /// Puts all of the above back to their program-start values (tests).
    static void resetProcessWideState();

    // Hills -----------------------------------------------------------------
    int offsetX = 0;
    zv::Vec2 keyPoints[kMaxKeyPoints];
    zv::RefPtr<zv::Sprite> hillSprite;
    bool nightMode = false;
    int firstVisibleKey = -1;
    int lastVisibleKey = -1;
    int stripVertexCount = 0;
    zv::Vec2 stripVertices[kMaxStripVertices];
    zv::Vec2 stripTexCoords[kMaxStripVertices];
    /// The visible part of the strip as the triangles that show (StripTriangles.h), made each frame.
    zv::Vec2 shownVertices[kMaxStripVertices / 4 * 6];
    zv::Vec2 shownTexCoords[kMaxStripVertices / 4 * 6];
    /// The hill line of the visible columns in world points, made each frame.
    mutable zv::Vec2 hillLine[kMaxStripVertices / 4 + 1];
    int edgeVertexCount = 0;
    zv::Vec2 edgeVertices[kMaxEdgeVertices];
    b2World* world = nullptr;
    b2Body* groundBody = nullptr;
    /// The shape outlines drawn over the ground, once `setDebugDraw` installed them.
    std::unique_ptr<PhysicsDebugDraw> debugDraw;
    /// Holds the car and every item; child of the terrain at z-order 0.
    zv::SpriteBatch* itemBatch = nullptr;
    /// Number of strip rebuilds so far (for tests and benchmarks).
    int rebuildCount = 0;

    // Items ---------------------------------------------------------------
    int itemCount = 0;
    int rocketSpacing = 0;
    int levelLength = 0;
    zv::Sprite* endFlag = nullptr;  // owned by itemBatch
    int rocketsPlaced = 0;
    int generatedX = 0;
    bool endPlaced = false;
    SpriteList powers;
    int blocksPlaced = 0;
    int blockSpacing = 0;
    SpriteList blocks;
    bool exploding = false;
    int coinGroupCount = 0;
    int coinKeyIndex[kMaxCoinGroups] = {};
    int coinGroupCursor = 0;
    SpriteList coins;
    int coinCount = 0;

protected:
    ~terrain() override;

private:
    /// Places a rocket, a block and a coin group for generation step `i`.
    void placeItems(int i, float x, float y, int d, bool& blockFlag, int coinSpacing);
    void appendCoin(zv::Vec2 onHill);
    /// Moves the window of key points in view with `offsetX` and the scale;
    /// true when it differs from the last one built.
    bool moveVisibleWindow();
    /// Rebuilds the strip, the edges and the coins due along the window.
    void rebuildWindow();
    /// True when this many more edge and strip vertices fit; else warns once.
    bool hasRoomFor(int edges, int strips) const;
    /// Takes the coin groups that start at key point `key`; true if there were any.
    bool takeCoinGroupsAt(int key);
    /// Appends the pieces of `span` (not its first point) to the edges and
    /// the strip, and a coin at every second piece when `withCoins`; false
    /// when the arrays filled up on the way.
    bool appendSpan(const HillSpan& span, bool withCoins);
};
