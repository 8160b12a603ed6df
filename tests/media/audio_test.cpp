// The audio services: what the recording one reports, and the mixer on SDL's dummy device
// (music state, effect ids, missing or undecodable files reported once and played as silence, and
// what the device is given: music looping from memory, paused, stopped while it decodes).
#include "MediaFixture.h"

#include <engine/Audio.h>
#include <engine/Files.h>

#include <chrono>
#include <condition_variable>
#include <mutex>

using namespace engine;
using namespace media_test;

namespace {

// A PCM WAV file: each frame's samples from sample(frame, channel), 8 or 16 bits.
std::string pcm(int rate, int channels, int bits, int frames, const std::function<int(int, int)>& sample) {
    // Both helpers write the lowest byte first, the order WAV uses, whatever the host's own byte
    // order: 44100 is 0xAC44 and goes out as 44 AC 00 00.
    auto u32 = [](uint32_t v) { return std::string{char(v), char(v >> 8), char(v >> 16), char(v >> 24)}; };
    auto u16 = [](uint16_t v) { return std::string{char(v), char(v >> 8)}; };
    std::string data;
    // Samples are interleaved, all channels of one frame before the next frame. An 8-bit sample is
    // stored unsigned, with silence at 128. A 16-bit one is signed, and the cast to uint16_t keeps
    // its two's complement bits: -8000 becomes 0xE0C0, written C0 E0.
    for (int i = 0; i < frames; ++i)
        for (int c = 0; c < channels; ++c)
            data += bits == 8 ? std::string(1, char(sample(i, c))) : u16(uint16_t(sample(i, c)));
    // Bytes in one frame over all channels: 16-bit stereo gives 2 * 16 / 8 = 4, so 44.1 kHz makes
    // a byte rate of 176400.
    const int block = channels * bits / 8;
    // The RIFF size leaves out its own 8-byte header. The 36 is "WAVE" (4), the fmt chunk (8 + 16)
    // and the data chunk's header (8); the samples come on top.
    return "RIFF" + u32(uint32_t(36 + data.size())) + "WAVE" + "fmt " + u32(16) + u16(1) +
           u16(uint16_t(channels)) + u32(uint32_t(rate)) + u32(uint32_t(rate * block)) +
           u16(uint16_t(block)) + u16(uint16_t(bits)) + "data" + u32(uint32_t(data.size())) + data;
}

// A short 16-bit mono square tone.
std::string wav(int samples) {
    // Twenty samples up and twenty down make a period of 40, about 551 Hz at 22050 Hz.
    return pcm(22050, 1, 16, samples, [](int i, int) { return (i % 40 < 20) ? 8000 : -8000; });
}

// One stereo sample pair. Exact comparison is what lets the tests notice a single dropped,
// repeated or altered frame.
struct Frame {
    int16_t left = 0, right = 0;
    bool operator==(const Frame&) const = default;
    bool silent() const { return left == 0 && right == 0; }
};

// The music of the tests below, in the device's own format so the mixer gives it back unchanged:
// no frame silent, no two alike.
constexpr int kToneFrames = 3000;
// Valid for i from 0 to kToneFrames - 1. The last frame is (15995, -15995), inside int16_t, and
// the first is already (1000, -1000), so silence can't be mistaken for the tone. The step of 5
// makes each frame tell its position.
Frame toneFrame(int i) { return {int16_t(1000 + 5 * i), int16_t(-1000 - 5 * i)}; }
std::string toneFile() {
    return pcm(44100, 2, 16, kToneFrames,
               [](int i, int c) { return c ? toneFrame(i).right : toneFrame(i).left; });
}

// The mixer's buffer size, in frames.
constexpr size_t kBuffer = 2048;

// What the device is given, every mixed buffer. The dummy device plays in real time.
class Heard {
public:
    // The callback holds `this`, so the object must stay where it is for as long as it listens. If
    // the mixer runs in another format, the frame-exact checks have no meaning, hence the
    // expectation.
    Heard() {
        const bool listening =
            listenToMixer([this](const int16_t* samples, size_t frames) { take(samples, frames); });
        EXPECT_TRUE(listening) << "the tone is written for a 16-bit stereo mixer at 44.1 kHz";
    }
    // Unhooks the callback before the mutex and the vector it uses are destroyed.
    ~Heard() { listenToMixer(nullptr); }
    // Every frame so far.
    std::vector<Frame> frames() {
        // Returns a copy made under the lock, so a test can index it while the device goes on
        // appending.
        std::lock_guard<std::mutex> lock(mutex_);
        return frames_;
    }
    size_t size() {
        std::lock_guard<std::mutex> lock(mutex_);
        return frames_.size();
    }
    // Waits until `more` frames have been given after those heard now.
    void waitFor(size_t more) {
        // The target is worked out under the same lock the wait uses, so no buffer slips in
        // between. With 5000 frames heard and `more` at 2048, it waits for 7048. The wait lets go
        // of the mutex so that take() can append. After 30 seconds it records a failure but
        // returns, so callers still have to check lengths before indexing.
        std::unique_lock<std::mutex> lock(mutex_);
        const size_t want = frames_.size() + more;
        if (!given_.wait_for(lock, std::chrono::seconds(30), [&] { return frames_.size() >= want; }))
            ADD_FAILURE() << "the device took no more than " << frames_.size() << " frames of " << want;
    }

private:
    void take(const int16_t* samples, size_t frames) {
        std::lock_guard<std::mutex> lock(mutex_);
        // `frames` counts pairs, not single samples, so frame i sits at 2i (left) and 2i + 1
        // (right).
        for (size_t i = 0; i < frames; ++i)
            frames_.push_back({samples[2 * i], samples[2 * i + 1]});
        given_.notify_all();
    }
    std::mutex mutex_;
    std::condition_variable given_;
    std::vector<Frame> frames_;
};

// The first frame at or after `from` that is not silent, or the end.
size_t firstSound(const std::vector<Frame>& frames, size_t from = 0) {
    // When nothing but silence follows, the result is frames.size(). Callers therefore assert on
    // the length before they use it as an index.
    while (from < frames.size() && frames[from].silent())
        ++from;
    return from;
}

// Whether frames [from, to) are the tone, its frame `start` first, looped.
::testing::AssertionResult isTone(const std::vector<Frame>& frames, size_t from, size_t to, int start) {
    // `to` must not exceed frames.size(), and an empty range passes. Only the first mismatch is
    // reported, as later ones usually follow from it.
    for (size_t k = from; k < to; ++k) {
        // The position wraps at the tone's end: with start 2990, the frame 15 places after `from`
        // must be tone frame 3005 % 3000 = 5.
        const int expected = int((size_t(start) + k - from) % kToneFrames);
        if (!(frames[k] == toneFrame(expected)))
            return ::testing::AssertionFailure()
                   << "frame " << k << " is (" << frames[k].left << ", " << frames[k].right
                   << "), the tone's frame " << expected << " expected";
    }
    return ::testing::AssertionSuccess();
}

::testing::AssertionResult isSilent(const std::vector<Frame>& frames, size_t from, size_t to) {
    for (size_t k = from; k < to; ++k)
        if (!frames[k].silent()) return ::testing::AssertionFailure() << "frame " << k << " is not silent";
    return ::testing::AssertionSuccess();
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
    // The list holds effects asked for with playEffect, in order. The preload is not in it, and
    // stopping effects takes nothing out.
    EXPECT_EQ(a.effects(), (std::vector<std::string>{"click.mp3", "match.mp3"}));
    std::vector<std::string> what;
    for (const auto& e : a.events())
        what.push_back(e.what);
    // Requests are recorded even when they change nothing: the second "resumeMusic" is here
    // although no music came back.
    EXPECT_EQ(what,
              (std::vector<std::string>{"preload", "music", "effect", "effect", "pauseMusic", "resumeMusic",
                                        "stopMusic", "resumeMusic", "stopEffect", "stopAll"}));
    EXPECT_TRUE(a.events()[1].loop);
}

// Borrows only the temporary folder from MediaTest; no stage is started.
class Mixer : public MediaTest {};

TEST_F(Mixer, PlaysMusicAndEffectsOnTheDummyDevice) {
    // The last argument 0 keeps a driver already set in the environment. It has to be set before
    // makeMixerAudio opens the device.
    setenv("SDL_AUDIODRIVER", "dummy", 0);
    write("Sounds/tone.wav", wav(22050 * 2));
    write("Sounds/click.wav", wav(2000));
    write("Sounds/garbage.wav", "this is not a sound");
    write("Sounds/garbage.ogg", "nor is this");
    // Declared before `audio`, so it is destroyed after the service that was made from it.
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
    // Forty short clicks are asked for at once, each about 90 ms long, so many overlap. Ids must
    // stay distinct even then.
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
    // Each bad file is asked for three times, while the log checks below accept one message per
    // file.
    for (int i = 0; i < 3; ++i) {
        // A missing effect still gets a nonzero id, so callers can't tell failure from the id.
        EXPECT_NE(audio->playEffect("missing.wav", Loop::Once, 1, 0, 1), 0u);
        audio->playEffect("garbage.wav", Loop::Once, 1, 0, 1);
        audio->playMusic("missing.mp3", Loop::Forever);
        audio->playMusic("garbage.ogg", Loop::Forever);
    }
    EXPECT_FALSE(audio->isMusicPlaying());
    EXPECT_EQ(log.count("error: sound \"missing.wav\": not found"), 1u);
    EXPECT_EQ(log.count("error: sound \"missing.mp3\": not found"), 1u);
    size_t undecodable = 0;
    // Matches only the start of the line, leaving the text after "cannot be decoded" free. Each
    // comparison adds 0 or 1 to the count.
    for (const auto& l : log.lines())
        undecodable += l.rfind("error: sound \"garbage.wav\": cannot be decoded", 0) == 0;
    EXPECT_EQ(undecodable, 1u);
    size_t undecodableMusic = 0;
    for (const auto& l : log.lines())
        undecodableMusic += l.rfind("error: sound \"garbage.ogg\": cannot be decoded", 0) == 0;
    EXPECT_EQ(undecodableMusic, 1u);
}

class MixerMusic : public MediaTest {
public:
    void SetUp() override {
        // The base creates resourceDir, which write() and setRoot() below depend on.
        MediaTest::SetUp();
        setenv("SDL_AUDIODRIVER", "dummy", 0);
        write("Sounds/music.wav", toneFile());
        files.setRoot(resourceDir);
        files.addSearchPath("Sounds");
        audio = makeMixerAudio(files);
        ASSERT_TRUE(audio) << "the dummy audio driver should always open";
    }
    void TearDown() override {
        // Closes the service before the base removes the folder its files are in. A test may have
        // reset it already, which does no harm.
        audio.reset();
        MediaTest::TearDown();
    }
    // Must stay above `audio`: members are destroyed in reverse order, so the service goes first.
    Files files;
    std::unique_ptr<Audio> audio;
};

TEST_F(MixerMusic, LoopsWithoutASeamPausesWhereItWasAndOutlastsTheEffectsStopped) {
    Heard heard;
    audio->playMusic("music.wav", Loop::Forever);
    // Four passes of the tone are 12000 frames; the extra 2048 leave room for silence before the
    // music starts.
    heard.waitFor(4 * kToneFrames + kBuffer);
    audio->stopAllEffects();
    EXPECT_TRUE(audio->isMusicPlaying());
    audio->pauseMusic();
    EXPECT_FALSE(audio->isMusicPlaying());
    // Splits the record: tone is expected before this index, silence from here to `resumed`.
    const size_t paused = heard.size();
    heard.waitFor(3 * kBuffer);
    audio->resumeMusic();
    EXPECT_TRUE(audio->isMusicPlaying());
    const size_t resumed = heard.size();
    heard.waitFor(2 * kToneFrames);

    // All checks below use this one snapshot, so their indices agree.
    const std::vector<Frame> frames = heard.frames();
    const size_t first = firstSound(frames);
    ASSERT_LT(first + 4 * kToneFrames, paused) << "four times the tone before the pause";
    EXPECT_TRUE(isTone(frames, first, paused, 0));
    EXPECT_TRUE(isSilent(frames, paused, resumed));
    // The music must go on from the frame where it paused. With first at 2048 and paused at 16384,
    // 14336 frames were played, so it resumes at 14336 % 3000 = 2336.
    EXPECT_TRUE(isTone(frames, resumed, frames.size(), int((paused - first) % kToneFrames)));
}

TEST_F(MixerMusic, PlaysOnceWhenAskedOnceAndAgainFromItsStart) {
    Heard heard;
    for (int round = 0; round < 2; ++round) {
        // The search for sound starts here, so the second round does not find the first round's
        // tone.
        const size_t asked = heard.size();
        audio->playMusic("music.wav", Loop::Once);
        // 10096 frames: the tone takes 3000, and the rest shows that silence follows instead of a
        // second pass.
        heard.waitFor(2 * kToneFrames + 2 * kBuffer);
        EXPECT_FALSE(audio->isMusicPlaying()) << round;
        const std::vector<Frame> frames = heard.frames();
        const size_t first = firstSound(frames, asked);
        ASSERT_LT(first + kToneFrames, frames.size()) << round;
        EXPECT_TRUE(isTone(frames, first, first + kToneFrames, 0)) << round;
        EXPECT_TRUE(isSilent(frames, first + kToneFrames, frames.size())) << round;
    }
}

// The file decodes on a thread of its own: what was asked meanwhile holds when it is ready.
TEST_F(MixerMusic, StoppedOrPausedWhileDecodingStaysSilentUntilResumed) {
    Heard heard;
    audio->playMusic("music.wav", Loop::Forever);
    audio->stopMusic(MusicData::Keep);
    EXPECT_FALSE(audio->isMusicPlaying());
    heard.waitFor(3 * kBuffer);
    EXPECT_TRUE(isSilent(heard.frames(), 0, heard.size()));

    // Dropping the kept data makes the next playMusic decode again, so the pause can again arrive
    // during decoding.
    audio->stopMusic(MusicData::Release);
    audio->playMusic("music.wav", Loop::Forever);
    audio->pauseMusic();
    EXPECT_FALSE(audio->isMusicPlaying());
    heard.waitFor(3 * kBuffer);
    audio->resumeMusic();
    EXPECT_TRUE(audio->isMusicPlaying());
    const size_t resumed = heard.size();
    heard.waitFor(kToneFrames + 2 * kBuffer);
    const std::vector<Frame> frames = heard.frames();
    EXPECT_TRUE(isSilent(frames, 0, resumed));
    // Nothing was heard before the resume, so the tone must begin at its frame 0, not at the point
    // it would have reached meanwhile.
    const size_t first = firstSound(frames, resumed);
    ASSERT_LT(first + kToneFrames, frames.size());
    EXPECT_TRUE(isTone(frames, first, frames.size(), 0));

    // Released while it decodes, then the service closed: the decoder's chunk is nobody's.
    audio->stopMusic(MusicData::Release);
    audio->playMusic("music.wav", Loop::Forever);
    audio->stopMusic(MusicData::Release);
    // Closes the service inside the test, while `heard` still listens; TearDown then finds an
    // empty pointer.
    audio.reset();
}

// Short music is decoded whole; long music would hold too much memory and streams.
TEST_F(MixerMusic, LongMusicStreamsAndAnswersLikeDecodedMusic) {
    const struct {
        const char* file;
        int seconds;
        bool streamed;
    } cases[] = {{"short.wav", 2, false}, {"long.wav", 91, true}};
    for (const auto& c : cases) {
        // Low-rate 8-bit mono keeps the long file small: 91 seconds take 728000 bytes of samples.
        // They alternate between 108 and 148, around the 8-bit silence of 128.
        write(std::string("Sounds/") + c.file,
              pcm(8000, 1, 8, 8000 * c.seconds, [](int i, int) { return 128 + (i % 2 ? 20 : -20); }));
        audio->playMusic(c.file, Loop::Forever);
        EXPECT_TRUE(audio->isMusicPlaying()) << c.file;
        // Asked right after playMusic, so the choice between decoding whole and streaming must be
        // made by the time that call returns.
        EXPECT_EQ(mixerStreamsMusic(), c.streamed) << c.file;
        audio->pauseMusic();
        EXPECT_FALSE(audio->isMusicPlaying()) << c.file;
        audio->resumeMusic();
        EXPECT_TRUE(audio->isMusicPlaying()) << c.file;
        audio->stopMusic(MusicData::Keep);
        EXPECT_FALSE(audio->isMusicPlaying()) << c.file;
    }
}

TEST(MixerShipped, EveryShippedSoundDecodesAsMusicAndAsAnEffect) {
    setenv("SDL_AUDIODRIVER", "dummy", 0);
    Files files;
    files.setRoot(VORREL_TEST_RESOURCES);
    files.addSearchPath("Sounds");
    std::unique_ptr<Audio> audio = makeMixerAudio(files);
    ASSERT_TRUE(audio);
    LogCapture log;
    // Counts the files tried, so that a folder without sounds fails the test instead of passing
    // it.
    int sounds = 0;
    for (const auto& entry : fs::directory_iterator(std::string(VORREL_TEST_RESOURCES) + "/Sounds")) {
        const std::string name = entry.path().filename().string();
        // The length test comes first because size() - 4 would wrap around for a shorter name and
        // substr would throw.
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
    // This is the check that covers the effects: playEffect gives an id even for a bad file, so a
    // failure shows only in the log.
    for (const auto& line : log.lines())
        EXPECT_EQ(line.rfind("error:", 0), std::string::npos) << line;
}
