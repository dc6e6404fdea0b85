#include "engine/base/StopRequest.h"

#include <atomic>

namespace zv::stop_request {

namespace {
// Lock-free, so a signal handler may set it.
std::atomic<bool> stopRequested{false};
static_assert(std::atomic<bool>::is_always_lock_free);
}  // namespace

void request() { stopRequested.store(true, std::memory_order_relaxed); }
bool requested() { return stopRequested.load(std::memory_order_relaxed); }

}  // namespace zv::stop_request
