#include "app/ItemsAlong.h"

#include <algorithm>

namespace {

// Points of slack on the search's lower end, for the rounding of minX + width.
constexpr float kSlack = 1;

}  // namespace

ItemsAlong::ItemsAlong(const std::vector<LookAheadItem>& items) : items_(items), met_(items.size(), false) {
    for (size_t i = 0; i < items.size(); ++i) {
        Along& along = kinds_[static_cast<size_t>(items[i].kind)];
        along.entries.push_back({items[i].box.minX(), int(i)});
        along.widest = std::max(along.widest, items[i].box.size.width);
    }
    // Stable: items at the same x are met in the order given.
    for (Along& along : kinds_)
        std::stable_sort(along.entries.begin(), along.entries.end(),
                         [](const Entry& a, const Entry& b) { return a.minX < b.minX; });
}

size_t ItemsAlong::Along::firstFrom(float x) const {
    auto first = std::lower_bound(entries.begin(), entries.end(), x - kSlack,
                                  [](const Entry& e, float value) { return e.minX < value; });
    return size_t(first - entries.begin());
}
