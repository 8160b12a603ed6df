// State handed from one game screen to the next, and the encoded values kept across runs.
#pragma once

#include "rules/GameMode.h"

#include <cstdint>
#include <string>

class DataGlobal {
public:
    static DataGlobal* s_Instance;
    // The one instance, created (and initialised) on first use; lives for the process.
    static DataGlobal* getInstance();
    // Drops the instance so the next getInstance() builds a fresh one (tests: a new "process").
    static void resetInstance();

    virtual ~DataGlobal() = default;
    void init();

    // ---- transient values (this process only), getter then setter, in this order
    virtual int getCurScore() const { return curScore; }
    virtual void setCurScore(int value) { curScore = value; }
    virtual int getMoveReset() const { return moveReset; }
    virtual void setMoveReset(int value) { moveReset = value; }
    virtual bool getIsFistTime() const { return isFistTime; }
    virtual void setIsFistTime(bool value) { isFistTime = value; }
    virtual int getCountNew() const { return countNew; }
    virtual void setCountNew(int value) { countNew = value; }
    virtual GameMode getModeGame() const { return modeGame; }
    virtual void setModeGame(GameMode value) { modeGame = value; }

    // ---- persisted values, through the engine's stored settings
    void setLevel(int level);
    int getLevel();
    void setBestScore(int score);
    int getBestScore();
    void setBestScoreExtend(int score);
    int getBestScoreExtend();
    // The best score of a mode: the two above, chosen by the mode.
    void setBestScoreOf(GameMode mode, int score);
    int getBestScoreOf(GameMode mode);

    // ---- the text encoding of stored keys and values
    std::string encoded(std::string text);
    std::string decoded(std::string text);
    std::string convertToASCIIAndBinary(std::string text);
    std::string convertBinaryToASCII(std::string text);

    // Mixed into every byte before it is written as bits; the same value decodes.
    static constexpr std::uint8_t kMask = 0x5A;
    // Best scores above this read as 0.
    static constexpr int kBestScoreLimit = 10000000;

protected:
    DataGlobal() = default;

private:
    void storeInt(const char* key, int value);
    int readInt(const char* key);
    int readBestScore(const char* key); // over kBestScoreLimit: 0

    int curScore = 0;
    int moveReset = 0;
    bool isFistTime = true;
    int countNew = 0;
    GameMode modeGame = Classic;
};
