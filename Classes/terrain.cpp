#include "Classes/terrain.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdlib>

#include <box2d/box2d.h>

#include "Classes/HillLine.h"
#include "Classes/LevelManager.h"
#include "Classes/PhysicsDebugDraw.h"
#include "Classes/StripTriangles.h"
#include "Classes/WorldPhysics.h"
#include "engine/actions/RepeatForever.h"
#include "engine/actions/RotateBy.h"
#include "engine/base/Log.h"
#include "engine/director/Director.h"
#include "engine/render/GL.h"
#include "engine/render/GLState.h"
#include "engine/render/Renderer.h"
#include "engine/render/Texture2D.h"

// Box2D: the game was designed on 2.2.1; with Debian's 2.4 the calls map as
// SetActive -> SetEnabled, b2EdgeShape::Set -> SetTwoSided; fixture lists and
// body creation are unchanged. The terrain keeps no body user data.

using namespace zv;
using physics::kPointsPerMetre;

namespace {

constexpr float kMargin = 20;    // no key point comes nearer the window's top or bottom
constexpr float kTextureSize = 512;

// The strip is handed to GL as tightly packed float pairs.
static_assert(sizeof(Vec2) == 2 * sizeof(float), "Vec2 arrays must be packed (x, y) floats");

/// Hill shape of a level, by its place within the chapter (level mod 10).
struct HillProfile {
    float minStepX;  // shortest horizontal step between key points, points
    float minRise;   // smallest rise or fall between key points, points
    int stepXRange;  // a step adds lrand48() mod this
    int riseRange;   // a rise adds lrand48() mod this
};

constexpr HillProfile kHillProfiles[10] = {
    {250, 120, 40, 55},  {250, 100, 65, 95},   {300, 160, 76, 100},  {250, 150, 140, 120},
    {300, 160, 300, 200}, {300, 100, 100, 250}, {300, 200, 100, 100}, {250, 200, 400, 200},
    {220, 200, 200, 500}, {250, 150, 150, 400},
};

// The pieces of a block burst, in the order of their tags from
// terrain::kFirstBurstTag: a stand and four stones flung out from the block's
// edges, dust in the middle, a fan of five more stones from its centre, and
// two dust clouds at its upper corners.
enum Piece : int {
    kStandTop,
    kStoneRight,
    kStoneRightLow,
    kStoneLeftLow,
    kStoneLeft,
    kDustMiddle,
    kFanFarRight,
    kFanRight,
    kFanMiddle,
    kFanLeft,
    kFanFarLeft,
    kDustRight,
    kDustLeft,
    kPieceCount
};
static_assert(kPieceCount == terrain::kBurstPieceCount, "one entry a burst piece");

constexpr int tagOf(Piece piece) { return terrain::kFirstBurstTag + piece; }

// Each piece's frame, and where it starts relative to the block.
enum class Anchor { Centre, Top, Right, RightBottom, LeftBottom, Left, TopRightThird, TopLeftThird };
struct BurstPiece {
    const char* frame;
    Anchor anchor;
    float scale;
    float rotation;
};
constexpr BurstPiece kBurstPieces[kPieceCount] = {
    {"standbreak.png", Anchor::Top, 1, 0},          // kStandTop
    {"stonebreak.png", Anchor::Right, 0.5f, 90},    // kStoneRight
    {"stonebreak.png", Anchor::RightBottom, 1, 0},  // kStoneRightLow
    {"stonebreak.png", Anchor::LeftBottom, 1, 180}, // kStoneLeftLow
    {"stonebreak.png", Anchor::Left, 1, 0},         // kStoneLeft
    {"blockdust.png", Anchor::Centre, 1, 0},        // kDustMiddle
    {"stonebreak.png", Anchor::Centre, 1.25f, 0},   // kFanFarRight
    {"stonebreak.png", Anchor::Centre, 1, 0},       // kFanRight
    {"standbreak.png", Anchor::Centre, 1, 0},       // kFanMiddle
    {"stonebreak.png", Anchor::Centre, 1, 0},       // kFanLeft
    {"stonebreak.png", Anchor::Centre, 0.3f, 0},    // kFanFarLeft
    {"blockdust.png", Anchor::TopRightThird, 1, 0}, // kDustRight
    {"blockdust.png", Anchor::TopLeftThird, 1, 0},  // kDustLeft
};
// The dust goes in first so that it is drawn behind the stones.
constexpr Piece kBurstAddOrder[kPieceCount] = {kDustRight,  kDustLeft,      kDustMiddle,   kStandTop, kStoneRight,
                                               kStoneRightLow, kStoneLeftLow, kStoneLeft, kFanFarRight, kFanRight,
                                               kFanMiddle, kFanLeft,       kFanFarLeft};

constexpr int kBurstRiseStart = 18;
constexpr int kBurstSpreadStart = 1;
constexpr float kBurstDustScaleStart = 1.0f;
constexpr uint8_t kBurstDustOpacityStart = 255;

Size winSize() { return Director::shared().getWinSize(); }

void warnCapacity(const char* what, int limit, const char* consequence) {
    Log::warnOnce(std::string("terrain:") + what, std::string("terrain: ") + what + " capacity of " +
                                                      std::to_string(limit) + " reached; " + consequence);
}

}  // namespace

