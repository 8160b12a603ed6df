// Where the game keeps its settings and scores: $XDG_DATA_HOME/vorrel, ~/.local/share/vorrel or --data-dir.
#pragma once

#include <string>

// The default folder from the environment; empty when neither XDG_DATA_HOME nor a home folder is known.
std::string defaultDataDir();
// Creates the folder (and its parents) when missing. False with `error` set when that fails or the
// path is not a folder.
bool ensureDataDir(const std::string& dir, std::string& error);
std::string settingsFileIn(const std::string& dir);
std::string analyticsFileIn(const std::string& dir);
