// The audio service on SDL_mixer: the music on a channel of its own (or streamed) and effects on
// the other mixer channels.
#include "../Audio.h"
#include "../Files.h"
#include "../LibraryNoise.h"
#include "../Log.h"

#include <SDL.h>
#include <SDL_mixer.h>

#include <algorithm>
#include <map>
#include <mutex>
#include <set>
#include <thread>

namespace engine {

// Samples the mixer makes at a time: 46 ms still follows a tap, and the device's thread wakes 21
// times a second, half as often as with 1024 (with the music looping from memory, waking is most
// of what sound costs an idle game). In a browser Web Audio asks for them on the page's main thread.
constexpr int kMixChunk = 2048;

// Streamed, the music is decoded and resampled in every mixer call: nearly all of an idle game's
// CPU. Music up to this long is decoded once instead, on a thread of its own, and loops from
// memory (10 MiB a minute at 44.1 kHz stereo); longer music, or of a length the decoder cannot
// tell, streams. The browser has no threads: its music always streams.
#ifdef __EMSCRIPTEN__
constexpr double kMaxDecodedSeconds = 0;
#else
constexpr double kMaxDecodedSeconds = 90;
#endif
// The channel decoded music plays on; effects never take it.
constexpr int kMusicChannel = 0;

namespace {

class MixerAudio : public Audio {
public:
    explicit MixerAudio(const Files& files) : files_(files) {}
    ~MixerAudio() override;
    bool open();

    void playMusic(const std::string& file, Loop loop) override;
    void stopMusic(MusicData data) override;
    void pauseMusic() override;
    void resumeMusic() override;
    bool isMusicPlaying() const override;
    unsigned playEffect(const std::string& file, Loop loop, float pitch, float pan, float gain) override;
    void stopEffect(unsigned id) override;
    void stopAllEffects() override;
    void preloadEffect(const std::string& file) override { chunk(file); }

private:
    Mix_Chunk* chunk(const std::string& file);
    // The resolved path, or empty after reporting (once per name) that it is missing.
    std::string resolve(const std::string& file);
    void reportOnce(const std::string& file, const std::string& what);
    // Opens `file` for playing: streamed, or decoding on the decoder thread. False when it cannot.
    bool loadMusic(const std::string& file);
    void decode(std::string file, std::string path, unsigned generation);
    void haltMusic();
    void releaseMusic();

    const Files& files_;
    bool audioStarted_ = false, opened_ = false;
    std::string musicFile_;      // what music_ or decoded_ holds (or will)
    Mix_Music* music_ = nullptr; // streamed music

    // Shared with the decoder thread.
    mutable std::mutex musicMutex_;
    Mix_Chunk* decoded_ = nullptr;
    bool decoding_ = false;
    unsigned generation_ = 0; // a decoder whose generation is no longer this drops its chunk
    // Asked of music still decoding: started, its loops, paused.
    struct Pending {
        bool play = false;
        int loops = 0;
        bool paused = false;
    } pending_;
    std::thread decoder_;

