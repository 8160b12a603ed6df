// The vorrel program's options: parsing (GNU style long options), help and version texts.
#pragma once

#include "PlayerInput.h"

#include "rules/GameMode.h"

#include <engine/Geometry.h>

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

struct CommandLine {
    engine::Size size{1365, 768};
    bool sizeGiven = false; // without --size the window fits the display
    bool fullscreen = false;
    bool headless = false;
    uint64_t frames = 0; // 0: no limit
    std::string screenshot;
    bool autoplay = false;
    GameMode mode = Classic;
    player::InputKind autoplayInput = player::InputKind::Mouse;
    int games = 1;
    std::optional<long> seed;
    std::string dataDir;
    std::string analyticsLog;
    bool noAds = false;
    bool verbose = false;
    bool frameStats = false;
    bool help = false;
    bool version = false;
};

struct CommandLineResult {
    CommandLine options;
    std::string error; // one line, empty when the command line is good
    bool ok() const { return error.empty(); }
};

// `args` excludes the program name. Accepts "--name value" and "--name=value"; "--" ends options.
CommandLineResult parseCommandLine(const std::vector<std::string>& args);
CommandLineResult parseCommandLine(int argc, const char* const* argv);

std::string helpText();
std::string versionText();
