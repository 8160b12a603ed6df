// Images: the texture cache, sprite frames and the sheet cache, sprites and nine-slice sprites.
#pragma once

#include "Node.h"
#include "Renderer.h"

#include <map>
#include <string>

namespace engine {

// Textures by resolved file name, loaded once.
class TextureCache {
public:
    static TextureCache& shared();
    // Null (and one reported error) when the file is missing or cannot be decoded.
    RefPtr<Texture> get(const std::string& name);
    void clear() { textures_.clear(); }

private:
    std::map<std::string, RefPtr<Texture>> textures_;
};

// One picture inside an atlas.
struct SpriteFrame {
    RefPtr<Texture> texture;
    Rect source;            // in atlas pixels (y down); width and height as drawn unrotated
    bool rotated = false;   // stored turned 90 degrees clockwise in the atlas
    Vec2 offset;            // trim offset of the picture's centre from the untrimmed centre
    Size originalSize;      // untrimmed size: the sprite's content size
};

// Frames by name from property-list sheets. Adding a sheet twice reads it once.
class SpriteFrameCache {
public:
    static SpriteFrameCache& shared();
    // False (and one reported error naming the file and the problem) when the sheet is unusable.
    bool addSheet(const std::string& plistName);
    bool hasSheet(const std::string& plistName) const;
    const SpriteFrame* frame(const std::string& name) const;
    size_t frameCount() const { return frames_.size(); }
    void clear();

private:
    std::map<std::string, SpriteFrame> frames_;
    std::map<std::string, bool> sheets_;
};

// Parses a sheet's text; on failure returns false with `error` set. `atlasName` receives the
// image file the sheet names (resolved next to the sheet by the caller).
bool parseSpriteSheet(const std::string& xml, std::map<std::string, SpriteFrame>& frames,
                      std::string& atlasName, std::string& error);

class Sprite : public Node {
public:
    static RefPtr<Sprite> create();                       // empty
    static RefPtr<Sprite> createFromFile(const std::string& file);
    static RefPtr<Sprite> createFromFrame(const std::string& frameName);

    // Re-initialise in place (used by subclasses built from a frame). False when not found.
    bool initWithFile(const std::string& file);
    bool initWithFrame(const std::string& frameName);
    void setFrame(const SpriteFrame& frame);
    const SpriteFrame& frame() const { return frame_; }
    bool hasImage() const { return bool(frame_.texture); }
    void draw(Renderer& renderer, const Affine& nodeToFrame) override;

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

protected:
    NineSliceSprite();
    RefPtr<Texture> texture_;
    float capTop_ = 0, capBottom_ = 0;
};

} // namespace engine
