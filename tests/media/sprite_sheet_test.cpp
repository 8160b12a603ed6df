// Property-list sprite sheets: frames with rotation and trim, the cache that reads a sheet once,
// and clear errors for sheets that cannot be used.
#include "MediaFixture.h"

#include <engine/Sprite.h>

using namespace engine;
using namespace media_test;

namespace {

// Wraps frame entries and metadata in a whole property list. Passing metadata replaces the default
// instead of adding to it, so a caller that passes its own must name the atlas again unless the
// lack of it is the point. Text goes in unescaped, which lets a case put broken values in the
// middle of a sound sheet.
std::string sheet(const std::string& frames,
                  const std::string& metadata = "<key>format</key><integer>2</integer>"
                                                "<key>textureFileName</key><string>atlas.tga</string>") {
    return "<?xml version=\"1.0\"?><plist version=\"1.0\"><dict><key>frames</key><dict>" + frames +
           "</dict><key>metadata</key><dict>" + metadata + "</dict></dict></plist>";
}

// One entry of the "frames" dictionary; extra is raw key and value XML placed after the rectangle,
// inside the same dictionary.
std::string frame(const std::string& name, const std::string& rect, const std::string& extra = {}) {
    return "<key>" + name + "</key><dict><key>frame</key><string>" + rect + "</string>" + extra + "</dict>";
}

} // namespace

TEST(SpriteSheetParse, ReadsRectanglesRotationAndTrim) {
    const std::string xml =
        sheet(frame("Tuvos/block_nomal.png", "{{2,4},{60,70}}",
                    "<key>offset</key><string>{0,0}</string><key>rotated</key><false/>"
                    "<key>sourceSize</key><string>{60,70}</string>") +
              frame("Tuvos/1.png", "{ { 64 , 4 } , { 30 , 20 } }",
                    "<key>offset</key><string>{-2,3}</string><key>rotated</key><true/>"
                    "<key>sourceSize</key><string>{40,30}</string>") +
              // Only a colour rectangle: 10x10 at (4, 2) in a 20x20 picture -> offset (-1, +6).
              frame("trimmed.png", "{{100,0},{10,10}}",
                    "<key>sourceColorRect</key><string>{{4,2},{10,10}}</string>"
                    "<key>sourceSize</key><string>{20,20}</string>"));
    // Keyed by the frame's full name, folder part included.
    std::map<std::string, SpriteFrame> frames;
    std::string atlas, error;
    ASSERT_TRUE(parseSpriteSheet(xml, frames, atlas, error)) << error;
    EXPECT_EQ(atlas, "atlas.tga");
    // Stops the test here on a wrong count, since at() below throws for a name that is not in the
    // map.
    ASSERT_EQ(frames.size(), 3u);

    const SpriteFrame& block = frames.at("Tuvos/block_nomal.png");
    EXPECT_EQ(block.source, Rect(2, 4, 60, 70));
    EXPECT_FALSE(block.rotated);
    EXPECT_EQ(block.originalSize, Size(60, 70));

    const SpriteFrame& face = frames.at("Tuvos/1.png");
    // The spaces inside the braces are accepted, and the rectangle stays as written: a rotated
    // frame keeps 30x20 here, with width and height not swapped.
    EXPECT_EQ(face.source, Rect(64, 4, 30, 20));
    EXPECT_TRUE(face.rotated);
    EXPECT_EQ(face.offset, Vec2(-2, 3));
    EXPECT_EQ(face.originalSize, Size(40, 30));

    const SpriteFrame& trimmed = frames.at("trimmed.png");
    // Derived from the two centres: the colour rectangle's is (4 + 5, 2 + 5) = (9, 7), the
    // picture's is (10, 10). x is 9 - 10 = -1; y counts upwards while the sheet counts down, so it
    // is 10 - 7 = 3.
    EXPECT_EQ(trimmed.offset, Vec2(-1, 3));
    EXPECT_EQ(trimmed.originalSize, Size(20, 20));
}