int terrain::prevFirstVisibleKey = -1;
int terrain::prevLastVisibleKey = -1;
int terrain::burstRise = kBurstRiseStart;
int terrain::burstSpread = kBurstSpreadStart;
float terrain::burstDustScale = kBurstDustScaleStart;
uint8_t terrain::burstDustOpacity = kBurstDustOpacityStart;

void terrain::resetProcessWideState() {
    prevFirstVisibleKey = -1;
    prevLastVisibleKey = -1;
    burstRise = kBurstRiseStart;
    burstSpread = kBurstSpreadStart;
    burstDustScale = kBurstDustScaleStart;
    burstDustOpacity = kBurstDustOpacityStart;
}

terrain::terrain() = default;

terrain* terrain::create(b2World* world, bool night) {
    auto* t = new terrain();
    if (t->initWithWorld(world, night)) return t;
    t->release();
    return nullptr;
}

bool terrain::initWithWorld(b2World* w, bool night) {
    setShaderProgram("ShaderPositionTexture");
    powers.clear();
    coins.clear();
    blocks.clear();
    groundBody = nullptr;
    generatedX = 0;
    exploding = false;
    coinGroupCursor = 1;
    coinCount = 0;
    offsetX = 0;
    Size win = winSize();
    setPosition(win.width / 6 * getScale(), 0);
    setScale(1);
    world = w;
    hillSprite = Sprite::create("hill.png");
    nightMode = night;
    if (nightMode) hillSprite = Sprite::create("hillnight.png");
    hillSprite->setTextureRect(Rect(0, 0, kTextureSize, kTextureSize));
    if (Texture2D* texture = hillSprite->getTexture())
        texture->setTexParameters({GL_LINEAR, GL_LINEAR, GL_REPEAT, GL_CLAMP_TO_EDGE});
    firstVisibleKey = -1;
    lastVisibleKey = -1;
    itemBatch = SpriteBatch::create("main.png");
    addChild(itemBatch);
    return true;
}

terrain::~terrain() {
    if (world && groundBody) world->DestroyBody(groundBody);
    groundBody = nullptr;
    hillSprite.reset();
    powers.clear();
    blocks.clear();
    coins.clear();
    if (debugDraw) world->SetDebugDraw(nullptr);  // the world must not keep a pointer to it
}

void terrain::setLevel(int length, int items) {
    if (items < 0) {
        Log::warning("terrain::setLevel: negative item count " + std::to_string(items) + ", using 0");
        items = 0;
    }
    itemCount = items;
    rocketSpacing = length / (itemCount + 1);
    levelLength = length;
    rocketsPlaced = 1;
    blocksPlaced = 1;
    // With no rockets there are no blocks either (`setBlock` refuses them all).
    blockSpacing = itemCount > 0 ? length / itemCount : length;
    coinGroupCount = itemCount + 2;
    generateHills();
    resetHillVertices();
}

