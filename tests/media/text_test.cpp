// TTF labels and bitmap-font text: sizes from what is rendered, re-rendering only on change,
// BMFont parsing and glyph placement.
#include "LayoutFixtures.h"

#include <engine/Text.h>

using namespace engine;
using namespace media_test;

TEST(BitmapFontParse, ReadsMetricsPageAndGlyphs) {
    BitmapFont font;
    std::string page, error;
    ASSERT_TRUE(parseBitmapFont(kDigitsFnt, font, page, error)) << error;
    EXPECT_EQ(page, "digits.tga");
    EXPECT_EQ(font.lineHeight, 12);
    EXPECT_EQ(font.base, 10);
    ASSERT_EQ(font.glyphs.size(), 2u);
    // Glyphs are keyed by character code, so '2' finds the entry with id 50.
    const BitmapFont::Glyph& two = font.glyphs.at('2');
    EXPECT_EQ(two.source, Rect(6, 0, 8, 10));
    EXPECT_EQ(two.xOffset, 1);
    EXPECT_EQ(two.yOffset, 2);
    // The advance is separate from the drawn width: the picture ends at 1 + 8 = 9, the next glyph
    // starts at 10.
    EXPECT_EQ(two.advance, 10);
}

TEST(BitmapFontParse, MalformedFontsSayWhatIsWrong) {
    const std::string common = "common lineHeight=12 base=10 pages=1\n";
    const std::string page = "page id=0 file=\"p.png\"\n";
    const std::string glyph = "char id=49 x=0 y=0 width=6 height=10 xoffset=0 yoffset=2 xadvance=7\n";
    // Rows drop or replace one fragment and leave the others sound. The id 99999999999 is a whole
    // number but exceeds a 32-bit integer, so it must be told apart from text such as "zero".
    const struct {
        std::string text, message;
    } cases[] = {
        {page + glyph, "no \"common\" line"},
        {common + glyph, "no \"page\" line"},
        {common + page, "no \"char\" lines"},
        {"common base=10\n" + page + glyph, "line 1: \"common\" lacks \"lineHeight\""},
        {"common lineHeight=12 base=10 pages=2\n" + page + glyph, "only fonts with one page"},
        {common + "page id=1 file=\"p.png\"\n" + glyph, "line 2: only page 0"},
        {common + "page id=0 file=\"p.png\n" + glyph, "line 2: unterminated quote"},
        {common + page + "char id=49 x=0 y=0 width=6 height=10 xoffset=0 yoffset=2\n", "lacks \"xadvance\""},
        {common + page + "char id=49 x=0 y=zero width=6 height=10 xoffset=0 yoffset=2 xadvance=7\n",
         "line 3: \"char\" y=\"zero\" is not a whole number"},
        {common + page + "char id=49 x=0 y=0 width=-6 height=10 xoffset=0 yoffset=2 xadvance=7\n",
         "negative"},
        {common + page + "char id=99999999999 x=0 y=0 width=6 height=10 xoffset=0 yoffset=2 xadvance=7\n",
         "line 3: \"char\" id=\"99999999999\" is out of range"},
    };
    for (const auto& c : cases) {
        BitmapFont font;
        std::string pageFile, error;
        EXPECT_FALSE(parseBitmapFont(c.text, font, pageFile, error)) << c.message;
        // Matches a part of the message, so a row may leave out the line number.
        EXPECT_NE(error.find(c.message), std::string::npos) << "got: " << error;
    }
}

class Texts : public MediaTest {};

TEST_F(Texts, BitmapTextPlacesGlyphsOnCentredLines) {
    writeMediaFixtures(*this);
    start(BackendKind::Null);
    RefPtr<BitmapText> t = BitmapText::create("12", "Fonts/digits.fnt");
    ASSERT_TRUE(t);
    // "1" advances 7; "2" starts there, 1 in, 8 wide: the line ends at max(7 + 10, 7 + 1 + 8) = 17.
    EXPECT_EQ(t->contentSize(), Size(17, 12));
    t->setString("2\n1");
    // The widest line sets the width: "2" alone gives max(10, 1 + 8) = 10, "1" gives 7. Two lines
    // of 12 make the height 24.
    EXPECT_EQ(t->contentSize(), Size(10, 24));
    t->setString("1x"); // no glyph for "x": skipped
    // A skipped character adds no advance either: the width is that of "1" alone.
    EXPECT_EQ(t->contentSize(), Size(7, 12));
    t->setString("");
    // Empty text has no lines at all, so the height is 0 and not one line height.
    EXPECT_EQ(t->contentSize(), Size(0, 0));

    LogCapture log;
    // Unlike a label, bitmap text without its font is not created. The second attempt fails as
    // well but adds no second log line.
    EXPECT_FALSE(BitmapText::create("1", "Fonts/none.fnt"));
    EXPECT_FALSE(BitmapText::create("1", "Fonts/none.fnt"));
    EXPECT_EQ(log.count("error: Fonts/none.fnt: bitmap font not found"), 1u);
}

TEST_F(Texts, LabelsRenderOnlyWhenTheirTextOrStyleChanges) {
    writeMediaFixtures(*this);
    start(BackendKind::Null);
    RefPtr<Label> l = Label::create("SCORE", "Commons/myFontBlack.ttf", 40);
    // Kept as a copy, the one-line size to compare with after the text and outline change.
    const Size one = l->contentSize();
    // Loose bounds, since the exact size comes from the rendered font.
    EXPECT_GT(one.width, 40);
    EXPECT_GT(one.height, 20);
    // Creating the label counts as the first render; each real change below adds one.
    EXPECT_EQ(l->renderCount(), 1u);
    l->setString("SCORE");
    EXPECT_EQ(l->renderCount(), 1u);
    l->setString("SCORE\nBEST");
    EXPECT_EQ(l->renderCount(), 2u);
    // Half a line of slack, because two lines need not be exactly twice as high as one.
    EXPECT_GT(l->contentSize().height, one.height * 1.5f) << "two lines";
    l->setTextColor({139, 27, 19, 255});
    EXPECT_EQ(l->renderCount(), 3u);
    l->setTextColor({139, 27, 19, 255});
    EXPECT_EQ(l->renderCount(), 3u);
    l->setOutline({0, 0, 0, 255}, 2);
    // An outline of 2 on both sides adds at least 4 to the width.
    EXPECT_GE(l->contentSize().width, one.width + 4) << "the outline widens the text";
    l->setString("");
    EXPECT_EQ(l->contentSize(), Size(0, 0));

    LogCapture log;
    RefPtr<Label> missing = Label::create("x", "Commons/none.ttf", 20);
    // A label with a missing font still exists, with no size, so callers get an object and the log
    // names the font.
    ASSERT_TRUE(missing);
    EXPECT_EQ(missing->contentSize(), Size(0, 0));
    EXPECT_TRUE(log.contains("error: font \"Commons/none.ttf\" not found"));
}
