#pragma once

#include <string>

/// Replaces `path` with `content` so that a crash or a full disk leaves
/// either the old file or the new one, never a mix: a temporary file beside
/// it, written and fsync'ed, renamed over it, then the directory fsync'ed
/// (the rename is durable once the directory is). The directory must exist.
/// The new file gets permissions `mode`. False with `error` naming the
/// file and the reason; the old file stays.
bool writeFileAtomically(const std::string& path, const std::string& content, std::string& error,
                         unsigned mode = 0600);