void terrain::generateHills() {
    int level = LevelManager::sharedLevelManager()->getCurLevel();
    const HillProfile& profile = kHillProfiles[((level % 10) + 10) % 10];
    endPlaced = false;

    const float height = winSize().height;
    float x = -profile.minStepX;
    float y = height / 2 - profile.minRise;
    int d = 1;
    bool blockFlag = false;
    const int coinSpacing = levelLength / coinGroupCount;

    for (int i = 0; i < kMaxKeyPoints; ++i) {
        keyPoints[i] = Vec2(x, y);
        if (i == 0) {
            x = 0;
            y = height / 2;
        } else if (endPlaced) {
            x += profile.minStepX + lrand48() % profile.stepXRange;
            y = height / 2 + 10 * d;
        } else {
            x += profile.minStepX + lrand48() % profile.stepXRange;
            float candidate;
            do {
                float rise = profile.minRise + lrand48() % profile.riseRange;
                candidate = y + d * rise;
            } while (!(candidate > kMargin && candidate < height - kMargin));
            y = candidate;
            placeItems(i, x, y, d, blockFlag, coinSpacing);
            if (static_cast<int>(x) / kUnit >= levelLength) {
                y = height / 2;
                setupEndGame(levelLength * kUnit, static_cast<int>(height / 2), d);
                endPlaced = true;
            }
        }
        d = -d;
    }
}

void terrain::placeItems(int i, float x, float y, int d, bool& blockFlag, int coinSpacing) {
    generatedX = static_cast<int>(x);
    const int u = generatedX / kUnit;
    const Vec2 ki = keyPoints[i];

    // Rockets always sit on crests: the new point when this step rises, else key point i.
    if (u >= rocketSpacing * rocketsPlaced) {
        if (d == 1)
            speedUp(static_cast<int>(x), static_cast<int>(y));
        else
            speedUp(static_cast<int>(ki.x), static_cast<int>(ki.y));
    }
    // Blocks go into the valley that a rising step starts from.
    if (u >= blockSpacing * blocksPlaced && d == 1) {
        setBlock(static_cast<int>(ki.x), static_cast<int>(ki.y - 10));
        blockFlag = true;
    }
    // A coin group covers the slope that ends at the new point, or the next
    // one when a block was just put into this valley.
    if (u >= coinGroupCursor * coinSpacing && i + 1 <= kMaxKeyPoints - 1) {
        if (coinGroupCursor - 1 < kMaxCoinGroups) {
            coinKeyIndex[coinGroupCursor - 1] = blockFlag ? i + 2 : i + 1;
            coinGroupCursor += 1;
        } else {
            warnCapacity("coin group", kMaxCoinGroups, "later coin groups are left out");
        }
    }
    blockFlag = false;
}

void terrain::resetHillVertices() {
    if (!moveVisibleWindow()) return;
    rebuildWindow();
    resetBox2dbody();
    prevFirstVisibleKey = firstVisibleKey;
    prevLastVisibleKey = lastVisibleKey;
    ++rebuildCount;
}

bool terrain::moveVisibleWindow() {
    const Size win = winSize();
    const float scale = getScale();
    if (offsetX != 0) {
        while (firstVisibleKey + 1 < kMaxKeyPoints &&
               keyPoints[firstVisibleKey + 1].x < offsetX - (win.width / 6) / scale)
            ++firstVisibleKey;
    } else {
        // A fresh level: force the first build even if the window equals the last level's.
        prevFirstVisibleKey = 0;
    }
    while (lastVisibleKey + 1 < kMaxKeyPoints &&
           keyPoints[lastVisibleKey + 1].x < offsetX + (win.width * 14 / 8) / scale)
        ++lastVisibleKey;
    return firstVisibleKey != prevFirstVisibleKey || lastVisibleKey != prevLastVisibleKey;
}

void terrain::rebuildWindow() {
    stripVertexCount = 0;
    edgeVertexCount = 0;
    const int k0 = std::max(firstVisibleKey, 0);
    Vec2 p0 = keyPoints[k0];
    bool coinFlag = false;
    for (int k = k0 + 1; k <= lastVisibleKey; ++k) {
        const Vec2 p1 = keyPoints[k];
        const HillSpan span(p0, p1);
        p0 = p1;
        if (span.pieces() < 1) continue;  // key points closer than one piece carry no ground
        if (!hasRoomFor(1, 0)) return;
        edgeVertices[edgeVertexCount++] = span.from();
        if (takeCoinGroupsAt(k)) coinFlag = true;
        if (!appendSpan(span, coinFlag)) return;
    }
}

bool terrain::hasRoomFor(int edges, int strips) const {
    if (edgeVertexCount + edges > kMaxEdgeVertices) {
        warnCapacity("edge vertex", kMaxEdgeVertices, "the ground is cut short there");
        return false;
    }
    if (stripVertexCount + strips > kMaxStripVertices) {
        warnCapacity("strip vertex", kMaxStripVertices, "the ground is cut short there");
        return false;
    }
    return true;
}

