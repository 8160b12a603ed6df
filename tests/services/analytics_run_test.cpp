// A scripted run of the program: its analytics file holds exactly the events the game logged, in
// order, one JSON object per line.
#include "app/ChildProcess.h"

#include <engine/Files.h>

#include <nlohmann/json.hpp>

#include <gtest/gtest.h>

#include <filesystem>
#include <sstream>
#include <unistd.h>

namespace {

// Runs the program as a child process with a fixed seed for 450 frames, then compares two records
// of the same events: the names logged on its error stream and the names in its JSON file. The
// child must finish before either record is read. The folder carries the process id, so that
// parallel test runs do not share files.
std::vector<std::string> lines(const std::string& text) {
    std::vector<std::string> out;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);)
        out.push_back(line);
    return out;
}

} // namespace

TEST(AnalyticsRun, TheFileHoldsExactlyTheLoggedEventsInOrder) {
    const std::string dir = testing::TempDir() + "analytics-run-" + std::to_string(getpid());
    std::filesystem::create_directories(dir);
    const std::string events = dir + "/events.jsonl";
    std::map<std::string, std::string> env = apptest::headlessEnv();
    // The off-screen GL driver keeps allocations past exit; our own code is leak-checked in process.
    env["ASAN_OPTIONS"] = "detect_leaks=0";
    apptest::ChildProcess child(VORREL_TEST_BINARY,
                                {"--headless", "--autoplay", "--seed", "11", "--frames", "450", "--verbose",
                                 "--analytics-log", events, "--data-dir", dir + "/data"},
                                env);
    ASSERT_EQ(child.finish(), 0) << child.err();

    std::vector<std::string> logged;
    const std::string prefix = "Event firebase: ";
    // A search from position 0 that must match at 0 is a "starts with" test, so the prefix in the
    // middle of a line does not count.
    for (const std::string& line : lines(child.err()))
        if (line.rfind(prefix, 0) == 0) logged.push_back(line.substr(prefix.size()));

    std::vector<std::string> written;
    for (const std::string& line : lines(engine::readFile(events).value_or(""))) {
        // With exceptions off, bad JSON gives a discarded value that fails the object check below,
        // so the offending line is printed.
        const nlohmann::json object = nlohmann::json::parse(line, nullptr, false);
        ASSERT_TRUE(object.is_object()) << line;
        ASSERT_TRUE(object.contains("event_name") && object["event_name"].is_string()) << line;
        for (const auto& [key, value] : object.items())
            EXPECT_TRUE(value.is_string()) << key << " in " << line;
        written.push_back(object["event_name"].get<std::string>());
    }
    // Without this floor, a run that logged nothing and wrote no file would compare two empty
    // lists and pass.
    EXPECT_GE(logged.size(), 3u) << "the run logged too few events to tell anything";
    EXPECT_EQ(written, logged);
    std::filesystem::remove_all(dir);
}
