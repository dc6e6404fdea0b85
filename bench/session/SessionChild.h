#pragma once

#include <string>

// The measured side of the session benchmarks: a fresh process (this
// program started again with one of the arguments below) that plays part of
// a session headless and prints what it measured as "key value" lines on
// standard output. Times are CLOCK_MONOTONIC nanoseconds, so the parent can
// subtract the moment it started the process.
namespace session {

/// The argument that makes the program a child: "--session-child=KIND"
/// with KIND one of
///   "bare"           a GL surface, one cleared frame (the floor of any start);
///   "startup"        the game launched, frames until the home menu is built;
///   "memory:SET"     home, level select and level 29 (night, rain) on the
///                    surface size that picks the asset set SET.
constexpr const char* kChildFlag = "--session-child=";

/// Runs the child named by `kind`; the process's exit status.
int runChild(const std::string& kind, const std::string& assets, const std::string& dataDir);

}  // namespace session
