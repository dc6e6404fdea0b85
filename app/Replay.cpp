/*
 * Turns a Replay into the bytes of a replay file and back, and refuses bytes that break a rule of
 * the format. Encoding works from the inside out: the frames, path and inputs are laid out in
 * columns and packed by zlib, a header goes in front of them, and a preamble with a checksum goes
 * in front of that. Decoding peels the same layers in reverse and checks the counts before it
 * allocates or unpacks the frames. Fields carry no tags, so both directions must name them in the
 * same order and width. No state is kept between calls.
 */
#include "app/Replay.h"

#include <cmath>
#include <cctype>
#include <cstring>

#include <zlib.h>

namespace {

constexpr char kMagic[8] = {'Z', 'V', 'R', 'E', 'P', 'L', 'A', 'Y'};
constexpr uint16_t kFormatVersion = 1;
// 8 + 2 + 2 + 4 bytes. The checksum is the last of them and covers what follows the preamble, not
// the preamble itself.
constexpr size_t kPreambleSize = 16;  // magic, version, reserved, CRC-32
constexpr int kLevelCount = 30;
constexpr float kMaxFrameSeconds = 0.25f;  // what a host hands the director at most
// A car never gets this far from the window (the longest level is 50,000 points).
constexpr float kMaxCoordinate = 1e7f;

/// Little-endian fields, whatever the machine's byte order.
class ByteWriter {
public:
    std::vector<uint8_t> bytes;
    void u8(unsigned v) { bytes.push_back(uint8_t(v)); }
    void u16(unsigned v) { for (int i = 0; i < 2; ++i) u8((v >> (8 * i)) & 0xff); }
    void u32(uint32_t v) { for (int i = 0; i < 4; ++i) u8((v >> (8 * i)) & 0xff); }
    void u64(uint64_t v) { for (int i = 0; i < 8; ++i) u8(unsigned((v >> (8 * i)) & 0xff)); }
    // The float's bits are copied, not its value converted, so a decoded float is bit for bit the
    // one recorded.
    void f32(float v) { uint32_t b; std::memcpy(&b, &v, 4); u32(b); }
    void f64(double v) { uint64_t b; std::memcpy(&b, &v, 8); u64(b); }
    // One length byte and then the characters, with no terminator, so a string must be at most 255
    // bytes long; isName holds decoded ones to 32.
    void text(const std::string& s) {
        u8(unsigned(s.size()));
        bytes.insert(bytes.end(), s.begin(), s.end());
    }
};

/// Reads what ByteWriter wrote; the first read past the end sets `short_`.
class ByteReader {
public:
    ByteReader(const uint8_t* data, size_t size) : data_(data), size_(size) {}
    // Once set this stays set, and reads then give 0 or an empty string. A caller can therefore
    // read a whole run of fields and ask once at the end, as decodeReplay does for its header.
    bool isShort() const { return short_; }
    size_t left() const { return size_ - at_; }
    const uint8_t* here() const { return data_ + at_; }
    void skip(size_t n) { take(n); }
    unsigned u8() { const uint8_t* p = take(1); return p ? p[0] : 0; }
    unsigned u16() { const uint8_t* p = take(2); return p ? unsigned(p[0] | p[1] << 8) : 0; }
    uint32_t u32() {
        const uint8_t* p = take(4);
        // Each byte is widened before its shift: as a plain int, a top byte of 0x80 or more
        // shifted by 24 would reach the sign bit.
        return p ? uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24 : 0;
    }
    // The low half is read in a statement of its own because C++ does not fix which operand of |
    // is evaluated first; in one expression the halves could be swapped.
    uint64_t u64() { uint64_t lo = u32(); return lo | uint64_t(u32()) << 32; }
    float f32() { uint32_t b = u32(); float v; std::memcpy(&v, &b, 4); return v; }
    double f64() { uint64_t b = u64(); double v; std::memcpy(&v, &b, 8); return v; }
    std::string text() {
        size_t n = u8();
        const uint8_t* p = take(n);
        return p ? std::string(reinterpret_cast<const char*>(p), n) : std::string();
    }

private:
    const uint8_t* take(size_t n) {
        // at_ never exceeds size_, so the subtraction cannot wrap, whereas at_ + n could for a
        // huge n. A failed read leaves at_ where it was.
        if (short_ || n > size_ - at_) {
            short_ = true;
            return nullptr;
        }
        const uint8_t* p = data_ + at_;
        at_ += n;
        return p;
    }
    const uint8_t* data_;
    size_t size_;
    size_t at_ = 0;
    bool short_ = false;
};

// The frames' floats are stored a byte plane at a time (every value's
// lowest byte, then every second byte, ...): the high bytes of neighbouring
// frames are nearly the same, which zlib packs to almost nothing.
void writePlanes(ByteWriter& out, const std::vector<float>& values) {
    // For the values 1.0 (0x3F800000) and 2.0 (0x40000000) the planes come out as 00 00, 00 00, 80
    // 00, 3F 40.
    for (int plane = 0; plane < 4; ++plane)
        for (float v : values) {
            uint32_t b;
            std::memcpy(&b, &v, 4);
            out.u8((b >> (8 * plane)) & 0xff);
        }
}

// Undoes writePlanes: each pass over the values ORs one more byte into its place, so the bits must
// start at zero. It needs 4 * count bytes; the caller makes sure of them, since missing ones would
// read as zeros.
std::vector<float> readPlanes(ByteReader& in, size_t count) {
    std::vector<uint32_t> bits(count, 0);
    for (int plane = 0; plane < 4; ++plane)
        for (size_t i = 0; i < count; ++i) bits[i] |= uint32_t(in.u8()) << (8 * plane);
    std::vector<float> values(count);
    if (count) std::memcpy(values.data(), bits.data(), 4 * count);
    return values;
}

// The exact size of what encodeFrames writes: 4 bytes of dt a frame, three floats a path sample,
// and a 4-byte frame number plus a 1-byte kind an input. 13 frames with 2 inputs take 52 + 3 * 12
// + 10 = 98 bytes, the samples being frames 0, 6 and 12. A new column must be counted here too, or
// decodeReplay refuses the file.
size_t framesSize(uint32_t frames, uint32_t events) {
    return size_t(frames) * 4 + size_t(Replay::pathSamplesFor(frames)) * 12 + size_t(events) * 5;
}

// The columns are the frame lengths, x, y, rotation, the inputs' frames and the inputs' kinds.
// decodeFrames reads them in this order. No counts are written here; they stand in the header, and
// the number of path samples is worked out from the number of frames.
std::vector<uint8_t> encodeFrames(const Replay& r) {
    ByteWriter out;
    writePlanes(out, r.frameSeconds);
    std::vector<float> xs, ys, turns;
    for (const Replay::Pose& p : r.path) {
        xs.push_back(p.x);
        ys.push_back(p.y);
        turns.push_back(p.rotation);
    }
    for (const auto* column : {&xs, &ys, &turns}) writePlanes(out, *column);
    for (const Replay::Event& e : r.events) out.u32(e.frame);
    for (const Replay::Event& e : r.events) out.u8(unsigned(e.what));
    return out.bytes;
}

bool isName(const std::string& s) {
    if (s.empty() || s.size() > Replay::kMaxNameLength) return false;
    // The cast matters: isalnum is undefined for a negative char, which a byte above 127 is where
    // char is signed. Spaces and line breaks fail the test, so the names can go into one-line
    // messages.
    for (char c : s)
        if (!(std::isalnum(static_cast<unsigned char>(c)) || c == '.' || c == '_' || c == '-' || c == '+')) return false;
    return true;
}

// Returns false in every case, so a check can set the reason and leave its function in one
// statement.
bool refuse(std::string& error, std::string why) {
    error = std::move(why);
    return false;
}

// Fills the frames, path and inputs of `r` from the unpacked columns. `raw` must be exactly
// framesSize(frames, eventCount) bytes long, which decodeReplay has checked; that is why the
// reader is not asked here whether it ran short. After a refusal `r` is left partly filled.
bool decodeFrames(const std::vector<uint8_t>& raw, uint32_t frames, uint32_t eventCount, Replay& r,
                  std::string& error) {
    ByteReader in(raw.data(), raw.size());
    r.frameSeconds = readPlanes(in, frames);
    for (size_t i = 0; i < r.frameSeconds.size(); ++i) {
        float dt = r.frameSeconds[i];
        // Written as a negated range so that NaN, which fails both comparisons, is refused as
        // well.
        if (!(dt >= 0 && dt <= kMaxFrameSeconds))
            return refuse(error, "frame " + std::to_string(i) + " lasts " + std::to_string(dt) +
                                     " s (0 to 0.25 s expected)");
    }
    uint32_t samples = Replay::pathSamplesFor(frames);
    std::vector<float> xs = readPlanes(in, samples), ys = readPlanes(in, samples), turns = readPlanes(in, samples);
    r.path.resize(samples);
    for (uint32_t i = 0; i < samples; ++i) {
        r.path[i] = {xs[i], ys[i], turns[i]};
        // Rotation is held to the same limit as the coordinates. The message gives the frame, not
        // the sample: sample 2 is frame 12.
        for (float v : {xs[i], ys[i], turns[i]})
            if (!std::isfinite(v) || std::fabs(v) > kMaxCoordinate)
                return refuse(error, "the car's path at frame " + std::to_string(i * Replay::kPathEvery) +
                                         " is out of range");
    }
    r.events.resize(eventCount);
    for (Replay::Event& e : r.events) e.frame = in.u32();
    for (Replay::Event& e : r.events) {
        unsigned what = in.u8();
        // The kind is checked while it is still a plain number, before it becomes an Input. Pause
        // is taken as the last kind, so one added after it must replace it here.
        if (what > unsigned(LevelObserver::Input::Pause))
            return refuse(error, "input " + std::to_string(&e - r.events.data()) + " is of unknown kind " +
                                     std::to_string(what));
        e.what = LevelObserver::Input(what);
    }
    for (size_t i = 0; i < r.events.size(); ++i) {
        uint32_t before = i ? r.events[i - 1].frame : 0;
        // Equal frame numbers are fine, since several inputs can arrive before one frame. So is a
        // number equal to `frames`, for an input after the last frame: a try of 10 frames takes
        // inputs at 0 to 10 and refuses 11.
        if (r.events[i].frame < before || r.events[i].frame > frames)
            return refuse(error, "input " + std::to_string(i) + " is at frame " + std::to_string(r.events[i].frame) +
                                     ", out of order or past the try's " + std::to_string(frames) + " frames");
    }
    return true;
}

}  // namespace

