// The page's address options: index.html?autoplay=1&seed=N&mode=classic|extend&games=N&...
#pragma once

#include "rules/GameMode.h"

#include <optional>
#include <string>
#include <vector>

struct PageOptions {
    bool autoplay = false;
    GameMode mode = Classic;
    int games = 1;
    std::optional<long> seed;
    // With autoplay: play at a person's speed instead of as many game steps as a frame has room for.
    bool watchable = false;
    // With autoplay: the player uses the keys of keyboard play alone, no taps.
    bool keyboardInput = false;
    bool noAds = false;
    bool verbose = false;
};

struct PageQueryResult {
    PageOptions options;
    // One line per parameter that was not understood (the game starts without it).
    std::vector<std::string> errors;
};

// `query` is location.search, with or without its leading '?'. Values are percent-decoded.
PageQueryResult parsePageQuery(const std::string& query);
