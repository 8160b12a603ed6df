// The texture and frame caches, sprites and nine-slice sprites.
#include "Sprite.h"

#include "Log.h"
#include "PictureProbe.h"
#include "ReportOnce.h"
#include "Stage.h"

#include <algorithm>
#include <cmath>
#include <sys/stat.h>

namespace engine {

namespace {

// Says only that a regular file, or a link to one, is there; opening it can still fail.
bool isReadable(const std::string& path) {
    struct stat st {};
    return ::stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

// Keeps the trailing slash so that a name can be appended directly: "ui/menu.plist" gives "ui/",
// and a bare name gives an empty string.
std::string folderOf(const std::string& path) {
    const size_t slash = path.rfind('/');
    return slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
}

} // namespace

// ---- TextureCache

RefPtr<Texture> TextureCache::get(const std::string& name, std::string& error) {
    if (!Stage::exists()) {
        error = "image \"" + name + "\": the stage is not running";
        return nullptr;
    }
    const auto path = Stage::get().files().resolve(name);
    if (!path) {
        error = "image \"" + name + "\" not found";
        return nullptr;
    }
    // Only pictures looked up by name are probed: those a sheet or a font keeps (by their path)
    // would keep the probe's picture, which draws nothing.
    if (probing_ && !holds(*path))
        if (RefPtr<Texture> probed = probe(*path)) return probed;
    // A null probe ends here too, so the real load decides and fills `error`.
    return getResolved(*path, error);
}

// The key is the 1x path even when the pixels come from a scaled set: setScale() relies on that to
// work out the variant again. A failed load stores nothing, so the next call tries again.
RefPtr<Texture> TextureCache::getResolved(const std::string& path, std::string& error) {
    if (!Stage::exists()) {
        error = "image \"" + path + "\": the stage is not running";
        return nullptr;
    }
    if (auto it = textures_.find(path); it != textures_.end() && it->second->isAlive()) return it->second;
    RefPtr<Texture> t = load(path, error);
    if (t) textures_[path] = t;
    return t;
}

// With root "/data" and scale 2, "/data/ui/a.png" becomes "/data/@2x/ui/a.png" when that file
// exists. In every other case the path comes back unchanged with `found` 1, so the two always
// agree.
std::string TextureCache::variantOf(const std::string& path, int scale, int& found) {
    found = 1;
    if (scale <= 1 || !Stage::exists()) return path;
    const std::string& root = Stage::get().files().root();
    // The character after the root must be a slash: "/data2/a.png" starts with "/data" but does
    // not lie in it.
    if (root.empty() || path.compare(0, root.size(), root) != 0 || path.size() <= root.size() ||
        path[root.size()] != '/')
        return path;
    const std::string scaled = root + "/@" + std::to_string(scale) + "x" + path.substr(root.size());
    if (!isReadable(scaled)) return path;
    found = scale;
    return scaled;
}

// Leaves the cache alone, as setScale() needs a fresh texture to compare with the cached one
// before anything is replaced.
RefPtr<Texture> TextureCache::load(const std::string& path, std::string& error) const {
    int found = 1;
    const std::string file = variantOf(path, scale_, found);
    RefPtr<Texture> t = Stage::get().backend().loadTexture(file, error);
    if (!t) return t;
    t->setScale(float(found));
    // A set's picture is its scale times the 1x one; another size would move every frame in it.
    if (found > 1 && (t->pixelWidth() % found != 0 || t->pixelHeight() % found != 0)) {
        log("%s: %dx%d is not a multiple of %d; the 1x picture is used", file.c_str(), t->pixelWidth(),
            t->pixelHeight(), found);
        // For example, a picture 101 pixels wide from the 2x set leaves a remainder of 1 and lands
        // here. The new texture is not given the scale `found`, and it may be null.
        t = Stage::get().backend().loadTexture(path, error);
    }
    return t;
}

namespace {

// A picture's size and set without its pixels: drawn, it draws nothing.
class ProbedPicture : public Texture {
public:
    ProbedPicture(int w, int h) : Texture(w, h) {}
};

} // namespace

// The result is never stored in textures_, so a later get() with probing off still loads the real
// pixels. Null means that the caller should do the real load.
RefPtr<Texture> TextureCache::probe(const std::string& path) const {
    int found = 1;
    const std::string file = variantOf(path, scale_, found);
    int w = 0, h = 0;
    // As load() does, a set's picture of another size than k times 1x gives way to the 1x one:
    // that, and any fault, is the decoder's to judge.
    if (!probePng(file, w, h) || w % found != 0 || h % found != 0) return nullptr;
    RefPtr<Texture> t = adopt<Texture>(new ProbedPicture(w, h));
    t->setScale(float(found));
    return t;
}

// A count of 1 is the map's own reference. An atlas stays as long as its sheet or a frame still
// refers to it.
size_t TextureCache::releaseUnused() {
    return std::erase_if(textures_, [](const auto& entry) { return entry.second->refCount() == 1; });
}

// Pictures are swapped inside the existing textures, so whoever holds one sees the new picture
// without looking it up again.
void TextureCache::setScale(int scale) {
    scale = std::clamp(scale, 1, 3);
    if (scale == scale_) return;
    // Set before the loop, because load() reads it to choose the variant.
    scale_ = scale;
    for (auto& [path, texture] : textures_) {
        if (!texture->isAlive()) continue;
        // A picture only the 1x set has stays as it is.
        int found = 1;
        variantOf(path, scale_, found);
        // Compares with the set really found, not the one asked for: going from 2 to 3 with no 3x
        // file gives 1, so a 2x picture is reloaded as 1x.
        if (float(found) == texture->scale()) continue;
        std::string error;
        RefPtr<Texture> fresh = load(path, error);
        // Frames and content sizes were computed from the old size, so a picture of another size
        // is not taken and the old one stays.
        if (fresh && fresh->width() == texture->width() && fresh->height() == texture->height())
            texture->takePicture(*fresh);
        else if (!error.empty())
            log("%s: %s", path.c_str(), error.c_str());
    }
}

RefPtr<Texture> TextureCache::get(const std::string& name) {
    std::string error;
    // Every call tries again; only the report is limited to one per name.
    RefPtr<Texture> t = get(name, error);
    if (!t && reported_.insert(name).second) reportError("%s", error.c_str());
    return t;
}

// ---- SpriteFrameCache

bool SpriteFrameCache::hasSheet(const std::string& plistName) const {
    auto it = sheets_.find(plistName);
    // The order matters: `ok` is tested before the atlas is touched, since a sheet that failed has
    // none.
    return it != sheets_.end() && it->second.ok && it->second.atlas->isAlive();
}

bool SpriteFrameCache::addSheet(const std::string& plistName) {
    // Must be read before the call below, which creates or overwrites the entry. count() comes
    // first because operator[] would itself add one.
    const bool failedBefore = sheets_.count(plistName) && !sheets_[plistName].ok;
    std::string error;
    if (addSheet(plistName, error)) return true;
    if (!failedBefore) reportError("%s: %s", plistName.c_str(), error.c_str());
    return false;
}

// Both outcomes are remembered: a failed sheet repeats its error without being read again until
// clear(), and a good one is read again only when its atlas is no longer alive.
bool SpriteFrameCache::addSheet(const std::string& plistName, std::string& error) {
    if (auto it = sheets_.find(plistName); it != sheets_.end()) {
        if (!it->second.ok) {
            error = it->second.error;
            return false;
        }
        if (it->second.atlas->isAlive()) return true;
    }
    Sheet& sheet = sheets_[plistName];
    sheet = {};
    // The text goes to the caller and into the entry, from where later calls repeat it.
    auto fail = [&](const std::string& what) {
        error = sheet.error = what;
        return false;
    };
    if (!Stage::exists()) return fail("the stage is not running");
    const auto path = Stage::get().files().resolve(plistName);
    if (!path) return fail("sprite sheet not found");
    const auto text = readFile(*path);
    if (!text) return fail("cannot be read");
    ++sheetsRead_;
    // Frames are gathered here first and moved to frames_ only after all have passed, so a bad
    // sheet adds none.
    std::map<std::string, SpriteFrame> read;
    std::string atlasName, why;
    if (!parseSpriteSheet(*text, read, atlasName, why)) return fail(why);

    // The atlas lies next to the sheet, or anywhere on the search paths.
    if (atlasName.find("..") != std::string::npos || atlasName.front() == '/')
        return fail("atlas name \"" + atlasName + "\" must be a plain relative name");
    RefPtr<Texture> atlas;
    const std::string beside = folderOf(*path) + atlasName;
    TextureCache& textures = Stage::get().textures();
    if (isReadable(beside)) atlas = textures.getResolved(beside, why);
    if (!atlas) {
        // The sheet keeps its atlas: a probed one would draw nothing.
        const bool probing = textures.probing();
        // The previous setting is put back right after the lookup, with no return in between.
        textures.setProbing(false);
        atlas = textures.get(atlasName, why);
        textures.setProbing(probing);
    }
    if (!atlas) return fail("atlas: " + why);

    for (auto& [name, f] : read) {
        // The frame's size is the upright one; a rotated frame has its sides swapped in the atlas.
        // A 40x20 frame rotated at (100, 0) takes up 20x40 there, reaching x 120 and y 40.
        const float w = f.rotated ? f.source.size.height : f.source.size.width;
        const float h = f.rotated ? f.source.size.width : f.source.size.height;
        if (f.source.minX() + w > float(atlas->width()) || f.source.minY() + h > float(atlas->height()))
            return fail(format("frame \"%s\" lies outside the %dx%d atlas \"%s\"", name.c_str(),
                               atlas->width(), atlas->height(), atlasName.c_str()));
        f.texture = atlas;
    }
    // A name that an earlier sheet also used now means this sheet's frame.
    for (auto& [name, f] : read)
        frames_[name] = std::move(f);
    sheet.ok = true;
    sheet.atlas = atlas;
    return true;
}

// The pointer leads into the cache and ends with clear(); callers that keep a frame copy it.
const SpriteFrame* SpriteFrameCache::frame(const std::string& name) const {
    auto it = frames_.find(name);
    return it == frames_.end() ? nullptr : &it->second;
}

void SpriteFrameCache::clear() {
    frames_.clear();
    sheets_.clear();
    sheetsRead_ = 0;
}

// ---- shared helpers

bool findImage(const std::string& name, SpriteFrame& out, std::string& error) {
    if (name.empty()) {
        error = "empty image name";
        return false;
    }
    // A file wins over a frame of the same name, and one that fails to load is an error: the
    // frames are not tried then.
    if (Stage::exists() && Stage::get().files().resolve(name)) {
        RefPtr<Texture> t = Stage::get().textures().get(name, error);
        if (!t) return false;
        // Clears any rotation or offset left in `out` by an earlier use.
        out = SpriteFrame{};
        out.texture = t;
        out.source = Rect(0, 0, float(t->width()), float(t->height()));
        out.originalSize = out.source.size;
        return true;
    }
    if (const SpriteFrame* f = Stage::get().spriteFrames().frame(name)) {
        out = *f;
        return true;
    }
    error = "image \"" + name + "\" not found";
    return false;
}

void drawSpriteFrame(Renderer& renderer, const SpriteFrame& f, Size box, const Affine& m, Color3B tint,
                     uint8_t alpha) {
    if (!f.texture || f.originalSize.width <= 0 || f.originalSize.height <= 0) return;
    const Size trimmed = f.source.size;
    const float sx = box.width / f.originalSize.width, sy = box.height / f.originalSize.height;
    // The trimmed picture sits at its offset from the centre of the untrimmed one.
    const float x0 = (f.originalSize.width - trimmed.width) / 2 + f.offset.x;
    // With an original height of 64, a trimmed height of 40 and an offset of -4, this is 12 - 4 =
    // 8.
    const float y0 = (f.originalSize.height - trimmed.height) / 2 + f.offset.y;
    Affine place = m;
    // Scaling comes before the translation in the product, so the offset stretches with the box:
    // an x0 of 25 at sx 2 lands 50 from the box's edge.
    if (sx != 1 || sy != 1) place = place * Affine::scaling(sx, sy);
    if (x0 != 0 || y0 != 0) place = place * Affine::translation(x0, y0);
    renderer.drawTexture(*f.texture, f.source, f.rotated, trimmed, place, tint, alpha);
}

// ---- Sprite

Sprite::Sprite() { setAnchor({0.5f, 0.5f}); }

RefPtr<Sprite> Sprite::create() { return initNode(new Sprite()); }

// A missing picture still gives a sprite, one without a texture that draws nothing.
RefPtr<Sprite> Sprite::createFromFile(const std::string& file) {
    RefPtr<Sprite> s = create();
    if (s) s->initWithFile(file);
    return s;
}

RefPtr<Sprite> Sprite::createFromFrame(const std::string& frameName) {
    RefPtr<Sprite> s = create();
    if (s) s->initWithFrame(frameName);
    return s;
}

bool Sprite::initWithFile(const std::string& file) {
    RefPtr<Texture> t = Stage::get().textures().get(file);
    if (!t) return false;
    SpriteFrame f;
    f.texture = t;
    f.source = Rect(0, 0, float(t->width()), float(t->height()));
    f.originalSize = f.source.size;
    setFrame(f);
    return true;
}

bool Sprite::initWithFrame(const std::string& frameName) {
    const SpriteFrame* f = Stage::get().spriteFrames().frame(frameName);
    if (!f) {
        reportOnce("frame:" + frameName,
                   "sprite frame \"" + frameName + "\" not found (is its sheet added?)");
        return false;
    }
    setFrame(*f);
    return true;
}

// The content size is the untrimmed one, so frames trimmed differently keep the same box and
// anchor. It replaces any size set before.
void Sprite::setFrame(const SpriteFrame& frame) {
    frame_ = frame;
    setContentSize(frame.originalSize);
    changed();
}

void Sprite::draw(Renderer& renderer, const Affine& m) {
    drawSpriteFrame(renderer, frame_, contentSize(), m, color(), opacity());
}

bool Sprite::coversFrameOpaquely(const Affine& m, Size frame) const {
    // An untrimmed picture, every pixel opaque, drawn at full opacity.
    const SpriteFrame& f = frame_;
    // No rotation, no offset and equal sizes together mean that nothing was trimmed away, so no
    // clear border can show what lies behind.
    return f.texture && f.texture->isOpaque() && opacity() == 255 && !f.rotated && f.offset == Vec2() &&
           f.source.size == f.originalSize && m.coversFrame(contentSize(), frame);
}

// ---- NineSliceSprite

NineSliceSprite::NineSliceSprite() { setAnchor({0.5f, 0.5f}); }

RefPtr<NineSliceSprite> NineSliceSprite::createFromFile(const std::string& file) {
    RefPtr<NineSliceSprite> s = initNode(new NineSliceSprite());
    if (!s) return s;
    s->texture_ = Stage::get().textures().get(file);
    if (s->texture_) {
        const float h = float(s->texture_->height());
        // Rounded down to whole rows: a height of 32 gives caps of 10 and a middle of 12.
        s->capTop_ = s->capBottom_ = std::floor(h / 3);
        s->setContentSize(s->imageSize());
    }
    return s;
}

Size NineSliceSprite::imageSize() const {
    return texture_ ? Size(float(texture_->width()), float(texture_->height())) : Size();
}

void NineSliceSprite::setCaps(float top, float bottom) {
    const float h = imageSize().height;
    // The top cap has first claim and the bottom gets what is left: 20 and 20 on an image 30 high
    // become 20 and 10. Without a texture both become 0.
    capTop_ = std::clamp(top, 0.0f, h);
    capBottom_ = std::clamp(bottom, 0.0f, h - capTop_);
    changed();
}

void NineSliceSprite::draw(Renderer& renderer, const Affine& m) {
    if (!texture_) return;
    const Size img = imageSize();
    const Size box = contentSize();
    if (box.width <= 0 || box.height <= 0) return;
    // Caps keep their height unless the box is too short for both; then they share it.
    float top = capTop_, bottom = capBottom_;
    if (top + bottom > box.height) {
        // Caps of 10 and 30 in a box 20 high give k = 0.5, so they are drawn 5 and 15 high with no
        // middle.
        const float k = box.height / (top + bottom);
        top *= k;
        bottom *= k;
    }
    const float middle = box.height - top - bottom;
    // Uses the full caps, not the shrunken ones: the rows taken from the image stay the same
    // however short the box is.
    const float midSource = img.height - capTop_ - capBottom_;
    const Color3B tint = color();
    const uint8_t alpha = opacity();
    // Bands from the image's bottom (local y 0) up; image rows run down from the top.
    if (bottom > 0)
        renderer.drawTexture(*texture_, Rect(0, img.height - capBottom_, img.width, capBottom_), false,
                             Size(box.width, bottom), m, tint, alpha);
    if (middle > 0 && midSource > 0)
        renderer.drawTexture(*texture_, Rect(0, capTop_, img.width, midSource), false,
                             Size(box.width, middle), m * Affine::translation(0, bottom), tint, alpha);
    // Moved up by the two lower bands, it ends at the box's top: in a box 100 high with caps of
    // 10, it starts at 90.
    if (top > 0)
        renderer.drawTexture(*texture_, Rect(0, 0, img.width, capTop_), false, Size(box.width, top),
                             m * Affine::translation(0, bottom + middle), tint, alpha);
}

} // namespace engine
