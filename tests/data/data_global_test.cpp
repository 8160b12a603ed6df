// DataGlobal: the bit-text encoding, the persisted values with their clamp, and the singleton.
#include "data/DataGlobal.h"
#include "services/ServiceStage.h"

#include <engine/Log.h>

#include <gtest/gtest.h>

#include <climits>
#include <filesystem>
#include <unistd.h>

namespace {

// The tests share this one instance, so values it holds in memory carry over from one test to the
// next.
DataGlobal& data() { return *DataGlobal::getInstance(); }

// Building from a count and a character keeps a zero byte as a text of length one; built from a C
// string it would come out empty.
std::string byteText(unsigned char b) { return std::string(1, static_cast<char>(b)); }

// An empty text passes too, so callers check the length separately.
bool onlyBits(const std::string& text) { return text.find_first_not_of("01") == std::string::npos; }

} // namespace

// Hand-worked for the mask below: byte ^ 0x5A, bit 0 written first.
TEST(DataGlobalEncoding, KnownBytesListMixedBitsFromBitZero) {
    static_assert(DataGlobal::kMask == 0x5A, "the table is worked out for this mask");
    struct Case {
        unsigned char byte;
        const char* bits;
    };
    // For example '-' is 0x2D, and 0x2D ^ 0x5A = 0x77, or 01110111 from bit 7 down. Written from
    // bit 0 up that becomes 11101110.
    const Case cases[] = {
        {'0', "01010110"},  // 0x30 ^ 0x5A = 0x6A
        {'3', "10010110"},  // 0x69
        {'L', "01101000"},  // 0x16: written from bit 7 down it would be 00010110
        {'-', "11101110"},  // 0x77
        {0x00, "01011010"}, // the mask itself
        {0xFF, "10100101"}, // 0xA5
    };
    for (const Case& c : cases) {
        EXPECT_EQ(data().convertToASCIIAndBinary(byteText(c.byte)), c.bits) << "byte " << int(c.byte);
        EXPECT_EQ(data().convertBinaryToASCII(c.bits), byteText(c.byte)) << "bits " << c.bits;
    }
}

TEST(DataGlobalEncoding, EveryByteValueRoundTripsAsEightBits) {
    std::string all;
    for (int b = 0; b < 256; ++b)
        all += static_cast<char>(b);
    // The text starts with a zero byte and runs through the values above 127, so neither an early
    // end nor a signed char may change the result.
    const std::string bits = data().encoded(all);
    ASSERT_EQ(bits.size(), all.size() * 8);
    EXPECT_TRUE(onlyBits(bits));
    for (int b = 0; b < 256; ++b) {
        const unsigned mixed = static_cast<unsigned>(b) ^ DataGlobal::kMask;
        for (int j = 0; j < 8; ++j) {
            // Bit j of byte b stands at b * 8 + j. For '3', value 51, the group starts at 408, and
            // its first digit is '1' because bit 0 of 0x69 is set.
            ASSERT_EQ(bits[b * 8 + j], ((mixed >> j) & 1) ? '1' : '0') << "byte " << b << " bit " << j;
        }
    }
    EXPECT_EQ(data().decoded(bits), all);
}

TEST(DataGlobalEncoding, BothDirectionsLogTheirResult) {
    // The capture has to exist before the calls whose log lines it is meant to hold.
    engine::LogCapture log;
    const std::string bits = data().encoded("Level");
    EXPECT_EQ(bits.size(), 40u);
    EXPECT_TRUE(log.contains(bits));
    data().decoded(bits);
    EXPECT_TRUE(log.contains("Level"));
}

