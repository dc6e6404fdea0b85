/*
 * Renders the images and the sprite sheet of each asset set, and runs this work along with the
 * sounds on several threads. The add functions only append tasks; nothing is drawn or written
 * until runTasks calls them. A task returns an empty string on success and an error message
 * otherwise, and runTasks collects the messages. Each image task draws on a canvas of its own, so
 * tasks need no locking among themselves for their pixels.
 */
#include "tools/assetgen/Generate.h"

#include <atomic>
#include <cstdio>
#include <fstream>
#include <mutex>
#include <thread>

#include "tools/assetgen/Atlas.h"
#include "tools/assetgen/audio/Sounds.h"

namespace assetgen {

std::unique_ptr<Canvas> renderImage(const ImageSpec& spec, const AssetSet& set) {
    int pw = pixelsFor(spec.w, set.scale, spec.repeats);
    int ph = pixelsFor(spec.h, set.scale, spec.repeats);
    auto canvas = std::make_unique<Canvas>(pw, ph, spec.w, spec.h, spec.opaque);
    spec.draw(*canvas);
    // Opaque PNGs and JPEGs keep their full colour depth; only PNGs with alpha are reduced.
    if (spec.format == Format::Png && !spec.opaque) canvas->ditherTo4Bits();
    return canvas;
}

// The frame is left undithered, because writeSheet dithers the assembled sheet in one go.
std::unique_ptr<Canvas> renderFrame(const FrameSpec& spec, double scale) {
    auto canvas = std::make_unique<Canvas>(pixelsFor(spec.w, scale, false), pixelsFor(spec.h, scale, false), spec.w,
                                           spec.h);
    spec.draw(*canvas);
    return canvas;
}

namespace {

constexpr int kJpegQuality = 90;
constexpr int kSheetPadding = 2;  // pixels around every frame

bool writeText(const std::string& path, const std::string& text) {
    if (!makeParentDirs(path)) return false;
    std::ofstream out(path, std::ios::binary);
    out << text;
    return static_cast<bool>(out);
}

// frames, sizes, names and placed share one index, that of frameSpecs(). Returns "" once both the
// picture and its property list are written; a failure stops at that step, so a picture may exist
// without its list.
std::string writeSheet(const AssetSet& set, const std::string& dir) {
    const auto& specs = frameSpecs();
    std::vector<std::unique_ptr<Canvas>> frames;
    std::vector<AtlasRect> sizes;
    std::vector<std::string> names;
    for (const FrameSpec& spec : specs) {
        frames.push_back(renderFrame(spec, set.scale));
        sizes.push_back({0, 0, frames.back()->pixelWidth(), frames.back()->pixelHeight()});
        names.push_back(spec.name);
    }
    int sw = 0, sh = 0;
    std::vector<AtlasRect> placed;
    if (!packAtlas(sizes, kSheetPadding, sw, sh, placed)) return dir + "/main.png: the frames do not fit any sheet";
    // Pixels are copied, not painted, so no frame is resampled.
    Canvas sheet(sw, sh, sw, sh);
    cairo_t* cr = sheet.cr();
    // SOURCE replaces the target pixels including their alpha, where the default operator would
    // blend them.
    cairo_set_operator(cr, CAIRO_OPERATOR_SOURCE);
    for (size_t i = 0; i < frames.size(); ++i) {
        // The offset puts the frame's top left corner at its place in the sheet; the rectangle
        // then limits the copy to that frame and leaves the padding transparent.
        cairo_set_source_surface(cr, frames[i]->surface(), placed[i].x, placed[i].y);
        cairo_rectangle(cr, placed[i].x, placed[i].y, placed[i].w, placed[i].h);
        cairo_fill(cr);
    }
    sheet.ditherTo4Bits();
    if (!sheet.writePng(dir + "/main.png")) return writeFailure(dir + "/main.png");
    if (!writeText(dir + "/main.plist", atlasPlist(names, placed, "main.png", sw, sh)))
        return writeFailure(dir + "/main.plist");
    return "";
}

}  // namespace

// Adds one task for the sheet and one for each image. set and dir are copied into the tasks, which
// may run after this function has returned; spec is held by reference, since the table lives as
// long as the program.
void addImageTasks(const AssetSet& set, const std::string& root, std::vector<Task>& tasks) {
    std::string dir = root + "/" + set.name;
    tasks.push_back([set, dir]() { return writeSheet(set, dir); });
    for (const ImageSpec& spec : imageSpecs()) {
        tasks.push_back([&spec, set, dir]() -> std::string {
            std::string path = dir + "/" + spec.name;
            auto canvas = renderImage(spec, set);
            bool ok = spec.format == Format::Jpeg ? canvas->writeJpeg(path, kJpegQuality) : canvas->writePng(path);
            return ok ? "" : writeFailure(path);
        });
    }
}

// The entries of soundSpecs() are captured by reference and must outlive the tasks.
void addSoundTasks(const std::string& root, std::vector<Task>& tasks) {
    for (const SoundSpec& spec : soundSpecs()) {
        tasks.push_back([&spec, root]() { return writeSound(spec, root + "/" + spec.name); });
    }
}

// The calling thread works too, so `threads` counts it: 4 starts three more, and 1 or less runs
// everything here. Messages appear in the order in which tasks fail, which can differ between
// runs.
std::vector<std::string> runTasks(const std::vector<Task>& tasks, int threads) {
    std::vector<std::string> failures;
    std::mutex lock;
    std::atomic<size_t> next{0};
    auto worker = [&]() {
        // The atomic increment hands each index to exactly one worker. A worker stops at its first
        // index past the end, so next finishes above tasks.size().
        for (size_t i = next++; i < tasks.size(); i = next++) {
            std::string error = tasks[i]();
            if (!error.empty()) {
                std::lock_guard<std::mutex> guard(lock);
                failures.push_back(error);
            }
        }
    };
    std::vector<std::thread> pool;
    for (int i = 1; i < threads; ++i) pool.emplace_back(worker);
    worker();
    // The workers use the local variables by reference, so all must have ended before the function
    // returns; after that, failures can be read without the lock.
    for (auto& t : pool) t.join();
    return failures;
}

}  // namespace assetgen
