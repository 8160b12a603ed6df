// The start-up check of the game's files: every layout (with the nodes the game looks up), the tile
// sheet and its frames, images, fonts (rendered once), the ad configuration and the sounds.
#pragma once

#include <memory>
#include <string>
#include <vector>

// What the game looks up in one of its layouts.
struct LayoutNeed {
    enum class Kind { Node, Button, Text, BitmapText, ProgressBar };
    std::string path; // from the layout's root
    Kind kind;
};

struct LayoutNeeds {
    std::string file;
    std::vector<LayoutNeed> nodes;
    // Built for the first screen (in its folder's frames): its pictures are decoded by the check
    // for the game to use; any other layout's are only probed, and decoded when it is built.
    bool firstScreen = true;
};

// Every layout the game loads, with the nodes it looks up in each; the main layout once per
// aspect-ratio folder.
const std::vector<LayoutNeeds>& gameLayouts();

struct ResourceReport {
    std::vector<std::string> errors;   // "file: what is wrong"; any of these stops the game
    std::vector<std::string> warnings; // sounds: the game runs silent without them
    bool ok() const { return errors.empty(); }
};

// Checks through the running stage's search paths (set them first). Loads what it checks into
// the engine's caches, so the game does not read it twice.
ResourceReport checkGameResources();

class ResourceChecker;

// The same check in parts, for a front end that shows its first frame first (the browser checks
// one part an animation frame while the splash runs): step() checks the next part and is false
// when none is left; finish() checks what is left and gives the report checkGameResources() gives.
class ResourceCheckSteps {
public:
    ResourceCheckSteps();
    ~ResourceCheckSteps();
    ResourceCheckSteps(const ResourceCheckSteps&) = delete;
    ResourceCheckSteps& operator=(const ResourceCheckSteps&) = delete;
    bool step();
    ResourceReport finish();

private:
    std::unique_ptr<ResourceChecker> checker_;
    size_t next_ = 0;
    bool fontsDraw_ = true;
};
