// The audio service on SDL_mixer: one music stream and effects on mixer channels.
#include "../Audio.h"
#include "../Files.h"
#include "../LibraryNoise.h"
#include "../Log.h"

#include <SDL.h>
#include <SDL_mixer.h>

#include <algorithm>
#include <map>
#include <set>

namespace engine {

namespace {

class MixerAudio : public Audio {
public:
    explicit MixerAudio(const Files& files) : files_(files) {}
    ~MixerAudio() override;
    bool open();

    void playMusic(const std::string& file, Loop loop) override;
    void stopMusic(MusicData data) override;
    void pauseMusic() override { Mix_PauseMusic(); }
    void resumeMusic() override { Mix_ResumeMusic(); }
    bool isMusicPlaying() const override { return Mix_PlayingMusic() && !Mix_PausedMusic(); }
    unsigned playEffect(const std::string& file, Loop loop, float pitch, float pan, float gain) override;
    void stopEffect(unsigned id) override;
    void stopAllEffects() override { Mix_HaltChannel(-1); }
    void preloadEffect(const std::string& file) override { chunk(file); }

private:
    Mix_Chunk* chunk(const std::string& file);
    // The resolved path, or empty after reporting (once per name) that it is missing.
    std::string resolve(const std::string& file);
    void reportOnce(const std::string& file, const std::string& what);

