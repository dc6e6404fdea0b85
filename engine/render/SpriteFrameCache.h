#pragma once

#include <map>
#include <string>

#include "engine/base/Ref.h"
#include "engine/render/SpriteFrame.h"

namespace zv {

/// Sprite frames by name, read from sprite-sheet property lists.
class SpriteFrameCache {
public:
    static SpriteFrameCache& shared();

    /// Reads a sheet (XML plist, formats 2 and 3) and its texture, named in
    /// the plist's metadata or, failing that, the plist name with ".png". A
    /// missing or malformed sheet gives one warning and adds no frames.
    void addSpriteFramesWithFile(const std::string& plist);
    void addSpriteFrame(SpriteFrame* frame, const std::string& name);
    /// The frame, or null.
    SpriteFrame* spriteFrameByName(const std::string& name) const;
    void removeAllSpriteFrames();
    size_t frameCount() const { return frames_.size(); }
    /// True once a sheet could not be read: its frames are missing for a
    /// reason already warned about.
    bool hasFailedSheets() const { return failedSheets_; }

private:
    std::map<std::string, RefPtr<SpriteFrame>> frames_;
    bool failedSheets_ = false;
};

}  // namespace zv
