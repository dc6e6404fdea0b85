#include "engine/nodes/Label.h"

#include "engine/render/Image.h"
#include "engine/render/TextRenderer.h"
#include "engine/render/View.h"

namespace zv {

Label* Label::create(const std::string& text, const std::string& fontName, float fontSize) {
    auto* label = new Label();
    label->init();
    label->text_ = text;
    label->fontName_ = fontName;
    label->fontSize_ = fontSize;
    label->renderText();
    label->autorelease();
    return label;
}

Label::~Label() = default;

void Label::setString(const std::string& text) {
    if (text == text_) return;
    text_ = text;
    renderText();
}

void Label::setHorizontalAlignment(TextAlignment alignment) {
    if (alignment == alignment_) return;
    alignment_ = alignment;
    renderText();
}

void Label::refreshTexture() { renderText(); }

void Label::renderText() {
    // Rendered at the artwork's pixel density, so text is as sharp as the images.
    float scale = View::shared().contentScaleFactor();
    if (scale <= 0) scale = 1;
    Image image;
    if (!renderTextImage(text_, fontName_, fontSize_ * scale, alignment_, image)) {
        texture_.reset();
        setTextureRect(Rect());
        return;
    }
    // Straight 8-bit alpha whatever the default format: 4-bit alpha bands
    // the edges of the glyphs.
    Texture2D* texture = Texture2D::createWithImage(image, scale, PixelFormat::RGBA8888);
    texture_ = texture;
    Size size = texture->contentSize();
    setTextureRect(Rect(0, 0, size.width, size.height));
}

}  // namespace zv