    const Files& files_;
    bool audioStarted_ = false, opened_ = false;
    Mix_Music* music_ = nullptr;
    std::string musicFile_;
    std::map<std::string, Mix_Chunk*> chunks_;
    std::set<std::string> reported_;
    std::vector<unsigned> channelIds_; // effect id playing on each channel
    unsigned nextId_ = 1;
};

MixerAudio::~MixerAudio() {
    if (opened_) {
        Mix_HaltMusic();
        Mix_HaltChannel(-1);
        if (music_) Mix_FreeMusic(music_);
        for (auto& [name, c] : chunks_)
            if (c) Mix_FreeChunk(c);
        Mix_CloseAudio();
        Mix_Quit();
    }
    if (audioStarted_) SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

bool MixerAudio::open() {
    // The sound system prints a line of its own for every device it tries and cannot open.
    LibraryNoise quiet;
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
        reportError("no sound device (%s); the game plays silent", SDL_GetError());
        return false;
    }
    audioStarted_ = true;
    Mix_Init(MIX_INIT_MP3 | MIX_INIT_OGG);
    if (Mix_OpenAudio(44100, MIX_DEFAULT_FORMAT, 2, 1024) != 0) {
        reportError("no sound device (%s); the game plays silent", Mix_GetError());
        Mix_Quit();
        return false;
    }
    opened_ = true;
    channelIds_.assign(size_t(Mix_AllocateChannels(16)), 0);
    return true;
}

void MixerAudio::reportOnce(const std::string& file, const std::string& what) {
    if (reported_.insert(file).second) reportError("sound \"%s\": %s", file.c_str(), what.c_str());
}

std::string MixerAudio::resolve(const std::string& file) {
    if (auto path = files_.resolve(file)) return *path;
    reportOnce(file, "not found");
    return {};
}

void MixerAudio::playMusic(const std::string& file, Loop loop) {
    if (!music_ || musicFile_ != file) {
        Mix_HaltMusic();
        if (music_) Mix_FreeMusic(music_);
        music_ = nullptr;
        musicFile_.clear();
        const std::string path = resolve(file);
        if (path.empty()) return;
        music_ = Mix_LoadMUS(path.c_str());
        if (!music_) {
            reportOnce(file, std::string("cannot be decoded: ") + Mix_GetError());
            return;
        }
        musicFile_ = file;
    }
    if (Mix_PlayMusic(music_, loop == Loop::Forever ? -1 : 1) != 0)
        log("audio: cannot play music \"%s\": %s", file.c_str(), Mix_GetError());
}

void MixerAudio::stopMusic(MusicData data) {
    Mix_HaltMusic();
    if (data == MusicData::Release && music_) {
        Mix_FreeMusic(music_);
        music_ = nullptr;
        musicFile_.clear();
    }
}

Mix_Chunk* MixerAudio::chunk(const std::string& file) {
    if (auto it = chunks_.find(file); it != chunks_.end()) return it->second;
    Mix_Chunk* c = nullptr;
    const std::string path = resolve(file);
    if (!path.empty()) {
        c = Mix_LoadWAV(path.c_str());
        if (!c) reportOnce(file, std::string("cannot be decoded: ") + Mix_GetError());
    }
    chunks_[file] = c; // a failure is remembered too: it plays nothing and is not retried
    return c;
}

unsigned MixerAudio::playEffect(const std::string& file, Loop loop, float, float pan, float gain) {
    const unsigned id = nextId_++;
    if (nextId_ == 0) nextId_ = 1;
    Mix_Chunk* c = chunk(file);
    if (!c) return id;
    int ch = Mix_PlayChannel(-1, c, loop == Loop::Forever ? -1 : 0);
    if (ch < 0 && channelIds_.size() < 64) {
        // Every channel busy: grow the pool rather than drop the effect.
        channelIds_.resize(size_t(Mix_AllocateChannels(int(channelIds_.size() * 2))), 0);
        ch = Mix_PlayChannel(-1, c, loop == Loop::Forever ? -1 : 0);
    }
    if (ch < 0) return id;
    if (size_t(ch) >= channelIds_.size()) channelIds_.resize(size_t(ch) + 1, 0);
    channelIds_[size_t(ch)] = id;
    Mix_Volume(ch, int(std::clamp(gain, 0.0f, 1.0f) * MIX_MAX_VOLUME));
    const float p = std::clamp(pan, -1.0f, 1.0f);
    // Full volume on both sides at the centre also removes a previous effect's panning.
    Mix_SetPanning(ch, Uint8(255 * std::min(1.0f, 1 - p)), Uint8(255 * std::min(1.0f, 1 + p)));
    return id;
}

void MixerAudio::stopEffect(unsigned id) {
    for (size_t ch = 0; ch < channelIds_.size(); ++ch) {
        if (channelIds_[ch] != id) continue;
        // The channel may meanwhile have finished; only stop it if it still plays this effect.
        if (Mix_Playing(int(ch))) Mix_HaltChannel(int(ch));
        channelIds_[ch] = 0;
    }
}

} // namespace

SoundProbe::SoundProbe() {
    if (Mix_QuerySpec(nullptr, nullptr, nullptr) != 0) return; // the game's own mixer is open
    const char* hint = SDL_GetHint(SDL_HINT_AUDIODRIVER);
    const std::string previous = hint ? hint : "";
    // Over SDL_AUDIODRIVER too: decoding needs no device, and a named one may not open.
    SDL_SetHintWithPriority(SDL_HINT_AUDIODRIVER, "dummy", SDL_HINT_OVERRIDE);
    bool started = false;
    {
        LibraryNoise quiet;
        started = SDL_InitSubSystem(SDL_INIT_AUDIO) == 0;
    }
    SDL_ResetHint(SDL_HINT_AUDIODRIVER);
    if (hint) SDL_SetHint(SDL_HINT_AUDIODRIVER, previous.c_str());
    if (!started) {
        unavailable_ = std::string("no audio driver to decode with: ") + SDL_GetError();
        return;
    }
    ownsAudio_ = true;
    Mix_Init(MIX_INIT_MP3 | MIX_INIT_OGG);
    if (Mix_OpenAudio(44100, MIX_DEFAULT_FORMAT, 2, 1024) != 0) {
        unavailable_ = std::string("no mixer to decode with: ") + Mix_GetError();
        return;
    }
    ownsMixer_ = true;
}

SoundProbe::~SoundProbe() {
    if (ownsMixer_) {
        Mix_CloseAudio();
        Mix_Quit();
    }
    if (ownsAudio_) SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

bool SoundProbe::check(const std::string& path, Use use, std::string& error) {
    if (!unavailable_.empty()) {
        error = unavailable_;
        return false;
    }
    if (use == Use::Music) {
        Mix_Music* music = Mix_LoadMUS(path.c_str());
        if (!music) {
            error = std::string("cannot be decoded: ") + Mix_GetError();
            return false;
        }
        const double seconds = Mix_MusicDuration(music);
        Mix_FreeMusic(music);
        if (!(seconds > 0)) {
            error = "holds no sound";
            return false;
        }
        return true;
    }
    Mix_Chunk* chunk = Mix_LoadWAV(path.c_str());
    if (!chunk) {
        error = std::string("cannot be decoded: ") + Mix_GetError();
        return false;
    }
    const bool empty = chunk->alen == 0;
    Mix_FreeChunk(chunk);
    if (empty) {
        error = "holds no sound";
        return false;
    }
    return true;
}

std::unique_ptr<Audio> makeMixerAudio(const Files& files) {
    auto audio = std::make_unique<MixerAudio>(files);
    if (!audio->open()) return nullptr;
    return audio;
}

} // namespace engine
