// The replay file: what is written reads back, and every kind of bad file is
// refused with one line naming it; which clear is the best; the ghost's pose
// between two samples of the path.
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>
#include <zlib.h>

#include "app/GhostCar.h"
#include "app/Replay.h"
#include "app/ReplayFiles.h"
#include "tests/e2e/support/GameProcess.h"

namespace {

using Input = LevelObserver::Input;

// Builds a cleared try of 125 frames that the other tests copy and then spoil in one place. Its
// numbers are relied on further down: 125 frames, six inputs with the last at index 5, level 2,
// and names of 3, 6 and 4 characters. Change one and the expected messages and offsets change too.
Replay sampleReplay() {
    Replay r;
    r.gameVersion = "0.1";
    r.arch = "x86_64";
    r.assetSet = "ipad";
    r.level = 2;
    r.randomState[0] = 0x330e;
    r.randomState[1] = 0xabcd;
    r.randomState[2] = 0x1234;
    r.timeAccumulator = 0.0123;
    r.cameraX = 2291.5f;
    // Frame 40 lasts longer than the rest, so a reader that stored one duration for all frames
    // would fail the round trip.
    for (int i = 0; i < 125; ++i) r.frameSeconds.push_back(i == 40 ? 0.02f : 1.0f / 60);
    // Covers the edges of the input list: two inputs in frame 0, the same input twice in frame 90,
    // and one in frame 124, the last of the 125.
    r.events = {{0, Input::FingerDown}, {0, Input::FingerUp}, {30, Input::FingerDown}, {90, Input::Pause},
                {90, Input::Pause}, {124, Input::FingerCancel}};
    // The path's length follows from the frame count through pathSamplesFor, so changing the
    // number of frames above needs no second edit here.
    for (uint32_t i = 0; i < Replay::pathSamplesFor(r.frames()); ++i)
        r.path.push_back({10.0f + 7.25f * float(i), 250.0f - float(i), -12.5f + 0.1f * float(i)});
    r.result = Replay::Result::Cleared;
    r.stars = 3;
    r.seconds = 41;
    r.allowed = 70;
    r.coins = 12;
    r.rockets = 2;
    r.rocketsTotal = 2;
    return r;
}

// Little-endian field writes into an encoded file, with its checksum made right again.
void put32(std::vector<uint8_t>& bytes, size_t at, uint32_t v) {
    // Low byte first: 0x01020304 is stored as 04 03 02 01. The four bytes must already exist,
    // since nothing here grows the vector.
    for (int i = 0; i < 4; ++i) bytes[at + size_t(i)] = uint8_t(v >> (8 * i));
}
void fixChecksum(std::vector<uint8_t>& bytes) {
    // The CRC sits in bytes 12 to 15 and covers everything from byte 16 to the end. It must be the
    // last edit made, and the file must have at least 16 bytes or the subtraction wraps round.
    // Bytes 0 to 11 lie outside it.
    put32(bytes, 12, uint32_t(crc32(0, bytes.data() + 16, uInt(bytes.size() - 16))));
}
// Where the frame count sits: after the preamble, three short names, level,
// random state, clock, camera and the outcome's 10 bytes.
size_t framesField(const Replay& r) {
    // For the sample this is 16 + 3 + (3 + 6 + 4) + 1 + 6 + 8 + 4 + 10 = 61. The first 3 is one
    // extra byte for each name. The input count follows in the next four bytes, which is why a
    // case below writes at this offset plus 4.
    return 16 + 3 + r.gameVersion.size() + r.arch.size() + r.assetSet.size() + 1 + 6 + 8 + 4 + 10;
}

// Uses EXPECT rather than ASSERT, so a file wrongly accepted is reported and the caller's loop
// still goes on to the remaining cases.
std::string decodeError(const std::vector<uint8_t>& bytes) {
    Replay out;
    std::string error;
    EXPECT_FALSE(decodeReplay(bytes, out, error));
    return error;
}

TEST(ReplayFile, WhatIsWrittenReadsBackExactly) {
    Replay r = sampleReplay();
    Replay back;
    std::string error;
    // ASSERT stops here on a refusal, as comparing the fields of a replay that was not decoded
    // would only add noise.
    ASSERT_TRUE(decodeReplay(encodeReplay(r), back, error)) << error;
    EXPECT_EQ(back.gameVersion, r.gameVersion);
    EXPECT_EQ(back.arch, r.arch);
    EXPECT_EQ(back.assetSet, r.assetSet);
    EXPECT_EQ(back.level, r.level);
    for (int i = 0; i < 3; ++i) EXPECT_EQ(back.randomState[i], r.randomState[i]);
    EXPECT_EQ(back.timeAccumulator, r.timeAccumulator);
    EXPECT_EQ(back.cameraX, r.cameraX);
    EXPECT_EQ(back.frameSeconds, r.frameSeconds);
    EXPECT_EQ(back.events, r.events);
    EXPECT_EQ(back.path, r.path);
    EXPECT_EQ(back.result, r.result);
    EXPECT_EQ(std::vector<int>({back.stars, back.seconds, back.allowed, back.coins, back.rockets, back.rocketsTotal}),
              std::vector<int>({3, 41, 70, 12, 2, 2}));
}

TEST(ReplayFile, DamagedTruncatedFutureAndHostileBytesAreRefusedWithTheirReason) {
    const Replay good = sampleReplay();
    const std::vector<uint8_t> bytes = encodeReplay(good);
    struct Case {
        std::string name;
        std::vector<uint8_t> bytes;
        std::string reason;
    };
    std::vector<Case> cases;
    for (size_t cut : {size_t(0), size_t(5), size_t(12), size_t(30), bytes.size() / 2, bytes.size() - 1}) {
        // The reason depends on how much is left: under 8 bytes the magic is incomplete, under 16
        // the preamble is, and from 16 on the preamble is whole but its checksum covers bytes that
        // are gone. So 5 gives the first reason, 12 the second and 30 the third.
        std::string reason = cut < 8 ? "not a Zoomvale replay" : cut < 16 ? "truncated" : "checksum does not match";
        cases.push_back({"cut at " + std::to_string(cut), {bytes.begin(), bytes.begin() + long(cut)}, reason});
    }
    // A flipped bit anywhere past the magic and version: the checksum sees it.
    for (size_t at = 12; at < bytes.size(); at += 7) {
        // Each case starts from a fresh copy, so exactly one bit differs. At 12 the flip lands in
        // the stored checksum itself, and from 19 on in the bytes it covers.
        std::vector<uint8_t> flipped = bytes;
        flipped[at] ^= 0x10;
        cases.push_back({"bit flipped at " + std::to_string(at), flipped, "checksum does not match"});
    }
    std::vector<uint8_t> future = bytes;
    // Byte 8 is the low byte of the format number. The checksum does not cover it, so it needs no
    // fixing here.
    future[8] = 2;
    cases.push_back({"format 2", future, "made by a newer Zoomvale (replay format 2; this build reads 1)"});
    std::vector<uint8_t> manyFrames = bytes;
    // Without the checksum made right again, this and the next two cases would be refused for the
    // checksum and never reach the check they are meant for.
    put32(manyFrames, framesField(good), 0xffffffffu);
    fixChecksum(manyFrames);
    cases.push_back({"4 billion frames", manyFrames, "4294967295 frames is more than a try can last"});
    std::vector<uint8_t> manyInputs = bytes;
    // The limit on inputs depends on the frame count, which is left at 125 here and so appears in
    // the message.
    put32(manyInputs, framesField(good) + 4, 100000000u);
    fixChecksum(manyInputs);
    cases.push_back({"100 million inputs", manyInputs, "100000000 inputs is more than 125 frames can hold"});
    std::vector<uint8_t> trailing = bytes;
    trailing.push_back(0);
    fixChecksum(trailing);
    cases.push_back({"a byte after the frames", trailing, "bytes after its frames"});

    // Well-formed files whose contents cannot be a try.
    Replay longFrame = good;
    // NaN compares false with everything, so a range check written as "too short or too long"
    // would let it through. These cases also need encodeReplay to write such values without
    // refusing them.
    longFrame.frameSeconds[7] = NAN;
    cases.push_back({"a frame of NaN seconds", encodeReplay(longFrame), "frame 7 lasts"});
    Replay lateInput = good;
    lateInput.events.back().frame = 126;
    cases.push_back({"an input past the end", encodeReplay(lateInput), "input 5 is at frame 126"});
    Replay failedWithStars = good;
    failedWithStars.result = Replay::Result::Failed;
    cases.push_back({"stars on a failure", encodeReplay(failedWithStars), "3 stars do not go with a try that was failed"});
    Replay level31 = good;
    // Levels are counted from 0, so index 30 is the first one past the end.
    level31.level = 30;
    cases.push_back({"level index 30", encodeReplay(level31), "level index 30 is not 0..29"});
    Replay controlName = good;
    // If the name were quoted as it stands in the message, the newline would break the one-line
    // rule checked in the loop below.
    controlName.arch = "x86\n64";
    cases.push_back({"a newline in a name", encodeReplay(controlName), "a name that is not a short word"});

    for (const Case& c : cases) {
        std::string error = decodeError(c.bytes);
        EXPECT_NE(error.find(c.reason), std::string::npos) << c.name << ": " << error;
        EXPECT_EQ(error.find('\n'), std::string::npos) << c.name;
    }
}

TEST(ReplayFile, OnlyARegularFileOfAReplaysSizeIsRead) {
    e2e::TempDir dir;
    const std::string d = dir.path();
    ASSERT_EQ(::mkdir((d + "/a-directory.zvreplay").c_str(), 0755), 0);
    // Opening a FIFO for reading normally blocks until a writer comes, and none does here, so a
    // reader that simply opened the path would hang the test.
    ASSERT_EQ(::mkfifo((d + "/a-fifo.zvreplay").c_str(), 0644), 0);
    {
        std::ofstream big(d + "/big.zvreplay", std::ios::binary);
        // Seeking to the limit and writing one byte makes a file of kMaxFileBytes + 1 bytes,
        // without writing the stretch before it.
        big.seekp(replay_files::kMaxFileBytes);
        big.put('x');
    }
    std::string good = d + "/good.zvreplay";
    std::string error;
    ASSERT_TRUE(replay_files::write(good, sampleReplay(), error)) << error;
    struct stat st {};
    ASSERT_EQ(::stat(good.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0644u) << "a replay is meant to be sent: readable by all";

    // Compares names only: it notices a file added, removed or renamed by reading, but not one
    // whose contents changed.
    auto listing = [&] {
        std::set<std::string> names;
        for (const auto& e : std::filesystem::directory_iterator(d)) names.insert(e.path().filename().string());
        return names;
    };
    const std::set<std::string> before = listing();
    const std::pair<std::string, std::string> cases[] = {
        {d + "/a-directory.zvreplay", "is a directory, not a replay file"},
        {d + "/a-fifo.zvreplay", "is not a regular file"},
        {"/dev/urandom", "is not a regular file"},
        {d + "/big.zvreplay", "too large for a replay"},
        {d + "/missing.zvreplay", "cannot open it (No such file or directory)"},
    };
    for (const auto& [path, reason] : cases) {
        Replay out;
        EXPECT_FALSE(replay_files::read(path, out, error)) << path;
        // The message must start with the path. As error is shared by all the cases, this also
        // catches a read that fails without setting it and leaves the previous message behind.
        EXPECT_EQ(error.rfind(path + ": ", 0), 0u) << error;
        EXPECT_NE(error.find(reason), std::string::npos) << error;
        EXPECT_EQ(error.find('\n'), std::string::npos) << error;
    }
    EXPECT_EQ(listing(), before) << "reading changes nothing";
    Replay out;
    EXPECT_TRUE(replay_files::read(good, out, error)) << error;
    EXPECT_EQ(out.frames(), 125u);
}

TEST(ReplayFile, TheBestClearHasTheMostStarsThenTheShortestTime) {
    // The frame count is set apart from the seconds so that the cases can make the two disagree.
    auto clear = [](int stars, int seconds, uint32_t frames) {
        Replay r;
        r.result = Replay::Result::Cleared;
        r.stars = stars;
        r.seconds = seconds;
        r.frameSeconds.assign(frames, 1.0f / 60);
        return r;
    };
    Replay failed = clear(0, 70, 4000);
    failed.result = Replay::Result::Failed;
    Replay left = clear(0, 3, 100);
    left.result = Replay::Result::Left;
    // The record to beat: 2 stars, 40 seconds, 2500 frames. A null best in the table means no
    // clear has been kept yet, and even then a failure does not count as better.
    const Replay best = clear(2, 40, 2500);
    struct Case {
        const char* why;
        Replay candidate;
        const Replay* best;
        bool better;
    } cases[] = {
        {"the first clear", clear(1, 60, 3000), nullptr, true},
        {"a failure never", failed, nullptr, false},
        {"a try left never", left, &best, false},
        {"more stars, though slower", clear(3, 55, 3500), &best, true},
        {"fewer stars, though faster", clear(1, 20, 1500), &best, false},
        {"as many stars, faster", clear(2, 39, 2600), &best, true},
        {"as many stars, slower", clear(2, 41, 2400), &best, false},
        {"the same seconds, fewer frames", clear(2, 40, 2499), &best, true},
        {"the same try again", clear(2, 40, 2500), &best, false},
    };
    // The order is stars, then seconds, then frames. 39 seconds wins though it has 2600 frames,
    // and 41 loses though it has 2400. A full tie is not better, so the clear already kept stays.
    for (const Case& c : cases) EXPECT_EQ(replay_files::isBetterClear(c.candidate, c.best), c.better) << c.why;
}

TEST(ReplayFile, TwoCopiesSavingOneLevelsBestClearAtOnceKeepTheBetter) {
    e2e::TempDir dir;
    std::string replays = replay_files::directory(dir.path());
    ASSERT_TRUE(std::filesystem::create_directory(replays));
    Replay mine = sampleReplay(), theirs = sampleReplay();
    mine.stars = 2;
    theirs.stars = 3;
    std::string best = replay_files::bestClearPath(dir.path(), mine.level), error;

    // The other copy is between reading the best clear and renaming its own over it.
    int other = ::open(replays.c_str(), O_RDONLY | O_DIRECTORY);
    // flock belongs to the open file description, so a second open of the directory conflicts with
    // this one even inside one process. That lets this thread play the other copy of the game.
    ASSERT_EQ(::flock(other, LOCK_EX), 0);
    replay_files::BestClearSave saved;
    std::thread save([&] { saved = replay_files::keepIfBestClear(dir.path(), mine); });
    // Time for the save to reach the lock. One that did not wait would have written its file by
    // now, as there is no best clear yet to lose against.
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
    EXPECT_FALSE(std::filesystem::exists(best)) << "the save waits for the other copy";
    // Written while the lock is held, so write must not take that lock itself or this would never
    // return. Closing the descriptor afterwards releases the lock and lets the save go on.
    ASSERT_TRUE(replay_files::write(best, theirs, error)) << error;
    ::close(other);
    // The thread writes to saved, so it may be read only after the join.
    save.join();

    // The save has to compare with the best clear as it stands once it holds the lock: 2 stars
    // then lose to 3. Losing is an ordinary outcome and gives no warning.
    EXPECT_FALSE(saved.saved);
    EXPECT_TRUE(saved.warnings.empty());
    Replay kept;
    ASSERT_TRUE(replay_files::read(best, kept, error)) << error;
    EXPECT_EQ(kept.stars, 3);
}

TEST(GhostPose, TheRecordedCarSetOffOneFrameAfterItsLastSampleAtTheStart) {
    const Replay::Pose start{10, 250, 0}, on{14, 249, -3};
    struct Case {
        const char* why;
        std::vector<Replay::Pose> path;
        uint32_t setOff;
    } cases[] = {
        {"moved by its second sample", {start, on, on}, 1},
        {"stood for three samples", {start, start, start, on}, 2 * Replay::kPathEvery + 1},
        {"never moved (left at the start)", {start, start}, 0},
        {"no path", {}, 0},
    };
    // Sample k is taken at frame k * kPathEvery, so a last sample at the start with index 2 gives
    // 2 * kPathEvery + 1. Setting off is thus at least 1, which leaves 0 free to mean that the car
    // never did.
    for (const Case& c : cases) EXPECT_EQ(GhostCar::setOffFrame(c.path), c.setOff) << c.why;
}

TEST(GhostPose, LiesOnTheLineBetweenTwoSamplesAndStaysAtTheLast) {
    // The last two samples: a car rolling back, its heading across 180 degrees.
    const std::vector<Replay::Pose> path = {{0, 100, 0}, {60, 160, -30}, {90, 160, -30}, {80, 150, 170}, {70, 140, -170}};
    struct Case {
        uint32_t frame;
        Replay::Pose pose;
    } cases[] = {
        {0, {0, 100, 0}},
        {3, {30, 130, -15}},       // halfway to the second sample
        {6, {60, 160, -30}},
        {11, {85, 160, -30}},      // five sixths of the way to the third
        {12, {90, 160, -30}},
        {21, {75, 145, 180}},      // the short way across 180, not a turn through 0
        {24, {70, 140, -170}},
        {500, {70, 140, -170}},    // past the recording: where it stopped
    };
    for (const Case& c : cases) {
        Replay::Pose got = GhostCar::poseAt(path, c.frame);
        EXPECT_FLOAT_EQ(got.x, c.pose.x) << c.frame;
        EXPECT_FLOAT_EQ(got.y, c.pose.y) << c.frame;
        EXPECT_FLOAT_EQ(got.rotation, c.pose.rotation) << c.frame;
    }
}

}  // namespace
