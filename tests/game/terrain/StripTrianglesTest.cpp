// The ground strip's shown triangles: each column's two halves once, each in
// the vertex order of the strip's triangle drawn last over it.
#include <gtest/gtest.h>

#include <vector>

#include "Classes/StripTriangles.h"

namespace {

using zv::Vec2;

// Vertex i of the strip at (i, -i), so each output vertex tells where it came from.
std::vector<int> shownOrder(int count) {
    std::vector<Vec2> positions, texCoords;
    for (int i = 0; i < count; ++i) {
        positions.emplace_back(static_cast<float>(i), 0.0f);
        texCoords.emplace_back(0.0f, -static_cast<float>(i));
    }
    std::vector<Vec2> outP(static_cast<size_t>(count / 4 * 6) + 1), outT(outP.size());
    int n = ground::stripToTriangles(positions.data(), texCoords.data(), count, outP.data(), outT.data());
    std::vector<int> order;
    for (int i = 0; i < n; ++i) {
        EXPECT_EQ(outT[i].y, -outP[i].x) << "texture coordinates follow their vertex";
        order.push_back(static_cast<int>(outP[i].x));
    }
    return order;
}

TEST(StripTriangles, EachColumnOnceInTheOrderTheStripDrawsItLast) {
    const struct {
        int count;
        std::vector<int> order;
    } cases[] = {
        {0, {}},
        // One column: its first triangle, then its second, which is odd in the strip.
        {4, {0, 1, 2, 2, 1, 3}},
        // The join to the next column (2, 3, 4) is drawn over the column's second triangle.
        {8, {0, 1, 2, 2, 3, 4, 4, 5, 6, 6, 5, 7}},
        {12, {0, 1, 2, 2, 3, 4, 4, 5, 6, 6, 7, 8, 8, 9, 10, 10, 9, 11}},
    };
    for (const auto& c : cases) EXPECT_EQ(shownOrder(c.count), c.order) << c.count << " strip vertices";
}

}  // namespace