bool terrain::takeCoinGroupsAt(int key) {
    bool taken = false;
    for (int n = 0; n < std::min(coinGroupCount, kMaxCoinGroups); ++n) {
        if (coinKeyIndex[n] == key) {
            taken = true;
            coinKeyIndex[n] = -1;
        }
    }
    return taken;
}

bool terrain::appendSpan(const HillSpan& span, bool withCoins) {
    Vec2 pt0 = span.from();
    for (int j = 1; j <= span.pieces(); ++j) {
        if (!hasRoomFor(1, 4)) return false;
        const Vec2 pt1 = span.point(j);
        if (withCoins && j % 2 == 0) appendCoin(pt1);
        edgeVertices[edgeVertexCount++] = pt1;

        // One column of the strip: from the bottom of the window up to the line.
        Vec2* v = stripVertices + stripVertexCount;
        Vec2* t = stripTexCoords + stripVertexCount;
        v[0] = Vec2(pt0.x, 0);
        t[0] = Vec2(pt0.x / kTextureSize, 1);
        v[1] = Vec2(pt1.x, 0);
        t[1] = Vec2(pt1.x / kTextureSize, 1);
        v[2] = Vec2(pt0.x, pt0.y);
        t[2] = Vec2(pt0.x / kTextureSize, 0);
        v[3] = Vec2(pt1.x, pt1.y);
        t[3] = Vec2(pt1.x / kTextureSize, 0);
        stripVertexCount += 4;
        pt0 = pt1;
    }
    return true;
}

void terrain::appendCoin(Vec2 onHill) {
    Sprite* coin = Sprite::createWithSpriteFrameName("coinfront.png");
    coin->setPosition(onHill.x, onHill.y + coin->getContentSize().height / 2 + 5);
    coin->setScale(0.75f);
    itemBatch->addChild(coin);
    coins.emplace_back(coin);
    coinCount += 1;
}

void terrain::resetBox2dbody() {
    if (!world) return;
    if (!groundBody) {
        b2BodyDef def;  // static, at (0, 0)
        groundBody = world->CreateBody(&def);
    }
    physics::setEdges(*groundBody, edgeVertices, edgeVertexCount);
}

void terrain::setOffsetX(float x) {
    // Truncation toward zero; a value outside int (or NaN) would be undefined.
    if (!(x > static_cast<float>(INT_MIN) && x < static_cast<float>(INT_MAX))) x = 0;
    offsetX = static_cast<int>(x);
    setPosition(winSize().width / 6 - offsetX * getScale(), 0);
    resetHillVertices();
    if (exploding) burstStep();
}

void terrain::setDebugDraw() {
    if (!world) return;
    debugDraw = std::make_unique<PhysicsDebugDraw>(kPointsPerMetre);
    world->SetDebugDraw(debugDraw.get());
    debugDraw->SetFlags(b2Draw::e_shapeBit);
}

// Items --------------------------------------------------------------------

void terrain::speedUp(int x, int y) {
    if (rocketsPlaced > itemCount) return;
    rocketsPlaced += 1;
    Sprite* rocket = Sprite::createWithSpriteFrameName("rocket.png");
    rocket->setPosition(static_cast<float>(x), static_cast<float>(y + 30));
    rocket->runAction(RepeatForever::create(RotateBy::create(2, 360)));
    powers.emplace_back(rocket);
    itemBatch->addChild(rocket);
}

void terrain::setBlock(int x, int y) {
    if (blocksPlaced > itemCount - 1) return;
    blocksPlaced += 1;
    Sprite* block = Sprite::createWithSpriteFrameName("block_stone.png");
    block->setPosition(static_cast<float>(x), static_cast<float>(y) + block->getContentSize().height * 3 / 5);
    blocks.emplace_back(block);
    itemBatch->addChild(block);
}

void terrain::setupEndGame(int x, int y, int /*direction: no effect*/) {
    Sprite* flag = Sprite::createWithSpriteFrameName("flag.png");
    endFlag = flag;
    itemBatch->addChild(flag, 2);
    flag->setPosition(static_cast<float>(x) + flag->getContentSize().width / 4 + 1200, static_cast<float>(y));
}

