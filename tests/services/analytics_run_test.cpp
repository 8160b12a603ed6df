// A scripted run of the program: its analytics file holds exactly the events the game logged, in
// order, one JSON object per line.
#include <engine/Files.h>

#include <nlohmann/json.hpp>

#include <gtest/gtest.h>

#include <fcntl.h>
#include <filesystem>
#include <spawn.h>
#include <sstream>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

namespace {

// Runs the program with `args` (no shell), its standard error into `errFile`. Returns the exit status.
int runProgram(const std::vector<std::string>& args, const std::string& errFile) {
    std::vector<char*> argv;
    std::string program = VORREL_TEST_BINARY;
    argv.push_back(program.data());
    std::vector<std::string> copies = args;
    for (std::string& a : copies)
        argv.push_back(a.data());
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, errFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC,
                                     0644);
    pid_t pid = 0;
    const int spawned = posix_spawn(&pid, program.c_str(), &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    if (spawned != 0) return -1;
    int status = 0;
    waitpid(pid, &status, 0);
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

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
    const std::string events = dir + "/events.jsonl", errors = dir + "/stderr.txt";
    ASSERT_EQ(runProgram({"--headless", "--autoplay", "--seed", "11", "--frames", "450", "--verbose",
                          "--analytics-log", events, "--data-dir", dir + "/data"},
                         errors),
              0)
        << engine::readFile(errors).value_or("");

    std::vector<std::string> logged;
    const std::string prefix = "Event firebase: ";
    for (const std::string& line : lines(engine::readFile(errors).value_or("")))
        if (line.rfind(prefix, 0) == 0) logged.push_back(line.substr(prefix.size()));

    std::vector<std::string> written;
    for (const std::string& line : lines(engine::readFile(events).value_or(""))) {
        const nlohmann::json object = nlohmann::json::parse(line, nullptr, false);
        ASSERT_TRUE(object.is_object()) << line;
        ASSERT_TRUE(object.contains("event_name") && object["event_name"].is_string()) << line;
        for (const auto& [key, value] : object.items())
            EXPECT_TRUE(value.is_string()) << key << " in " << line;
        written.push_back(object["event_name"].get<std::string>());
    }
    EXPECT_GE(logged.size(), 3u) << "the run logged too few events to tell anything";
    EXPECT_EQ(written, logged);
    std::filesystem::remove_all(dir);
}
