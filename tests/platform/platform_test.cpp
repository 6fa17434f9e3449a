// Web links, the quality level kept between runs, the data folder and quitting.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <unistd.h>

#include "engine/core/log.h"
#include "engine/platform/platform.h"

using namespace engine;
namespace fs = std::filesystem;

namespace {

// The process id and the tag keep the folders of parallel runs and of other tests apart. A
// leftover folder of the same name is removed first, so the caller gets an empty one and removes
// it itself at the end.
fs::path temp_dir(const std::string& tag) {
  fs::path d = fs::temp_directory_path() / ("stunt_platform_" + std::to_string(getpid()) + "_" + tag);
  fs::remove_all(d);
  fs::create_directories(d);
  return d;
}

// A file that is missing or cannot be opened gives an empty list, and a last line without a
// newline is still returned.
std::vector<std::string> read_lines(const fs::path& p) {
  std::ifstream in(p);
  std::vector<std::string> out;
  for (std::string line; std::getline(in, line);) out.push_back(line);
  return out;
}

// check_url answers with a text that is empty for an accepted address, which is why empty() is
// compared with ok. The refused cases cover another scheme, an upper-case scheme, a missing host,
// and spaces or control characters.
TEST(CheckUrl, OnlyPlainHttpsAddressesPass) {
  struct Case {
    const char* url;
    bool ok;
  };
  const Case cases[] = {
      {"https://stuntdrive.example.com/privacy", true},
      {"https://store.example.com/apps/details?id=com.a.b&x=%20y", true},
      {"https://h", true},
      {"http://stuntdrive.example.com/", false},
      {"HTTPS://stuntdrive.example.com/", false},
      {"file:///etc/passwd", false},
      {"javascript:alert(1)", false},
      {"--help", false},
      {"", false},
      {"https://", false},
      {"https:///path", false},
      {"https://a.example/x y", false},
      {"https://a.example/\nrm", false},
      {"https://a.example/\t", false},
  };
  for (const Case& c : cases) EXPECT_EQ(check_url(c.url).empty(), c.ok) << c.url;
  // The prefix has 18 characters, so this address has 2118. Its characters are all acceptable,
  // which leaves the length as the ground for refusal.
  EXPECT_FALSE(check_url("https://a.example/" + std::string(2100, 'a')).empty());
}

TEST(OpenUrl, HeadlessRecordsAcceptedAddressesAndLogsRefusals) {
  World w;
  auto& p = w.service<Platform>();
  EXPECT_TRUE(p.open_url("https://stuntdrive.example.com/privacy"));
  // Only lines added after this point are searched, so an older message cannot satisfy the check.
  size_t from = Log::instance().lines().size();
  EXPECT_FALSE(p.open_url("http://stuntdrive.example.com/privacy"));
  ASSERT_EQ(p.opened_urls().size(), 1u);
  EXPECT_EQ(p.opened_urls()[0], "https://stuntdrive.example.com/privacy");
  bool logged = false;
  for (size_t i = from; i < Log::instance().lines().size(); ++i)
    logged = logged || Log::instance().lines()[i].find("only https") != std::string::npos;
  EXPECT_TRUE(logged);
}

TEST(OpenUrl, TheAddressReachesTheProgramAsOneArgumentAndNoShellReadsIt) {
  fs::path dir = temp_dir("spawn");
  fs::path out = dir / "args.txt";
  fs::path mark = dir / "pwned";
  // Set before the launch, because a started program inherits the environment as it is at that
  // moment.
  setenv("STUNT_ARGS_OUT", out.c_str(), 1);
  World w;
  auto& p = w.service<Platform>();
  p.set_launch_browser(true);
  // The path is resolved against the working directory, so the test must be started from the
  // folder that holds tests/.
  p.set_url_program(fs::absolute("tests/platform/fixtures/record_args.sh").string());
  // Everything a shell would act on: separators, substitutions, quotes, globs.
  std::string url = "https://a.example/x;touch${IFS}" + mark.string() + "&$(touch${IFS}" +
                    mark.string() + ")`touch${IFS}" + mark.string() + "`|'\"*";
  ASSERT_TRUE(p.open_url(url));
  // The program runs in a process of its own, so without this wait its output could be missing or
  // half written.
  p.wait_for_launched();
  auto lines = read_lines(out);
  // One argument gives two lines: the count, then the address character for character.
  ASSERT_EQ(lines.size(), 2u);
  EXPECT_EQ(lines[0], "1");
  EXPECT_EQ(lines[1], url);
  EXPECT_FALSE(fs::exists(mark));

  // A refused address never starts the program.
  fs::remove(out);
  // The output file was just removed, so if it exists after this call the program was started
  // again.
  EXPECT_FALSE(p.open_url("http://a.example/;touch${IFS}" + mark.string()));
  p.wait_for_launched();
  EXPECT_FALSE(fs::exists(out));

  // A program that cannot be started is a logged failure, not a crash.
  p.set_url_program("/nonexistent/stunt-browser");
  EXPECT_FALSE(p.open_url("https://a.example/"));
  unsetenv("STUNT_ARGS_OUT");
  fs::remove_all(dir);
}

TEST(QualityLevel, IsKeptInTheDataFolderBetweenRuns) {
  // temp_dir makes only the parent folder; "nested" does not exist yet when the first world is
  // pointed at it.
  fs::path dir = temp_dir("quality") / "nested";
  {
    World w;
    auto& p = w.service<Platform>();
    p.set_data_dir(dir.string());
    EXPECT_EQ(p.quality_level(), 2);  // first run: the device default
    p.set_quality_level(1);
    EXPECT_EQ(w.device().quality_level, 1);
  }
  {
    // Each new World stands for another run. Setting the data folder is enough to bring the saved
    // 1 back into the device, before any level is set.
    World w;
    auto& p = w.service<Platform>();
    p.set_data_dir(dir.string());
    EXPECT_EQ(w.device().quality_level, 1);
    // Levels stay within 0 to 2: 9 becomes 2 and -3 becomes 0, and that 0 is what the next world
    // reads.
    p.set_quality_level(9);  // clamped and logged
    EXPECT_EQ(p.quality_level(), 2);
    p.set_quality_level(-3);
    EXPECT_EQ(p.quality_level(), 0);
  }
  {
    World w;
    w.service<Platform>().set_data_dir(dir.string());
    EXPECT_EQ(w.device().quality_level, 0);
  }
  // A damaged file keeps the default level and says so.
  std::ofstream(dir / Platform::kQualityFile) << "high";
  {
    World w;
    size_t from = Log::instance().lines().size();
    w.service<Platform>().set_data_dir(dir.string());
    EXPECT_EQ(w.device().quality_level, 2);
    bool logged = false;
    for (size_t i = from; i < Log::instance().lines().size(); ++i)
      logged = logged || Log::instance().lines()[i].find("'high'") != std::string::npos;
    EXPECT_TRUE(logged);
  }
  // Removes the folder temp_dir made, not just "nested" inside it.
  fs::remove_all(dir.parent_path());
}

TEST(Device, QuitAndMemory) {
  World w;
  auto& p = w.service<Platform>();
  p.detect_device();
  EXPECT_GT(w.device().system_memory_mb, 0);
  EXPECT_FALSE(w.quit_requested());
  // Quitting only raises a request on the world, so the test process goes on and can check it.
  p.quit();
  EXPECT_TRUE(w.quit_requested());
}

}  // namespace
