#pragma once

#include <array>
#include <vector>

#include "app/LookAhead.h"
#include "engine/math/Rect.h"

/// The items of one look-ahead in order along x, each met once: a frame tests
/// only the few near the car's box, not every coin and rocket ahead.
class ItemsAlong {
public:
    explicit ItemsAlong(const std::vector<LookAheadItem>& items);

    /// Marks met, and calls `onMeet()` once for, each item of `kind` not met
    /// yet whose box touches `box`.
    template <class OnMeet>
    void meet(LookAheadItem::Kind kind, const zv::Rect& box, OnMeet onMeet) {
        const Along& along = kinds_[static_cast<size_t>(kind)];
        for (size_t i = along.firstFrom(box.minX() - along.widest); i < along.entries.size(); ++i) {
            const Entry& e = along.entries[i];
            if (e.minX > box.maxX()) break;
            if (met_[e.index] || !items_[e.index].box.intersectsRect(box)) continue;
            met_[e.index] = true;
            onMeet();
        }
    }

private:
    struct Entry {
        float minX;
        int index;
    };
    struct Along {
        std::vector<Entry> entries;  ///< ascending minX
        float widest = 0;            ///< the widest box, points
        /// The first entry whose box may reach `x` or beyond.
        size_t firstFrom(float x) const;
    };

    const std::vector<LookAheadItem>& items_;
    std::array<Along, LookAheadItem::kKinds> kinds_;
    std::vector<char> met_;
};