// The encoder never writes these; they must decode without reading past the text.
TEST(DataGlobalEncoding, TextsThatAreNotWholeGroupsDecode) {
    const unsigned mask = DataGlobal::kMask;
    const std::string twelve = data().encoded("12");
    struct Case {
        std::string stored;
        std::string plain;
    };
    // Worked through: a lone "1" is 0x01, mixed back to 0x5B. Twelve digits leave the low half of
    // 0x32 ^ 0x5A = 0x68, so 0x08, mixed back to 0x52. Five letters make one short group of clear
    // bits, which gives 0x5A itself.
    const Case cases[] = {
        {"", ""},
        // A short last group: the positions past the end count as clear bits.
        {twelve + "1", "12" + byteText(0x01 ^ mask)},
        {twelve.substr(0, 12), "1" + byteText(((0x32 ^ mask) & 0x0F) ^ mask)},
        {"hello", byteText(mask)},           // non-digits are clear bits
        {"22222222", byteText(0xFF ^ mask)}, // any non-zero digit sets its bit
    };
    for (const Case& c : cases)
        EXPECT_EQ(data().decoded(c.stored), c.plain) << '"' << c.stored << '"';
}

class DataGlobalStore : public ServiceStage {
protected:
    // Writes past the setters, so a test can store texts that no setter taking an int would
    // produce, such as "12abc". Key and value are both encoded, because the getters look under the
    // encoded key.
    void store(const char* key, const std::string& plainValue) {
        settings().setString(data().encoded(key), data().encoded(plainValue));
    }
};

TEST_F(DataGlobalStore, EmptyStoreReadsZeros) {
    EXPECT_EQ(data().getLevel(), 0);
    EXPECT_EQ(data().getBestScore(), 0);
    EXPECT_EQ(data().getBestScoreExtend(), 0);
}

TEST_F(DataGlobalStore, StoredTextsReadThroughTheDecimalConversionAndTheClamp) {
    struct Case {
        std::string stored;
        int level;
        int best; // both best scores
    };
    // A best score above 10000000 reads as 0 and is not held at that limit, while the level has no
    // such limit. "99999999999" therefore first becomes INT_MAX, which the level returns and the
    // best scores turn into 0.
    const Case cases[] = {
        {"3", 3, 3},
        {"10000000", 10000000, 10000000},
        {"10000001", 10000001, 0},
        {"-5", -5, -5},
        {"-20000000", -20000000, -20000000}, // the clamp is only from above
        {"  42", 42, 42},
        {"+7", 7, 7},
        {"12abc", 12, 12},
        {"abc", 0, 0},
        {"", 0, 0},
        {"99999999999", INT_MAX, 0}, // too big for int: held at the limit, not wrapped
        {"-99999999999", INT_MIN, INT_MIN},
    };
    for (const Case& c : cases) {
        // Each case overwrites all three keys, so no value of the previous case can be read by
        // mistake.
        store("Level", c.stored);
        store("BestScores", c.stored);
        store("BestScoresExtend", c.stored);
        EXPECT_EQ(data().getLevel(), c.level) << '"' << c.stored << '"';
        EXPECT_EQ(data().getBestScore(), c.best) << '"' << c.stored << '"';
        EXPECT_EQ(data().getBestScoreExtend(), c.best) << '"' << c.stored << '"';
    }
}

TEST_F(DataGlobalStore, GarbageStoredValuesReadAsNumbersOrZero) {
    // Values not written by the game: raw text, a partial group.
    settings().setString(data().encoded("Level"), "not bits at all");
    // None of the 15 characters is a non-zero digit, so they decode as two groups of clear bits,
    // "ZZ", and a text without a leading number reads as 0.
    EXPECT_EQ(data().getLevel(), 0);
    // The extra "101" sets bits 0 and 2, and 0x05 ^ 0x5A = 0x5F is an underscore. The text decodes
    // to "77_", and the number ends before the underscore.
    settings().setString(data().encoded("BestScores"), data().encoded("77") + "101");
    EXPECT_EQ(data().getBestScore(), 77);
}

