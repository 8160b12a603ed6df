// The analytics road: AnalyticsManager -> FireBaseAnalytics -> host or bridge -> the local sink;
// the context names and the interstitial parameters.
#include "data/DataGlobal.h"
#include "services/AnalyticsManager.h"
#include "services/FireBaseAnalytics.h"
#include "services/Native.h"

#include <engine/Files.h>
#include <engine/Log.h>
#include <host/AnalyticsSink.h>
#include <host/DesktopHost.h>

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sys/stat.h>
#include <unistd.h>

namespace {

using Params = std::map<std::string, std::string>;

// Sends events through the game's analytics calls and reads them back from the one shared sink, in
// memory or from its file. Plain events need a method on the installed host, while events with
// parameters take the bridge, so the two can fail separately. The later tests give the sink paths
// it can and cannot use, and check that events remain in memory and that a problem is reported
// once. lastEvent() records a failure when there is no event, and then returns an empty one so
// that the caller can carry on.
const host::AnalyticsEvent& lastEvent() {
    const auto& events = host::AnalyticsSink::get().events();
    EXPECT_FALSE(events.empty());
    static const host::AnalyticsEvent none;
    return events.empty() ? none : events.back();
}

// The host the desktop program installs, for every test.
class Analytics : public ::testing::Test {
protected:
    void SetUp() override { host::install(host::makeDesktopHost(Native::AppActivityClassName)); }
    void TearDown() override { host::install(nullptr); }
};

} // namespace

TEST_F(Analytics, PlainEventGoesThroughTheHostMethodWithItsLogLine) {
    // The capture must exist before the event is sent, since the log line is checked as well as
    // the sink.
    engine::LogCapture log;
    AnalyticsManager::logEvent("Touch_Pause");
    EXPECT_TRUE(log.contains("Event firebase: Touch_Pause"));
    EXPECT_EQ(lastEvent().name, "Touch_Pause");
    EXPECT_TRUE(lastEvent().params.empty());
    EXPECT_EQ(lastEvent().line, R"({"event_name":"Touch_Pause"})");
}

TEST_F(Analytics, EventWithParametersGoesThroughTheBridge) {
    engine::LogCapture log;
    AnalyticsManager::logEventWithParameters("Touch_Ready",
                                             EventParams{{"mode_game", std::string("Extend")}});
    EXPECT_TRUE(log.contains("Event firebase: Touch_Ready"));
    EXPECT_EQ(lastEvent().name, "Touch_Ready");
    EXPECT_EQ(lastEvent().params, (Params{{"mode_game", "Extend"}}));
    EXPECT_EQ(lastEvent().line, R"({"event_name":"Touch_Ready","mode_game":"Extend"})");
}

TEST_F(Analytics, AParameterNamedEventNameReplacesTheName) {
    // The name travels as "event_name" among the parameters, so a parameter with that key takes
    // its place. It is then used as the name and not listed again in the event's params.
    FireBaseAnalytics::logEventWithParameters(
        "Original", EventParams{{"event_name", std::string("Replaced")}, {"k", std::string("v")}});
    EXPECT_EQ(lastEvent().name, "Replaced");
    EXPECT_EQ(lastEvent().params, (Params{{"k", "v"}}));
}

TEST_F(Analytics, MissingHostMethodDropsThePlainEventQuietly) {
    auto bare = std::make_unique<host::DesktopHost>(); // the bridge's receiver only
    // Replaces the full host from SetUp with one that has no method for plain events.
    host::install(std::move(bare));
    engine::LogCapture log;
    AnalyticsManager::logEvent("Touch_Top");
    EXPECT_TRUE(host::AnalyticsSink::get().events().empty());
    // The log line is written even though the event goes nowhere, so the log alone does not prove
    // delivery.
    EXPECT_TRUE(log.contains("Event firebase: Touch_Top"));
    // Events with parameters have their own road and still arrive.
    AnalyticsManager::logEventWithParameters("Touch_ReplayLose",
                                             EventParams{{"mode_game", std::string("Classic")}});
    EXPECT_EQ(host::AnalyticsSink::get().names(), (std::vector<std::string>{"Touch_ReplayLose"}));
}

