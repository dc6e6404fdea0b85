#pragma once

#include <map>
#include <string>

namespace zv {

/// How a write meets the value the file holds when it is committed.
enum class Merge { Replace, KeepLarger, Add };

/// A write not yet on disk: merged into the stored value at the next commit.
struct PendingWrite {
    Merge merge = Merge::Replace;
    int value = 0;
};

/// Writes by key, as they wait for a commit.
using PendingWrites = std::map<std::string, PendingWrite>;

/// `a + b` held to the int range.
int saturatedSum(int a, int b);
/// The value a key holds once `write` is merged into `stored` (`hasStored`
/// false: the key is absent, and an addition starts from 0).
int valueAfter(bool hasStored, int stored, const PendingWrite& write);
/// Queues `later` for `key` on top of whatever write already waits for it:
/// two of a kind combine (the larger, the sum, the last), mixed kinds become
/// a replace with the value the two give on top of `held` (the value in memory
/// before `later`, `hasHeld` false when there is none).
void combine(PendingWrites& writes, const std::string& key, const PendingWrite& later, bool hasHeld, int held);

}  // namespace zv
