// Fuzz target: the bitmap-font parser accepts only fonts with a page, a line height and glyphs.
#include "FuzzSupport.h"

#include <engine/Text.h>

// Passes the raw bytes to the parser as text and checks whichever way it answers: a refusal must
// carry a reason, and an accepted font must be usable.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string text(reinterpret_cast<const char*>(data), size);
    engine::BitmapFont font;
    std::string page, error;
    if (!engine::parseBitmapFont(text, font, page, error)) {
        if (error.empty()) fuzz::broken("a font was refused without a reason");
        return 0;
    }
    // Negating the comparison also catches a NaN line height, which "<= 0" would let through.
    if (page.empty() || font.glyphs.empty() || !(font.lineHeight > 0))
        fuzz::broken("an accepted font lacks a page, glyphs or a line height");
    // Zero-sized glyphs pass, since a space may have nothing to draw.
    for (const auto& [id, g] : font.glyphs)
        if (!(g.source.size.width >= 0 && g.source.size.height >= 0 && g.source.origin.x >= 0 &&
              g.source.origin.y >= 0))
            fuzz::broken("glyph " + std::to_string(id) + " has a negative rectangle");
    return 0;
}
