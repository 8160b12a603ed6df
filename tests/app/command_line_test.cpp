// Parsing of the vorrel program's options and its one-line errors.
#include "CommandLine.h"

#include <gtest/gtest.h>

#include <sstream>

namespace {

// Lets a test write its arguments as a braced list of literals, copied into the strings the parser
// takes. No program name goes in front, so parse({}) is an empty command line. Tables that already
// hold strings call parseCommandLine directly.
CommandLineResult parse(std::initializer_list<const char*> args) {
    std::vector<std::string> v;
    for (const char* a : args)
        v.emplace_back(a);
    return parseCommandLine(v);
}

TEST(CommandLine, DefaultsWithNoArguments) {
    const CommandLineResult r = parse({});
    ASSERT_TRUE(r.ok());
    EXPECT_EQ(r.options.size, engine::Size(1365, 768));
    // Tells the default size from the same size asked for: --size 1365x768 would give equal
    // numbers, so the size alone can't show whether the option was there.
    EXPECT_FALSE(r.options.sizeGiven);
    EXPECT_EQ(r.options.autoplayInput, player::InputKind::Mouse);
    EXPECT_FALSE(r.options.headless);
    EXPECT_FALSE(r.options.fullscreen);
    EXPECT_FALSE(r.options.autoplay);
    // Zero can stand for no frame count because --frames 0 is refused as a bad value.
    EXPECT_EQ(r.options.frames, 0u);
    EXPECT_EQ(r.options.mode, Classic);
    EXPECT_EQ(r.options.games, 1);
    // A negative seed such as -7 is valid, so absence is kept in an optional and not in a special
    // number.
    EXPECT_FALSE(r.options.seed.has_value());
    EXPECT_TRUE(r.options.dataDir.empty());
    EXPECT_FALSE(r.options.noAds);
}

TEST(CommandLine, EveryOptionInBothSpellings) {
    // Each option that takes a value appears once, some followed by a separate argument and some
    // joined by an equals sign. Keyboard and Extend are capitalised although the help lists them
    // in lower case, so these words are matched in either form.
    const CommandLineResult r = parse(
        {"--size", "1024x768", "--fullscreen", "--headless", "--frames=300", "--screenshot", "/tmp/a.png",
         "--autoplay", "--autoplay-input=Keyboard", "--mode=Extend", "--games", "3", "--seed=-7",
         "--data-dir", "/tmp/d", "--analytics-log=/tmp/e.jsonl", "--no-ads", "--verbose", "--frame-stats"});
    ASSERT_TRUE(r.ok()) << r.error;
    const CommandLine& o = r.options;
    EXPECT_EQ(o.size, engine::Size(1024, 768));
    EXPECT_TRUE(o.sizeGiven);
    EXPECT_EQ(o.autoplayInput, player::InputKind::Keyboard);
    EXPECT_TRUE(o.fullscreen);
    EXPECT_TRUE(o.headless);
    EXPECT_EQ(o.frames, 300u);
    EXPECT_EQ(o.screenshot, "/tmp/a.png");
    EXPECT_TRUE(o.autoplay);
    EXPECT_EQ(o.mode, Extend);
    EXPECT_EQ(o.games, 3);
    // An empty optional never equals -7, so this also checks that a seed was stored.
    EXPECT_EQ(o.seed, -7);
    EXPECT_EQ(o.dataDir, "/tmp/d");
    EXPECT_EQ(o.analyticsLog, "/tmp/e.jsonl");
    EXPECT_TRUE(o.noAds);
    EXPECT_TRUE(o.verbose);
    EXPECT_TRUE(o.frameStats);
}

TEST(CommandLine, BadInputIsOneLineNamingTheProblem) {
    struct Case {
        std::vector<std::string> args;
        // A fragment the error must contain, not the whole message, so wording around it may
        // change.
        const char* mentions;
    };
    // Numbers must fill the whole value: 1024x768px, 1.5 and a 2 with a leading space are refused,
    // and so is a frame count too big for 64 bits.
    const Case cases[] = {
        {{"--sise", "10x10"}, "unknown option '--sise'"},
        {{"-x"}, "unknown option '-x'"},
        {{"play"}, "unexpected argument 'play'"},
        {{"--size"}, "'--size' needs a value"},
        {{"--size", "1024"}, "bad value '1024' for --size"},
        {{"--size", "0x768"}, "bad value '0x768' for --size"},
        {{"--size", "1024x-768"}, "bad value '1024x-768' for --size"},
        {{"--size", "1024x768px"}, "bad value '1024x768px' for --size"},
        {{"--size=99999x768"}, "bad value '99999x768' for --size"},
        {{"--frames", "0"}, "bad value '0' for --frames"},
        {{"--frames", "ten"}, "bad value 'ten' for --frames"},
        {{"--frames", "99999999999999999999999"}, "bad value '99999999999999999999999' for --frames"},
        {{"--games", "-1"}, "bad value '-1' for --games"},
        {{"--games", " 2"}, "bad value ' 2' for --games"},
        {{"--mode", "arcade"}, "bad value 'arcade' for --mode"},
        {{"--autoplay-input", "pad"}, "bad value 'pad' for --autoplay-input"},
        {{"--seed", "1.5"}, "bad value '1.5' for --seed"},
        {{"--seed"}, "'--seed' needs a value"},
        {{"--headless=yes"}, "'--headless' takes no value"},
        {{"--data-dir="}, "bad value '' for --data-dir"},
        {{"--screenshot", ""}, "bad value '' for --screenshot"},
        // A forgotten value: the next option is not taken for it.
        {{"--screenshot", "--verbose"}, "'--screenshot' needs a value (FILE), not the option '--verbose'"},
        {{"--data-dir", "--", "x"}, "'--data-dir' needs a value"},
        {{"--", "extra"}, "unexpected argument 'extra'"},
        // Control characters in an argument are shown escaped: the error stays one line.
        {{"two\nlines"}, "unexpected argument 'two\\nlines'"},
        {{"--mode", "a\rb\x1b"}, "bad value 'a\\x0db\\x1b' for --mode"},
        {{"--si\nze"}, "unknown option '--si\\nze'"},
    };
    for (const Case& c : cases) {
        const CommandLineResult r = parseCommandLine(c.args);
        SCOPED_TRACE(c.args.front());
        EXPECT_FALSE(r.ok());
        EXPECT_NE(r.error.find(c.mentions), std::string::npos) << r.error;
        // The two\nlines row would fail here if the argument were echoed raw; it has to come out
        // as a backslash and an n.
        EXPECT_EQ(r.error.find('\n'), std::string::npos) << r.error;
    }
}

// The frame's area is bounded as well as its sides: 4096 x 4096 pixels in all, 16384 a side.
TEST(CommandLine, FrameSizesBeyondThePixelBudgetAreRefusedNamingTheLimit) {
    struct Case {
        const char* size;
        bool accepted;
    };
    // The rows sit on both sides of each limit. 16384x1024 is exactly 16777216 pixels and passes;
    // 16384x1025 has allowed sides but 16793600 pixels; 16385x1 is tiny in area but one pixel too
    // long.
    const Case cases[] = {
        {"1920x1", true},   {"1x16384", true},        {"16384x1024", true}, {"4096x4096", true},
        {"10000x10", true}, {"16384x1025", false},    {"16385x1", false},   {"4097x4096", false},
        {"1x16385", false}, {"100000x100000", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.size);
        const CommandLineResult r = parseCommandLine(std::vector<std::string>{"--size", c.size});
        EXPECT_EQ(r.ok(), c.accepted) << r.error;
        if (!c.accepted) {
            EXPECT_NE(r.error.find("at most 16384 pixels a side and 16777216 in all"), std::string::npos)
                << r.error;
        }
    }
}

TEST(CommandLine, AValueStartingWithDashesIsGivenWithEquals) {
    // Text after the equals sign is taken as it is, whereas a separate argument starting with two
    // dashes counts as an option. The final --headless shows that -d was consumed as a value and
    // parsing went on.
    const CommandLineResult r = parse({"--screenshot=--shot.png", "--data-dir", "-d", "--headless"});
    ASSERT_TRUE(r.ok()) << r.error;
    EXPECT_EQ(r.options.screenshot, "--shot.png");
    EXPECT_EQ(r.options.dataDir, "-d"); // one dash is a value like any other
    EXPECT_TRUE(r.options.headless);
}

TEST(CommandLine, HelpListsEachOptionOnOneLine) {
    const std::string help = helpText();
    std::istringstream lines(help);
    std::string line;
    int optionLines = 0;
    while (std::getline(lines, line)) {
        // Searching backwards from position 0 can match only at the line's start, so indented
        // option lines count and mentions inside a description don't.
        if (line.rfind("  --", 0) == 0) ++optionLines;
    }
    for (const char* name :
         {"--size WxH", "--fullscreen", "--headless", "--frames N", "--screenshot FILE", "--autoplay",
          "--autoplay-input mouse|keyboard|controller", "--mode classic|extend", "--games N", "--seed N",
          "--data-dir DIR", "--analytics-log FILE", "--no-ads", "--frame-stats", "--help", "--version"}) {
        // The spaces on both sides stop a longer name from matching: --autoplay isn't found inside
        // --autoplay-input.
        EXPECT_NE(help.find(std::string("  ") + name + " "), std::string::npos) << name;
    }
    // The total catches an option added to the help but not to the list above.
    EXPECT_EQ(optionLines, 17); // the sixteen above and --verbose
    EXPECT_TRUE(parse({"--help"}).options.help);
    EXPECT_TRUE(parse({"-h"}).options.help);
    EXPECT_TRUE(parse({"--version"}).options.version);
    EXPECT_EQ(versionText(), std::string("vorrel ") + VORREL_VERSION + "\n");
}

} // namespace