void terrain::explodeBlock() {
    Node* block = itemBatch->getChildByTag(kHitBlockTag);
    if (!block) return;
    const Vec2 b = block->getPosition();

    Sprite* pieces[kPieceCount] = {};
    for (int n = 0; n < kPieceCount; ++n) {
        const BurstPiece& piece = kBurstPieces[n];
        Sprite* s = Sprite::createWithSpriteFrameName(piece.frame);
        s->setTag(tagOf(Piece(n)));
        // The left dust cloud is placed by the right one's size; both show the same frame.
        const Size size = (n == kDustLeft ? pieces[kDustRight] : s)->getContentSize();
        const float w = size.width;
        const float h = size.height;
        Vec2 at = b;
        switch (piece.anchor) {
            case Anchor::Centre: break;
            case Anchor::Top: at = Vec2(b.x, b.y + h / 2); break;
            case Anchor::Right: at = Vec2(b.x + w / 2, b.y); break;
            case Anchor::RightBottom: at = Vec2(b.x + w / 2, b.y - h / 2); break;
            case Anchor::LeftBottom: at = Vec2(b.x - w / 2, b.y - h / 2); break;
            case Anchor::Left: at = Vec2(b.x - w / 2, b.y); break;
            case Anchor::TopRightThird: at = Vec2(b.x + w / 3, b.y + h / 3); break;
            case Anchor::TopLeftThird: at = Vec2(b.x - w / 3, b.y + h / 3); break;
        }
        s->setPosition(at);
        s->setScale(piece.scale);
        s->setRotation(piece.rotation);
        pieces[n] = s;
    }
    for (Piece piece : kBurstAddOrder) itemBatch->addChild(pieces[piece], 0, tagOf(piece));

    // The block stays in `blocks` (hidden by the scene); only the batch lets go.
    itemBatch->removeChild(block, true);
    exploding = true;
}

void terrain::burstStep() {
    Node* p[kPieceCount];
    for (int n = 0; n < kPieceCount; ++n) p[n] = itemBatch->getChildByTag(tagOf(Piece(n)));
    auto moveBy = [&](Piece piece, int dx, int dy) {
        if (Node* n = p[piece]) n->setPosition(n->getPositionX() + dx, n->getPositionY() + dy);
    };
    auto turnBy = [&](Piece piece, float degrees) {
        if (Node* n = p[piece]) n->setRotation(n->getRotation() + degrees);
    };
    const int r = burstRise;
    const int s = burstSpread;

    moveBy(kStandTop, 0, r);
    moveBy(kStoneRight, (2 * s) / 3, r);
    moveBy(kStoneRightLow, s, r);
    moveBy(kStoneLeftLow, -s, r);
    moveBy(kStoneLeft, -(2 * s) / 3, r);
    if (r > 0) {
        moveBy(kFanFarRight, 4 * s, (2 * r) / 3);
        moveBy(kFanRight, 3 * s, (2 * r) / 3);
        moveBy(kFanMiddle, 0, (2 * r) / 3);
        moveBy(kFanLeft, -3 * s, (2 * r) / 3);
        moveBy(kFanFarLeft, -4 * s, (2 * r) / 3);
    } else {
        moveBy(kFanFarRight, 2 * s, r);
        moveBy(kFanRight, s, r);
        moveBy(kFanMiddle, 0, r);
        moveBy(kFanLeft, -s, r);
        moveBy(kFanFarLeft, -2 * s, r);
    }
    moveBy(kDustMiddle, 0, 2);
    moveBy(kDustRight, 1, 2);
    moveBy(kDustLeft, -1, 2);

    if (burstDustScale < 2) {
        if (Node* n = p[kDustRight]) n->setScale(burstDustScale);
        if (Node* n = p[kDustLeft]) n->setScale(burstDustScale);
        burstDustScale = static_cast<float>(burstDustScale + 0.05);
    }
    if (burstDustScale >= 2 && burstDustOpacity > 5) {
        burstDustOpacity -= 2;
        for (Piece piece : {kDustMiddle, kDustRight, kDustLeft})
            if (Node* n = p[piece]) n->setOpacity(burstDustOpacity);
    }
    for (Piece piece : {kStandTop, kStoneRight, kStoneRightLow, kFanFarRight, kFanRight, kFanMiddle}) turnBy(piece, 3);
    for (Piece piece : {kStoneLeftLow, kStoneLeft, kFanLeft, kFanFarLeft}) turnBy(piece, -3);
    if (burstRise >= -3) burstRise -= 1;

    // The burst is over once the stand and the four edge stones have fallen out of sight.
    bool allBelow = true;
    for (Piece piece : {kStandTop, kStoneRight, kStoneRightLow, kStoneLeftLow, kStoneLeft}) {
        Node* n = p[piece];
        if (n && !(n->getPositionY() < 0)) allBelow = false;
    }
    if (allBelow) {
        exploding = false;
        burstSpread = kBurstSpreadStart;
        burstRise = kBurstRiseStart;
        burstDustOpacity = kBurstDustOpacityStart;
        burstDustScale = kBurstDustScaleStart;
        for (Node* n : p)
            if (n) itemBatch->removeChild(n, true);
    }
}

