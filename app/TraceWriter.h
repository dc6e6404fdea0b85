#pragma once

#include <cstdio>
#include <string>
#include <vector>

#include "engine/base/Trace.h"

/// Writes trace events as JSON Lines: {"type":..., "frame":..., "t":..., fields...},
/// with the director's frame count and game time. Each line is flushed as it
/// is written, so a killed process leaves a readable file. The first write
/// that fails stops the writing and is kept in `error`, for the host to end
/// the run with.
class TraceWriter {
public:
    TraceWriter() = default;
    ~TraceWriter();
    TraceWriter(const TraceWriter&) = delete;
    TraceWriter& operator=(const TraceWriter&) = delete;

    /// Creates (or empties) the file; false with a reason.
    bool open(const std::string& path, std::string& error);
    /// Writes to standard output instead of a file.
    void openStdout();
    /// Makes this writer the trace sink (and removes it on destruction).
    void install();
    /// One event line (nothing once a write has failed).
    void write(const char* type, const std::vector<zv::trace::Field>& fields);
    /// True once a write has failed; `error` says where and why.
    bool failed() const { return !error_.empty(); }
    const std::string& error() const { return error_; }
    /// The line `write` would produce.
    static std::string line(const char* type, const std::vector<zv::trace::Field>& fields);

private:
    std::FILE* file_ = nullptr;
    std::string name_;   ///< for messages: "--trace: FILE" or "standard output"
    std::string error_;
    bool ownsFile_ = false;
    bool installed_ = false;
};
