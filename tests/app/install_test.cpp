// cmake --install --strip puts the program, its resources, the desktop entry and the icon where the
// installed program finds them; the program carries no run path, and without its resources it says
// so instead of using the source tree it was built from.
#include "app/ChildProcess.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace {

namespace fs = std::filesystem;

TEST(Install, InstalledProgramUsesItsSharedResources) {
    std::string pattern = (fs::temp_directory_path() / "vorrel-install-XXXXXX").string();
    ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
    const fs::path prefix = pattern;
    const std::string buildDir = fs::path(VORREL_TEST_BINARY).parent_path().string();

    apptest::ChildProcess install("/usr/bin/env",
                                  {"cmake", "--install", buildDir, "--prefix", prefix.string(), "--strip"});
    ASSERT_EQ(install.finish(), 0) << install.err();

    const fs::path program = prefix / "bin" / "vorrel";
    const fs::path resources = prefix / "share" / "vorrel" / "resources";
    EXPECT_TRUE(fs::is_regular_file(program));
    EXPECT_TRUE(fs::is_directory(resources / "CSD"));
    EXPECT_TRUE(fs::is_regular_file(prefix / "share" / "applications" / "vorrel.desktop"));
    EXPECT_TRUE(
        fs::is_regular_file(prefix / "share" / "icons" / "hicolor" / "256x256" / "apps" / "vorrel.png"));

    // The software surface: the GL driver keeps allocations that LeakSanitizer would report.
    std::map<std::string, std::string> env = apptest::headlessEnv();
    env["SDL_VIDEODRIVER"] = "dummy";
    apptest::ChildProcess run(
        program.string(),
        {"--headless", "--no-ads", "--verbose", "--frames", "2", "--data-dir", (prefix / "data").string()},
        env);
    EXPECT_EQ(run.finish(), 0) << run.err();
    EXPECT_NE(run.err().find("resources " + resources.string() + ","), std::string::npos) << run.err();

    apptest::ChildProcess dynamic("/usr/bin/env",
                                  {"readelf", "--dynamic", "--section-headers", program.string()});
    ASSERT_EQ(dynamic.finish(), 0) << dynamic.err();
    EXPECT_EQ(dynamic.out().find("RUNPATH"), std::string::npos) << dynamic.out();
    EXPECT_EQ(dynamic.out().find("RPATH"), std::string::npos) << dynamic.out();
    EXPECT_EQ(dynamic.out().find(".symtab"), std::string::npos) << "stripped";

    fs::remove_all(resources);
    apptest::ChildProcess lost(
        program.string(), {"--headless", "--frames", "2", "--data-dir", (prefix / "data").string()}, env);
    EXPECT_EQ(lost.finish(), 1);
    EXPECT_NE(lost.err().find("cannot find the game's resources (looked in "), std::string::npos)
        << lost.err();
    EXPECT_NE(lost.err().find(resources.string()), std::string::npos) << lost.err();
    EXPECT_EQ(lost.err().find(VORREL_TEST_RESOURCES), std::string::npos) << "no fall-back to the sources";

    std::error_code ec;
    fs::remove_all(prefix, ec);
}

} // namespace