    std::map<std::string, Mix_Chunk*> chunks_;
    std::set<std::string> reported_;
    std::vector<unsigned> channelIds_; // effect id playing on each channel
    unsigned nextId_ = 1;
};

MixerAudio::~MixerAudio() {
    if (opened_) {
        releaseMusic();
        if (decoder_.joinable()) decoder_.join();
        listenToMixer(nullptr);
        Mix_HaltChannel(-1);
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
    if (Mix_OpenAudio(44100, MIX_DEFAULT_FORMAT, 2, kMixChunk) != 0) {
        reportError("no sound device (%s); the game plays silent", Mix_GetError());
        Mix_Quit();
        return false;
    }
    opened_ = true;
    channelIds_.assign(size_t(Mix_AllocateChannels(16)), 0);
    Mix_ReserveChannels(kMusicChannel + 1);
    return true;
}

void MixerAudio::reportOnce(const std::string& file, const std::string& what) {
    if (reported_.insert(file).second) reportError("sound \"%s\": %s", file.c_str(), what.c_str());
}

std::string MixerAudio::resolve(const std::string& file) {
    if (auto path = files_.resolve(file)) return *path;
    if (!files_.arrivesLater(file)) reportOnce(file, "not found");
    return {};
}

bool MixerAudio::loadMusic(const std::string& file) {
    const std::string path = resolve(file);
    if (path.empty()) return false;
    Mix_Music* music = Mix_LoadMUS(path.c_str());
    if (!music) {
        reportOnce(file, std::string("cannot be decoded: ") + Mix_GetError());
        return false;
    }
    musicFile_ = file;
    const double seconds = Mix_MusicDuration(music); // negative when the decoder cannot tell
    if (!(seconds > 0 && seconds <= kMaxDecodedSeconds)) {
        music_ = music;
        return true;
    }
    Mix_FreeMusic(music);
    // Earlier music's decoder, if it still runs, drops its chunk; a second one is rare enough to
    // wait for.
    if (decoder_.joinable()) decoder_.join();
    std::lock_guard<std::mutex> lock(musicMutex_);
    decoding_ = true;
    decoder_ = std::thread(&MixerAudio::decode, this, file, path, ++generation_);
    return true;
}

void MixerAudio::decode(std::string file, std::string path, unsigned generation) {
    // The whole file in the mixer's own format, as the stream would have played it.
    Mix_Chunk* c = Mix_LoadWAV(path.c_str());
    if (c && c->allocated) {
        // The decoder grew a buffer as large as the music in this thread's heap, copied it out and
        // freed it; the C library keeps such freed memory resident (it trims a thread's heap only
        // past a threshold that large frees raise). Moved back there, the music costs one copy.
        if (auto* home = static_cast<Uint8*>(SDL_malloc(c->alen))) {
            SDL_memcpy(home, c->abuf, c->alen);
            SDL_free(c->abuf);
            c->abuf = home;
        }
    }
    if (!c) reportError("sound \"%s\": cannot be decoded: %s", file.c_str(), Mix_GetError());
    std::unique_lock<std::mutex> lock(musicMutex_);
    if (generation != generation_) {
        lock.unlock();
        if (c) Mix_FreeChunk(c);
        return;
    }
    decoding_ = false;
    decoded_ = c;
    if (c && pending_.play) {
        Mix_PlayChannel(kMusicChannel, c, pending_.loops);
        if (pending_.paused) Mix_Pause(kMusicChannel);
    }
    pending_ = {};
}

void MixerAudio::playMusic(const std::string& file, Loop loop) {
    if (musicFile_ != file) {
        releaseMusic();
        if (!loadMusic(file)) return;
    }
    haltMusic();
    if (music_) {
        if (Mix_PlayMusic(music_, loop == Loop::Forever ? -1 : 1) != 0)
            log("audio: cannot play music \"%s\": %s", file.c_str(), Mix_GetError());
        return;
    }
    const int loops = loop == Loop::Forever ? -1 : 0;
    std::lock_guard<std::mutex> lock(musicMutex_);
    if (decoding_)
        pending_ = {true, loops, false};
    else if (decoded_ && Mix_PlayChannel(kMusicChannel, decoded_, loops) < 0)
        log("audio: cannot play music \"%s\": %s", file.c_str(), Mix_GetError());
}

void MixerAudio::haltMusic() {
    Mix_HaltMusic();
    std::lock_guard<std::mutex> lock(musicMutex_);
    pending_ = {};
    Mix_HaltChannel(kMusicChannel);
}

void MixerAudio::releaseMusic() {
    haltMusic();
    if (music_) Mix_FreeMusic(music_);
    music_ = nullptr;
    musicFile_.clear();
    std::lock_guard<std::mutex> lock(musicMutex_);
    if (decoded_) Mix_FreeChunk(decoded_);
    decoded_ = nullptr;
    // A decoder still running is not waited for: it drops what it decodes.
    decoding_ = false;
    ++generation_;
}

void MixerAudio::stopMusic(MusicData data) {
    haltMusic();
    if (data == MusicData::Release) releaseMusic();
}

void MixerAudio::pauseMusic() {
    Mix_PauseMusic();
    std::lock_guard<std::mutex> lock(musicMutex_);
    pending_.paused = pending_.play;
    Mix_Pause(kMusicChannel);
}

void MixerAudio::resumeMusic() {
    Mix_ResumeMusic();
    std::lock_guard<std::mutex> lock(musicMutex_);
    pending_.paused = false;
    Mix_Resume(kMusicChannel);
}

bool MixerAudio::isMusicPlaying() const {
    if (Mix_PlayingMusic()) return !Mix_PausedMusic();
    std::lock_guard<std::mutex> lock(musicMutex_);
    if (pending_.play) return !pending_.paused;
    return Mix_Playing(kMusicChannel) && !Mix_Paused(kMusicChannel);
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

void MixerAudio::stopAllEffects() {
    for (int ch = kMusicChannel + 1; ch < int(channelIds_.size()); ++ch)
        Mix_HaltChannel(ch);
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
    if (Mix_OpenAudio(44100, MIX_DEFAULT_FORMAT, 2, kMixChunk) != 0) {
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

namespace {
MixerListener g_listener; // set and read with the device locked

void SDLCALL hearMixed(void*, Uint8* stream, int len) {
    if (g_listener) g_listener(reinterpret_cast<const int16_t*>(stream), size_t(len) / 4);
}
} // namespace

bool listenToMixer(MixerListener listener) {
    int rate = 0, channels = 0;
    Uint16 format = 0;
    const bool open = Mix_QuerySpec(&rate, &format, &channels) != 0;
    // The hook outlives the mixer's closing: it is taken away whatever else happens.
    if (open) Mix_SetPostMix(nullptr, nullptr);
    g_listener = nullptr;
    if (!listener) return true;
    if (!open || rate != 44100 || format != AUDIO_S16SYS || channels != 2) return false;
    g_listener = std::move(listener);
    Mix_SetPostMix(hearMixed, nullptr);
    return true;
}

bool mixerStreamsMusic() { return Mix_PlayingMusic() != 0; }

std::unique_ptr<Audio> makeMixerAudio(const Files& files) {
    auto audio = std::make_unique<MixerAudio>(files);
    if (!audio->open()) return nullptr;
    return audio;
}

} // namespace engine
