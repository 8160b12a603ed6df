// Fuzz target: the stored-value encoding. Any stored text decodes without harm, every text comes
// back from its encoding unchanged, and a stored best score never reads above the limit.
#include "FuzzSupport.h"

#include "data/DataGlobal.h"

#include <engine/Stage.h>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string text(reinterpret_cast<const char*>(data), size);
    DataGlobal* store = DataGlobal::getInstance();

    (void)store->decoded(text);
    if (store->decoded(store->encoded(text)) != text) fuzz::broken("a text does not survive its encoding");

    // The stage's in-memory store stands in for the file: what a damaged file could hold.
    engine::Settings& settings = engine::Stage::get().settings();
    settings.setString(store->encoded("BestScores"), text);
    settings.setString(store->encoded("BestScoresExtend"), store->encoded(text));
    settings.setString(store->encoded("Level"), text);
    if (store->getBestScore() > DataGlobal::kBestScoreLimit ||
        store->getBestScoreExtend() > DataGlobal::kBestScoreLimit)
        fuzz::broken("a best score reads above the limit");
    (void)store->getLevel();
    return 0;
}
