// The browser page's address options: every option, decoding, and a clear line for each bad one.
#include "PageQuery.h"

#include <gtest/gtest.h>

// Feeds address strings to parsePageQuery and compares the options and error lines it returns. The
// parser keeps nothing between calls, so each string stands alone. The tests go from empty queries
// to a full set of good options, then to bad values, which must give an exact message and leave
// the defaults. A change to the parser's wording or to its list of known options has to be made in
// the expected lines too.
TEST(PageQuery, NoOptionsGiveTheDefaults) {
    for (const char* query : {"", "?", "?&&"}) {
        const PageQueryResult r = parsePageQuery(query);
        EXPECT_TRUE(r.errors.empty()) << query;
        EXPECT_FALSE(r.options.autoplay);
        EXPECT_EQ(r.options.mode, Classic);
        EXPECT_EQ(r.options.games, 1);
        EXPECT_FALSE(r.options.seed);
        EXPECT_FALSE(r.options.watchable);
        EXPECT_FALSE(r.options.noAds);
    }
}

TEST(PageQuery, TheBuiltInPlayersOptions) {
    const PageQueryResult r =
        parsePageQuery("?autoplay=1&seed=-42&mode=extend&games=3&input=keyboard&watch&noads=true&verbose=0");
    EXPECT_TRUE(r.errors.empty());
    EXPECT_TRUE(r.options.autoplay);
    EXPECT_EQ(r.options.seed, -42);
    EXPECT_EQ(r.options.mode, Extend);
    EXPECT_EQ(r.options.games, 3);
    EXPECT_TRUE(r.options.keyboardInput);
    EXPECT_TRUE(r.options.watchable);
    EXPECT_TRUE(r.options.noAds);
    EXPECT_FALSE(r.options.verbose);
    // Without the leading '?', and with percent-encoding.
    EXPECT_EQ(parsePageQuery("mod%65=classic&seed=%31%32").options.seed, 12);
}

TEST(PageQuery, EachBadOptionIsOneLineAndLeavesTheDefault) {
    struct Case {
        const char* query;
        const char* line;
    };
    // seed=12x starts with a number but has text left over, and 99999999999 does not fit a 32-bit
    // int, so both are refused rather than cut short. Mode names are matched with their case.
    const Case cases[] = {
        {"seed=abc", "page option seed=abc: expected a whole number"},
        {"seed=12x", "page option seed=12x: expected a whole number"},
        {"seed=", "page option seed=: expected a whole number"},
        {"games=0", "page option games=0: expected a whole number of at least 1"},
        {"games=99999999999", "page option games=99999999999: expected a whole number of at least 1"},
        {"mode=Classic", "page option mode=Classic: expected classic or extend"},
        {"autoplay=maybe", "page option autoplay=maybe: expected 1 or 0"},
        {"input=touch", "page option input=touch: expected mouse or keyboard"},
        {"speed=9",
         "page option speed: not known (autoplay, mode, games, seed, input, watch, noads, verbose)"},
    };
    for (const Case& c : cases) {
        const PageQueryResult r = parsePageQuery(c.query);
        // ASSERT ends the test when the count is wrong, since errors[0] below would otherwise read
        // an empty vector.
        ASSERT_EQ(r.errors.size(), 1u) << c.query;
        EXPECT_EQ(r.errors[0], c.line);
        EXPECT_FALSE(r.options.seed);
        EXPECT_EQ(r.options.games, 1);
        EXPECT_EQ(r.options.mode, Classic);
        EXPECT_FALSE(r.options.autoplay);
        EXPECT_FALSE(r.options.keyboardInput);
    }
    // The good options around a bad one still count.
    const PageQueryResult r = parsePageQuery("autoplay=1&seed=x&games=2");
    EXPECT_EQ(r.errors.size(), 1u);
    EXPECT_TRUE(r.options.autoplay);
    EXPECT_EQ(r.options.games, 2);
}
