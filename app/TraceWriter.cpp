/*
 * Turns trace events into lines of JSON and writes them to a file or standard output. Either open
 * call picks the stream, install routes emitted events to write, and write builds its text through
 * line. The first failed write fills error_, which turns later calls into no-ops.
 */
#include "app/TraceWriter.h"

#include <cerrno>
#include <cstring>

#include "engine/base/CloseOnExec.h"
#include "engine/director/Director.h"

TraceWriter::~TraceWriter() {
    // The sink holds a pointer to this object, so it goes before the file is closed.
    if (installed_) zv::trace::setSink(nullptr);
    if (file_ && ownsFile_) std::fclose(file_);
}

bool TraceWriter::open(const std::string& path, std::string& error) {
    std::FILE* f = std::fopen(path.c_str(), zv::kWriteFileMode);
    if (!f) {
        error = "--trace: cannot write " + path + " (" + std::strerror(errno) + ")";
        return false;
    }
    file_ = f;
    ownsFile_ = true;
    name_ = "--trace: " + path;
    return true;
}

void TraceWriter::openStdout() {
    file_ = stdout;
    ownsFile_ = false;
    name_ = "standard output";
}

void TraceWriter::install() {
    installed_ = true;
    // The lambda captures this, so the writer must stay at its address while installed.
    zv::trace::setSink([this](const char* type, const std::vector<zv::trace::Field>& fields) { write(type, fields); });
}

std::string TraceWriter::line(const char* type, const std::vector<zv::trace::Field>& fields) {
    const zv::Director& d = zv::Director::shared();
    std::vector<zv::trace::Field> all;
    all.reserve(fields.size() + 3);
    all.emplace_back("type", type);
    all.emplace_back("frame", d.getTotalFrames());
    all.emplace_back("t", d.getTotalTime());
    all.insert(all.end(), fields.begin(), fields.end());
    return zv::trace::jsonObject(all);
}

void TraceWriter::write(const char* type, const std::vector<zv::trace::Field>& fields) {
    // With no stream chosen, events are dropped without an error.
    if (!file_ || failed()) return;
    std::string text = line(type, fields);
    text += '\n';
    // A trace that silently loses events would claim less than happened.
    if (std::fwrite(text.data(), 1, text.size(), file_) != text.size() || std::fflush(file_) != 0)
        error_ = name_ + ": cannot write the trace (" + std::strerror(errno) + ")";
}
