// Values a person typed into the settings file: each one the game cannot use is said once with its
// key and read as its default, and the file is copied aside once before such a value is replaced.
// Copies of damaged files keep their original's permissions.
#include "BareStage.h"
#include "StorageFixture.h"

#include "data/DataGlobal.h"

#include <engine/Log.h>
#include <engine/Settings.h>
#include <engine/SettingsFile.h>
#include <engine/Stage.h>

#include <gtest/gtest.h>

#include <sys/stat.h>

using namespace storagetest;

namespace {

// Builds one JSON member with key and value both encoded, the form in which DataGlobal looks up
// its numbers. The caller adds braces and commas. "Sound" is not built this way because it is
// stored under its plain name as a bare true or false.
std::string entry(const char* key, const std::string& plain) {
    DataGlobal* data = DataGlobal::getInstance();
    return "\"" + data->encoded(key) + "\": \"" + data->encoded(plain) + "\"";
}

// Counts the lines that hold both parts, in either order. A line adds one however often a part
// occurs in it.
size_t linesWith(const engine::LogCapture& log, const std::string& a, const std::string& b) {
    size_t n = 0;
    for (const std::string& line : log.lines())
        n += line.find(a) != std::string::npos && line.find(b) != std::string::npos;
    return n;
}

struct HandEdit {
    const char* name;
    std::string text;  // the file as edited
    std::string key;   // named in the line
    std::string why;   // and this
    int (*read)();     // the value as the game reads it
    int expected;      // read as the default
    void (*replace)(); // a store that replaces the value
};

TEST(HandEdited, AValueTheGameCannotUseIsSaidWithItsKeyAndCopiedAsideOnceBeforeItIsReplaced) {
    // Static so that the lambdas below can use it without a capture: read and replace are plain
    // function pointers, and a lambda that captures does not convert to one.
    static auto* data = DataGlobal::getInstance();
    // What is read back differs by case: 10000001 is over the limit and gives 0, "7850x" gives the
    // 7850 in front of the letter, and of two entries for one key the later, 20, counts. The
    // doubled key is replaced by storing another key, the level, since a store of any value writes
    // the file anew and drops the double.
    const HandEdit cases[] = {
        {"sound as text", "{\"Sound\": \"false\", " + entry("BestScores", "40") + "}", "\"Sound\"",
         "where true or false is expected",
         [] { return engine::Stage::get().settings().getBool("Sound", true) ? 1 : 0; }, 1,
         [] { engine::Stage::get().settings().setBool("Sound", false); }},
        {"best score over the limit", "{" + entry("BestScores", "10000001") + "}", "\"BestScores\"",
         "over the limit", [] { return data->getBestScore(); }, 0, [] { data->setBestScore(50); }},
        {"best score not a number", "{" + entry("BestScoresExtend", "7850x") + "}", "\"BestScoresExtend\"",
         "not a number", [] { return data->getBestScoreExtend(); }, 7850,
         [] { data->setBestScoreExtend(60); }},
        {"a key twice", "{" + entry("BestScores", "10") + ", " + entry("BestScores", "20") + "}",
         "more than once", "", [] { return data->getBestScore(); }, 20, [] { data->setLevel(2); }},
        {"neither text nor true/false", "{\"Sound\": 0}", "\"Sound\"", "neither text nor true/false",
         [] { return engine::Stage::get().settings().getBool("Sound", true) ? 1 : 0; }, 1,
         [] { engine::Stage::get().settings().setBool("Sound", true); }},
    };
    for (const HandEdit& c : cases) {
        SCOPED_TRACE(c.name);
        TempDir d;
        const std::string file = d.write("settings.json", c.text);
        ::chmod(file.c_str(), 0640);
        // Capturing starts before the stage does, so a line written while the file is loaded
        // counts as well as one written when the value is first read.
        engine::LogCapture log;
        BareApp app;
        ASSERT_TRUE(engine::Stage::get().start(app, bareStageOptions(file)));
        EXPECT_EQ(c.read(), c.expected);
        // The second read is deliberate: the counts below must still be one, so reading a bad
        // value again must not report it again.
        EXPECT_EQ(c.read(), c.expected);
        EXPECT_EQ(linesWith(log, file, c.key), 1u) << "said once, with its key";
        EXPECT_EQ(linesWith(log, c.key, c.why), 1u);
        EXPECT_TRUE(d.namesStartingWith("settings.json.damaged-").empty())
            << "nothing is copied until replaced";

        c.replace();
        // The second store must not make another copy, since the first has already replaced what
        // was typed.
        c.replace();
        const std::vector<std::string> copies = d.namesStartingWith("settings.json.damaged-");
        ASSERT_EQ(copies.size(), 1u) << "one copy, before the first store that replaces it";
        // The copy holds the edited text byte for byte, so nothing the person typed is lost to the
        // store.
        EXPECT_EQ(readBytes(d.file(copies[0])), c.text);
        struct stat st {};
        ASSERT_EQ(::stat(d.file(copies[0]).c_str(), &st), 0);
        EXPECT_EQ(st.st_mode & 0777, 0640u) << "the copy is no more open than the original";
        // The stage is one shared object, so it has to be shut down before the next case starts it
        // on another file.
        engine::Stage::get().shutdown();
        EXPECT_NE(readBytes(file), c.text) << "replaced";
    }
}

TEST(HandEdited, AValueTheGameUsesIsNeitherSaidNorCopied) {
    TempDir d;
    const std::string text =
        "{\"Sound\": false, " + entry("BestScores", "7850") + ", " + entry("Level", "3") + "}";
    const std::string file = d.write("settings.json", text);
    engine::LogCapture log;
    BareApp app;
    ASSERT_TRUE(engine::Stage::get().start(app, bareStageOptions(file)));
    DataGlobal* data = DataGlobal::getInstance();
    EXPECT_FALSE(engine::Stage::get().settings().getBool("Sound", true));
    EXPECT_EQ(data->getBestScore(), 7850);
    EXPECT_EQ(data->getLevel(), 3);
    // A store over a good value is made on purpose: it must go through without leaving a copy,
    // unlike a store over an unusable one.
    data->setBestScore(7900);
    engine::Stage::get().shutdown();
    for (const std::string& line : log.lines())
        EXPECT_EQ(line.find("error:"), std::string::npos) << line;
    EXPECT_TRUE(d.namesStartingWith("settings.json.damaged-").empty());
}

TEST(DamagedCopies, KeepTheModeOfTheOriginalOr0600WhenItIsUnknown) {
    TempDir d;
    ::umask(0);
    // Each pair is the original's mode and the mode expected of its copy; 0 stands for an unknown
    // mode. The umask is cleared first so that it cannot hide a mode that is too open: under 022 a
    // copy created as 0666 would come out as 0644 and pass the third pair.
    const std::pair<mode_t, mode_t> cases[] = {{0600, 0600}, {0640, 0640}, {0644, 0644}, {0, 0600}};
    for (const auto& [original, expected] : cases) {
        std::string error;
        // No settings.json exists in this folder: the text and the mode come from the arguments,
        // and the path says where the copy goes.
        const std::string copy = engine::keepDamagedCopy(d.file("settings.json"), "{", original, error);
        ASSERT_FALSE(copy.empty()) << error;
        struct stat st {};
        ASSERT_EQ(::stat(copy.c_str(), &st), 0);
        EXPECT_EQ(st.st_mode & 0777, expected) << std::oct << original;
    }
    ::umask(022);
    // Through the store: a damaged file of mode 0600 gives a copy of mode 0600.
    const std::string file = d.write("private.json", "{\"Best\": ");
    ::chmod(file.c_str(), 0600);
    engine::LogCapture log;
    // Constructing the settings is enough to make the copy. Text that does not parse is copied on
    // loading, whereas a single unusable value is copied only when a store is about to replace it.
    engine::Settings s(file);
    const std::vector<std::string> copies = d.namesStartingWith("private.json.damaged-");
    ASSERT_EQ(copies.size(), 1u);
    struct stat st {};
    ASSERT_EQ(::stat(d.file(copies[0]).c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0600u);
}

} // namespace
