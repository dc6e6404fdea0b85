#pragma once

#include <string>
#include <vector>

namespace zv::store_files {

/// Files beside the store: its journals, the side file of values saved at
/// exit, and the temporary file a fresh store is built in.
constexpr const char* kJournalSuffix = "-journal";
/// SQLite's files beside a database, each replayed into a database of its name.
constexpr const char* kJournalSuffixes[] = {"-journal", "-wal", "-shm"};

/// A path in a warning: quoted, cut to a line, its control bytes escaped
/// (a directory may be named with a newline or a terminal escape).
std::string quotedPath(const std::string& path);

bool exists(const std::string& path);
bool isDirectory(const std::string& path);
/// The directory part of `path` ("." when it has none).
std::string parentOf(const std::string& path);
/// The last part of `path`.
std::string baseName(const std::string& path);
/// mkdir -p; false with the reason when `directory` is not a directory afterwards.
bool makeDirectories(const std::string& directory, std::string& why);
/// Whatever `path` names must be a regular file, or nothing yet: a FIFO would
/// hang the open for good, a device would be written over, a directory cannot
/// be opened. False with the reason, which names the file by its last part
/// (it sits beside the store a warning names in full); lstat and stat, so a
/// link to one counts.
bool isRegularOrAbsent(const std::string& path, std::string& why);
/// `path` as the kernel resolves it: every link of its existing part followed,
/// the rest (not made yet) appended as given. Relative paths start at the
/// current directory.
std::string resolvedPath(const std::string& path);
/// Makes a directory's entries (a new, renamed or removed file) durable.
void syncDirectory(const std::string& directory);
/// The current UTC time as "YYYYMMDD-HHMMSS", for names of kept files.
std::string utcStamp();
/// `prefix` followed by the time, made unique in its directory with "-2", "-3"...
std::string uniqueName(const std::string& prefix);
/// Gives the file at `from` a second name `to`: a hard link, or where the file
/// system has none a copy, fsynced. False with the reason.
bool linkOrCopy(const std::string& from, const std::string& to, std::string& why);
/// Names in `directory` that start with `prefix`.
std::vector<std::string> namesStartingWith(const std::string& directory, const std::string& prefix);

}  // namespace zv::store_files
