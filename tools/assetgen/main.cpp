// zv_assetgen: draws every image, sprite sheet, sound and music track of the
// game for the four asset sets. Run by the build; see usage() for the options.

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "tools/assetgen/Generate.h"
#include "tools/assetgen/Paint.h"
#include "tools/assetgen/art/Icon.h"

namespace {

// Writes to stderr even for --help; the exit code is left to the caller.
void usage() {
    std::fprintf(stderr,
                 "usage: zv_assetgen --font FILE.ttf [--font-licence FILE] --out DIR\n"
                 "                   [--sets iphone,ipad,ipadhd,HD] [--no-images] [--no-shared] [--jobs N]\n"
                 "       zv_assetgen --font FILE.ttf --preview DIR\n"
                 "       zv_assetgen --icons DIR [--icon-name NAME]\n"
                 "  --out      writes DIR/<set>/... and the shared DIR/aaaiight.ttf and sounds\n"
                 "  --preview  writes the contact sheet of the \"ipad\" set and mock screens\n"
                 "  --icons    writes the application icon as DIR/hicolor/<n>x<n>/apps/NAME.png\n");
}

// Empty pieces are dropped, so "iphone,,HD" gives two names, and a string of separators alone
// gives an empty list, which main() treats as no filter.
std::vector<std::string> split(const std::string& s, char sep) {
    std::vector<std::string> parts;
    std::stringstream in(s);
    for (std::string part; std::getline(in, part, sep);)
        if (!part.empty()) parts.push_back(part);
    return parts;
}

// Sets error only on failure. The second call overwrites ec, so a directory that could not be
// created shows up as a failed copy, with the message of the copy.
bool copyFile(const std::string& from, const std::string& to, std::string& error) {
    std::error_code ec;
    std::filesystem::create_directories(std::filesystem::path(to).parent_path(), ec);
    std::filesystem::copy_file(from, to, std::filesystem::copy_options::overwrite_existing, ec);
    if (ec) error = to + ": cannot copy from " + from + ": " + ec.message();
    return !ec;
}

}  // namespace

// Runs one of three modes: icons, else previews, else the full asset output. Exit code 2 means a
// bad command line, 1 means that loading, drawing or writing failed, and 0 means success,
// including --help.
int main(int argc, char** argv) {
    std::string out, preview, font, licence, icons, iconName = "zoomvale";
    std::vector<std::string> setNames;
    bool images = true, shared = true;
    // This may be 0. It is raised to 1 only after parsing, so that a 0 from the system is accepted
    // while an explicit --jobs 0 is refused.
    int jobs = static_cast<int>(std::thread::hardware_concurrency());
    for (int i = 1; i < argc; ++i) {
        std::string arg = argv[i];
        // Takes the next argument and moves i past it, so the loop does not read the value as an
        // option. It captures i by reference for that reason, and ends the process when no
        // argument is left.
        auto value = [&]() -> std::string {
            if (i + 1 >= argc) {
                std::fprintf(stderr, "zv_assetgen: %s needs a value\n", arg.c_str());
                std::exit(2);
            }
            return argv[++i];
        };
        if (arg == "--out") out = value();
        else if (arg == "--preview") preview = value();
        else if (arg == "--font") font = value();
        else if (arg == "--font-licence") licence = value();
        else if (arg == "--icons") icons = value();
        else if (arg == "--icon-name") iconName = value();
        else if (arg == "--sets") setNames = split(value(), ',');
        else if (arg == "--no-images") images = false;
        else if (arg == "--no-shared") shared = false;
        else if (arg == "--jobs") {
            // atoi gives 0 for text without a leading number, so "--jobs abc" fails the same test
            // as "--jobs 0".
            jobs = std::atoi(value().c_str());
            if (jobs < 1) {
                std::fprintf(stderr, "zv_assetgen: --jobs needs a positive number\n");
                return 2;
            }
        }
        else if (arg == "--help" || arg == "-h") {
            usage();
            return 0;
        } else {
            std::fprintf(stderr, "zv_assetgen: unknown argument \"%s\"\n", arg.c_str());
            usage();
            return 2;
        }
    }
    // Returns in either case, so --out and --preview have no effect when given together with
    // --icons.
    if (!icons.empty()) {
        // The icon needs no font: it has no lettering.
        std::string error = assetgen::writeIcons(icons, iconName);
        if (!error.empty()) {
            std::fprintf(stderr, "zv_assetgen: %s\n", error.c_str());
            return 1;
        }
        return 0;
    }
    // Either destination is enough here. If both are given, the preview branch below returns first
    // and nothing goes to out.
    if (font.empty() || (out.empty() && preview.empty())) {
        usage();
        return 2;
    }
    if (!assetgen::loadFont(font)) {
        std::fprintf(stderr, "zv_assetgen: %s: cannot load the font\n", font.c_str());
        return 1;
    }
    if (jobs < 1) jobs = 1;  // hardware_concurrency() may not know

    if (!preview.empty()) {
        std::string error = assetgen::writePreviews(preview);
        if (!error.empty()) {
            std::fprintf(stderr, "zv_assetgen: %s\n", error.c_str());
            return 1;
        }
        return 0;
    }

    // Walking assetSets() instead of the given names keeps its order and adds a set once even if
    // it is named twice: "HD,iphone" and "iphone,HD,HD" select the same list. Without names, every
    // set is wanted.
    std::vector<assetgen::AssetSet> sets;
    for (const auto& set : assetgen::assetSets()) {
        bool wanted = setNames.empty();
        for (const auto& n : setNames) wanted = wanted || n == set.name;
        if (wanted) sets.push_back(set);
    }
    // The loop above passes over a name that matches nothing, so it is caught here, before any
    // task has been queued or any file written.
    for (const auto& n : setNames) {
        bool known = false;
        for (const auto& set : assetgen::assetSets()) known = known || n == set.name;
        if (!known) {
            std::fprintf(stderr, "zv_assetgen: unknown asset set \"%s\"\n", n.c_str());
            return 2;
        }
    }

    auto start = std::chrono::steady_clock::now();
    std::vector<assetgen::Task> tasks;
    // The music is the longest single job, then the largest sets: start them first.
    if (shared) assetgen::addSoundTasks(out, tasks);
    if (images) {
        // The reverse walk puts the largest sets first only as long as assetSets() lists them from
        // small to large.
        for (auto it = sets.rbegin(); it != sets.rend(); ++it) assetgen::addImageTasks(*it, out, tasks);
    }
    std::vector<std::string> failures = assetgen::runTasks(tasks, jobs);
    // Runs even when tasks have failed, so that one run reports the copy errors along with the
    // others. The font gets a fixed name in the output whatever its source is called, and
    // --no-shared leaves out both copies.
    if (shared) {
        std::string error;
        if (!copyFile(font, out + "/aaaiight.ttf", error)) failures.push_back(error);
        if (!licence.empty() && !copyFile(licence, out + "/aaaiight.ttf.LICENSE", error)) failures.push_back(error);
    }
    // Each failure gets its own line on stderr, and the summary below is printed only when there
    // are none.
    for (const auto& f : failures) std::fprintf(stderr, "zv_assetgen: %s\n", f.c_str());
    if (!failures.empty()) return 1;
    double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    // The count covers the queued tasks and not the font and licence copies, though the time
    // includes them.
    std::printf("zv_assetgen: %zu jobs done in %s, %.1f s on %d threads\n", tasks.size(), out.c_str(),
                seconds, jobs);
    return 0;
}