TEST(SpriteSheetParse, MalformedSheetsSayWhatIsWrong) {
    // A sound frame, so that the cases using it with other metadata can fail only because of that
    // metadata.
    const std::string ok = frame("a.png", "{{0,0},{4,4}}");
    // Each row pairs a sheet with a part of the error it must give. The nan and inf rows matter
    // because common number parsers accept those words as floats; the {2,2} row fails because a
    // 4x4 frame cannot be cut from a 2x2 picture.
    const struct {
        std::string xml, message;
    } cases[] = {
        {"<plist><dict>", "not well-formed XML"},
        {"<?xml version=\"1.0\"?><array/>", "not a property list"},
        {sheet(ok, ""), "no \"textureFileName\""},
        {sheet(ok, "<key>format</key><integer>3</integer><key>textureFileName</key><string>a.tga</string>"),
         "only format 2"},
        {"<plist><dict><key>metadata</key><dict><key>textureFileName</key><string>a.tga</string></dict></"
         "dict></plist>",
         "no \"frames\" dictionary"},
        {sheet(""), "\"frames\" is empty"},
        {sheet("<key>a.png</key><dict><key>offset</key><string>{0,0}</string></dict>"),
         "frame \"a.png\" has no \"frame\" rectangle"},
        {sheet(frame("a.png", "{{0,0},{4}}")), "frame \"a.png\": \"frame\" is not a rectangle"},
        {sheet(frame("a.png", "{{0,0},{4,x}}")), "is not a rectangle"},
        {sheet(frame("a.png", "{{0,0},{0,4}}")), "empty size"},
        {sheet(frame("a.png", "{{0,0},{nan,4}}")), "is not a rectangle"},
        {sheet(frame("a.png", "{{0,0},{4,4}}", "<key>offset</key><string>{inf,0}</string>")),
         "is not a point"},
        {sheet(frame("a.png", "{{0,0},{4,4}}", "<key>rotated</key><string>yes</string>")),
         "\"rotated\" must be <true/> or <false/>"},
        {sheet(frame("a.png", "{{0,0},{4,4}}", "<key>offset</key><string>{1}</string>")), "is not a point"},
        {sheet(frame("a.png", "{{0,0},{4,4}}", "<key>sourceSize</key><string>{2,2}</string>")),
         "smaller than the trimmed frame"},
        {sheet(ok + ok), "frame \"a.png\" appears twice"},
    };
    // EXPECT rather than ASSERT inside the loop lets the remaining rows run after one fails; the
    // outputs are new for each row, so no error text carries over.
    for (const auto& c : cases) {
        std::map<std::string, SpriteFrame> frames;
        std::string atlas, error;
        EXPECT_FALSE(parseSpriteSheet(c.xml, frames, atlas, error)) << c.message;
        EXPECT_NE(error.find(c.message), std::string::npos) << "got: " << error;
    }
}

// Adds nothing to the fixture; it gives these tests their own suite name.
class SheetCache : public MediaTest {};

