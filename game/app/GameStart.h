// The start of the game as every front end runs it: the log, the random seed, the ad network, the
// analytics sink and the host; then the stage with the application and its check of every game
// file; then, each frame, the services that follow the game's time. A front end brings only what
// is its own: the host, the stage's window or canvas and its data file, where messages go, the
// loop, and its platform's hooks.
#pragma once

#include "app/AppShell.h"
#include "app/SavingNotices.h"

#include <engine/Stage.h>
#include <host/Host.h>

#include <functional>
#include <memory>
#include <optional>
#include <string>

class GameStart {
public:
    struct Options {
        bool verbose = false;      // the debug log goes to stderr (the browser's console)
        std::optional<long> seed;  // the dealing's seed; none: the calendar time
        bool noAds = false;        // every ad cache fails
        std::string analyticsPath; // the events' file; empty: none
        bool eventsKeptInMemory = true;
        // The front end checks every game file itself after its first frame (ResourceCheckSteps),
        // instead of start() before the first screen.
        bool checkFilesLater = false;
    };
    // How the front end says a line of trouble to the player (stderr, the page's console).
    using Say = std::function<void(const std::string&)>;
    // How a start ended.
    enum class Outcome {
        Started,
        Unreadable, // the files could not be opened, for a reason that is not damage (`why`)
        Damaged,    // a game file is missing or damaged (each problem has been said)
        Failed,     // the stage could not start (`why`)
    };
    struct Result {
        Outcome outcome = Outcome::Failed;
        std::string why;
    };

    GameStart(Say warn, Say error) : warn_(std::move(warn)), error_(std::move(error)) {}

    // Before the stage starts.
    void prepare(const Options& options, std::unique_ptr<host::Host> host);
    // Starts the stage with the application, every game file checked before the first screen
    // (unless the options said the front end checks later):
    // warnings and problems are said. `unreadable`, when given, is asked when the check found
    // anything: a reason there (not damage, the platform's own limits) ends the start with it.
    Result start(const engine::StageOptions& stageOptions,
                 const std::function<std::string()>& unreadable = {});
    // At the end of every frame: a failed write said once, the ad network on the game's time.
    void afterFrame(engine::Stage& stage);

    AppShell& app() { return app_; }

private:
    Say warn_;
    Say error_;
    AppShell app_;
    SavingNotices savingNotices_;
    bool checkFilesLater_ = false;
};
