// What the player is told about the browser's storage: each kind of trouble once, in the words of
// the desktop's notices where the desktop has the same trouble.
#pragma once

#include <set>
#include <string>

enum class StorageProblem {
    Full,    // the site's quota is used up: a store was refused
    Blocked, // the browser keeps no data for this site (blocked, private mode): nothing is read or kept
    Broken,  // a stored record could not be read: it was set aside and the game goes on without it
    Failed,  // a store failed for another reason (the console has it)
};

// The problem named by the page's script ("full", "blocked", "broken", "failed"); Failed for any other.
StorageProblem storageProblemNamed(const std::string& name);

class StorageNotices {
public:
    // The notice for `problem`, unless one of its kind was shown already; `detail` is the
    // browser's own reason (shown for Failed, where no words of ours fit better).
    void report(StorageProblem problem, const std::string& detail);
    // The words for a problem (tests and the console line use them too).
    static std::string words(StorageProblem problem, const std::string& detail);

private:
    std::set<StorageProblem> shown_;
};
