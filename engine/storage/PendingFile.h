#pragma once

#include <string>

#include "engine/storage/StoreWrite.h"

namespace zv::pending_file {

/// The side file beside a store where an exit that cannot reach the store
/// leaves its writes: `<store file>.pending`, or with "-<process id>" after it
/// when another copy may be reading the first one. Every line is one write,
///     <kind> <value> <key as hex> <checksum>
/// kind one of "set", "max", "add"; the checksum (CRC-32 in hex) covers the
/// line before it, so a half-written or damaged line is skipped alone.
std::string nameFor(const std::string& storeFile);

/// Appends one line per write to `path` and fsyncs it and its directory.
/// False with the reason.
bool append(const std::string& path, const PendingWrites& writes, std::string& why);

/// What the intact lines of `path` hold, combined in file order; `damagedLines`
/// counts the lines skipped.
PendingWrites read(const std::string& path, int& damagedLines);

/// One line's write, or false when the line is damaged (a bad checksum, kind,
/// value or key). Without its line break.
bool parseLine(const std::string& line, std::string& key, PendingWrite& write);
/// The line for one write, with its line break.
std::string formatLine(const std::string& key, const PendingWrite& write);

}  // namespace zv::pending_file
