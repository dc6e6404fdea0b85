/*
 * Reads sprite sheets in XML property-list form and keeps their frames by name. Loading runs in
 * two stages: the whole sheet is parsed into records in pixels by helpers that throw SheetError,
 * and only when that and the texture load have succeeded are the records scaled to points and
 * registered. A failure on the way therefore adds nothing, sets failedSheets_ and gives a warning.
 * Frames go in through addSpriteFrame, so a name used again replaces the frame before it.
 */
#include "engine/render/SpriteFrameCache.h"

#include <pugixml.hpp>  // XML property lists

#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "engine/base/FileUtils.h"
#include "engine/base/Log.h"
#include "engine/render/TextureCache.h"

namespace zv {

namespace {

// A property list dictionary: <key> elements each followed by their value.
pugi::xml_node dictValue(pugi::xml_node dict, const char* key) {
    for (pugi::xml_node n = dict.first_child(); n; n = n.next_sibling()) {
        if (std::strcmp(n.name(), "key") == 0 && std::strcmp(n.child_value(), key) == 0) {
            // Steps over nodes such as comments; a key with nothing after it gives a null node,
            // like a key not found.
            pugi::xml_node value = n.next_sibling();
            while (value && value.type() != pugi::node_element) value = value.next_sibling();
            return value;
        }
    }
    return {};
}

bool isNamed(pugi::xml_node n, const char* name) { return n && std::strcmp(n.name(), name) == 0; }

// The numbers of "{{x,y},{w,h}}", "{x,y}" or "{w,h}", in order; false unless
// there are exactly `count` of them.
bool parseNumbers(const char* text, int count, float* out) {
    int found = 0;
    const char* p = text;
    // Braces and commas are mere separators: "{{2,4},{30,40}}" gives 2, 4, 30, 40, and so would
    // the same numbers without braces.
    while (*p) {
        if (*p == '{' || *p == '}' || *p == ',' || *p == ' ' || *p == '\t' || *p == '\n') {
            ++p;
            continue;
        }
        char* end = nullptr;
        double v = std::strtod(p, &end);
        // The count is checked before the write, so a number too many never lands past the end of
        // out.
        if (end == p || found == count) return false;
        out[found++] = static_cast<float>(v);
        p = end;
    }
    return found == count;
}

struct ParsedFrame {
    std::string name;
    Rect rect;          // pixels
    bool rotated = false;
    Vec2 offset;        // pixels
    Size sourceSize;    // pixels
};

// Carries the reason out of the nested helpers to addSpriteFramesWithFile, which catches it and
// hands it to fail.
class SheetError {
public:
    explicit SheetError(std::string reason) : reason(std::move(reason)) {}
    std::string reason;
};

float number(pugi::xml_node dict, const char* key, const std::string& frame) {
    pugi::xml_node n = dictValue(dict, key);
    if (!isNamed(n, "real") && !isNamed(n, "integer"))
        throw SheetError("frame \"" + frame + "\" has no number \"" + key + "\"");
    return static_cast<float>(std::atof(n.child_value()));
}

void numbers(pugi::xml_node dict, const char* key, int count, float* out, const std::string& frame) {
    pugi::xml_node n = dictValue(dict, key);
    if (!isNamed(n, "string") || !parseNumbers(n.child_value(), count, out))
        throw SheetError("frame \"" + frame + "\": \"" + key + "\" is missing or is not " +
                         (count == 4 ? "{{x,y},{w,h}}" : "{x,y}"));
}

// A missing key counts as false.
bool flag(pugi::xml_node dict, const char* key) { return isNamed(dictValue(dict, key), "true"); }

// Picks the keys by format. The buffer v is reused, so each group is copied out before the next is
// read.
ParsedFrame parseFrame(pugi::xml_node dict, const std::string& name, int format) {
    ParsedFrame f;
    f.name = name;
    float v[4];
    switch (format) {
        case 0:
            f.rect = Rect(number(dict, "x", name), number(dict, "y", name), number(dict, "width", name),
                          number(dict, "height", name));
            f.offset = {number(dict, "offsetX", name), number(dict, "offsetY", name)};
            f.sourceSize = {number(dict, "originalWidth", name), number(dict, "originalHeight", name)};
            break;
        case 1:
        case 2:
            numbers(dict, "frame", 4, v, name);
            f.rect = Rect(v[0], v[1], v[2], v[3]);
            numbers(dict, "offset", 2, v, name);
            f.offset = {v[0], v[1]};
            numbers(dict, "sourceSize", 2, v, name);
            f.sourceSize = {v[0], v[1]};
            // For format 1 no rotation is read and rotated stays false.
            if (format == 2) f.rotated = flag(dict, "rotated");
            break;
        case 3: {
            numbers(dict, "spriteSize", 2, v, name);
            Size size(v[0], v[1]);
            numbers(dict, "textureRect", 4, v, name);
            // Only the origin comes from textureRect, the size from spriteSize: {{10,20},{40,30}}
            // with {30,40} gives 30 by 40 at (10,20).
            f.rect = Rect(v[0], v[1], size.width, size.height);
            numbers(dict, "spriteOffset", 2, v, name);
            f.offset = {v[0], v[1]};
            numbers(dict, "spriteSourceSize", 2, v, name);
            f.sourceSize = {v[0], v[1]};
            f.rotated = flag(dict, "textureRotated");
            break;
        }
        default: throw SheetError("unknown format " + std::to_string(format));
    }
    // A single frame without area fails the whole sheet.
    if (f.rect.size.width <= 0 || f.rect.size.height <= 0) throw SheetError("frame \"" + name + "\" is empty");
    return f;
}

// Keeps the slash, so the result can be put straight before a file name: "ui/home.plist" gives
// "ui/".
std::string directoryOf(const std::string& name) {
    size_t slash = name.find_last_of('/');
    return slash == std::string::npos ? "" : name.substr(0, slash + 1);
}

std::string withoutExtension(const std::string& name) {
    size_t dot = name.find_last_of('.');
    size_t slash = name.find_last_of('/');
    // A dot before the last slash belongs to a folder: "v1.2/home" stays whole.
    if (dot == std::string::npos || (slash != std::string::npos && dot < slash)) return name;
    return name.substr(0, dot);
}

}  // namespace

SpriteFrameCache& SpriteFrameCache::shared() {
    static SpriteFrameCache cache;
    return cache;
}

void SpriteFrameCache::addSpriteFramesWithFile(const std::string& plist) {
    auto fail = [&](const std::string& reason) {
        // Stays set from here on, even after removeAllSpriteFrames.
        failedSheets_ = true;
        // Every visit of the home screen loads the sheet again: one warning is enough.
        Log::warnOnce("sheet:" + plist + ":" + reason, "sprite sheet \"" + plist + "\": " + reason +
                                                        "; no frames added, sprites of its frames stay empty");
    };
    std::string path = FileUtils::shared().fullPath(plist);
    if (path.empty()) return fail("no such file in the assets");

    pugi::xml_document doc;
    pugi::xml_parse_result parsed = doc.load_file(path.c_str());
    if (!parsed) {
        // The line of the error, for a hand-edited sheet.
        std::vector<unsigned char> bytes;
        int line = 1;
        if (FileUtils::readFile(path, bytes))
            for (ptrdiff_t i = 0; i < parsed.offset && i < static_cast<ptrdiff_t>(bytes.size()); ++i)
                if (bytes[static_cast<size_t>(i)] == '\n') ++line;
        return fail(std::string("not valid XML (") + parsed.description() + " at line " + std::to_string(line) + ")");
    }
    pugi::xml_node root = doc.child("plist").child("dict");
    if (!root) return fail("not a property list (no <plist><dict>)");
    pugi::xml_node frames = dictValue(root, "frames");
    if (!isNamed(frames, "dict")) return fail("no \"frames\" dictionary");

    // Format 0 stands when the metadata is missing or names none.
    int format = 0;
    std::string textureFile;
    if (pugi::xml_node meta = dictValue(root, "metadata"); isNamed(meta, "dict")) {
        if (pugi::xml_node f = dictValue(meta, "format"); isNamed(f, "integer")) format = std::atoi(f.child_value());
        for (const char* key : {"realTextureFileName", "textureFileName"}) {
            pugi::xml_node t = dictValue(meta, key);
            // An empty name is passed over, so the next key or the default gets its turn.
            if (isNamed(t, "string") && *t.child_value()) {
                textureFile = t.child_value();
                break;
            }
        }
    }
    // The texture lies beside the sheet; without a name it is the sheet's own with ".png".
    const std::string folder = directoryOf(plist);
    // "ui/home.plist" splits into "ui/" and "home.plist", giving "home.png" and then
    // "ui/home.png".
    if (textureFile.empty()) textureFile = withoutExtension(plist.substr(folder.size())) + ".png";
    textureFile = folder + textureFile;

    std::vector<ParsedFrame> parsedFrames;
    try {
        for (pugi::xml_node key = frames.first_child(); key; key = key.next_sibling()) {
            if (key.type() != pugi::node_element) continue;
            if (!isNamed(key, "key")) throw SheetError(std::string("unexpected <") + key.name() + "> in \"frames\"");
            std::string name = key.child_value();
            pugi::xml_node dict = key.next_sibling();
            while (dict && dict.type() != pugi::node_element) dict = dict.next_sibling();
            if (!isNamed(dict, "dict")) throw SheetError("frame \"" + name + "\" is not a dictionary");
            parsedFrames.push_back(parseFrame(dict, name, format));
            // Jumps to the value, so the loop's step goes on to the next key.
            key = dict;
        }
    } catch (const SheetError& e) {
        return fail(e.reason);
    }

    std::string whyNot;
    // Loaded only after all frames have parsed, so a malformed sheet costs no texture.
    Texture2D* texture = TextureCache::shared().addImage(textureFile, whyNot);
    if (!texture) return fail("its texture \"" + textureFile + "\" cannot be loaded (" + whyNot + ")");
    // The sheet counts pixels of its texture; frames are in points.
    float scale = texture->contentScale();
    for (const ParsedFrame& f : parsedFrames) {
        // At scale 2, a 100 by 60 rectangle at (20,40) becomes 50 by 30 at (10,20).
        Rect rect(f.rect.origin.x / scale, f.rect.origin.y / scale, f.rect.size.width / scale, f.rect.size.height / scale);
        Size source(f.sourceSize.width / scale, f.sourceSize.height / scale);
        addSpriteFrame(SpriteFrame::create(texture, rect, f.rotated, f.offset / scale, source), f.name);
    }
}

// The name is written into the frame itself, so a frame added under two names is found by both but
// reports the later one.
void SpriteFrameCache::addSpriteFrame(SpriteFrame* frame, const std::string& name) {
    if (!frame) return;
    frame->setName(name);
    frames_[name] = frame;
}

// The pointer is borrowed from the cache's own reference, so a caller that holds the frame for
// longer must retain it.
SpriteFrame* SpriteFrameCache::spriteFrameByName(const std::string& name) const {
    auto it = frames_.find(name);
    return it == frames_.end() ? nullptr : it->second.get();
}

void SpriteFrameCache::removeAllSpriteFrames() { frames_.clear(); }

}  // namespace zv
