// The monkey run: VORREL_MONKEY_FRAMES (default 20000), VORREL_MONKEY_SEED (default 1) and
// VORREL_MONKEY_DRAW=1 (draw every frame on the headless backend instead of the null one).
#include "Monkey.h"

#include "app/ResourceCheck.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <string>

namespace {

uint64_t envNumber(const char* name, uint64_t fallback) {
    const char* v = std::getenv(name);
    return v && *v ? std::strtoull(v, nullptr, 10) : fallback;
}

TEST(Monkey, RandomPlayKeepsEveryInvariantOnEveryFrame) {
    monkey::MonkeyOptions options;
    options.frames = envNumber("VORREL_MONKEY_FRAMES", 20000);
    options.seed = static_cast<uint32_t>(envNumber("VORREL_MONKEY_SEED", 1));
    if (envNumber("VORREL_MONKEY_DRAW", 0)) options.backend = engine::BackendKind::Headless;
    monkey::Monkey monkey(options);
    const std::string broken = monkey.run();
    EXPECT_EQ(broken, "");

    const monkey::MonkeyFigures& f = monkey.figures();
    std::printf("monkey: seed %u, %llu frames, %llu actions (%llu button taps, %llu taps anywhere, %llu tile "
                "taps, %llu pairs, %llu keys, %llu waits), %llu restarts\n",
                options.seed, (unsigned long long)f.frames, (unsigned long long)f.actions,
                (unsigned long long)f.buttonTaps, (unsigned long long)f.anywhereTaps,
                (unsigned long long)f.tileTaps, (unsigned long long)f.pairs, (unsigned long long)f.keys,
                (unsigned long long)f.waits, (unsigned long long)f.restarts);
    for (const auto& [screen, frames] : f.framesOn)
        std::printf("monkey:   %-14s %llu frames, %llu visits\n", screen.c_str(), (unsigned long long)frames,
                    (unsigned long long)f.visits.at(screen));
    EXPECT_EQ(f.frames, options.frames);
    // Even a short run gets past the splash into play and its popups.
    EXPECT_GT(f.framesOn.count("play"), 0u);
    EXPECT_GT(f.buttonTaps, 0u);

    // The start-up check knows every node the game looked up (the main layout's under each band).
    std::set<std::string> checked;
    for (const LayoutNeeds& layout : gameLayouts()) {
        const std::string file = layout.file.substr(layout.file.rfind('/') + 1);
        for (const LayoutNeed& need : layout.nodes)
            checked.insert(file + ": " + need.path);
    }
    for (const std::string& lookup : f.lookups)
        EXPECT_TRUE(checked.count(lookup)) << "the start-up check does not look for " << lookup;
    EXPECT_GT(f.lookups.size(), 30u);
}

} // namespace
