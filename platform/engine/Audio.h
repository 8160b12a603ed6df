// The audio service: one music stream and fire-and-forget effects. File names resolve through Files.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace engine {

class Files;

enum class Loop { Once, Forever };
// Whether stopping the music also frees its decoded data.
enum class MusicData { Keep, Release };

class Audio {
public:
    virtual ~Audio() = default;
    virtual void playMusic(const std::string& file, Loop loop) = 0;
    virtual void stopMusic(MusicData data) = 0;
    virtual void pauseMusic() = 0;
    virtual void resumeMusic() = 0;
    virtual bool isMusicPlaying() const = 0;
    // Returns an id for stopEffect (never 0).
    virtual unsigned playEffect(const std::string& file, Loop loop, float pitch, float pan, float gain) = 0;
    virtual void stopEffect(unsigned id) = 0;
    virtual void stopAllEffects() = 0;
    virtual void preloadEffect(const std::string& file) = 0;
};

// No device: plays nothing, answers like a real service.
std::unique_ptr<Audio> makeSilentAudio();

// Remembers what was asked of it, in order: tests read it.
class RecordingAudio : public Audio {
public:
    struct Event {
        std::string what; // "music", "stopMusic", "pauseMusic", "resumeMusic", "effect", "stopEffect",
                          // "stopAll", "preload"
        std::string file;
        bool loop = false;
    };
    void playMusic(const std::string& file, Loop loop) override;
    void stopMusic(MusicData data) override;
    void pauseMusic() override;
    void resumeMusic() override;
    bool isMusicPlaying() const override { return musicPlaying_; }
    unsigned playEffect(const std::string& file, Loop loop, float pitch, float pan, float gain) override;
    void stopEffect(unsigned id) override;
    void stopAllEffects() override;
    void preloadEffect(const std::string& file) override;

    const std::vector<Event>& events() const { return events_; }
    std::vector<std::string> effects() const; // effect files started, in order
    std::string currentMusic() const { return musicPlaying_ ? music_ : std::string(); }
    void clear() { events_.clear(); }

private:
    std::vector<Event> events_;
    std::string music_;
    bool musicPlaying_ = false;
    bool musicPaused_ = false;
    unsigned nextId_ = 1;
};

// Decodes sound files the way the mixer plays them, to find damaged ones before they are needed.
// With no mixer open it opens one on SDL's dummy audio driver for its own lifetime.
class SoundProbe {
public:
    enum class Use { Music, Effect };
    SoundProbe();
    ~SoundProbe();
    SoundProbe(const SoundProbe&) = delete;
    SoundProbe& operator=(const SoundProbe&) = delete;
    // False with `error` set when the file at `path` cannot be decoded (or nothing can be).
    bool check(const std::string& path, Use use, std::string& error);

private:
    bool ownsAudio_ = false, ownsMixer_ = false;
    std::string unavailable_; // why no mixer could be opened
};

// SDL_mixer (WAV, MP3, OGG); null when no audio device can be opened. Pitch is not supported by
// the mixer and is ignored; pan runs from -1 (left) to 1 (right); gain from 0 to 1.
std::unique_ptr<Audio> makeMixerAudio(const Files& files);

// What the open mixer hands the device, as it does (on the device's thread): 16-bit stereo frames,
// interleaved. One listener at a time; an empty one stops listening. False when no mixer is open or
// its device is not 16-bit stereo at 44.1 kHz, the format the service asks for.
using MixerListener = std::function<void(const int16_t* samples, size_t frames)>;
bool listenToMixer(MixerListener listener);
// Whether the music playing is streamed from its file, not decoded whole beforehand.
bool mixerStreamsMusic();

} // namespace engine
