// The two sound toggles: exactly one is shown; each switches the stored setting and the music.
#include "screen/MainGameScreen.h"

#include "services/AnalyticsManager.h"
#include "services/SoundManager.h"

#include <engine/Stage.h>

// Keeps the two sound buttons, the stored setting and the background music in step. Each button
// stands for the state that holds now, so touching SoundOn turns the sound off and touching
// SoundOff turns it on. Both handlers wait for the end of the touch, store the setting, change the
// music and then swap the buttons.
void MainGameScreen::setSoundTogglesShown(bool soundOn) {
    engine::Button* on = layoutWidget<engine::Button>("SoundOn");
    engine::Button* off = layoutWidget<engine::Button>("SoundOff");
    on->setVisible(soundOn);
    // Enabled follows visible, so the hidden button is disabled too.
    on->setEnabled(soundOn);
    off->setVisible(!soundOn);
    off->setEnabled(!soundOn);
}

void MainGameScreen::touchSoundOn(engine::Node* sender, engine::TouchPhase phase) {
    (void)sender;
    if (!buttonActs(phase)) return;
    AnalyticsManager::logEvent("Touch_SoundOn");
    engine::Stage::get().settings().setBool(SoundManager::kSoundKey, false);
    SoundManager::shareInstance()->stopSoundBackground();
    engine::Button* on = layoutWidget<engine::Button>("SoundOn");
    engine::Button* off = layoutWidget<engine::Button>("SoundOff");
    off->setVisible(true);
    on->setVisible(false);
    off->setEnabled(true);
    on->setEnabled(false);
}

void MainGameScreen::touchSoundOff(engine::Node* sender, engine::TouchPhase phase) {
    (void)sender;
    if (!buttonActs(phase)) return;
    AnalyticsManager::logEvent("Touch_SoundOff");
    // Must come before playSoundBackground, which returns without playing while the stored setting
    // is false.
    engine::Stage::get().settings().setBool(SoundManager::kSoundKey, true);
    SoundManager::shareInstance()->playSoundBackground("bgmusic.mp3", engine::Loop::Forever);
    engine::Button* on = layoutWidget<engine::Button>("SoundOn");
    engine::Button* off = layoutWidget<engine::Button>("SoundOff");
    on->setVisible(true);
    off->setVisible(false);
    on->setEnabled(true);
    off->setEnabled(false);
}
