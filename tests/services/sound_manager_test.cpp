// SoundManager against the recording audio service, with the stored "Sound" setting on and off.
#include "services/ServiceStage.h"
#include "services/SoundManager.h"

#include <engine/Log.h>

#include <gtest/gtest.h>

namespace {

using Event = engine::RecordingAudio::Event;

// Turns each event into one string, so a whole run of calls can be compared in a single check: a
// stop gives "stopMusic", a start gives "music bgmusic.mp3". The loop flag is not part of the
// string, so tests that care about it look at the event itself.
std::vector<std::string> whats(const std::vector<Event>& events) {
    std::vector<std::string> out;
    for (const Event& e : events)
        out.push_back(e.what + (e.file.empty() ? "" : " " + e.file));
    return out;
}

class SoundManagerTest : public ServiceStage {
protected:
    // The instance is looked up at each call and not kept. The first call in a test can be the one
    // that constructs it, so a stored setting or a log capture meant for the constructor has to be
    // in place before then.
    SoundManager& sound() { return *SoundManager::shareInstance(); }
};

} // namespace

TEST_F(SoundManagerTest, NothingStoredMeansSoundOn) {
    engine::LogCapture log;
    // True means that sound is on, whatever the getter's name suggests; with "Sound" stored as
    // false it returns false.
    EXPECT_TRUE(sound().getIsStoppedBackgroundSound());
    EXPECT_EQ(&sound(), SoundManager::shareInstance());

    sound().playSoundBackground("bgmusic.mp3", engine::Loop::Forever);
    const unsigned id = sound().playSoundEffect("click1.wav");
    EXPECT_NE(id, 0u);
    // The form with a loop argument sends a stop even when no music was playing, so the start is
    // event 1, not event 0.
    EXPECT_EQ(whats(audio().events()),
              (std::vector<std::string>{"stopMusic", "music bgmusic.mp3", "effect click1.wav"}));
    EXPECT_TRUE(audio().events()[1].loop);
    EXPECT_EQ(audio().currentMusic(), "bgmusic.mp3");
    EXPECT_EQ(sound().getCurrentBackgroundSound(), "bgmusic.mp3");
    EXPECT_TRUE(log.contains("playSoundBackground bgmusic.mp3"));
    EXPECT_TRUE(log.contains("playSoundEffect click1.wav"));

    sound().stopSoundEffectByID(id);
    EXPECT_EQ(audio().events().back().what, "stopEffect");
    // The recorder keeps the effect's id as decimal text in the field that holds a file name for
    // other events.
    EXPECT_EQ(audio().events().back().file, std::to_string(id));
}

TEST_F(SoundManagerTest, ConstructorReadsTheSettingOnceAndLogsIt) {
    settings().setBool("Sound", false);
    engine::LogCapture log;
    EXPECT_FALSE(SoundManager::shareInstance()->getIsStoppedBackgroundSound());
    EXPECT_TRUE(log.contains("SoundManager() isStoppedBackgroundSound 0"));
    settings().setBool("Sound", true);
    EXPECT_FALSE(SoundManager::shareInstance()->getIsStoppedBackgroundSound()); // read at construction only
}

TEST_F(SoundManagerTest, SoundOffStartsNoMusicAndPlaysNoEffect) {
    settings().setBool("Sound", false);
    engine::LogCapture log;
    sound().playSoundBackground("bgmusic.mp3", engine::Loop::Forever);
    // An id of 0 means that no effect was started.
    EXPECT_EQ(sound().playSoundEffect("click1.wav"), 0u);
    sound().resumeBackgroundSound();
    // Not even the stop that goes before a start is recorded, so the setting is checked before the
    // service is touched.
    EXPECT_TRUE(audio().events().empty());
    EXPECT_EQ(sound().getCurrentBackgroundSound(), "");
    // The log lines come whatever the setting.
    EXPECT_TRUE(log.contains("playSoundBackground bgmusic.mp3"));
    EXPECT_TRUE(log.contains("playSoundEffect click1.wav"));
    // Pausing is not gated.
    sound().pauseBackgroundSound();
    EXPECT_EQ(whats(audio().events()), (std::vector<std::string>{"pauseMusic"}));
}

TEST_F(SoundManagerTest, TheSettingIsReadAtEachCall) {
    sound().playSoundBackground("bgmusic.mp3", engine::Loop::Forever);
    settings().setBool("Sound", false);
    sound().stopSoundBackground();
    EXPECT_EQ(sound().playSoundEffect("getpoint.wav"), 0u);
    settings().setBool("Sound", true);
    // The same instance now plays again: the play calls look up the stored setting each time,
    // while the getter's flag stays as it was at construction.
    EXPECT_NE(sound().playSoundEffect("getpoint.wav"), 0u);
    EXPECT_EQ(audio().effects(), (std::vector<std::string>{"getpoint.wav"}));
}

TEST_F(SoundManagerTest, StartingTheSameMusicAgainRestartsIt) {
    sound().playSoundBackground("bgmusic.mp3", engine::Loop::Forever);
    sound().playSoundBackground("bgmusic.mp3", engine::Loop::Forever);
    EXPECT_EQ(whats(audio().events()),
              (std::vector<std::string>{"stopMusic", "music bgmusic.mp3", "stopMusic", "music bgmusic.mp3"}));
    // The stop before a start keeps the decoded data.
    EXPECT_EQ(audio().events()[2].file, "");
}

// The first call differs from the current music, so it stops and starts (two events, no loop). The
// second names the same file and adds nothing. The third names another file with sound off: still
// two events, but the name changes.
TEST_F(SoundManagerTest, OneArgumentFormOnlyStartsADifferentFileAndAlwaysRemembersIt) {
    sound().playSoundBackground("bgmusic.mp3");
    ASSERT_EQ(audio().events().size(), 2u);
    EXPECT_FALSE(audio().events()[1].loop);
    sound().playSoundBackground("bgmusic.mp3");
    EXPECT_EQ(audio().events().size(), 2u);

    settings().setBool("Sound", false);
    sound().playSoundBackground("other.mp3");
    EXPECT_EQ(audio().events().size(), 2u);
    EXPECT_EQ(sound().getCurrentBackgroundSound(), "other.mp3");
}

TEST_F(SoundManagerTest, StopClearsTheCurrentMusicAndResumeLatestReplaysIt) {
    sound().playSoundBackground("bgmusic.mp3", engine::Loop::Once);
    // Dropping the events so far makes the replay's stop event 0 and its start event 1.
    audio().clear();
    sound().resumeLastesBackgroundSound();
    EXPECT_EQ(whats(audio().events()), (std::vector<std::string>{"stopMusic", "music bgmusic.mp3"}));
    EXPECT_FALSE(audio().events()[1].loop);

    audio().clear();
    sound().stopSoundBackground(engine::MusicData::Release);
    EXPECT_EQ(sound().getCurrentBackgroundSound(), "");
    EXPECT_EQ(audio().events().at(0).what, "stopMusic");
    EXPECT_EQ(audio().events().at(0).file, "release");
    sound().stopSoundBackground();
    EXPECT_EQ(audio().events().at(1).file, "");
}

TEST_F(SoundManagerTest, EffectHelpersReachTheService) {
    engine::LogCapture log;
    sound().loadSoundEffect("moveto.wav");
    sound().stopSoundEffect();
    sound().reset();
    // Three calls leave two events: reset() sends nothing to the service.
    EXPECT_EQ(whats(audio().events()), (std::vector<std::string>{"preload moveto.wav", "stopAll"}));
    EXPECT_TRUE(log.contains("loadSoundEffect moveto.wav"));
}
