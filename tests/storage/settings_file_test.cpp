// The stored-settings file: values kept key by key, damaged files copied aside without replacing
// earlier copies, files that must not be read left exactly as they are, links written through,
// unique temporaries.
#include "StorageFixture.h"

#include <engine/Log.h>
#include <engine/Settings.h>
#include <engine/SettingsFile.h>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <csignal>
#include <sys/resource.h>
#include <sys/stat.h>

using namespace engine;
using namespace storagetest;

namespace {

const std::string kBest = "01011110"; // any stored text

// Counts lines, not occurrences: each comparison adds 0 or 1, so a line that names the text twice
// still counts once.
size_t linesMentioning(const LogCapture& log, const std::string& text) {
    size_t n = 0;
    for (const std::string& line : log.lines())
        n += line.find(text) != std::string::npos;
    return n;
}

TEST(Settings, ValuesSurviveReopeningWithNoTemporaryLeftAndThePermissionsKept) {
    TempDir d;
    const std::string file = d.file("settings.json");
    {
        // The inner scope ends this store before the file is opened again, so the second store can
        // know the values only from the file.
        Settings s(file);
        EXPECT_TRUE(s.getBool("Sound", true)) << "never stored: the fallback";
        s.setBool("Sound", false);
        s.setString("0101", "1100");
    }
    ::chmod(file.c_str(), 0600);
    Settings again(file);
    EXPECT_FALSE(again.getBool("Sound", true));
    EXPECT_EQ(again.getString("0101", "x"), "1100");
    EXPECT_EQ(again.getString("Sound", "text"), "text") << "a bool is not a string";
    // A store that replaces the file by a fresh one has to carry the old mode over, so the 0600
    // set above is checked only after this second write.
    again.setString("0101", "0011");
    EXPECT_EQ(d.namesStartingWith("settings.json"), std::vector<std::string>{"settings.json"});
    struct stat st {};
    ASSERT_EQ(::stat(file.c_str(), &st), 0);
    // st_mode also holds the file type; the mask leaves the permission bits alone.
    EXPECT_EQ(st.st_mode & 0777, 0600u);
}

// Each odd value is valid JSON but no bool. With the fallback true, a 0 converted to false would
// show at once.
TEST(Settings, AValueOfTheWrongKindFallsBackAloneAndIsWrittenBackUnchanged) {
    const char* odd[] = {"0", "null", "[1,2]", "{\"a\":1}", "3.5"};
    for (const char* value : odd) {
        SCOPED_TRACE(value);
        TempDir d;
        const std::string file = d.write(
            "settings.json", "{\"Best\": \"" + kBest + "\", \"Music\": false, \"Sound\": " + value + "}");
        LogCapture log;
        Settings s(file);
        EXPECT_EQ(s.getString("Best", "none"), kBest) << "the other values are kept";
        EXPECT_FALSE(s.getBool("Music", true));
        EXPECT_TRUE(s.getBool("Sound", true)) << "the odd value reads as the default";
        // The key is searched with its quotes. Together with the total of one line below, this
        // shows that reading Best and Music logged nothing.
        EXPECT_EQ(linesMentioning(log, "\"Sound\""), 1u);
        EXPECT_EQ(log.lines().size(), 1u);
        EXPECT_TRUE(d.namesStartingWith("settings.json.damaged").empty()) << "not a damaged file";

        s.setString("Best", "1");
        // A temporary store reads the file afresh; asking `s` would only show what it holds in
        // memory.
        EXPECT_EQ(Settings(file).getString("Best", ""), "1");
        // Parsed values are compared rather than bytes, so spacing and key order are free to
        // change in the rewrite.
        EXPECT_EQ(nlohmann::json::parse(readBytes(file)).at("Sound"), nlohmann::json::parse(value))
            << "kept until the key is set: " << readBytes(file);
        s.setBool("Sound", false);
        EXPECT_FALSE(Settings(file).getBool("Sound", true));
    }
}

TEST(Settings, DamagedFilesAreCopiedAsideAndNoCopyReplacesAnEarlierOne) {
    // Matched by as many closing brackets below, this gives well-formed JSON of 10 + 200000 + 1 =
    // 200011 bytes: under the 1 MB limit, so neither size nor syntax is what makes it damaged,
    // only its depth.
    const std::string deep(100000, '[');
    // An empty or blank file counts as damaged too, and so does valid JSON whose top level is no
    // object, such as [1,2]. The text with the bad byte pair also lacks its closing brace, so
    // unlike the stray byte of the next test it costs the whole file.
    const std::string damaged[] = {
        "{\"Sound\": fal", "", "  \n", "[1,2]", "\"text\"", "{\"a\": \"b\"} trailing",
        "{\"Best\": \"\xC3\x28\"",
        // Nested so deep that the JSON library's recursion would overflow the stack.
        "{\"Sound\": " + deep + std::string(deep.size(), ']') + "}"};
    // One folder serves all rounds, so the copies pile up: after the third text there must be
    // three.
    TempDir d;
    const std::string file = d.file("settings.json");
    std::vector<std::string> copies;
    for (const std::string& text : damaged) {
        SCOPED_TRACE(text.substr(0, 40));
        // Writing truncates, so this replaces the sound file that the round before stored at its
        // end.
        d.write("settings.json", text);
        LogCapture log;
        Settings s(file);
        EXPECT_TRUE(s.getBool("Sound", true)) << "defaults";
        // Saving stays allowed because a copy was made; without one the store refuses to save, as
        // a later test shows.
        EXPECT_TRUE(s.notSavingReason().empty());
        ASSERT_EQ(log.lines().size(), 1u);
        EXPECT_NE(log.lines()[0].find(file), std::string::npos) << log.lines()[0];
        const std::vector<std::string> now = d.namesStartingWith("settings.json.damaged-");
        ASSERT_EQ(now.size(), copies.size() + 1) << "one more copy, none replaced";
        // The one name not yet in `copies` is this round's. Appending it here keeps `copies` in
        // the order of `damaged`, which the comparison by index at the end relies on.
        for (const std::string& name : now)
            if (std::find(copies.begin(), copies.end(), name) == copies.end()) {
                EXPECT_EQ(readBytes(d.file(name)), text) << "the copy holds the damaged bytes";
                EXPECT_NE(log.lines()[0].find(name), std::string::npos) << "the message names the copy";
                copies.push_back(name);
            }
        EXPECT_EQ(readBytes(file), text) << "the original stays until something is stored";
        s.setBool("Sound", false);
        EXPECT_FALSE(Settings(file).getBool("Sound", true));
    }
    // Every earlier copy still holds what it held.
    for (size_t i = 0; i < copies.size(); ++i)
        EXPECT_EQ(readBytes(d.file(copies[i])), damaged[i]) << copies[i];
}

TEST(Settings, ABytePastUtf8CostsOnlyTheValueItIsInAndTheFileIsCopiedFirst) {
    TempDir d;
    // The byte FF occurs nowhere in UTF-8. The literal is split after it because a hex escape
    // takes every hex digit that follows, and the b would become part of it.
    const std::string text = "{\"Best\": \"" + kBest +
                             "\", \"Name\": \"a\xFF"
                             "b\", \"Sound\": false}";
    const std::string file = d.write("settings.json", text);
    LogCapture log;
    Settings s(file);
    EXPECT_EQ(s.getString("Best", ""), kBest);
    EXPECT_FALSE(s.getBool("Sound", true));
    // The one bad byte comes back as the three bytes of U+FFFD, the replacement character, and the
    // a and b around it stay.
    EXPECT_EQ(s.getString("Name", ""), "a\xEF\xBF\xBD"
                                       "b");
    ASSERT_EQ(log.lines().size(), 1u);
    const std::vector<std::string> copies = d.namesStartingWith("settings.json.damaged-");
    ASSERT_EQ(copies.size(), 1u);
    // The copy has to hold the raw FF, not the replacement, since the next store writes the file
    // without it.
    EXPECT_EQ(readBytes(d.file(copies[0])), text);
    s.setBool("Sound", true);
    EXPECT_EQ(Settings(file).getString("Best", ""), kBest);
}

TEST(Settings, WhenNoCopyOfADamagedFileCanBeMadeItIsLeftAloneAndNothingIsSaved) {
    TempDir d;
    const std::string damaged = "{\"Best\": \"" + std::string(3000, '1'); // cut short
    const std::string file = d.write("settings.json", damaged);
    // Files of this process may not grow past 1000 bytes: the 3000-byte copy fails, while the small
    // file a save would write still fits.
    const int status = inChild([&] {
        // The limit holds for the whole process and a lowered hard limit cannot be raised again
        // without privilege, hence the child. SIGXFSZ would kill it by default; ignored, the write
        // that is too long just returns an error.
        rlimit limit{1000, 1000};
        ::signal(SIGXFSZ, SIG_IGN);
        if (::setrlimit(RLIMIT_FSIZE, &limit) != 0) return 10;
        LogCapture log;
        Settings s(file);
        // Each check has an exit code of its own, because a gtest failure recorded in the forked
        // child would never reach the parent.
        if (s.notSavingReason().empty()) return 11;
        if (log.lines().size() != 1 || log.lines()[0].find("no copy") == std::string::npos) return 12;
        s.setBool("Sound", false);
        s.setString("Best", "1");
        return s.getBool("Sound", true) ? 13 : 0; // still held in memory for this run
    });
    EXPECT_EQ(status, 0);
    EXPECT_EQ(readBytes(file), damaged);
    // The prefix matches the names of copies and of temporaries alike, so one listing rules out
    // both.
    EXPECT_EQ(d.namesStartingWith("settings.json"), std::vector<std::string>{"settings.json"})
        << "no partial copy, no temporary";
}

// A file that must not be read: the store starts empty, says so once naming the file and the
// reason, and never writes over it.
struct Refusal {
    const char* name;
    // Puts the thing to refuse at `file`; the folder is passed as well for cases that need
    // something beside it.
    std::function<void(const TempDir&, const std::string& file)> make;
    // A fragment looked for both in the log line and in notSavingReason().
    const char* reason;
};

// Opening a FIFO to read waits until someone writes to it, so a store that simply opened the file
// would hang this test rather than fail it.
TEST(Settings, AFileThatMustNotBeReadIsNeverOpenedBlockingNorReplaced) {
    const Refusal cases[] = {
        {"FIFO", [](const TempDir&, const std::string& f) { ::mkfifo(f.c_str(), 0644); }, "a FIFO"},
        {"folder", [](const TempDir&, const std::string& f) { fs::create_directory(f); }, "a folder"},
        {"link to /dev/zero",
         [](const TempDir&, const std::string& f) { fs::create_symlink("/dev/zero", f); },
         "a character device"},
        {"link to a FIFO",
         [](const TempDir& d, const std::string& f) {
             ::mkfifo(d.file("pipe").c_str(), 0644);
             // A relative target is resolved from the link's own folder, where the FIFO was just
             // made.
             fs::create_symlink("pipe", f);
         },
         "a FIFO"},
        {"over 1 MB",
         [](const TempDir& d, const std::string&) {
             // The x's alone fill the limit and the JSON around them adds 9 bytes. The text is
             // valid, so only its size can get it refused.
             d.write("settings.json", "{\"a\": \"" + std::string(kSettingsFileLimit, 'x') + "\"}");
         },
         "larger than 1 MB"},
        // /proc's files are views of the running program: one would give its memory (an I/O error
        // to read), the other its environment, into the data folder.
        {"link to /proc/self/mem",
         [](const TempDir&, const std::string& f) { fs::create_symlink("/proc/self/mem", f); }, "on /proc"},
        {"link to /proc/self/environ",
         [](const TempDir&, const std::string& f) { fs::create_symlink("/proc/self/environ", f); },
         "on /proc"},

    };
    for (const Refusal& c : cases) {
        SCOPED_TRACE(c.name);
        TempDir d;
        const std::string file = d.file("settings.json");
        c.make(d, file);
        // symlink_status looks at the link itself and status at what it leads to. Keeping both
        // shows later that neither the link nor its target was swapped for a plain file.
        const auto before = fs::symlink_status(file).type();
        const auto targetBefore = fs::status(file).type();
        // Only the oversized file is read here: reading a FIFO would block and /dev/zero never
        // ends. For the other cases the string stays empty and the byte comparison below is
        // skipped.
        const std::string bytes =
            fs::is_symlink(file) || !fs::is_regular_file(file) ? std::string() : readBytes(file);
        LogCapture log;
        Settings s(file);
        ASSERT_EQ(log.lines().size(), 1u);
        EXPECT_NE(log.lines()[0].find(file), std::string::npos) << log.lines()[0];
        EXPECT_NE(log.lines()[0].find(c.reason), std::string::npos) << log.lines()[0];
        EXPECT_NE(log.lines()[0].find("will not save"), std::string::npos) << log.lines()[0];
        EXPECT_NE(s.notSavingReason().find(c.reason), std::string::npos) << s.notSavingReason();
        s.setBool("Sound", false);
        s.setString("Best", kBest);
        EXPECT_FALSE(s.getBool("Sound", true)) << "held for this run";
        EXPECT_EQ(log.lines().size(), 1u) << "said once";
        EXPECT_EQ(fs::symlink_status(file).type(), before);
        EXPECT_EQ(fs::status(file).type(), targetBefore);
        if (!bytes.empty()) {
            EXPECT_EQ(readBytes(file), bytes);
        }
        // The entry itself is the one match; the FIFO named pipe does not start with the prefix.
        EXPECT_EQ(d.namesStartingWith("settings.json").size(), 1u) << "no copy, no temporary";
    }
}

TEST(Settings, AnUnreadableFileIsLeftByteForByte) {
    TempDir d;
    const std::string stored = "{\"Best\": \"" + kBest + "\"}";
    // mkdtemp makes the folder for its owner alone, so it is opened to everyone below. Otherwise
    // the other user could not even reach the file, and the absence of new files would prove
    // nothing about the store.
    const std::string file = d.write("settings.json", stored);
    ::chmod(file.c_str(), 0);
    ::chmod(d.path.c_str(), 0777);
    // Root reads anything: the reader runs as nobody then.
    const int status = inChild([&] {
        // The group goes first: once the user id is given up, the process may no longer change its
        // group.
        if (::geteuid() == 0 && (::setgid(65534) != 0 || ::setuid(65534) != 0)) return 10;
        LogCapture log;
        Settings s(file);
        if (s.notSavingReason().find("Permission denied") == std::string::npos) return 11;
        if (log.lines().size() != 1) return 12;
        s.setString("Best", "0");
        return 0;
    });
    EXPECT_EQ(status, 0);
    ::chmod(file.c_str(), 0644);
    // The mode was given back just above because 0 would keep a parent that is not root from
    // reading the file too.
    EXPECT_EQ(readBytes(file), stored);
    EXPECT_EQ(d.namesStartingWith("settings.json").size(), 1u);
}

TEST(SettingsFile, ReadsUpToTheLimitAndNoFurther) {
    TempDir d;
    const std::string file = d.write("f", "0123456789");
    // The limit is inclusive: ten bytes pass with a limit of 10 and are refused with 9.
    const SettingsFileRead fits = readSettingsFile(file, 10);
    EXPECT_EQ(fits.outcome, SettingsFileRead::Outcome::Read);
    EXPECT_EQ(fits.text, "0123456789");
    const SettingsFileRead over = readSettingsFile(file, 9);
    EXPECT_EQ(over.outcome, SettingsFileRead::Outcome::Refused);
    EXPECT_EQ(over.reason, "is larger than 9 bytes (10 bytes)");
    // A missing file is an outcome of its own, not a refusal: a store may create it, while a
    // refused one must stay untouched.
    EXPECT_EQ(readSettingsFile(d.file("none")).outcome, SettingsFileRead::Outcome::Missing);
    // A file that says it is empty and then holds more (as /proc files do) is not read at all.
    const SettingsFileRead special = readSettingsFile("/proc/self/status");
    EXPECT_EQ(special.outcome, SettingsFileRead::Outcome::Refused);
    EXPECT_EQ(special.reason, "is not a regular file (it is on /proc)");
    EXPECT_TRUE(special.text.empty());
}

TEST(Settings, ASymlinkedFileIsWrittenThroughToItsTarget) {
    TempDir d;
    const std::string target = d.write("elsewhere/real.json", "{\"Best\": \"" + kBest + "\"}");
    fs::create_directory(d.path / "data");
    const std::string link = d.file("data/settings.json");
    // The target is relative to data/, where the link lies, not to the working directory of the
    // test.
    fs::create_symlink("../elsewhere/real.json", link);
    {
        Settings s(link);
        EXPECT_EQ(s.getString("Best", ""), kBest);
        s.setBool("Sound", false);
    }
    // Renaming a temporary onto the link's path would put a plain file in its place; this and the
    // next line catch that.
    EXPECT_TRUE(fs::is_symlink(link));
    EXPECT_EQ(fs::read_symlink(link), "../elsewhere/real.json");
    EXPECT_FALSE(Settings(target).getBool("Sound", true));
    EXPECT_EQ(Settings(target).getString("Best", ""), kBest);
    EXPECT_EQ(std::distance(fs::directory_iterator(d.path / "data"), {}), 1) << "only the link";
    EXPECT_EQ(std::distance(fs::directory_iterator(d.path / "elsewhere"), {}), 1) << "no temporary";

    // A link to nowhere yet: the first write creates its target.
    const std::string dangling = d.file("data/other.json");
    // Made only after the entries were counted, since it adds a second one to data/.
    fs::create_symlink("../elsewhere/new.json", dangling);
    Settings(dangling).setString("k", "v");
    EXPECT_TRUE(fs::is_symlink(dangling));
    EXPECT_EQ(Settings(d.file("elsewhere/new.json")).getString("k", ""), "v");
}

TEST(Settings, TemporariesOfWritersThatAreGoneOrOursAreRemovedAndLiveOnesKept) {
    TempDir d;
    const pid_t gone = ::fork();
    if (gone == 0) std::_Exit(0);
    ::waitpid(gone, nullptr, 0);
    // The number after tmp- is the process id of the writer. This child has ended and been waited
    // for, so its id no longer names a process; unwaited, it would still exist as a zombie.
    const std::string stale = "settings.json.tmp-" + std::to_string(gone) + "-0";
    const std::string ours = "settings.json.tmp-" + std::to_string(::getpid()) + "-9";
    // The parent process is a handy id that is not ours and still runs.
    const std::string live = "settings.json.tmp-" + std::to_string(::getppid()) + "-9";
    d.write(ours, "{");
    d.write(stale, "{");
    d.write(live, "{");
    d.write("settings.json.tmp-notapid", "{");
    // Opening the store is enough to clear the leftovers; nothing has been written yet when the
    // folder is listed. A name without a readable process id is left alone.
    Settings s(d.file("settings.json"));
    EXPECT_EQ(d.namesStartingWith("settings.json"),
              (std::vector<std::string>{live, "settings.json.tmp-notapid"}));
    s.setBool("Sound", false);
    EXPECT_EQ(readBytes(d.file(live)), "{") << "a write never reuses a name that exists";
}

TEST(Settings, AWriteThatFailsIsSaidOnceAndTheValuesStayInMemory) {
    LogCapture log;
    // Opening logs nothing here, as a missing file is no error. The single line counted at the end
    // therefore comes from the first of three failing writes.
    Settings s("/nonexistent-folder/settings.json");
    s.setBool("Sound", false);
    s.setString("Best", "1");
    s.setString("Best", "2");
    EXPECT_FALSE(s.getBool("Sound", true));
    EXPECT_EQ(s.getString("Best", ""), "2");
    EXPECT_FALSE(s.lastError().empty());
    EXPECT_EQ(log.lines().size(), 1u);
}

} // namespace

