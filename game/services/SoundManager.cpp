// SoundManager over the engine's audio service.
#include "services/SoundManager.h"

#include <engine/Log.h>
#include <engine/Stage.h>

namespace {
// Plays effects and background music through the engine's audio service, from one shared instance
// created on first use. Starting or resuming sound depends on the stored setting, while stopping,
// pausing and preloading do not. The current track and its loop flag are remembered so that the
// music can be started again later.
SoundManager* g_instance = nullptr;
}

SoundManager* SoundManager::shareInstance() {
    if (!g_instance) g_instance = new SoundManager();
    return g_instance;
}

// Pointers from earlier shareInstance() calls dangle after this. The next call builds a new
// instance, without the remembered track.
void SoundManager::resetInstance() {
    delete g_instance;
    g_instance = nullptr;
}

SoundManager::SoundManager() {
    isLoopBackgroundSound = true;
    isStoppedBackgroundSound = isSoundOn();
    engine::log("SoundManager() isStoppedBackgroundSound %i", isStoppedBackgroundSound ? 1 : 0);
}

// The default is true, so sound is on until a toggle stores false.
bool SoundManager::isSoundOn() { return engine::Stage::get().settings().getBool(kSoundKey, true); }

engine::Audio* SoundManager::audio() {
    // Null without a stage, which is why callers test the result before using it.
    return engine::Stage::exists() ? &engine::Stage::get().audio() : nullptr;
}

unsigned int SoundManager::playSoundEffect(const std::string& file) {
    engine::log("playSoundEffect %s", file.c_str());
    engine::Audio* service = audio();
    // Returns 0 when nothing was started, because of the setting or a missing service.
    if (!isSoundOn() || !service) return 0;
    return service->playEffect(file, engine::Loop::Once, 1.0f, 0.0f, 1.0f);
}

void SoundManager::playSoundBackground(const std::string& file, engine::Loop loop) {
    engine::log("playSoundBackground %s", file.c_str());
    // Leaves before the fields below are set, so a request made with sound off does not replace
    // the remembered track.
    if (!isSoundOn()) return;
    if (engine::Audio* service = audio()) {
        service->stopMusic(engine::MusicData::Keep);
        service->playMusic(file, loop);
    }
    isLoopBackgroundSound = loop == engine::Loop::Forever;
    currentBackgroundSound = file;
}

void SoundManager::playSoundBackground(const std::string& file) {
    // Asking again for the remembered track does not restart it; a different file plays once,
    // without looping.
    if (file != currentBackgroundSound) playSoundBackground(file, engine::Loop::Once);
    currentBackgroundSound = file;
}

void SoundManager::stopSoundBackground() { stopSoundBackground(engine::MusicData::Keep); }

void SoundManager::stopSoundBackground(engine::MusicData data) {
    currentBackgroundSound = "";
    if (engine::Audio* service = audio()) service->stopMusic(data);
}

void SoundManager::pauseBackgroundSound() {
    if (engine::Audio* service = audio()) service->pauseMusic();
}

void SoundManager::resumeBackgroundSound() {
    // Keeps paused music silent if the sound was turned off in the meantime.
    if (!isSoundOn()) return;
    if (engine::Audio* service = audio()) service->resumeMusic();
}

void SoundManager::resumeLastesBackgroundSound() {
    // Copies: playSoundBackground overwrites both fields.
    const std::string file = currentBackgroundSound;
    // Starts the track from its file again, unlike resumeBackgroundSound, which continues paused
    // music.
    playSoundBackground(file, isLoopBackgroundSound ? engine::Loop::Forever : engine::Loop::Once);
}

void SoundManager::stopSoundEffect() {
    if (engine::Audio* service = audio()) service->stopAllEffects();
}

void SoundManager::stopSoundEffectByID(unsigned int id) {
    if (engine::Audio* service = audio()) service->stopEffect(id);
}

void SoundManager::loadSoundEffect(const std::string& file) {
    engine::log("loadSoundEffect %s", file.c_str());
    // Preloads even with sound off, so the effect can be ready if sound is turned on later.
    if (engine::Audio* service = audio()) service->preloadEffect(file);
}

void SoundManager::reset() {}
