/*
 * Merges integer writes that wait for a commit: combine folds a new write into the one queued for
 * its key, and valueAfter applies a write to a stored or held value. Additions in both go through
 * saturatedSum, so they stop at the int limits instead of wrapping.
 */
#include "engine/storage/StoreWrite.h"

#include <algorithm>
#include <climits>

namespace zv {

int saturatedSum(int a, int b) {
    // Widened before adding, since int overflow is undefined: INT_MAX + 1 becomes 2147483648 here
    // and returns as INT_MAX.
    long long sum = static_cast<long long>(a) + b;
    return sum > INT_MAX ? INT_MAX : sum < INT_MIN ? INT_MIN : static_cast<int>(sum);
}

int valueAfter(bool hasStored, int stored, const PendingWrite& write) {
    switch (write.merge) {
        case Merge::KeepLarger: return hasStored ? std::max(stored, write.value) : write.value;
        case Merge::Add: return saturatedSum(hasStored ? stored : 0, write.value);
        case Merge::Replace: break;
    }
    return write.value;
}

void combine(PendingWrites& writes, const std::string& key, const PendingWrite& later, bool hasHeld, int held) {
    auto queued = writes.find(key);
    if (queued == writes.end()) {
        writes[key] = later;
        return;
    }
    PendingWrite& first = queued->second;
    // Two Replace writes come here too: valueAfter then ignores held and returns later.value, so
    // the last one wins.
    if (first.merge != later.merge || later.merge == Merge::Replace) {
        // A key is written one way; should the ways mix, the value it holds in memory is written as it is.
        first = {Merge::Replace, valueAfter(hasHeld, held, later)};
    } else if (later.merge == Merge::KeepLarger) {
        first.value = std::max(first.value, later.value);
    } else {
        first.value = saturatedSum(first.value, later.value);
    }
}

}  // namespace zv
