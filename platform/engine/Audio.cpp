// The silent and the recording audio services.
#include "Audio.h"

#include <algorithm>

namespace engine {

namespace {

// No device; keeps the same music state a real service would report.
class SilentAudio : public Audio {
public:
    // Starting music also drops a pause left over from before, so isMusicPlaying() turns true
    // whatever the state was.
    void playMusic(const std::string&, Loop) override {
        playing_ = true;
        paused_ = false;
    }
    void stopMusic(MusicData) override { playing_ = paused_ = false; }
    // playing_ stays set during a pause and isMusicPlaying() combines both flags; with nothing
    // playing, paused_ stays false.
    void pauseMusic() override { paused_ = playing_; }
    void resumeMusic() override { paused_ = false; }
    bool isMusicPlaying() const override { return playing_ && !paused_; }
    unsigned playEffect(const std::string&, Loop, float, float, float) override { return nextId_++; }
    void stopEffect(unsigned) override {}
    void stopAllEffects() override {}
    void preloadEffect(const std::string&) override {}

private:
    bool playing_ = false, paused_ = false;
    unsigned nextId_ = 1;
};

} // namespace

std::unique_ptr<Audio> makeSilentAudio() { return std::make_unique<SilentAudio>(); }

void RecordingAudio::playMusic(const std::string& file, Loop loop) {
    events_.push_back({"music", file, loop == Loop::Forever});
    music_ = file;
    musicPlaying_ = true;
    musicPaused_ = false;
}

void RecordingAudio::stopMusic(MusicData data) {
    // Event has no field for the mode, so it travels in `file`: "release", or empty for Keep.
    events_.push_back({"stopMusic", data == MusicData::Release ? "release" : "", false});
    // music_ keeps its name; currentMusic() hides it by testing musicPlaying_, but later pause and
    // resume events still carry it.
    musicPlaying_ = musicPaused_ = false;
}

void RecordingAudio::pauseMusic() {
    events_.push_back({"pauseMusic", music_, false});
    // Must run before musicPlaying_ is cleared below. On a second pause in a row musicPlaying_ is
    // already false, so musicPaused_ stays true and a resume still works.
    if (musicPlaying_) musicPaused_ = true;
    musicPlaying_ = false;
}

void RecordingAudio::resumeMusic() {
    events_.push_back({"resumeMusic", music_, false});
    // Only a pause can be resumed: after stopMusic() both flags are false, so the call is recorded
    // but starts nothing.
    if (musicPaused_) musicPlaying_ = true;
    musicPaused_ = false;
}

unsigned RecordingAudio::playEffect(const std::string& file, Loop loop, float, float, float) {
    events_.push_back({"effect", file, loop == Loop::Forever});
    return nextId_++;
}

void RecordingAudio::stopEffect(unsigned id) { events_.push_back({"stopEffect", std::to_string(id), false}); }
void RecordingAudio::stopAllEffects() { events_.push_back({"stopAll", "", false}); }
void RecordingAudio::preloadEffect(const std::string& file) { events_.push_back({"preload", file, false}); }

// Filters the event log, so repeats appear each time, stopped effects stay in, and clear() empties
// the result.
std::vector<std::string> RecordingAudio::effects() const {
    std::vector<std::string> out;
    for (const Event& e : events_)
        if (e.what == "effect") out.push_back(e.file);
    return out;
}

} // namespace engine
