// Sizes read from the pictures' own headers: nothing is decoded, so the check stays quick.
#include "app/PictureSizeCheck.h"

#include <engine/Files.h>
#include <engine/Log.h>
#include <engine/PixelBudget.h>
#include <engine/Sprite.h>
#include <engine/Stage.h>
#include <engine/Text.h>

#include <nlohmann/json.hpp>

#include <array>
#include <cstdint>
#include <fstream>
#include <map>
#include <optional>
#include <sys/stat.h>

namespace {

// Gathers the size declared for each picture into one map, then holds the files of each scale set
// against it. checkPictureSizes feeds one SizeChecker the sheets, then the fonts, then the table,
// and calls compare last; the table has to follow the others, since declare drops a table entry
// whose name is already in the map. Names are 1x names relative to the resources' root, so one
// entry serves all sets. A picture that nothing declares is not looked at.
struct Declared {
    int width = 0, height = 0;
    std::string by; // the file that declares it
};

std::string joinPath(const std::string& a, const std::string& b) { return a.empty() ? b : a + "/" + b; }

bool exists(const std::string& path) {
    struct stat st {};
    return ::stat(path.c_str(), &st) == 0;
}

// Width and height from a PNG's header; nullopt when the file is not a PNG.
std::optional<std::array<uint32_t, 2>> pngSize(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    // The 8-byte signature, the first chunk's 4-byte length, its type at 12, the width at 16 and
    // the height at 20: 24 bytes hold them all, and a shorter file fails the read.
    unsigned char head[24] = {};
    if (!in.read(reinterpret_cast<char*>(head), sizeof head)) return std::nullopt;
    static const unsigned char kSignature[] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};
    if (!std::equal(std::begin(kSignature), std::end(kSignature), head) || head[12] != 'I' ||
        head[13] != 'H' || head[14] != 'D' || head[15] != 'R')
        return std::nullopt;
    // PNG numbers are big-endian: bytes 00 00 02 80 give 2 * 256 + 128 = 640. Each byte is widened
    // before its shift, so a high top byte cannot run into an int's sign bit.
    auto big = [&](int at) {
        return uint32_t(head[at]) << 24 | uint32_t(head[at + 1]) << 16 | uint32_t(head[at + 2]) << 8 |
               uint32_t(head[at + 3]);
    };
    return std::array<uint32_t, 2>{big(16), big(20)};
}

// The name of a resolved file under the resources' root ("Plists/tuvo.png").
std::optional<std::string> underRoot(const std::string& path) {
    const std::string& root = engine::Stage::get().files().root();
    if (root.empty()) return path;
    // The slash is part of the match, so with root "res" a path in "res2/" does not pass. A file
    // outside the root has no name here, and the callers then declare nothing for it.
    if (path.rfind(root + "/", 0) != 0) return std::nullopt;
    return path.substr(root.size() + 1);
}

std::string folderOf(const std::string& name) {
    const size_t slash = name.rfind('/');
    return slash == std::string::npos ? std::string() : name.substr(0, slash);
}

class SizeChecker {
public:
    explicit SizeChecker(std::vector<std::string>& errors) : errors_(errors) {}

    void readTable() {
        const auto text = engine::Stage::get().files().readText(kPictureSizeTable);
        if (!text) return fail(kPictureSizeTable, "not found or cannot be read");
        // With exceptions off, malformed text comes back as a discarded value, which the next test
        // catches. That test asks is_object before value(), because value() throws on anything
        // else.
        nlohmann::json doc = nlohmann::json::parse(*text, nullptr, false);
        if (doc.is_discarded() || !doc.is_object() || doc.value("format", "") != "vorrel-picture-sizes" ||
            !doc.contains("pictures") || !doc["pictures"].is_object())
            return fail(kPictureSizeTable, "not a picture-size table");
        for (auto it = doc["pictures"].begin(); it != doc["pictures"].end(); ++it) {
            const nlohmann::json& v = it.value();
            const bool pair =
                v.is_array() && v.size() == 2 && v[0].is_number_unsigned() && v[1].is_number_unsigned();
            // The shape is tested first, so the numbers are read only from an array of two. They
            // are compared as doubles, before the narrowing to int below could change a huge one.
            if (!pair || !engine::withinPixelBudget(v[0].get<double>(), v[1].get<double>()) ||
                v[0].get<double>() < 1 || v[1].get<double>() < 1) {
                fail(kPictureSizeTable, "\"" + it.key() + "\" needs a size [width, height] in whole pixels");
                // One bad entry costs only itself; the rest of the table still counts.
                continue;
            }
            declare(it.key(), v[0].get<int>(), v[1].get<int>(), kPictureSizeTable);
        }
    }

