#include "engine/audio/LoopStream.h"

#include <fcntl.h>
#include <mpg123.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <mutex>

#include "engine/base/CloseOnExec.h"

namespace zv {

namespace {

/// Starts as an MP3 does: an ID3 tag or a frame sync. mpg123 would otherwise
/// search a whole file of something else for a sync, and may find one.
bool looksLikeMp3(const std::string& path) {
    unsigned char head[3] = {};
    FILE* file = std::fopen(path.c_str(), kReadFileMode);
    if (!file) return false;
    size_t got = std::fread(head, 1, sizeof head, file);
    std::fclose(file);
    if (got < sizeof head) return false;
    return (head[0] == 'I' && head[1] == 'D' && head[2] == '3') || (head[0] == 0xFF && (head[1] & 0xE0) == 0xE0);
}

}  // namespace

struct LoopStream::Decoder {
    mpg123_handle* handle = nullptr;
    int fd = -1;  // opened here, close-on-exec, as mpg123's own open is not
    ~Decoder() {
        if (handle) {
            mpg123_close(handle);
            mpg123_delete(handle);
        }
        if (fd >= 0) ::close(fd);
    }
};

LoopStream::LoopStream(std::unique_ptr<Decoder> decoder) : decoder_(std::move(decoder)) {}
LoopStream::~LoopStream() = default;

std::unique_ptr<LoopStream> LoopStream::open(const std::string& path, int rate, int channels) {
    if ((channels != 1 && channels != 2) || !looksLikeMp3(path)) return nullptr;
    static std::once_flag initialised;
    std::call_once(initialised, [] { mpg123_init(); });
    auto decoder = std::make_unique<Decoder>();
    decoder->handle = mpg123_new(nullptr, nullptr);
    mpg123_handle* mh = decoder->handle;
    if (!mh) return nullptr;
    mpg123_param(mh, MPG123_ADD_FLAGS, MPG123_QUIET, 0);
    // One output format: mono files come out on both channels, and a file of
    // another rate is refused rather than resampled crudely.
    mpg123_format_none(mh);
    if (mpg123_format(mh, rate, channels == 2 ? MPG123_STEREO : MPG123_MONO, MPG123_ENC_SIGNED_16) != MPG123_OK)
        return nullptr;
    decoder->fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (decoder->fd < 0 || mpg123_open_fd(mh, decoder->fd) != MPG123_OK) return nullptr;
    long gotRate = 0;
    int gotChannels = 0, encoding = 0;
    if (mpg123_getformat(mh, &gotRate, &gotChannels, &encoding) != MPG123_OK) return nullptr;
    mpg123_frameinfo info{};
    if (mpg123_info(mh, &info) != MPG123_OK || info.rate != rate || gotRate != rate || gotChannels != channels ||
        encoding != MPG123_ENC_SIGNED_16)
        return nullptr;
    return std::unique_ptr<LoopStream>(new LoopStream(std::move(decoder)));
}

void LoopStream::fill(uint8_t* out, size_t bytes) {
    mpg123_handle* mh = decoder_->handle;
    size_t filled = 0;
    bool rewoundWithNothing = false;
    while (filled < bytes) {
        size_t got = 0;
        int result = mpg123_read(mh, out + filled, bytes - filled, &got);
        filled += got;
        if (got > 0) rewoundWithNothing = false;
        if (result == MPG123_OK || result == MPG123_NEW_FORMAT) {
            if (got == 0 && result == MPG123_OK) break;  // no progress: give up on this piece
            continue;
        }
        // The end (or a broken frame): round again, unless a whole lap gave nothing.
        if (rewoundWithNothing || mpg123_seek(mh, 0, SEEK_SET) < 0) break;
        rewoundWithNothing = true;
    }
    if (filled < bytes) std::memset(out + filled, 0, bytes - filled);
}

}  // namespace zv
