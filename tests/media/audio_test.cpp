// The audio services: what the recording one reports, and the mixer on SDL's dummy device
// (music state, effect ids, missing or undecodable files reported once and played as silence).
#include "MediaFixture.h"

#include <engine/Audio.h>
#include <engine/Files.h>

using namespace engine;
using namespace media_test;

namespace {

// A short 16-bit mono PCM tone.
std::string wav(int samples) {
    auto u32 = [](uint32_t v) { return std::string{char(v), char(v >> 8), char(v >> 16), char(v >> 24)}; };
    auto u16 = [](uint16_t v) { return std::string{char(v), char(v >> 8)}; };
    std::string data;
    for (int i = 0; i < samples; ++i)
        data += u16(uint16_t((i % 40 < 20) ? 8000 : -8000));
    return "RIFF" + u32(uint32_t(36 + data.size())) + "WAVE" + "fmt " + u32(16) + u16(1) + u16(1) +
           u32(22050) + u32(44100) + u16(2) + u16(16) + "data" + u32(uint32_t(data.size())) + data;
}

} // namespace

TEST(RecordingAudio, RemembersRequestsInOrderAndTracksTheMusic) {
    RecordingAudio a;
    a.preloadEffect("click.mp3");
    a.playMusic("music.mp3", Loop::Forever);
    EXPECT_TRUE(a.isMusicPlaying());
    const unsigned first = a.playEffect("click.mp3", Loop::Once, 1, 0, 1);
    const unsigned second = a.playEffect("match.mp3", Loop::Once, 1, 0, 1);
    EXPECT_NE(first, 0u);
    EXPECT_NE(first, second);
    a.pauseMusic();
    EXPECT_FALSE(a.isMusicPlaying());
    a.resumeMusic();
    EXPECT_TRUE(a.isMusicPlaying());
    EXPECT_EQ(a.currentMusic(), "music.mp3");
    a.stopMusic(MusicData::Keep);
    a.resumeMusic(); // a stopped stream does not come back on resume
    EXPECT_FALSE(a.isMusicPlaying());
    EXPECT_EQ(a.currentMusic(), "");
    a.stopEffect(first);
    a.stopAllEffects();
    EXPECT_EQ(a.effects(), (std::vector<std::string>{"click.mp3", "match.mp3"}));
    std::vector<std::string> what;
    for (const auto& e : a.events())
        what.push_back(e.what);
    EXPECT_EQ(what,
              (std::vector<std::string>{"preload", "music", "effect", "effect", "pauseMusic", "resumeMusic",
                                        "stopMusic", "resumeMusic", "stopEffect", "stopAll"}));
    EXPECT_TRUE(a.events()[1].loop);
}

class Mixer : public MediaTest {};

TEST_F(Mixer, PlaysMusicAndEffectsOnTheDummyDevice) {
    setenv("SDL_AUDIODRIVER", "dummy", 0);
    write("Sounds/tone.wav", wav(22050 * 2));
    write("Sounds/click.wav", wav(2000));
    write("Sounds/garbage.wav", "this is not a sound");
    Files files;
    files.setRoot(resourceDir);
    files.addSearchPath("Sounds");
    std::unique_ptr<Audio> audio = makeMixerAudio(files);
    ASSERT_TRUE(audio) << "the dummy audio driver should always open";

    audio->playMusic("tone.wav", Loop::Forever);
    EXPECT_TRUE(audio->isMusicPlaying());
    audio->pauseMusic();
    EXPECT_FALSE(audio->isMusicPlaying());
    audio->resumeMusic();
    EXPECT_TRUE(audio->isMusicPlaying());
    audio->stopMusic(MusicData::Keep);
    EXPECT_FALSE(audio->isMusicPlaying());
    audio->playMusic("tone.wav", Loop::Once); // the kept data plays again
    EXPECT_TRUE(audio->isMusicPlaying());
    audio->stopMusic(MusicData::Release);
    EXPECT_FALSE(audio->isMusicPlaying());

    audio->preloadEffect("click.wav");
    std::vector<unsigned> ids;
    for (int i = 0; i < 40; ++i)
        ids.push_back(audio->playEffect("click.wav", Loop::Once, 1.0f, i % 2 ? -1.0f : 0.5f, 0.8f));
    for (size_t i = 0; i < ids.size(); ++i) {
        EXPECT_NE(ids[i], 0u);
        for (size_t j = 0; j < i; ++j)
            EXPECT_NE(ids[i], ids[j]);
    }
    audio->stopEffect(ids[3]);
    audio->stopEffect(12345); // unknown: nothing happens
    audio->stopAllEffects();

    LogCapture log;
    for (int i = 0; i < 3; ++i) {
        EXPECT_NE(audio->playEffect("missing.wav", Loop::Once, 1, 0, 1), 0u);
        audio->playEffect("garbage.wav", Loop::Once, 1, 0, 1);
        audio->playMusic("missing.mp3", Loop::Forever);
    }
    EXPECT_FALSE(audio->isMusicPlaying());
    EXPECT_EQ(log.count("error: sound \"missing.wav\": not found"), 1u);
    EXPECT_EQ(log.count("error: sound \"missing.mp3\": not found"), 1u);
    size_t undecodable = 0;
    for (const auto& l : log.lines())
        undecodable += l.rfind("error: sound \"garbage.wav\": cannot be decoded", 0) == 0;
    EXPECT_EQ(undecodable, 1u);
}

TEST(MixerShipped, EveryShippedSoundDecodesAsMusicAndAsAnEffect) {
    setenv("SDL_AUDIODRIVER", "dummy", 0);
    Files files;
    files.setRoot(VORREL_TEST_RESOURCES);
    files.addSearchPath("Sounds");
    std::unique_ptr<Audio> audio = makeMixerAudio(files);
    ASSERT_TRUE(audio);
    LogCapture log;
    int sounds = 0;
    for (const auto& entry : fs::directory_iterator(std::string(VORREL_TEST_RESOURCES) + "/Sounds")) {
        const std::string name = entry.path().filename().string();
        if (name.size() < 4 ||
            (name.substr(name.size() - 4) != ".mp3" && name.substr(name.size() - 4) != ".wav"))
            continue;
        ++sounds;
        audio->playMusic(name, Loop::Once);
        EXPECT_TRUE(audio->isMusicPlaying()) << name;
        audio->stopMusic(MusicData::Release);
        audio->playEffect(name, Loop::Once, 1, 0, 1);
    }
    audio->stopAllEffects();
    EXPECT_GT(sounds, 0);
    for (const auto& line : log.lines())
        EXPECT_EQ(line.rfind("error:", 0), std::string::npos) << line;
}