std::vector<uint8_t> encodeReplay(const Replay& r) {
    std::vector<uint8_t> raw = encodeFrames(r);
    // compressBound gives room for the worst case. compress2 then changes packedSize from the room
    // available to the bytes used, and the buffer is cut to that.
    uLongf packedSize = compressBound(uLong(raw.size()));
    std::vector<uint8_t> packed(packedSize);
    compress2(packed.data(), &packedSize, raw.data(), uLong(raw.size()), Z_BEST_COMPRESSION);
    packed.resize(packedSize);

    // decodeReplay reads these fields back by position alone, so adding, moving or widening one
    // needs the same change there and a new kFormatVersion. The byte fields hold 0 to 255 and the
    // 16-bit ones 0 to 65535; higher bits are dropped.
    ByteWriter body;
    body.text(r.gameVersion);
    body.text(r.arch);
    body.text(r.assetSet);
    body.u8(unsigned(r.level));
    for (uint16_t part : r.randomState) body.u16(part);
    body.f64(r.timeAccumulator);
    body.f32(r.cameraX);
    body.u8(unsigned(r.result));
    body.u8(unsigned(r.stars));
    body.u16(unsigned(r.seconds));
    body.u16(unsigned(r.allowed));
    body.u16(unsigned(r.coins));
    body.u8(unsigned(r.rockets));
    body.u8(unsigned(r.rocketsTotal));
    body.u32(r.frames());
    body.u32(uint32_t(r.events.size()));
    body.u32(uint32_t(raw.size()));
    body.u32(uint32_t(packed.size()));
    body.bytes.insert(body.bytes.end(), packed.begin(), packed.end());

    // The preamble comes last because its checksum needs the finished body. The 16 bits after the
    // version must be 0, or decodeReplay refuses the file.
    ByteWriter file;
    file.bytes.assign(kMagic, kMagic + sizeof kMagic);
    file.u16(kFormatVersion);
    file.u16(0);
    file.u32(uint32_t(crc32(0, body.bytes.data(), uInt(body.bytes.size()))));
    file.bytes.insert(file.bytes.end(), body.bytes.begin(), body.bytes.end());
    return file.bytes;
}

