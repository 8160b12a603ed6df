// Images: the texture cache, sprite frames and the sheet cache, sprites and nine-slice sprites.
#pragma once

#include "Node.h"
#include "Renderer.h"

#include <map>
#include <set>
#include <string>

namespace engine {

// Textures by resolved file name, loaded once. The stage owns the one in use (Stage::textures()).
class TextureCache {
public:
    // Null (and one reported error) when the file is missing or cannot be decoded.
    RefPtr<Texture> get(const std::string& name);
    // The same without reporting: `error` says what is wrong.
    RefPtr<Texture> get(const std::string& name, std::string& error);
    // By a path that is already resolved (a file next to a sheet or a font); no reporting.
    RefPtr<Texture> getResolved(const std::string& path, std::string& error);
    // The picture set in use: 1, 2 or 3 pixels a design unit. A file under the resource root is
    // read from its copy under @2x/ or @3x/ there, or from the 1x set where that set lacks it.
    // Changing the set loads every held texture again in place, so nodes keep theirs.
    void setScale(int scale);
    int scale() const { return scale_; }
    // The file that holds `path`'s picture in set `scale`, and its scale (1 when only 1x has it).
    static std::string variantOf(const std::string& path, int scale, int& found);
    // Lets go of every texture nothing but the cache holds (no node, sheet or font): a picture
    // the start-up check loaded for a screen never shown, or a screen gone, is loaded again if
    // it is needed again. Returns how many went.
    size_t releaseUnused();
    void clear() {
        textures_.clear();
        reported_.clear();
    }
    // While on, a sound PNG looked up by name (get) and not already held is only probed
    // (PictureProbe.h): the texture given has its size and set but no picture, and is not kept;
    // any other file, and any picture asked for by path (a font's page), is loaded as always. For
    // checking screens the frame does not show without decoding what they would draw.
    void setProbing(bool on) { probing_ = on; }
    bool probing() const { return probing_; }
    // True when the picture of a resolved path is held, decoded.
    bool holds(const std::string& path) const {
        auto it = textures_.find(path);
        return it != textures_.end() && it->second->isAlive();
    }

private:
    RefPtr<Texture> load(const std::string& path, std::string& error) const;
    RefPtr<Texture> probe(const std::string& path) const; // null: decode it
    bool probing_ = false;
    std::map<std::string, RefPtr<Texture>> textures_;
    int scale_ = 1;
    std::set<std::string> reported_;
};

// One picture inside an atlas.
struct SpriteFrame {
    RefPtr<Texture> texture;
    Rect source;          // in atlas pixels (y down); width and height as drawn unrotated
    bool rotated = false; // stored turned 90 degrees clockwise in the atlas
    Vec2 offset;          // trim offset of the picture's centre from the untrimmed centre
    Size originalSize;    // untrimmed size: the sprite's content size
};

// Frames by name from property-list sheets. Adding a sheet twice reads it once. The stage owns the
// one in use (Stage::spriteFrames()).
class SpriteFrameCache {
public:
    // False (and one reported error naming the file and the problem) when the sheet is unusable.
    bool addSheet(const std::string& plistName);
    // The same without reporting: `error` says what is wrong (also for a sheet that failed before).
    bool addSheet(const std::string& plistName, std::string& error);
    bool hasSheet(const std::string& plistName) const;
    const SpriteFrame* frame(const std::string& name) const;
    size_t frameCount() const { return frames_.size(); }
    // How many sheet files were actually read (a sheet already held is not read again).
    unsigned sheetsRead() const { return sheetsRead_; }
    void clear();

private:
    struct Sheet {
        bool ok = false;
        RefPtr<Texture> atlas;
        std::string error;
    };
    std::map<std::string, SpriteFrame> frames_;
    std::map<std::string, Sheet> sheets_;
    unsigned sheetsRead_ = 0;
};

// Parses a sheet's text; on failure returns false with `error` set. `atlasName` receives the
// image file the sheet names (resolved next to the sheet by the caller).
bool parseSpriteSheet(const std::string& xml, std::map<std::string, SpriteFrame>& frames,
                      std::string& atlasName, std::string& error);
// The atlas size a sheet's metadata declares ("size" {w,h}); empty when it declares none.
Size declaredAtlasSize(const std::string& xml);

// An image by file name, else a frame of a loaded sheet by that name. False with `error` set.
bool findImage(const std::string& name, SpriteFrame& out, std::string& error);

// Draws a frame so that its untrimmed picture fills the local box (0, 0)-(box).
void drawSpriteFrame(Renderer& renderer, const SpriteFrame& frame, Size box, const Affine& nodeToFrame,
                     Color3B tint, uint8_t alpha);

// A picture drawn over its content size (stretched when the size is set to another one).
// A missing image or frame is reported once and gives an empty sprite, never a null one.
class Sprite : public Node {
public:
    static RefPtr<Sprite> create(); // empty
    static RefPtr<Sprite> createFromFile(const std::string& file);
    static RefPtr<Sprite> createFromFrame(const std::string& frameName);

    // Re-initialise in place (used by subclasses built from a frame). False when not found.
    bool initWithFile(const std::string& file);
    bool initWithFrame(const std::string& frameName);
    void setFrame(const SpriteFrame& frame);
    const SpriteFrame& frame() const { return frame_; }
    bool hasImage() const { return bool(frame_.texture); }
    void draw(Renderer& renderer, const Affine& nodeToFrame) override;
    bool coversFrameOpaquely(const Affine& nodeToFrame, Size frame) const override;

protected:
    Sprite();
    SpriteFrame frame_;
};

// A sprite stretched along its long (vertical) axis without stretching its caps: the image is cut
// into three bands, the middle one stretched. Content size is (image width, any height).
class NineSliceSprite : public Node {
public:
    static RefPtr<NineSliceSprite> createFromFile(const std::string& file);
    void draw(Renderer& renderer, const Affine& nodeToFrame) override;
    Size imageSize() const;
    // Image rows kept unstretched at the top and bottom (default: a third of the image each).
    void setCaps(float top, float bottom);
    bool hasImage() const { return bool(texture_); }

protected:
    NineSliceSprite();
    RefPtr<Texture> texture_;
    float capTop_ = 0, capBottom_ = 0;
};

} // namespace engine
