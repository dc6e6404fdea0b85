#pragma once

namespace zv {

/// Makes the C library give large blocks (decoded images, texture storage,
/// conversion buffers) back to the system as soon as they are freed. glibc's
/// default raises its mmap threshold after each large free, so the next
/// decode lands in a malloc arena whose freed pages stay resident: on the
/// largest asset set that held tens of megabytes above what is in use.
/// Where the C library has no such knob this does nothing.
void returnLargeAllocationsToSystem();

}  // namespace zv
