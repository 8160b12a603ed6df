// DataGlobal: the singleton, the persisted values and their bit-text encoding.
#include "data/DataGlobal.h"

#include <engine/Log.h>
#include <engine/Stage.h>

#include <climits>
#include <cstdlib>

DataGlobal* DataGlobal::s_Instance = nullptr;

DataGlobal* DataGlobal::getInstance() {
    if (!s_Instance) {
        s_Instance = new DataGlobal();
        s_Instance->init();
    }
    return s_Instance;
}

void DataGlobal::resetInstance() {
    delete s_Instance;
    s_Instance = nullptr;
}

void DataGlobal::init() {
    setModeGame(Classic);
    setCurScore(0);
    setMoveReset(0);
    setIsFistTime(true);
    setCountNew(0);
}

namespace {

// The C library's decimal conversion, with the result kept inside int instead of overflowing;
// `whole` says whether the text was a number and nothing else.
int decimalToInt(const std::string& text, bool& whole) {
    char* end = nullptr;
    const long value = std::strtol(text.c_str(), &end, 10);
    whole = end != text.c_str() && *end == '\0';
    if (value > INT_MAX) return INT_MAX;
    if (value < INT_MIN) return INT_MIN;
    return static_cast<int>(value);
}

} // namespace

void DataGlobal::storeInt(const char* key, int value) {
    engine::Stage::get().settings().setString(encoded(key), encoded(engine::format("%i", value)));
}

// A hand-edited value that is not a number is still read as the decoding reads it (0 for most), but
// the store says so with its key and keeps a copy before it is replaced.
int DataGlobal::readInt(const char* key) {
    engine::Settings& settings = engine::Stage::get().settings();
    const std::string storedKey = encoded(key);
    const std::string text = decoded(settings.getString(storedKey, encoded("0")));
    bool whole = false;
    const int value = decimalToInt(text, whole);
    if (!whole) settings.refuse(storedKey, key, "is not a number (\"" + text.substr(0, 40) + "\")");
    return value;
}

int DataGlobal::readBestScore(const char* key) {
    const int score = readInt(key);
    if (score <= kBestScoreLimit) return score;
    engine::Stage::get().settings().refuse(encoded(key), key,
                                           "is over the limit of " + std::to_string(kBestScoreLimit));
    return 0;
}

void DataGlobal::setLevel(int level) { storeInt("Level", level); }
int DataGlobal::getLevel() { return readInt("Level"); }

void DataGlobal::setBestScore(int score) { storeInt("BestScores", score); }
int DataGlobal::getBestScore() { return readBestScore("BestScores"); }

void DataGlobal::setBestScoreExtend(int score) { storeInt("BestScoresExtend", score); }
int DataGlobal::getBestScoreExtend() { return readBestScore("BestScoresExtend"); }

std::string DataGlobal::encoded(std::string text) { return convertToASCIIAndBinary(text); }
std::string DataGlobal::decoded(std::string text) { return convertBinaryToASCII(text); }

std::string DataGlobal::convertToASCIIAndBinary(std::string text) {
    std::string result;
    result.reserve(text.size() * 8);
    for (const char c : text) {
        const std::uint8_t mixed = static_cast<std::uint8_t>(static_cast<std::uint8_t>(c) ^ kMask);
        for (int bit = 0; bit < 8; ++bit)
            result += ((mixed >> bit) & 1) ? '1' : '0';
    }
    engine::log("%s", result.c_str());
    return result;
}

// A short last group (never written by the encoder) is read as far as it goes: the positions
// past the end of the text count as clear bits.
std::string DataGlobal::convertBinaryToASCII(std::string text) {
    std::string result;
    for (size_t offset = 0; offset < text.size(); offset += 8) {
        std::uint8_t byte = 0;
        for (size_t j = 0; j < 8 && offset + j < text.size(); ++j) {
            const char digit[2] = {text[offset + j], '\0'};
            if (std::atoi(digit) != 0) byte = static_cast<std::uint8_t>(byte | (1u << j));
        }
        result += static_cast<char>(byte ^ kMask);
    }
    engine::log("%s", result.c_str());
    return result;
}

void DataGlobal::setBestScoreOf(GameMode mode, int score) {
    if (mode == Classic)
        setBestScore(score);
    else
        setBestScoreExtend(score);
}

int DataGlobal::getBestScoreOf(GameMode mode) {
    return mode == Classic ? getBestScore() : getBestScoreExtend();
}
