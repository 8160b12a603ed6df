// Reading XML property-list sprite sheets (frame name -> rectangle in one atlas image).
#include "Sprite.h"

#include <pugixml.hpp>

#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <cstring>

namespace engine {

namespace {

// The value element that follows <key>name</key> in a <dict>.
pugi::xml_node dictValue(pugi::xml_node dict, const char* name) {
    // A property list puts keys and values side by side as siblings, so the value is the node
    // right after its key. The first matching key wins, and a key with nothing after it gives an
    // empty node.
    for (pugi::xml_node k = dict.child("key"); k; k = k.next_sibling("key"))
        if (std::strcmp(k.child_value(), name) == 0) return k.next_sibling();
    return {};
}

// Reads exactly `n` numbers from a text of the shape "{a,b}" or "{{a,b},{c,d}}".
bool readNumbers(const char* text, int n, float* out) {
    // Numbers are taken in reading order whatever their nesting: "{{1,2},{3,4}}" fills out with 1,
    // 2, 3, 4. Braces only have to balance, and commas and blanks merely separate. On failure, out
    // may be partly written.
    int got = 0, depth = 0;
    const char* p = text;
    while (*p) {
        const char c = *p;
        if (c == '{') {
            ++depth;
            ++p;
        } else if (c == '}') {
            if (--depth < 0) return false;
            ++p;
        } else if (c == ',' || c == ' ' || c == '\t' || c == '\n' || c == '\r') {
            ++p;
        } else {
            // The count is checked before the write below, so an extra number never lands past the
            // end of out. A number outside braces is refused too.
            if (got == n || depth == 0) return false;
            // strtof sets errno on a range error but never clears it, so a stale value would
            // reject a good number.
            errno = 0;
            char* end = nullptr;
            const float v = std::strtof(p, &end);
            // end == p means no number was found. strtof also accepts "nan" and "inf", which the
            // finite check turns away; the comparisons in readFrame rely on that.
            if (end == p || errno == ERANGE || !std::isfinite(v)) return false;
            out[got++] = v;
            p = end;
        }
    }
    // Catches too few numbers and a brace left open.
    return got == n && depth == 0;
}

// "frame \"name\": key ..." messages.
std::string where(const std::string& frame, const char* key) {
    return "frame \"" + frame + "\": \"" + key + "\"";
}

// A property list writes a boolean as the element's own name, <true/> or <false/>, so the name is
// read and not the text.
bool readBool(pugi::xml_node v, bool& out) {
    if (!v) return true; // absent: keep the default
    if (std::strcmp(v.name(), "true") == 0)
        out = true;
    else if (std::strcmp(v.name(), "false") == 0)
        out = false;
    else
        return false;
    return true;
}

// Fills f step by step and stops at the first problem, so f is only usable when this returns true.
bool readFrame(const std::string& name, pugi::xml_node dict, SpriteFrame& f, std::string& error) {
    if (std::strcmp(dict.name(), "dict") != 0) {
        error = "frame \"" + name + "\" is not a <dict>";
        return false;
    }
    float r[4];
    pugi::xml_node frame = dictValue(dict, "frame");
    if (!frame) {
        error = "frame \"" + name + "\" has no \"frame\" rectangle";
        return false;
    }
    if (std::strcmp(frame.name(), "string") != 0 || !readNumbers(frame.child_value(), 4, r)) {
        error = where(name, "frame") + " is not a rectangle {{x,y},{w,h}}: \"" + frame.child_value() + "\"";
        return false;
    }
    if (r[0] < 0 || r[1] < 0 || r[2] <= 0 || r[3] <= 0) {
        error = where(name, "frame") + " has a negative origin or an empty size";
        return false;
    }
    f.source = Rect(r[0], r[1], r[2], r[3]);

    if (!readBool(dictValue(dict, "rotated"), f.rotated)) {
        error = where(name, "rotated") + " must be <true/> or <false/>";
        return false;
    }

    // Without "sourceSize" the picture counts as untrimmed, and the check below then holds by
    // itself.
    f.originalSize = f.source.size;
    if (pugi::xml_node v = dictValue(dict, "sourceSize")) {
        float s[2];
        if (std::strcmp(v.name(), "string") != 0 || !readNumbers(v.child_value(), 2, s) || s[0] <= 0 ||
            s[1] <= 0) {
            error = where(name, "sourceSize") + " is not a size {w,h}: \"" + v.child_value() + "\"";
            return false;
        }
        f.originalSize = Size(s[0], s[1]);
    }
    if (f.originalSize.width < f.source.size.width || f.originalSize.height < f.source.size.height) {
        error = where(name, "sourceSize") + " is smaller than the trimmed frame";
        return false;
    }

    f.offset = {};
    // An explicit "offset" takes precedence; "sourceColorRect" is only looked at when there is
    // none. With neither, the picture stays centred.
    if (pugi::xml_node v = dictValue(dict, "offset")) {
        float o[2];
        if (std::strcmp(v.name(), "string") != 0 || !readNumbers(v.child_value(), 2, o)) {
            error = where(name, "offset") + " is not a point {x,y}: \"" + v.child_value() + "\"";
            return false;
        }
        f.offset = {o[0], o[1]};
    } else if (pugi::xml_node rect = dictValue(dict, "sourceColorRect")) {
        // The trimmed rectangle inside the untrimmed picture (y down) gives the same offset.
        float c[4];
        if (std::strcmp(rect.name(), "string") != 0 || !readNumbers(rect.child_value(), 4, c)) {
            error = where(name, "sourceColorRect") + " is not a rectangle {{x,y},{w,h}}";
            return false;
        }
        // Centre of the trimmed part minus centre of the whole, with y flipped to point up. For a
        // 100x80 picture and {{10,5},{60,40}}: x = 10 + 30 - 50 = -10, y = 40 - (5 + 20) = 15.
        f.offset = {c[0] + c[2] / 2 - f.originalSize.width / 2,
                    f.originalSize.height / 2 - (c[1] + c[3] / 2)};
    }
    return true;
}

} // namespace

// frames is replaced only on success, but atlasName may already be set when a later step fails.
// The frames come back without a texture.
bool parseSpriteSheet(const std::string& xml, std::map<std::string, SpriteFrame>& frames,
                      std::string& atlasName, std::string& error) {
    pugi::xml_document doc;
    const pugi::xml_parse_result parsed = doc.load_buffer(xml.data(), xml.size());
    if (!parsed) {
        error = std::string("not well-formed XML at byte ") + std::to_string(parsed.offset) + ": " +
                parsed.description();
        return false;
    }
    // Asking an empty node for a child gives another empty node, so one test covers both levels.
    pugi::xml_node root = doc.child("plist").child("dict");
    if (!root) {
        error = "not a property list (no <plist><dict>)";
        return false;
    }
    pugi::xml_node meta = dictValue(root, "metadata");
    if (!meta || std::strcmp(meta.name(), "dict") != 0) {
        error = "no \"metadata\" dictionary";
        return false;
    }
    // A missing "format" is accepted. A present one is compared as text, so "02" would be refused.
    if (pugi::xml_node fmt = dictValue(meta, "format")) {
        if (std::strcmp(fmt.name(), "integer") != 0 || std::strcmp(fmt.child_value(), "2") != 0) {
            error =
                std::string("metadata \"format\" is \"") + fmt.child_value() + "\"; only format 2 is read";
            return false;
        }
    }
    pugi::xml_node tex = dictValue(meta, "textureFileName");
    if (!tex || std::strcmp(tex.name(), "string") != 0 || !*tex.child_value()) {
        error = "metadata has no \"textureFileName\"";
        return false;
    }
    atlasName = tex.child_value();

    pugi::xml_node list = dictValue(root, "frames");
    if (!list || std::strcmp(list.name(), "dict") != 0) {
        error = "no \"frames\" dictionary";
        return false;
    }
    // Collected apart from the caller's map, so that a bad frame halfway leaves that map
    // untouched.
    std::map<std::string, SpriteFrame> read;
    for (pugi::xml_node k = list.child("key"); k; k = k.next_sibling("key")) {
        const std::string name = k.child_value();
        if (name.empty()) {
            error = "a frame has an empty name";
            return false;
        }
        // A new frame each time round: readBool leaves rotated alone when its key is absent, so a
        // reused one would pass its value on.
        SpriteFrame f;
        if (!readFrame(name, k.next_sibling(), f, error)) return false;
        // emplace keeps the entry already there and reports false, which is how a repeated name
        // shows.
        if (!read.emplace(name, f).second) {
            error = "frame \"" + name + "\" appears twice";
            return false;
        }
    }
    if (read.empty()) {
        error = "\"frames\" is empty";
        return false;
    }
    frames = std::move(read);
    return true;
}

// Parses the text on its own, independently of parseSpriteSheet. Malformed XML, a missing key and
// a size that is not positive all give the same empty result, with no error text.
Size declaredAtlasSize(const std::string& xml) {
    pugi::xml_document doc;
    if (!doc.load_buffer(xml.data(), xml.size())) return {};
    pugi::xml_node meta = dictValue(doc.child("plist").child("dict"), "metadata");
    pugi::xml_node size = meta ? dictValue(meta, "size") : pugi::xml_node();
    float s[2];
    if (!size || std::strcmp(size.name(), "string") != 0 || !readNumbers(size.child_value(), 2, s) ||
        s[0] <= 0 || s[1] <= 0)
        return {};
    return {s[0], s[1]};
}

} // namespace engine
