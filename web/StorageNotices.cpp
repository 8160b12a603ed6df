// The browser storage's notices.
#include "StorageNotices.h"

#include "app/SavingNotices.h"

// Matching is exact and case-sensitive; "failed" has no branch of its own and takes the same
// fallback as an unknown name.
StorageProblem storageProblemNamed(const std::string& name) {
    if (name == "full") return StorageProblem::Full;
    if (name == "blocked") return StorageProblem::Blocked;
    if (name == "broken") return StorageProblem::Broken;
    return StorageProblem::Failed;
}

std::string StorageNotices::words(StorageProblem problem, const std::string& detail) {
    switch (problem) {
    case StorageProblem::Full:
        return "the browser's storage for this site is full";
    case StorageProblem::Blocked:
        return "this browser keeps no data for this site";
    case StorageProblem::Broken:
        return "the game starts from a fresh record";
    case StorageProblem::Failed:
        break;
    }
    // Only Failed gets here, so `detail` is ignored for the other kinds.
    return detail.empty() ? "the browser's storage refused them" : detail;
}

void StorageNotices::report(StorageProblem problem, const std::string& detail) {
    // The kind alone is the key: a second Failed with a different `detail` is dropped, even if the
    // page named it differently.
    if (!shown_.insert(problem).second) return;
    const std::string why = words(problem, detail);
    // Full and Failed share the last branch and differ only in `why`.
    if (problem == StorageProblem::Blocked)
        SavingNotices::showWillNotSave(why);
    else if (problem == StorageProblem::Broken)
        SavingNotices::showSetAside(why);
    else
        SavingNotices::showNotSaved(why);
}
