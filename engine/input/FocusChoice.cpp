#include "engine/input/FocusChoice.h"

#include <cmath>
#include <limits>

namespace zv {

namespace {

constexpr float kMinAhead = 0.5f;      // points: an item level with the focus is not "that way"
constexpr float kConeSlope = 2.0f;     // aside / ahead at the cone's edge
constexpr float kAsideWeight = 2.0f;   // a point off to the side costs two ahead

Vec2 unit(FocusDirection way) {
    switch (way) {
        case FocusDirection::Up: return {0, 1};
        case FocusDirection::Down: return {0, -1};
        case FocusDirection::Left: return {-1, 0};
        case FocusDirection::Right: return {1, 0};
    }
    return {0, 0};
}

}  // namespace

int chooseFocus(const Rect& from, FocusDirection way, const std::vector<Rect>& candidates) {
    const Vec2 u = unit(way);
    const Vec2 start(from.midX(), from.midY());
    int best = -1;
    float bestScore = std::numeric_limits<float>::max();
    float bestAside = bestScore;
    for (size_t i = 0; i < candidates.size(); ++i) {
        const Vec2 d(candidates[i].midX() - start.x, candidates[i].midY() - start.y);
        const float ahead = d.x * u.x + d.y * u.y;
        const float aside = std::fabs(d.x * u.y - d.y * u.x);
        if (ahead <= kMinAhead || aside > kConeSlope * ahead) continue;
        const float score = ahead + kAsideWeight * aside;
        if (score < bestScore || (score == bestScore && aside < bestAside)) {
            best = int(i);
            bestScore = score;
            bestAside = aside;
        }
    }
    return best;
}

}  // namespace zv
