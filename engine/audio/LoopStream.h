#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

namespace zv {

/// An MP3 decoded a piece at a time, round and round: a looping effect plays
/// from one of these on the mixer's thread, so starting a long loop costs no
/// decoding up front (the home screen's loop is eighteen seconds of sound).
class LoopStream {
public:
    /// `path` opened for output at `rate` Hz with `channels` (1 or 2) of
    /// signed 16-bit native-endian samples; null when it is not an MP3 of
    /// that rate (such a file is decoded whole and converted instead).
    static std::unique_ptr<LoopStream> open(const std::string& path, int rate, int channels);
    ~LoopStream();
    LoopStream(const LoopStream&) = delete;
    LoopStream& operator=(const LoopStream&) = delete;

    /// Fills `bytes` with the next samples, starting the file again at its
    /// end; silence if it yields none at all.
    void fill(uint8_t* out, size_t bytes);

private:
    struct Decoder;
    explicit LoopStream(std::unique_ptr<Decoder> decoder);
    std::unique_ptr<Decoder> decoder_;
};

}  // namespace zv
