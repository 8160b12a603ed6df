// Fuzz target: the sprite-sheet parser accepts only sheets whose every frame can be drawn.
#include "FuzzSupport.h"

#include <engine/Sprite.h>

// Runs the sheet parser on the raw bytes and holds both outcomes to a contract: a refusal explains
// itself and leaves no frames, while an accepted sheet names an atlas and has usable frames.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string xml(reinterpret_cast<const char*>(data), size);
    std::map<std::string, engine::SpriteFrame> frames;
    std::string atlas, error;
    if (!engine::parseSpriteSheet(xml, frames, atlas, error)) {
        if (error.empty()) fuzz::broken("a sheet was refused without a reason");
        // Frames read before a late error must not stay in the caller's map.
        if (!frames.empty()) fuzz::broken("a refused sheet left frames behind");
        return 0;
    }
    if (atlas.empty()) fuzz::broken("an accepted sheet names no atlas");
    if (frames.empty()) fuzz::broken("an accepted sheet has no frames");
    for (const auto& [name, f] : frames) {
        if (name.empty()) fuzz::broken("a frame without a name");
        // Unlike font glyphs, frames may not have zero width or height; the negated form rejects
        // NaN too.
        if (!(f.source.size.width > 0 && f.source.size.height > 0 && f.source.origin.x >= 0 &&
              f.source.origin.y >= 0))
            fuzz::broken("frame \"" + name + "\" has an empty or negative rectangle");
        // Trimming can only shrink a picture: 10 wide cut from 12 passes, 13 from 12 fails.
        if (!(f.originalSize.width >= f.source.size.width && f.originalSize.height >= f.source.size.height))
            fuzz::broken("frame \"" + name + "\" is larger than its untrimmed size");
    }
    return 0;
}