TEST_F(SheetCache, ASheetAddedForEveryTileIsReadOnce) {
    writeSolid("Plists/atlas.tga", 128, 64, {200, 200, 200, 255});
    // The sheet names its atlas as plain "atlas.tga", while the image was written to Plists/, so
    // it must be resolved from the sheet's own folder.
    write("Plists/tuvo.plist", sheet(frame("Tuvos/block_nomal.png", "{{0,0},{60,64}}") +
                                     frame("Tuvos/1.png", "{{60,0},{40,30}}", "<key>rotated</key><true/>")));
    start(BackendKind::Null);
    SpriteFrameCache& cache = Stage::get().spriteFrames();
    for (int tile = 0; tile < 38; ++tile)
        ASSERT_TRUE(cache.addSheet("Plists/tuvo.plist"));
    // 38 requests, one read: the later calls must be answered from the cache and still return
    // true.
    EXPECT_EQ(cache.sheetsRead(), 1u);
    EXPECT_TRUE(cache.hasSheet("Plists/tuvo.plist"));
    // Two frames, not 76: adding the sheet again neither duplicates its frames nor reports them as
    // appearing twice.
    EXPECT_EQ(cache.frameCount(), 2u);

    // The atlas was found next to the sheet, not on a search path.
    const SpriteFrame* f = cache.frame("Tuvos/1.png");
    // ASSERT, because the pointer is dereferenced on the next lines.
    ASSERT_NE(f, nullptr);
    ASSERT_TRUE(f->texture);
    EXPECT_EQ(f->texture->width(), 128);

    RefPtr<Sprite> s = Sprite::createFromFrame("Tuvos/block_nomal.png");
    EXPECT_TRUE(s->hasImage());
    // This frame gives no sourceSize, so its untrimmed size falls back to the rectangle's 60x64.
    EXPECT_EQ(s->contentSize(), Size(60, 64));
}

TEST_F(SheetCache, UnusableSheetsAreReportedOnceWithTheirFileName) {
    writeSolid("atlas.tga", 32, 16, {0, 0, 0, 255}); // wider than tall
    write("broken.plist", "<plist><dict><key>frames</key>");
    // 16 + 20 = 36 runs past the atlas width of 32, and 16 + 8 = 24 past its height of 16.
    write("outside.plist", sheet(frame("big.png", "{{16,16},{20,8}}")));
    // Upright, 8x20 would not fit a height of 16; turned, it takes 20x8 in the atlas and fits.
    write("turned.plist",
          sheet(frame("tall.png", "{{0,0},{8,20}}", "<key>rotated</key><true/>"))); // 20x8 stored
    write("noatlas.plist",
          sheet(frame("a.png", "{{0,0},{4,4}}"), "<key>format</key><integer>2</integer>"
                                                 "<key>textureFileName</key><string>missing.tga</string>"));
    // This metadata has no format entry, yet the error expected below is about the atlas name.
    write("climb.plist",
          sheet(frame("a.png", "{{0,0},{4,4}}"), "<key>textureFileName</key><string>../secret.tga</string>"));
    start(BackendKind::Null);
    SpriteFrameCache& cache = Stage::get().spriteFrames();
    LogCapture log;
    const struct {
        const char* file;
        const char* message;
    } cases[] = {
        {"broken.plist", "broken.plist: not well-formed XML"},
        {"outside.plist", "outside.plist: frame \"big.png\" lies outside the 32x16 atlas"},
        {"noatlas.plist", "noatlas.plist: atlas: image \"missing.tga\" not found"},
        {"climb.plist", "climb.plist: atlas name \"../secret.tga\" must be a plain relative name"},
        {"absent.plist", "absent.plist: sprite sheet not found"},
    };
    for (const auto& c : cases) {
        // Drops the lines of the previous case, so the count below covers this file's two calls
        // alone.
        log.clear();
        EXPECT_FALSE(cache.addSheet(c.file));
        EXPECT_FALSE(cache.addSheet(c.file)); // asked again: still unusable, not reported again
        // Exactly one line for two failed calls: the failure is remembered. It is an ASSERT
        // because lines()[0] is read next.
        ASSERT_EQ(log.lines().size(), 1u) << c.file;
        EXPECT_NE(log.lines()[0].find(c.message), std::string::npos) << log.lines()[0];
        // A remembered failure must not make the sheet count as present.
        EXPECT_FALSE(cache.hasSheet(c.file));
    }
    EXPECT_TRUE(cache.addSheet("turned.plist")) << "a turned frame fits by its stored size";
    // Only "tall.png". The sheets refused for their atlas or bounds held well-formed frames too,
    // so this shows that a refused sheet leaves none of its frames behind.
    EXPECT_EQ(cache.frameCount(), 1u);
}