TEST_F(Analytics, InterstitialParametersCarryTheActionAndTheMode) {
    EXPECT_EQ(AnalyticsManager::getCurrentActionName(), "Home");
    EXPECT_EQ(AnalyticsManager::getCurrentScreenName(), "MainMenu");

    AnalyticsManager::logInterstitialAdsEvent("ShowInterstitial", "Google", false, 0);
    EXPECT_EQ(lastEvent().params, (Params{{"action_name", "Home"}, {"mode_game", "Classic"}}));

    struct Case {
        const char* action;
        int mode;
        Params params;
    };
    // The rows build on each other and must stay in this order: the second passes an empty action
    // and expects the "Win" that the first one set.
    const Case cases[] = {
        {"Win", Extend, {{"action_name", "Win"}, {"mode_game", "Extend"}}},
        {"", Classic, {{"action_name", "Win"}, {"mode_game", "Classic"}}}, // empty keeps the old name
        {"Pause_Back", 7, {{"action_name", "Pause_Back"}, {"mode_game", "Extend"}}}, // any non-zero mode
        {"Lose", -1, {{"action_name", "Lose"}, {"mode_game", "Extend"}}},
    };
    for (const Case& c : cases) {
        AnalyticsManager::setCurrentActionName(c.action);
        // The cast lets a row pass numbers such as 7 and -1 as a mode. Both are reported as
        // "Extend", since only the Classic rows expect "Classic".
        DataGlobal::getInstance()->setModeGame(static_cast<GameMode>(c.mode));
        // Network, flag and value change nothing.
        AnalyticsManager::logInterstitialAdsEvent("ClickInterstitial", "Other", true, 99);
        EXPECT_EQ(lastEvent().name, "ClickInterstitial");
        EXPECT_EQ(lastEvent().params, c.params) << "action \"" << c.action << "\" mode " << c.mode;
    }
}

TEST_F(Analytics, BannerEventsCarryTheScreenName) {
    AnalyticsManager::logBannerAdsEvent("ClickBanner", "Google", false, 0);
    EXPECT_EQ(lastEvent().params, (Params{{"screen_name", "MainMenu"}}));
    AnalyticsManager::setCurrentScreenName("Game");
    // An empty screen name is ignored, just like an empty action name, so "Game" stays in force.
    AnalyticsManager::setCurrentScreenName("");
    EXPECT_EQ(AnalyticsManager::getCurrentScreenName(), "Game");
    AnalyticsManager::logBannerAdsEvent("ClickBanner", "Google", false, 0);
    EXPECT_EQ(lastEvent().params, (Params{{"screen_name", "Game"}}));
}

TEST_F(Analytics, SinkFileGetsOneJsonObjectPerEventAppended) {
    const std::string path = testing::TempDir() + "analytics-" + std::to_string(getpid()) + ".jsonl";
    std::remove(path.c_str());
    {
        std::FILE* before = std::fopen(path.c_str(), "w");
        // This line is there before the sink opens the file. It must survive as the first line,
        // which shows that the sink appends and does not truncate.
        std::fputs("{\"event_name\":\"Earlier\"}\n", before);
        std::fclose(before);
    }
    host::AnalyticsSink::get().setPath(path);
    AnalyticsManager::logEvent("Touch_NewGame");
    // The text holds quotes and a line break. Both must be escaped, or one event would spread over
    // two lines and break the one-object-per-line form.
    AnalyticsManager::logEventWithParameters(
        "FailReceiveAd_interstitial", EventParams{{"LoadAdsError", std::string("ads \"disabled\"\n")}});
    // Flushed per event: readable before the sink is closed.
    const std::optional<std::string> text = engine::readFile(path);
    ASSERT_TRUE(text);
    EXPECT_EQ(
        *text,
        "{\"event_name\":\"Earlier\"}\n"
        "{\"event_name\":\"Touch_NewGame\"}\n"
        "{\"event_name\":\"FailReceiveAd_interstitial\",\"LoadAdsError\":\"ads \\\"disabled\\\"\\n\"}\n");
    host::AnalyticsSink::get().setPath("");
    std::remove(path.c_str());
}

// Hours of play must not grow memory: the program keeps none (its file is the record), and memory
// alone keeps only the recent events.
TEST_F(Analytics, MemoryHoldsOnlyRecentEventsOrNoneWhenSwitchedOff) {
    host::AnalyticsSink& sink = host::AnalyticsSink::get();
    sink.reset();
    const size_t limit = host::AnalyticsSink::kMemoryEvents;
    for (size_t i = 0; i < 5 * limit; ++i)
        sink.write("Event_" + std::to_string(i));
    // The sink may hold up to twice the limit, which leaves it free to drop old events in batches.
    // It must never keep fewer than the limit once that many have been written.
    EXPECT_LE(sink.events().size(), 2 * limit);
    EXPECT_GE(sink.events().size(), limit);
    EXPECT_EQ(sink.events().back().name, "Event_" + std::to_string(5 * limit - 1));
    // Of 5 * limit events numbered from 0, a sink that holds n must start at number 5 * limit - n.
    // Together with the check on the last event, this shows that the oldest are the ones dropped.
    EXPECT_EQ(sink.events().front().name, "Event_" + std::to_string(5 * limit - sink.events().size()));

    sink.setKeptInMemory(false);
    sink.write("Touch_NewGame");
    // Switching memory off also lets go of the events held before it, not just of the new one.
    EXPECT_TRUE(sink.events().empty());
    // The reset also switches memory back on, as the next write shows.
    sink.reset();
    sink.write("Touch_NewGame");
    EXPECT_EQ(sink.names(), (std::vector<std::string>{"Touch_NewGame"}));
    sink.reset();
}

