// The browser's data folder before the settings are read: a settings record that is not a file is
// moved aside (so a good one can take its place), and damaged copies are kept to the newest few.
#pragma once

#include <string>
#include <vector>

// How many damaged copies of the settings file the browser keeps (IndexedDB has no file manager
// a player could clear them with).
inline constexpr size_t kDamagedCopiesKept = 3;

// When `path` exists and is not a regular file (a folder left where the settings file belongs),
// renames it to `path`.damaged-<stamp> (stamp as the settings store names its copies) and returns
// the new name; empty when there was nothing to move. `error` says why a move failed.
std::string setAsideNonFile(const std::string& path, const std::string& stamp, std::string& error);

// Removes all but the `keep` newest damaged copies of `path` (`path`.damaged-*, newest by change
// time, then by name) and returns the names removed.
std::vector<std::string> pruneDamagedCopies(const std::string& path, size_t keep = kDamagedCopiesKept);

// "YYYYmmdd-HHMMSSZ" for now, as damaged copies are named.
std::string damagedStampNow();
