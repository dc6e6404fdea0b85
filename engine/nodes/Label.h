#pragma once

#include <string>

#include "engine/nodes/Sprite.h"
#include "engine/render/TextAlignment.h"

namespace zv {

/// TrueType text rendered into a texture. The font is a font file of the
/// assets, or a name that is not a file, which falls back to the asset
/// set's default font.
class Label : public Sprite {
public:
    Label() = default;
    /// `fontSize` in points; text is rendered at the content scale so it is sharp.
    static Label* create(const std::string& text, const std::string& fontName, float fontSize);

    void setString(const std::string& text);
    const std::string& getString() const { return text_; }
    void setHorizontalAlignment(TextAlignment alignment);
    TextAlignment getHorizontalAlignment() const { return alignment_; }
    const std::string& getFontName() const { return fontName_; }
    float getFontSize() const { return fontSize_; }
    /// Renders the text again (after a lost GL context).
    void refreshTexture();
    const char* className() const override { return "Label"; }

protected:
    ~Label() override;

private:
    /// Renders `text_` into a new texture and shows it.
    void renderText();

    std::string text_;
    std::string fontName_;
    float fontSize_ = 12;
    TextAlignment alignment_ = TextAlignment::Center;
};

}  // namespace zv
