// Music and sound effects of the game, honouring the stored "Sound" setting.
#pragma once

#include <engine/Audio.h>

#include <string>

class SoundManager {
public:
    // The one instance, created on first use; lives for the process.
    static SoundManager* shareInstance();
    // Drops the instance so the next shareInstance() builds a fresh one (tests: a new "process").
    static void resetInstance();

    virtual ~SoundManager() = default;
    virtual bool getIsStoppedBackgroundSound() const { return isStoppedBackgroundSound; }
    virtual void setIsStoppedBackgroundSound(bool value) { isStoppedBackgroundSound = value; }

    // Returns the audio service's id of the effect, 0 when sound is off.
    unsigned int playSoundEffect(const std::string& file);
    void playSoundBackground(const std::string& file, engine::Loop loop);
    void playSoundBackground(const std::string& file);
    void stopSoundBackground();
    void stopSoundBackground(engine::MusicData data);
    void pauseBackgroundSound();
    void resumeBackgroundSound();
    void resumeLastesBackgroundSound();
    void stopSoundEffect();
    void stopSoundEffectByID(unsigned int id);
    void loadSoundEffect(const std::string& file);
    void reset();

    // The stored setting now (never stored counts as on).
    static bool isSoundOn();
    static constexpr const char* kSoundKey = "Sound";

    const std::string& getCurrentBackgroundSound() const { return currentBackgroundSound; }
    bool getIsLoopBackgroundSound() const { return isLoopBackgroundSound; }

protected:
    SoundManager();

private:
    // The stage's audio service; null before the stage has started.
    static engine::Audio* audio();

    std::string currentBackgroundSound;
    bool isLoopBackgroundSound = true;
    bool isStoppedBackgroundSound = true;
};
