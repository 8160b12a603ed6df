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

// The C library's decimal conversion, with the result kept inside int instead of overflowing.
int decimalToInt(const std::string& text) {
    const long value = std::strtol(text.c_str(), nullptr, 10);
    if (value > INT_MAX) return INT_MAX;
    if (value < INT_MIN) return INT_MIN;
    return static_cast<int>(value);
}

} // namespace

void DataGlobal::storeInt(const char* key, int value) {
    engine::Stage::get().settings().setString(encoded(key), encoded(engine::format("%i", value)));
}

int DataGlobal::readInt(const char* key) {
    const std::string stored = engine::Stage::get().settings().getString(encoded(key), encoded("0"));
    return decimalToInt(decoded(stored));
}

void DataGlobal::setLevel(int level) { storeInt("Level", level); }
int DataGlobal::getLevel() { return readInt("Level"); }

void DataGlobal::setBestScore(int score) { storeInt("BestScores", score); }
int DataGlobal::getBestScore() {
    const int score = readInt("BestScores");
    return score > kBestScoreLimit ? 0 : score;
}

void DataGlobal::setBestScoreExtend(int score) { storeInt("BestScoresExtend", score); }
int DataGlobal::getBestScoreExtend() {
    const int score = readInt("BestScoresExtend");
    return score > kBestScoreLimit ? 0 : score;
}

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