    // Records the size of the sheet's atlas under the atlas's own name, taken relative to the
    // sheet's folder: "Plists/a.plist" naming "a.png" declares "Plists/a.png". A sheet without a
    // usable size declares nothing, which leaves its picture to the table.
    void readSheet(const std::string& sheet) {
        const auto path = engine::Stage::get().files().resolve(sheet);
        const auto text = path ? engine::readFile(*path) : std::nullopt;
        if (!text) return; // the sheet's own check names it
        std::map<std::string, engine::SpriteFrame> frames;
        std::string atlas, error;
        const engine::Size size = engine::declaredAtlasSize(*text);
        if (!engine::parseSpriteSheet(*text, frames, atlas, error) || size.width <= 0) return;
        if (const auto name = underRoot(*path)) declare(joinPath(folderOf(*name), atlas), size, sheet);
    }

    // Works as readSheet does, with the font's page in place of the atlas.
    void readFont(const std::string& fnt) {
        const auto path = engine::Stage::get().files().resolve(fnt);
        const auto text = path ? engine::readFile(*path) : std::nullopt;
        if (!text) return;
        engine::BitmapFont font;
        std::string page, error;
        if (!engine::parseBitmapFont(*text, font, page, error) || font.pageSize.width <= 0) return;
        if (const auto name = underRoot(*path)) declare(joinPath(folderOf(*name), page), font.pageSize, fnt);
    }

    // Returns the pictures found damaged.
    std::vector<std::string> compare() {
        std::vector<std::string> bad;
        const std::string& root = engine::Stage::get().files().root();
        for (const PictureSet& set : kPictureSets) {
            // A scaled set is optional as a whole: without its folder it is skipped. The 1x set is
            // always compared.
            if (set.scale != 1 && !exists(joinPath(root, set.folder))) continue;
            for (const auto& [name, declared] : declared_) {
                const std::string shown = std::string(set.folder) + name;
                const std::string path = joinPath(root, shown);
                if (!exists(path)) {
                    // A scaled set may leave a picture to the 1x one.
                    if (set.scale == 1) {
                        fail(shown, "picture not found (" + declared.by + " lists it)");
                        // The 1x name goes in, without the set's folder, so a picture wrong in two
                        // sets is listed twice.
                        bad.push_back(name);
                    }
                    continue;
                }
                const auto size = pngSize(path);
                if (!size) {
                    fail(shown, "not a PNG picture");
                    bad.push_back(name);
                    continue;
                }
                // The match is exact: 100x50 declared means 300x150 in the "@3x/" set.
                const long long w = declared.width * set.scale, h = declared.height * set.scale;
                if ((*size)[0] != w || (*size)[1] != h) {
                    std::string what =
                        engine::format("the picture is %ux%u pixels where %s declares %dx%d", (*size)[0],
                                       (*size)[1], declared.by.c_str(), declared.width, declared.height);
                    if (set.scale != 1) what += engine::format(" (%lldx%lld at %dx)", w, h, set.scale);
                    fail(shown, what);
                    bad.push_back(name);
                }
            }
        }
        return bad;
    }

private:
    // Fractions are cut off here, so sizes are compared in whole pixels.
    void declare(const std::string& name, engine::Size size, const std::string& by) {
        declare(name, int(size.width), int(size.height), by);
    }
    void declare(const std::string& name, int w, int h, const std::string& by) {
        // A sheet or font declares its own page; the table only what nothing else does.
        if (by == kPictureSizeTable && declared_.count(name)) return;
        // Between two sheets or fonts that name the same picture, the one read last wins.
        declared_[name] = {w, h, by};
    }
    void fail(const std::string& file, const std::string& what) { errors_.push_back(file + ": " + what); }

    // Belongs to the caller and must outlive the checker.
    std::vector<std::string>& errors_;
    std::map<std::string, Declared> declared_;
};

} // namespace

std::vector<std::string> checkPictureSizes(const std::vector<std::string>& sheets,
                                           const std::vector<std::string>& bitmapFonts,
                                           std::vector<std::string>& errors) {
    SizeChecker checker(errors);
    for (const std::string& sheet : sheets)
        checker.readSheet(sheet);
    for (const std::string& font : bitmapFonts)
        checker.readFont(font);
    checker.readTable();
    return checker.compare();
}