TEST_F(Analytics, UnwritableSinkIsReportedAndEventsStayInMemory) {
    engine::LogCapture log;
    host::AnalyticsSink::get().setPath("/nonexistent-folder/analytics.jsonl");
    AnalyticsManager::logEvent("Touch_Exit");
    EXPECT_EQ(host::AnalyticsSink::get().names(), (std::vector<std::string>{"Touch_Exit"}));
    size_t reports = 0;
    for (const std::string& line : log.lines())
        if (line.find("/nonexistent-folder/analytics.jsonl") != std::string::npos) ++reports;
    // Setting the path and sending an event could each complain about the file, but only one
    // report is wanted.
    EXPECT_EQ(reports, 1u);
}

// The log gets the settings file's checks: anything but a regular file of ours is said once, is never
// waited on, and the game goes on with the events in memory.
TEST_F(Analytics, ALogThatIsNoRegularFileIsSaidOnceAndNeverWaitedOn) {
    const std::string dir = testing::TempDir() + "analytics-checks-" + std::to_string(getpid());
    std::filesystem::create_directories(dir);
    const std::string fifo = dir + "/fifo.jsonl", big = dir + "/big.jsonl", procLink = dir + "/environ.jsonl";
    // Opening a FIFO can block until another process opens its other end. Nobody does here, so a
    // sink that simply opened the path could hang the test.
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0644), 0);
    // The link lies in an ordinary folder and its target counts as a regular file by type. It can
    // be refused only by following the link and seeing that the target is on /proc.
    std::filesystem::create_symlink("/proc/self/environ", procLink);
    // The comma expression creates the empty file and then yields its path, so that resize_file
    // has something to grow. The size is exactly the limit, so a file that has just reached it is
    // already refused.
    std::filesystem::resize_file((std::ofstream(big), big), host::AnalyticsSink::kFileLimit);
    struct Case {
        std::string path, reason;
    };
    const Case cases[] = {
        {fifo, "is not a regular file (it is a FIFO)"},
        {"/dev/zero", "is not a regular file (it is a character device)"},
        {dir, "is not a regular file (it is a folder)"},
        {procLink, "is not a regular file (it is on /proc)"},
        {big, "is larger than 64 MB"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path);
        engine::LogCapture log;
        // Forgets the previous case's events and path, so both the names and the single report
        // below belong to this case alone.
        host::AnalyticsSink::get().reset();
        EXPECT_FALSE(host::AnalyticsSink::get().setPath(c.path));
        AnalyticsManager::logEvent("Touch_Exit");
        AnalyticsManager::logEvent("Touch_Pause");
        EXPECT_EQ(host::AnalyticsSink::get().names(),
                  (std::vector<std::string>{"Touch_Exit", "Touch_Pause"}));
        size_t said = 0;
        // Each line adds 1 only if it holds both the reason and the promise to play on. Two events
        // follow the refused path, so a report per event would give more than 1.
        for (const std::string& line : log.lines())
            said += line.find("analytics log " + c.path + " " + c.reason) != std::string::npos &&
                    line.find("the game plays without it") != std::string::npos;
        EXPECT_EQ(said, 1u);
    }
    // The refused paths are left untouched: nothing was appended to the full file, and the FIFO
    // was not replaced by a regular one.
    EXPECT_EQ(std::filesystem::file_size(big), static_cast<uintmax_t>(host::AnalyticsSink::kFileLimit));
    EXPECT_EQ(std::filesystem::status(fifo).type(), std::filesystem::file_type::fifo);

    // /dev/null is the usual "no log": quietly memory only.
    engine::LogCapture log;
    host::AnalyticsSink::get().reset();
    // The result is false here too, because no file is in use. What differs from a refused path is
    // that no error is logged.
    EXPECT_FALSE(host::AnalyticsSink::get().setPath("/dev/null"));
    AnalyticsManager::logEvent("Touch_Exit");
    EXPECT_EQ(host::AnalyticsSink::get().names(), (std::vector<std::string>{"Touch_Exit"}));
    for (const std::string& line : log.lines())
        EXPECT_EQ(line.find("error:"), std::string::npos) << line;
    host::AnalyticsSink::get().reset();
    std::filesystem::remove_all(dir);
}
