// What both front ends do to start the game, in their order.
#include "app/GameStart.h"

#include "app/RandomSeed.h"

#include <ads/AdsPlugin.h>
#include <engine/Log.h>
#include <host/AnalyticsSink.h>

// Carries a front end from its options to a running stage, then through each frame. prepare must
// come before start, because launching the application already draws the random seed and asks the
// ad network for an interstitial. start turns the stage's answer and the resource report into one
// outcome.
void GameStart::prepare(const Options& options, std::unique_ptr<host::Host> host) {
    if (options.verbose) engine::setLogToStderr(true);
    if (options.seed) setFixedRandomSeed(*options.seed);
    host::AnalyticsSink::get().setPath(options.analyticsPath);
    host::AnalyticsSink::get().setKeptInMemory(options.eventsKeptInMemory);
    ads::AdsPlugin::get().setEnabled(!options.noAds);
    checkFilesLater_ = options.checkFilesLater;
    host::install(std::move(host));
}

GameStart::Result GameStart::start(const engine::StageOptions& stageOptions,
                                   const std::function<std::string()>& unreadable) {
    app_.setCheckResources(!checkFilesLater_);
    engine::Stage& stage = engine::Stage::get();
    const bool started = stage.start(app_, stageOptions);
    const ResourceReport& report = app_.resourceReport();
    // Mere warnings are enough to ask, so even a stage that started can be shut down here.
    if (unreadable && (!report.ok() || !report.warnings.empty())) {
        if (std::string why = unreadable(); !why.empty()) {
            stage.shutdown();
            return {Outcome::Unreadable, std::move(why)};
        }
    }
    for (const std::string& warning : report.warnings)
        warn_(warning);
    // Tested before "started" because a failed file check also makes launch return false; the
    // other order would report damaged files as a plain stage failure.
    if (!report.ok()) {
        for (const std::string& problem : report.errors)
            error_(problem);
        stage.shutdown();
        return {Outcome::Damaged, {}};
    }
    if (!started) return {Outcome::Failed, stage.error()};
    return {Outcome::Started, {}};
}

void GameStart::afterFrame(engine::Stage& stage) {
    savingNotices_.afterFrame(stage);
    // The simulated ad network runs on game time, so it stands still in the background.
    ads::AdsPlugin::get().followStageTime();
}