// Drawing ------------------------------------------------------------------

// The strip spans about twice the window (it reaches 1.75 W ahead), and the
// driver shades every vertex it is given. Each column of four vertices
// covers one sub-segment, in increasing x, and the strip's joining triangles
// repeat the columns' own, so whole columns can be left out exactly.
void terrain::visibleStripRange(const AffineTransform& nodeToWorld, int* first, int* count) const {
    *first = 0;
    *count = stripVertexCount;
    const float* m = gl::projection();
    bool axisAligned = nodeToWorld.b == 0 && nodeToWorld.c == 0 && m[1] == 0 && m[4] == 0;
    float toClip = m[0] * nodeToWorld.a;  // clip x = toClip * x + offset
    if (!axisAligned || toClip <= 0 || stripVertexCount % 4 != 0) return;
    float offset = m[0] * nodeToWorld.tx + m[12];
    float left = (-1 - offset) / toClip, right = (1 - offset) / toClip;
    int columns = stripVertexCount / 4, begin = 0, end = columns;
    while (begin < columns && stripVertices[4 * begin + 1].x < left) ++begin;
    while (end > begin && stripVertices[4 * (end - 1)].x > right) --end;
    *first = 4 * begin;
    *count = 4 * (end - begin);
}

bool terrain::occluderBands(const Renderer& renderer, const AffineTransform& parentToWorld,
                            zv::OccluderBands* out) const {
    Texture2D* texture = hillSprite ? hillSprite->getTexture() : nullptr;
    // Only a strip that draw() lays down opaque hides what is under it.
    if (getShaderProgram().empty() || !texture || !texture->isOpaque()) return false;
    AffineTransform nodeToWorld = parentToWorld * nodeToParentTransform();
    int first = 0, count = 0;
    visibleStripRange(nodeToWorld, &first, &count);
    if (count < 4) return false;
    // Each column's top left corner, then the last one's top right.
    int n = 0;
    for (int v = first; v < first + count; v += 4) hillLine[n++] = nodeToWorld.apply(stripVertices[v + 2]);
    hillLine[n++] = nodeToWorld.apply(stripVertices[first + count - 1]);
    float bottom = nodeToWorld.apply(Vec2(stripVertices[first].x, 0)).y;
    return renderer.bandsBelow(&hillLine[0].x, n, bottom, out);
}

void terrain::draw(Renderer& renderer, const AffineTransform& nodeToWorld) {
    if (getShaderProgram().empty()) {
        // The engine has no message box; the log carries the same text.
        Log::error("Assert error: Classes/terrain function:draw line:363");
        return;
    }
    // One draw call from the terrain's own arrays, after whatever the renderer
    // has batched so far; the items in `itemBatch` are drawn on top.
    Texture2D* texture = hillSprite ? hillSprite->getTexture() : nullptr;
    int first = 0, count = 0;
    visibleStripRange(nodeToWorld, &first, &count);
    if (texture && count > 0) {
        // Each pixel of the ground once: the strip itself would shade it twice.
        int shown = ground::stripToTriangles(&stripVertices[first], &stripTexCoords[first], count, shownVertices,
                                             shownTexCoords);
        renderer.drawVertexArrays(getShaderProgram(), nodeToWorld, GL_TRIANGLES, &shownVertices[0].x,
                                  &shownTexCoords[0].x, shown, texture, Color4F{1, 1, 1, 1});
    }
    if (debugDraw && world) {
        world->DebugDraw();
        debugDraw->render(renderer, nodeToWorld);
    }
}
