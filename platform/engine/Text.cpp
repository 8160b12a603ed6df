// TTF labels and text widgets, and bitmap-font text.
#include "Text.h"

#include "Log.h"
#include "ReportOnce.h"
#include "Sprite.h"
#include "Stage.h"

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <memory>
#include <set>
#include <sys/stat.h>

namespace engine {

namespace {

// Decodes UTF-8; a malformed byte comes out as itself.
std::vector<unsigned> codepoints(const std::string& s) {
    std::vector<unsigned> out;
    for (size_t i = 0; i < s.size();) {
        const unsigned char c = static_cast<unsigned char>(s[i]);
        // The lead byte tells how many bytes follow, and its remaining low bits start the value.
        // For 0xC3 0xA9 extra is 1 and cp starts as 3; the loop below then makes (3 << 6) | 0x29 =
        // 0xE9.
        int extra = c >= 0xF0 ? 3 : c >= 0xE0 ? 2 : c >= 0xC0 ? 1 : 0;
        unsigned cp = extra == 3 ? c & 0x07u : extra == 2 ? c & 0x0Fu : extra == 1 ? c & 0x1Fu : c;
        // A sequence cut short by the end of the string falls back to its lead byte alone, so the
        // loop below never reads past the end.
        if (extra && i + size_t(extra) >= s.size()) {
            extra = 0;
            cp = c;
        }
        for (int k = 1; k <= extra; ++k)
            cp = (cp << 6) | (static_cast<unsigned char>(s[i + size_t(k)]) & 0x3Fu);
        out.push_back(cp);
        i += size_t(extra) + 1;
    }
    return out;
}

} // namespace

// ---- Label

Label::Label() { setAnchor({0.5f, 0.5f}); }

RefPtr<Label> Label::create(const std::string& text, const std::string& font, float size) {
    RefPtr<Label> l = initNode(new Label());
    if (!l) return l;
    // The fields are set directly, not through the setters, so the text is rasterised once and not
    // once per property.
    l->options_.font = font;
    l->options_.size = size;
    l->text_ = text;
    l->rerender();
    return l;
}

void Label::setString(const std::string& text) {
    // The same text costs nothing, unless dirty_ says that the last rerender found no stage and
    // the text still has to be rasterised.
    if (text == text_ && !dirty_) return;
    text_ = text;
    rerender();
}

void Label::setTextColor(Color4B c) {
    if (c == options_.color && !dirty_) return;
    options_.color = c;
    rerender();
}

void Label::setOutline(Color4B c, int width) {
    if (c == options_.outlineColor && width == options_.outlineWidth && !dirty_) return;
    options_.outlineColor = c;
    options_.outlineWidth = width;
    rerender();
}

void Label::setOptions(const TextOptions& options) {
    // There is no comparison here as in the other setters: each call rasterises again.
    options_ = options;
    rerender();
}

void Label::rerender() {
    dirty_ = false;
    changed();
    texture_.reset();
    if (text_.empty() || !Stage::exists()) {
        setContentSize({0, 0});
        // Without a stage there is no backend to render with, so the label stays dirty and the
        // next draw or setter tries again. Empty text with a stage running is finished work and
        // stays clean.
        dirty_ = !Stage::exists();
        return;
    }
    const auto path = Stage::get().files().resolve(options_.font);
    if (!path) {
        reportOnce("font:" + options_.font, "font \"" + options_.font + "\" not found");
        setContentSize({0, 0});
        return;
    }
    // Rasterised at the output's pixels per unit, so text is as sharp as the screen allows and is
    // copied at its own size; the content size stays in design units.
    const float k = textScale();
    // Kept so that draw can tell when the output scale has moved away from the one this texture
    // was made for.
    renderedScale_ = k;
    TextStyle style;
    style.fontFile = *path;
    style.size = options_.size * k;
    style.color = options_.color;
    style.outlineColor = options_.outlineColor;
    // The outline width is in design units like the font size, but the backend takes whole pixels:
    // 3 units at a scale of 1.5 are 4.5, rounded to 5.
    style.outlineWidth = int(std::lround(float(options_.outlineWidth) * k));
    style.centred = true;
    std::string error;
    ++renders_;
    texture_ = Stage::get().backend().renderText(text_, style, error);
    if (!texture_ && !error.empty())
        reportOnce("text:" + options_.font + ":" + error, options_.font + ": " + error);
    // Back from pixels to design units: a texture 300 pixels wide made at k = 1.5 gives a content
    // width of 200.
    setContentSize(texture_ ? Size(float(texture_->width()) / k, float(texture_->height()) / k) : Size());
}

// Held between 1 and 4: an output at 0.5 pixels per unit still rasterises at 1, and one at 6
// rasterises at 4 and is enlarged when drawn. Needs a running stage.
float Label::textScale() { return std::clamp(Stage::get().pixelScale(), 1.0f, 4.0f); }

void Label::draw(Renderer& renderer, const Affine& m) {
    // A backend opened again after this label was rendered needs a new texture, and another
    // output scale a new rasterisation.
    if (dirty_ || (texture_ && !texture_->isAlive()) || renderedScale_ != textScale()) rerender();
    if (!texture_) return;
    const Size s = contentSize();
    // The source rectangle is in texture pixels, the drawn size in design units; the two differ by
    // the scale used in rerender.
    renderer.drawTexture(*texture_, Rect(0, 0, float(texture_->width()), float(texture_->height())), false, s,
                         m, color(), opacity());
}

RefPtr<TextWidget> TextWidget::create(const std::string& text, const TextOptions& options) {
    RefPtr<TextWidget> t = initNode(new TextWidget());
    if (!t) return t;
    t->options_ = options;
    t->text_ = text;
    t->rerender();
    return t;
}

// ---- bitmap fonts

namespace {

struct FntLine {
    std::string tag;
    std::map<std::string, std::string> values;
};

// Splits a line such as: char id=65 x=2, into the tag "char" and the values id and x. A blank line
// succeeds with an empty tag. The syntax is checked for every tag, so a malformed line fails the
// font even where the parser has no use for it.
bool splitFntLine(const std::string& line, FntLine& out, std::string& error) {
    size_t i = 0;
    auto skipSpace = [&] {
        // A carriage return counts as space, so files with Windows line ends read the same.
        while (i < line.size() && (line[i] == ' ' || line[i] == '\t' || line[i] == '\r'))
            ++i;
    };
    skipSpace();
    const size_t tagStart = i;
    while (i < line.size() && line[i] != ' ' && line[i] != '\t' && line[i] != '\r')
        ++i;
    out.tag = line.substr(tagStart, i - tagStart);
    out.values.clear();
    for (;;) {
        skipSpace();
        if (i >= line.size()) return true;
        const size_t keyStart = i;
        // The key also stops at a space, so "id =65" is refused as a key without a value.
        while (i < line.size() && line[i] != '=' && line[i] != ' ' && line[i] != '\t')
            ++i;
        if (i >= line.size() || line[i] != '=') {
            error = format("\"%s\" has no value", line.substr(keyStart, i - keyStart).c_str());
            return false;
        }
        const std::string key = line.substr(keyStart, i - keyStart);
        ++i;
        std::string value;
        if (i < line.size() && line[i] == '"') {
            // Quotes let a value hold spaces. There is no escape: the next quote ends the value.
            const size_t close = line.find('"', i + 1);
            if (close == std::string::npos) {
                error = "unterminated quote in \"" + key + "\"";
                return false;
            }
            value = line.substr(i + 1, close - i - 1);
            i = close + 1;
        } else {
            const size_t start = i;
            while (i < line.size() && line[i] != ' ' && line[i] != '\t' && line[i] != '\r')
                ++i;
            value = line.substr(start, i - start);
        }
        out.values[key] = value;
    }
}

// Reads a decimal whole number. An absent optional key succeeds and leaves `out` alone, so the
// caller's initial value serves as the default; a failure leaves `out` alone too.
bool number(const FntLine& l, const char* key, float& out, std::string& error, bool required = true) {
    auto it = l.values.find(key);
    if (it == l.values.end()) {
        if (required) error = "\"" + l.tag + "\" lacks \"" + key + "\"";
        return !required;
    }
    char* end = nullptr;
    // strtol sets errno on overflow but does not clear it on success, so an older error would
    // otherwise look like a range error.
    errno = 0;
    const long v = std::strtol(it->second.c_str(), &end, 10);
    // For "12px" the conversion stops at the p and the value is refused. An empty value would stop
    // at its terminator and pass as 0, hence its own test.
    if (it->second.empty() || *end != '\0') {
        error = "\"" + l.tag + "\" " + key + "=\"" + it->second + "\" is not a whole number";
        return false;
    }
    // Beyond this a float no longer holds every whole number, and no font is that large.
    constexpr long kLimit = 1L << 24;
    if (errno == ERANGE || v < -kLimit || v > kLimit) {
        error = "\"" + l.tag + "\" " + key + "=\"" + it->second + "\" is out of range";
        return false;
    }
    out = float(v);
    return true;
}

} // namespace

bool parseBitmapFont(const std::string& text, BitmapFont& font, std::string& pageFile, std::string& error) {
    // Everything is gathered here and moved out only at the end, so a font that fails to parse
    // leaves the caller's `font` and `pageFile` as they were.
    BitmapFont read;
    std::string page;
    bool haveCommon = false;
    size_t lineNo = 0, pos = 0;
    // A last line without a line break is still read, and pos then passes the size and ends the
    // loop. Text that ends in a line break yields one more blank line, which is harmless.
    while (pos <= text.size()) {
        size_t nl = text.find('\n', pos);
        if (nl == std::string::npos) nl = text.size();
        const std::string line = text.substr(pos, nl - pos);
        pos = nl + 1;
        ++lineNo;
        FntLine l;
        std::string why;
        auto fail = [&](const std::string& what) {
            error = format("line %zu: %s", lineNo, what.c_str());
            return false;
        };
        if (!splitFntLine(line, l, why)) return fail(why);
        if (l.tag == "common") {
            float pages = 1;
            if (!number(l, "lineHeight", read.lineHeight, why) || !number(l, "base", read.base, why) ||
                !number(l, "pages", pages, why, false))
                return fail(why);
            if (read.lineHeight <= 0) return fail("lineHeight must be positive");
            if (pages != 1) return fail("only fonts with one page are supported");
            float w = 0, h = 0;
            if (!number(l, "scaleW", w, why, false) || !number(l, "scaleH", h, why, false)) return fail(why);
            read.pageSize = {w, h};
            haveCommon = true;
        } else if (l.tag == "page") {
            float id = 0;
            if (!number(l, "id", id, why)) return fail(why);
            if (id != 0) return fail("only page 0 is supported");
            auto f = l.values.find("file");
            if (f == l.values.end() || f->second.empty()) return fail("page has no file");
            page = f->second;
        } else if (l.tag == "char") {
            float id, x, y, w, h, xo, yo, adv, pg = 0;
            if (!number(l, "id", id, why) || !number(l, "x", x, why) || !number(l, "y", y, why) ||
                !number(l, "width", w, why) || !number(l, "height", h, why) ||
                !number(l, "xoffset", xo, why) || !number(l, "yoffset", yo, why) ||
                !number(l, "xadvance", adv, why) || !number(l, "page", pg, why, false))
                return fail(why);
            // Offsets and the advance may be negative and are not tested here. An id that passes
            // is at most 2^24, so it survives the trip through float exactly.
            if (id < 0 || x < 0 || y < 0 || w < 0 || h < 0)
                return fail("char has a negative id, position or size");
            if (pg != 0) return fail("char on a page other than 0");
            BitmapFont::Glyph g;
            g.source = Rect(x, y, w, h);
            g.xOffset = xo;
            g.yOffset = yo;
            g.advance = adv;
            read.glyphs[unsigned(id)] = g;
        }
        // info, chars, kerning lines and blank lines carry nothing we draw with.
    }
    // Tested after the whole text is read, so these lines may come in any order.
    if (!haveCommon) {
        error = "no \"common\" line";
        return false;
    }
    if (page.empty()) {
        error = "no \"page\" line";
        return false;
    }
    if (read.glyphs.empty()) {
        error = "no \"char\" lines";
        return false;
    }
    font = std::move(read);
    pageFile = page;
    return true;
}

// Pages are backend textures: they go when the stage closes its backend.
void BitmapFontCache::dropPages() {
    // Only the textures go. The fonts stay at their addresses, so pointers held by texts remain
    // valid, and load fetches each page again from its stored path.
    for (auto& [path, e] : fonts_)
        if (e.font) e.font->page.reset();
}

const BitmapFont* loadBitmapFont(const std::string& fntFile, std::string& error) {
    if (!Stage::exists()) {
        error = fntFile + ": the stage is not running";
        return nullptr;
    }
    return Stage::get().bitmapFonts().load(fntFile, error);
}

const BitmapFont* BitmapFontCache::load(const std::string& fntFile, std::string& error) {
    const auto path = Stage::get().files().resolve(fntFile);
    if (!path) {
        error = fntFile + ": bitmap font not found";
        return nullptr;
    }
    // Entries are keyed by the resolved path, so two names for one file share a font. A font that
    // failed before returns its stored error without being read again. If only the page cannot be
    // reloaded, the font is kept and the next call tries again.
    if (auto it = fonts_.find(*path); it != fonts_.end()) {
        Entry& e = it->second;
        if (!e.font) {
            error = e.error;
            return nullptr;
        }
        if (!e.font->page || !e.font->page->isAlive())
            e.font->page = Stage::get().textures().getResolved(e.pagePath, error);
        return e.font->page ? e.font.get() : nullptr;
    }
    // The entry is made before anything is read, so that fail can store its error there for later
    // calls.
    Entry& e = fonts_[*path];
    auto fail = [&](const std::string& what) -> const BitmapFont* {
        e.error = error = fntFile + ": " + what;
        return nullptr;
    };
    const auto text = readFile(*path);
    if (!text) return fail("cannot be read");
    auto font = std::make_unique<BitmapFont>();
    std::string pageName, why;
    if (!parseBitmapFont(*text, *font, pageName, why)) return fail(why);
    // front() needs a name that is not empty, which parseBitmapFont has ensured.
    if (pageName.find("..") != std::string::npos || pageName.front() == '/')
        return fail("page \"" + pageName + "\" must be a plain relative name");
    // The page lies next to the font file, or anywhere on the search paths.
    const size_t slash = path->rfind('/');
    std::string pagePath =
        (slash == std::string::npos ? std::string() : path->substr(0, slash + 1)) + pageName;
    struct stat st {};
    if (::stat(pagePath.c_str(), &st) != 0) {
        auto found = Stage::get().files().resolve(pageName);
        if (!found) return fail("page image \"" + pageName + "\" not found");
        pagePath = *found;
    }
    font->page = Stage::get().textures().getResolved(pagePath, why);
    if (!font->page) return fail(why);
    // A glyph may touch the page's edge: x = 240 with width 16 passes on a page 256 wide. These
    // are the texture's real sizes, not the scaleW and scaleH the file states.
    for (const auto& [id, g] : font->glyphs)
        if (g.source.maxX() > float(font->page->width()) || g.source.maxY() > float(font->page->height()))
            return fail(format("glyph %u lies outside the %dx%d page", id, font->page->width(),
                               font->page->height()));
    // Set only after all checks, so an entry without a font means a failed load.
    e.font = std::move(font);
    e.pagePath = pagePath;
    return e.font.get();
}

// ---- BitmapText

BitmapText::BitmapText() { setAnchor({0.5f, 0.5f}); }

RefPtr<BitmapText> BitmapText::create(const std::string& text, const std::string& fntFile) {
    std::string error;
    const BitmapFont* font = loadBitmapFont(fntFile, error);
    if (!font) {
        reportOnce("fnt:" + fntFile, error);
        return nullptr;
    }
    RefPtr<BitmapText> t = initNode(new BitmapText());
    if (!t) return t;
    // The cache owns the font; the text only points at it.
    t->font_ = font;
    t->fontFile_ = fntFile;
    t->text_ = text;
    t->layout();
    return t;
}

void BitmapText::setString(const std::string& text) {
    // No dirty flag is needed as in Label: layout uses the font's metrics alone, not the backend.
    if (text == text_) return;
    text_ = text;
    layout();
}

void BitmapText::layout() {
    changed();
    placed_.clear();
    if (!font_) return;
    struct Line {
        std::vector<Placed> glyphs;
        float width = 0;
    };
    // There is one line from the start, so lines.back() is valid before any line break. Text
    // ending in a line break has an empty last line that still adds height.
    std::vector<Line> lines(1);
    float pen = 0;
    for (unsigned cp : codepoints(text_)) {
        if (cp == '\n') {
            lines.emplace_back();
            pen = 0;
            continue;
        }
        auto it = font_->glyphs.find(cp);
        if (it == font_->glyphs.end()) {
            log("bitmap text: no glyph for U+%04X", cp);
            // A character without a glyph takes no room: the pen stays where it is.
            continue;
        }
        const BitmapFont::Glyph& g = it->second;
        // x along the line; y from the line's top edge, downwards, fixed below.
        lines.back().glyphs.push_back({&g, Vec2(pen + g.xOffset, g.yOffset + g.source.size.height)});
        // A glyph may reach past its advance. With the pen at 10, advance 8, offset 1 and width
        // 12, the line is 23 wide, not 18.
        lines.back().width = std::max(pen + g.advance, pen + g.xOffset + g.source.size.width);
        pen += g.advance;
    }
    float width = 0;
    for (const Line& l : lines)
        width = std::max(width, l.width);
    const float lh = font_->lineHeight;
    // Empty text still has one entry in `lines`, so its height is set to 0 explicitly.
    const float height = text_.empty() ? 0 : lh * float(lines.size());
    for (size_t i = 0; i < lines.size(); ++i) {
        // Shorter lines are centred: a line of 60 in a text 100 wide starts at 20.
        const float left = (width - lines[i].width) / 2;
        const float top = height - lh * float(i);
        for (Placed p : lines[i].glyphs) {
            // Turns y upwards, to the glyph's bottom edge. With two lines of 30 the height is 60,
            // so a glyph with yOffset 4 and height 20 lands at 60 - 24 = 36 in the first line and
            // at 6 in the second.
            p.at = {left + p.at.x, top - p.at.y};
            placed_.push_back(p);
        }
    }
    setContentSize({width, height});
}

void BitmapText::draw(Renderer& renderer, const Affine& m) {
    if (!font_) return;
    if (!font_->page || !font_->page->isAlive()) {
        // The backend was opened again: load the page (or, under another root, the font) again.
        std::string ignored;
        const BitmapFont* f = loadBitmapFont(fontFile_, ignored);
        if (!f) return;
        // The same font comes back with its page renewed in place, and the layout holds. Another
        // font needs a new layout, since placed_ points into the glyphs of the old one.
        if (f != font_) {
            font_ = f;
            layout();
        }
    }
    const Color3B tint = color();
    const uint8_t alpha = opacity();
    for (const Placed& p : placed_) {
        const Rect& src = p.glyph->source;
        // A space, for example, has often no picture; its advance was already counted in layout.
        if (src.size.width <= 0 || src.size.height <= 0) continue;
        // The source size is also the drawn size, so one page pixel covers one unit of the node's
        // space.
        renderer.drawTexture(*font_->page, src, false, src.size, m * Affine::translation(p.at.x, p.at.y),
                             tint, alpha);
    }
}

} // namespace engine
