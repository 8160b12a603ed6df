// UTF-8 <-> UTF-16 (the Java bridge) and UTF-8 repair: hand-encoded cases, NULs, and one U+FFFD for
// each ill-formed part.
#include <engine/Log.h>
#include <engine/Unicode.h>

#include <gtest/gtest.h>

namespace {

using namespace std::string_literals;

TEST(Unicode, WellFormedTextConvertsExactlyBothWays) {
    struct Case {
        std::string utf8;
        std::u16string utf16;
    };
    // The literals with a NUL inside need the s suffix, since a plain char pointer would end at
    // the NUL. Several rows sit at the edges of the encoded lengths: U+0080 and U+07FF in two
    // bytes, U+FFFF as the last in three, U+10000 as the first in four. U+1F600 less 0x10000 is
    // 0xF600; its upper ten bits, 0x3D, and lower ten bits, 0x200, give the pair D83D DE00.
    const Case cases[] = {
        {"", u""},
        {"Touch_Pause", u"Touch_Pause"},
        {"a\0b"s, u"a\0b"s},        // NUL inside
        {"\xC3\xA9", {0x00E9}},     // é, two bytes
        {"\xE2\x82\xAC", {0x20AC}}, // €, three bytes
        {"\xEF\xBF\xBF", {0xFFFF}}, // the last of the basic plane
        {"Touch_\xF0\x9F\x98\x80", {'T', 'o', 'u', 'c', 'h', '_', 0xD83D, 0xDE00}}, // U+1F600
        {"\xF0\x90\x80\x80", {0xD800, 0xDC00}},                                     // U+10000
        {"\xF4\x8F\xBF\xBF", {0xDBFF, 0xDFFF}},                                     // U+10FFFF
        {"\xC2\x80\xDF\xBF", {0x0080, 0x07FF}},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(engine::utf16FromUtf8(c.utf8), c.utf16) << c.utf8;
        EXPECT_EQ(engine::utf8FromUtf16(c.utf16), c.utf8) << c.utf8;
        EXPECT_EQ(engine::validUtf8(c.utf8), c.utf8) << c.utf8;
    }
}

TEST(Unicode, EachIllFormedPartBecomesOneReplacementCharacter) {
    struct Case {
        const char* name;
        std::string utf8;
        std::u16string utf16;
    };
    // An ill-formed part is the longest start of a valid sequence, or else a single byte. E2 82
    // could still have become a character, so both bytes share one U+FFFD. E0 does not admit 80 as
    // its second byte, so E0, 80 and AF are replaced one by one. A good character that breaks a
    // sequence is kept, like the ( after C3.
    const Case cases[] = {
        {"stray continuation", "a\x80z", u"a\uFFFDz"},
        {"lead then ASCII", "\xC3(", u"\uFFFD("},
        {"cut short at the end", "ok\xE2\x82", u"ok\uFFFD"},
        {"overlong two bytes", "\xC0\xAF", u"\uFFFD\uFFFD"},
        {"overlong three bytes", "\xE0\x80\xAF", u"\uFFFD\uFFFD\uFFFD"},
        {"surrogate in UTF-8", "\xED\xA0\x80", u"\uFFFD\uFFFD\uFFFD"},
        {"past U+10FFFF", "\xF4\x90\x80\x80", u"\uFFFD\uFFFD\uFFFD\uFFFD"},
        {"no such lead", "\xFF\xFE", u"\uFFFD\uFFFD"},
        {"four bytes cut after three", "\xF0\x9F\x98!", u"\uFFFD!"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(engine::utf16FromUtf8(c.utf8), c.utf16) << c.name;
        // The UTF-16 column serves as the expected value here too, encoded back to UTF-8, so this
        // check leans on utf8FromUtf16 being right for U+FFFD.
        EXPECT_EQ(engine::validUtf8(c.utf8), engine::utf8FromUtf16(c.utf16)) << c.name;
    }
}

TEST(Unicode, ASurrogateWithoutItsPartnerBecomesAReplacementCharacter) {
    // The expected literal is split before the b because a hex escape takes in as many hex digits
    // as follow, and b is one.
    EXPECT_EQ(engine::utf8FromUtf16(std::u16string{'a', 0xD83D, 'b'}), "a\xEF\xBF\xBD"
                                                                       "b");
    EXPECT_EQ(engine::utf8FromUtf16(std::u16string{0xDE00, 0xD83D}), "\xEF\xBF\xBD\xEF\xBF\xBD")
        << "the wrong order";
    EXPECT_EQ(engine::utf8FromUtf16(std::u16string{0xD83D}), "\xEF\xBF\xBD") << "cut at the end";
}

// Text for a one-line message: letters of any language kept, control characters and bytes that
// make no character (a damaged file's) escaped.
TEST(Unicode, PrintableKeepsLettersAndEscapesTheRest) {
    // Bytes that make no character are escaped one by one, so the cut-short E6 97 shows as two
    // escapes where the repair would give a single U+FFFD.
    const std::pair<std::string, std::string> cases[] = {
        {"plain", "plain"},
        {"caf\xC3\xA9 \xE6\x97\xA5 \xF0\x9F\x90\x98", "caf\xC3\xA9 \xE6\x97\xA5 \xF0\x9F\x90\x98"},
        {"two\nlines\x1b", "two\\nlines\\x1b"},
        {"5\xff\xfe"
         "5",
         "5\\xff\\xfe5"},
        {"\xC3", "\\xc3"},                            // cut short
        {"\xC0\xAF", "\\xc0\\xaf"},                   // overlong "/"
        {"\xED\xA0\x80", "\\xed\\xa0\\x80"},          // a surrogate
        {"\xF4\x90\x80\x80", "\\xf4\\x90\\x80\\x80"}, // past U+10FFFF
        {"\xE6\x97", "\\xe6\\x97"},
    };
    for (const auto& [text, shown] : cases)
        EXPECT_EQ(engine::printable(text), shown);
}

} // namespace
