#pragma once

#include <map>
#include <string>

namespace zv {

/// Keeps the file at `path` as `<path><kind>-<UTC time>` and puts a complete
/// new store holding `rows` in its place. A kill at any instant leaves either
/// the old file where it was (checked again at the next start) or the whole
/// new store: the old file gets its second name first (a hard link, or a
/// fsynced copy), its journals move beside it, and the new store is written,
/// fsynced and renamed over it. Returns the kept name, or "" with the reason
/// (the old file is then where it was).
std::string replaceWithFresh(const std::string& path, const std::string& kind, const std::map<std::string, int>& rows,
                             std::string& why);

/// Removes the temporary store a copy killed while replacing left behind.
/// Only the holder of the directory's lock builds one, so any found then is stale.
void removeStaleReplacement(const std::string& path);

}  // namespace zv
