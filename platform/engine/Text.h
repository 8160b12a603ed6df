// Text: TTF labels and text widgets, and bitmap-font text. Each re-renders only when its text changes.
#pragma once

#include "Node.h"
#include "Renderer.h"

#include <map>
#include <memory>
#include <string>
#include <vector>

namespace engine {

struct TextOptions {
    std::string font; // TTF file name, resolved through Files
    float size = 24;
    Color4B color{255, 255, 255, 255};
    Color4B outlineColor{0, 0, 0, 0};
    int outlineWidth = 0;
};

// A TTF label; lines are centred; anchor at its centre.
class Label : public Node {
public:
    static RefPtr<Label> create(const std::string& text, const std::string& font, float size);
    void setString(const std::string& text);
    const std::string& string() const { return text_; }
    void setTextColor(Color4B c);
    void setOutline(Color4B c, int width);
    // Font, size, colour and outline at once (one re-render).
    void setOptions(const TextOptions& options);
    const TextOptions& options() const { return options_; }
    void draw(Renderer& renderer, const Affine& nodeToFrame) override;
    // Renders so far (tests: a label re-renders only when its text or style changes).
    unsigned renderCount() const { return renders_; }

protected:
    Label();
    void rerender();
    static float textScale();
    std::string text_;
    TextOptions options_;
    RefPtr<Texture> texture_;
    bool dirty_ = true;
    float renderedScale_ = 1; // output pixels per unit it was rasterised at
    unsigned renders_ = 0;
};

// The layouts' text widget (same rendering as Label).
class TextWidget : public Label {
public:
    static RefPtr<TextWidget> create(const std::string& text, const TextOptions& options);

protected:
    TextWidget() = default;
};

// Glyphs from an AngelCode BMFont text file and its page image.
struct BitmapFont {
    struct Glyph {
        Rect source;
        float xOffset = 0, yOffset = 0, advance = 0;
    };
    RefPtr<Texture> page;
    float lineHeight = 0, base = 0;
    Size pageSize; // as the file declares it (scaleW, scaleH); empty when it does not
    std::map<unsigned, Glyph> glyphs;
};

// Parses a .fnt text file; false with `error` set when it is malformed.
bool parseBitmapFont(const std::string& text, BitmapFont& font, std::string& pageFile, std::string& error);

// Bitmap fonts by resolved path, so the same name under another resources root is another font.
// The stage owns the one in use (Stage::bitmapFonts()); fonts stay while it lives, since
// BitmapText nodes point into them, and only their pages go when it closes its backend.
class BitmapFontCache {
public:
    // Null, with `error` set, when the font or its page is unusable.
    const BitmapFont* load(const std::string& fntFile, std::string& error);
    void dropPages();

private:
    struct Entry {
        std::unique_ptr<BitmapFont> font;
        std::string pagePath;
        std::string error;
    };
    std::map<std::string, Entry> fonts_;
};

// The stage's font by file name, loaded once; null when the font or its page is unusable.
const BitmapFont* loadBitmapFont(const std::string& fntFile, std::string& error);

// Lines are centred; anchor at the centre. A character the font lacks is skipped.
class BitmapText : public Node {
public:
    // Null when the font cannot be loaded.
    static RefPtr<BitmapText> create(const std::string& text, const std::string& fntFile);
    void setString(const std::string& text);
    const std::string& string() const { return text_; }
    const std::string& fontFile() const { return fontFile_; }
    const BitmapFont* font() const { return font_; }
    void draw(Renderer& renderer, const Affine& nodeToFrame) override;

protected:
    BitmapText();
    void layout();
    std::string text_;
    std::string fontFile_;
    const BitmapFont* font_ = nullptr;
    struct Placed {
        const BitmapFont::Glyph* glyph;
        Vec2 at;
    };
    std::vector<Placed> placed_;
};

} // namespace engine