TEST_F(DataGlobalStore, WritesStoreEncodedKeysAndValuesOnly) {
    data().setLevel(3);
    data().setBestScore(1234);
    data().setBestScoreExtend(-5);
    EXPECT_EQ(data().getLevel(), 3);
    EXPECT_EQ(data().getBestScore(), 1234);
    EXPECT_EQ(data().getBestScoreExtend(), -5);

    const std::string levelKey = data().encoded("Level");
    ASSERT_EQ(levelKey.size(), 40u);
    EXPECT_TRUE(onlyBits(levelKey));
    const std::string value = settings().getString(levelKey, "missing");
    // One digit of plain text takes eight stored characters.
    EXPECT_EQ(value.size(), 8u);
    EXPECT_EQ(data().decoded(value), "3");
    EXPECT_FALSE(settings().has("Level"));
    EXPECT_EQ(data().decoded(settings().getString(data().encoded("BestScoresExtend"), "")), "-5");
    // Each mode has its own key.
    data().setBestScore(9);
    EXPECT_EQ(data().getBestScoreExtend(), -5);
}

TEST_F(DataGlobalStore, PersistedValuesSurviveARestartOfTheStore) {
    // The process id keeps test runs that go on at the same time out of each other's folder.
    const std::string dir = testing::TempDir() + "dataglobal-" + std::to_string(getpid());
    std::filesystem::create_directories(dir);
    const std::string file = dir + "/settings.json";
    // This first stop only moves the test from the fixture's store to one kept in a file. The
    // second stop and start, on the same file, is the restart under test.
    engine::Stage::get().shutdown();
    start(file);
    data().setLevel(5);
    data().setBestScoreExtend(880);
    engine::Stage::get().shutdown();
    start(file);
    EXPECT_EQ(data().getLevel(), 5);
    EXPECT_EQ(data().getBestScoreExtend(), 880);
    // This key was never written, so it must still read as zero after the reload.
    EXPECT_EQ(data().getBestScore(), 0);
    std::filesystem::remove_all(dir);
}

TEST(DataGlobalSingleton, CreatedOnceWithCreationValuesAndNotResetByLaterCalls) {
    DataGlobal* first = DataGlobal::getInstance();
    EXPECT_EQ(DataGlobal::s_Instance, first);
    // These checks need an instance whose in-memory values are untouched. The tests above set only
    // the level and the best scores, which live in the settings.
    EXPECT_EQ(first->getCurScore(), 0);
    EXPECT_EQ(first->getMoveReset(), 0);
    EXPECT_TRUE(first->getIsFistTime());
    EXPECT_EQ(first->getCountNew(), 0);
    EXPECT_EQ(first->getModeGame(), Classic);

    // The new values stay in the shared instance after this test; the next one builds its own
    // object and does not depend on them.
    first->setCurScore(480);
    first->setMoveReset(-3); // no range check
    first->setIsFistTime(false);
    first->setCountNew(7);
    first->setModeGame(Extend);
    DataGlobal* second = DataGlobal::getInstance();
    EXPECT_EQ(second, first);
    EXPECT_EQ(second->getCurScore(), 480);
    EXPECT_EQ(second->getMoveReset(), -3);
    EXPECT_FALSE(second->getIsFistTime());
    EXPECT_EQ(second->getCountNew(), 7);
    EXPECT_EQ(second->getModeGame(), Extend);
}

// init() goes through the virtual setters, in its fixed order.
TEST(DataGlobalSingleton, InitSetsThroughTheVirtualSettersInOrder) {
    // The overrides only note the call and store nothing. Calls from a base constructor would not
    // reach them, so the list holds just what the explicit init() below does.
    struct Recording : DataGlobal {
        std::vector<std::string> calls;
        void setModeGame(GameMode m) override { calls.push_back("mode " + std::to_string(m)); }
        void setCurScore(int v) override { calls.push_back("score " + std::to_string(v)); }
        void setMoveReset(int v) override { calls.push_back("reset " + std::to_string(v)); }
        void setIsFistTime(bool v) override { calls.push_back(std::string("first ") + (v ? "1" : "0")); }
        void setCountNew(int v) override { calls.push_back("count " + std::to_string(v)); }
    } recording;
    recording.init();
    EXPECT_EQ(recording.calls,
              (std::vector<std::string>{"mode 0", "score 0", "reset 0", "first 1", "count 0"}));
}