bool decodeReplay(const std::vector<uint8_t>& bytes, Replay& r, std::string& error) {
    if (bytes.size() < sizeof kMagic || std::memcmp(bytes.data(), kMagic, sizeof kMagic) != 0)
        return refuse(error, "not a Zoomvale replay (it does not start with \"ZVREPLAY\")");
    if (bytes.size() < kPreambleSize) return refuse(error, "truncated: it ends inside its first 16 bytes");
    ByteReader preamble(bytes.data() + sizeof kMagic, kPreambleSize - sizeof kMagic);
    unsigned version = preamble.u16();
    unsigned reserved = preamble.u16();
    uint32_t checksum = preamble.u32();
    // The version is looked at before the checksum, so a file of a later format is reported as
    // such even if the rest of it is laid out differently. Version 2 is refused here, version 0 by
    // the next check.
    if (version > kFormatVersion)
        return refuse(error, "made by a newer Zoomvale (replay format " + std::to_string(version) + "; this build reads " +
                                 std::to_string(kFormatVersion) + ")");
    if (version != kFormatVersion || reserved != 0)
        return refuse(error, "replay format " + std::to_string(version) + " is not one this build reads");
    const uint8_t* body = bytes.data() + kPreambleSize;
    size_t bodySize = bytes.size() - kPreambleSize;
    if (uint32_t(crc32(0, body, uInt(bodySize))) != checksum)
        return refuse(error, "damaged or truncated: its checksum does not match its contents");

    ByteReader in(body, bodySize);
    // From here on `r` is overwritten, so a refusal further down leaves it half filled; use it
    // only when the result is true.
    r = Replay{};
    r.gameVersion = in.text();
    r.arch = in.text();
    r.assetSet = in.text();
    r.level = int(in.u8());
    for (uint16_t& part : r.randomState) part = uint16_t(in.u16());
    r.timeAccumulator = in.f64();
    r.cameraX = in.f32();
    // Kept as a number until it is known to be one of the Result values.
    unsigned result = in.u8();
    r.stars = int(in.u8());
    r.seconds = int(in.u16());
    r.allowed = int(in.u16());
    r.coins = int(in.u16());
    r.rockets = int(in.u8());
    r.rocketsTotal = int(in.u8());
    uint32_t frames = in.u32(), eventCount = in.u32(), rawSize = in.u32(), packedSize = in.u32();
    if (in.isShort()) return refuse(error, "truncated: it ends inside its header");
    for (const std::string* name : {&r.gameVersion, &r.arch, &r.assetSet})
        if (!isName(*name)) return refuse(error, "its header holds a name that is not a short word");
    if (r.level < 0 || r.level >= kLevelCount) return refuse(error, "level index " + std::to_string(r.level) + " is not 0..29");
    if (result > unsigned(Replay::Result::Left)) return refuse(error, "unknown outcome " + std::to_string(result));
    r.result = Replay::Result(result);
    // Only a cleared try may have stars, though a cleared one with 0 stars is accepted.
    if (r.stars > 3 || (r.result != Replay::Result::Cleared && r.stars != 0))
        return refuse(error, std::to_string(r.stars) + " stars do not go with a try that was " + resultName(r.result));
    if (r.rockets > r.rocketsTotal || r.seconds > r.allowed)
        return refuse(error, "its outcome does not add up (rockets or seconds above their totals)");
    if (!std::isfinite(r.timeAccumulator) || r.timeAccumulator < 0 || r.timeAccumulator > 1 ||
        !std::isfinite(r.cameraX) || std::fabs(r.cameraX) > kMaxCoordinate)
        return refuse(error, "the level's starting clock or camera is out of range");
    // This must come before the input count is checked: with at most 72,000 frames the product
    // below is at most 288,016 and cannot wrap in 32 bits.
    if (frames > Replay::kMaxFrames)
        return refuse(error, std::to_string(frames) + " frames is more than a try can last (" +
                                 std::to_string(Replay::kMaxFrames) + ")");
    if (eventCount > frames * Replay::kMaxEventsPerFrame + 16)
        return refuse(error, std::to_string(eventCount) + " inputs is more than " + std::to_string(frames) +
                                 " frames can hold");
    // Ties the claimed size to counts already limited, so the buffer allocated below stays under 2
    // MB whatever the header says.
    if (rawSize != framesSize(frames, eventCount))
        return refuse(error, "its frames' size does not match its counts");
    if (packedSize != in.left())
        return refuse(error, packedSize > in.left() ? "truncated: its frames are cut short"
                                                    : "it has bytes after its frames");
    std::vector<uint8_t> raw(rawSize);
    uLongf unpacked = rawSize;
    // `unpacked` goes in as the room in `raw` and comes back as the bytes written. Data that
    // unpacks to more than rawSize makes uncompress fail, and data that unpacks to less is caught
    // by the comparison.
    if (uncompress(raw.data(), &unpacked, in.here(), uLong(packedSize)) != Z_OK || unpacked != rawSize)
        return refuse(error, "its compressed frames cannot be unpacked");
    return decodeFrames(raw, frames, eventCount, r, error);
}

const char* resultName(Replay::Result result) {
    switch (result) {
        case Replay::Result::Cleared: return "cleared";
        case Replay::Result::Failed: return "failed";
        case Replay::Result::Left: return "left";
    }
    // Reached only by a value outside the enum; the switch has no default, so a compiler can warn
    // when a new Result is not handled.
    return "left";
}

std::string outcomeLine(const Replay& r) {
    std::string line = "level " + std::to_string(r.level + 1) + " " + resultName(r.result);
    // Replaces the whole start of the line, since "level 3 left after 12 s" would read oddly; the
    // time, coins and rockets are then added as for the other outcomes.
    if (r.result == Replay::Result::Left) line = "level " + std::to_string(r.level + 1) + " left unfinished";
    line += " after " + std::to_string(r.seconds) + " s of " + std::to_string(r.allowed) + ", " +
            std::to_string(r.coins) + " coins, rockets " + std::to_string(r.rockets) + "/" +
            std::to_string(r.rocketsTotal);
    if (r.result == Replay::Result::Cleared) line += ", " + std::to_string(r.stars) + (r.stars == 1 ? " star" : " stars");
    return line;
}