TEST(Settings, TheWriteHookHearsOfEveryWriteAndItsError) {
    TempDir d;
    std::vector<std::string> heard;
    // `heard` is declared before the store because the hook holds a reference to it and must not
    // outlive it.
    Settings stored(d.file("settings.json"));
    stored.setWriteHook(
        [&](const std::string& error) { heard.push_back(error.empty() ? "stored" : "failed"); });
    stored.setBool("Sound", false);
    stored.setString("Level", "3");
    // Two values set give two calls: this store writes at each set and does not merge them.
    EXPECT_EQ(heard, (std::vector<std::string>{"stored", "stored"}));
    // The hook sees the file as written: what a copy to other storage takes.
    EXPECT_EQ(Settings(d.file("settings.json")).getString("Level", ""), "3");

    // The first store still has its hook on this vector, but nothing more is set on it, so what is
    // heard from here on comes from the unwritable one.
    heard.clear();
    LogCapture log;
    Settings unwritable("/nonexistent-folder/settings.json");
    unwritable.setWriteHook([&](const std::string& error) { heard.push_back(error); });
    unwritable.setBool("Sound", false);
    ASSERT_EQ(heard.size(), 1u);
    EXPECT_NE(heard[0].find("/nonexistent-folder/settings.json"), std::string::npos) << heard[0];
}
