// The headless runner as a program: its command line, its last line and its exit status.
#include <sys/wait.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include <gtest/gtest.h>

#ifndef STUNT_RUNNER
#error "STUNT_RUNNER must name the stuntdrive program"
#endif

namespace {

namespace fs = std::filesystem;

// Runs the program named by STUNT_RUNNER through the shell and judges it by its exit status, the
// last line of its standard output and pieces of both streams. Each test works in its own
// temporary folder, where run() writes the input file, catches both streams in files and reads
// them back into an Outcome before a later run can overwrite them. The tests expect status 0 for a
// script whose checks pass, 1 for a failed check and 2 for a script or command line that can't be
// carried out; only the demo differs.
struct Outcome {
  int status = -1;
  std::string out, err;
  // Trailing newlines go first, or the last one found would leave an empty line: "a\nb\n" gives
  // "b". Empty output gives an empty string.
  std::string last_line() const {
    std::string s = out;
    while (!s.empty() && s.back() == '\n') s.pop_back();
    size_t nl = s.rfind('\n');
    return nl == std::string::npos ? s : s.substr(nl + 1);
  }
};

class RunnerTest : public ::testing::Test {
 protected:
  RunnerTest() {
    char tmpl[] = "/tmp/stuntdrive-runner-test-XXXXXX";
    // mkdtemp fills in the X's in place, so it needs a writable array, and it returns a pointer
    // into that local array; dir_ keeps its own copy.
    dir_ = mkdtemp(tmpl);
  }
  ~RunnerTest() override {
    // The overload with an error code doesn't throw; an exception leaving a destructor would end
    // the whole test program.
    std::error_code ec;
    fs::remove_all(dir_, ec);
  }
  std::string write(const std::string& name, const std::string& text) {
    fs::path p = fs::path(dir_) / name;
    fs::create_directories(p.parent_path());
    // The stream is a temporary that closes at the end of this statement, so the text is on disk
    // before the program is started.
    std::ofstream(p) << text;
    return p.string();
  }
  static std::string read(const fs::path& p) {
    std::ifstream in(p);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
  }
  // Outcome the program with these arguments (and standard input from a file when given).
  Outcome run(const std::string& args, const std::string& stdin_text = "", bool display = true) {
    std::string in = write("stdin.txt", stdin_text);
    // args goes into the shell line as it stands, so callers must quote their own paths. Without a
    // display, the three variables are unset for the child only.
    std::string cmd = std::string(display ? "" : "env -u DISPLAY -u WAYLAND_DISPLAY -u SDL_VIDEODRIVER ") +
                      "'" + STUNT_RUNNER + "' " + args + " < '" + in + "' > '" + dir_ +
                      "/out.txt' 2> '" + dir_ + "/err.txt'";
    int rc = std::system(cmd.c_str());
    Outcome r;
    // system() returns a wait status, not the exit code: on Linux an exit with 2 arrives as 512.
    // Anything but a normal exit becomes -1.
    r.status = WIFEXITED(rc) ? WEXITSTATUS(rc) : -1;
    r.out = read(fs::path(dir_) / "out.txt");
    r.err = read(fs::path(dir_) / "err.txt");
    return r;
  }
  std::string data() const { return dir_ + "/data"; }

  std::string dir_;
};

TEST_F(RunnerTest, ExitStatusAndTheLastLineTellHowTheScriptWent) {
  struct Case {
    const char* script;
    int status;
    const char* last;
    const char* says;
  } cases[] = {
      {"pref set int A 1\nexpect pref A == 1\nexpect pref A < 2\n", 0, "2 passed, 0 failed", ""},
      {"pref set int A 1\nexpect pref A == 2\nexpect pref A == 1\n", 1, "1 passed, 1 failed",
       "/s.txt:2: expected pref A == 2 but got 1"},
      {"expect pref A == 0\nbogus line\n", 2, "0 passed, 0 failed",
       "/s.txt:2: error: unknown command 'bogus'"},
      {"expect pref A == 0\nscene Nowhere\nexpect pref A == 0\n", 2, "1 passed, 0 failed",
       "/s.txt:2: error: no scene named 'Nowhere'"},
  };
  int n = 0;
  for (const Case& c : cases) {
    std::string script = write("s.txt", c.script);
    // Each case gets its own folder (data1, data2 and so on), so the A stored by the first two
    // scripts can't upset the later ones, which expect 0.
    std::string fresh = data() + std::to_string(++n);
    Outcome r = run("--headless --script '" + script + "' --data-dir '" + fresh + "'");
    EXPECT_EQ(r.status, c.status) << c.script << r.out << r.err;
    EXPECT_EQ(r.last_line(), c.last) << r.out;
    EXPECT_NE(r.out.find(c.says), std::string::npos) << r.out;
  }
}

TEST_F(RunnerTest, ReadsTheScriptFromStandardInput) {
  Outcome r = run("--headless --script - --data-dir '" + data() + "'",
              "pref set string Name \"Ada\"\nexpect pref Name == Ada\nexpect pref Name == Bob\n");
  EXPECT_EQ(r.status, 1);
  EXPECT_NE(r.out.find("<stdin>:3: expected pref Name == Bob but got \"Ada\""), std::string::npos)
      << r.out;
  EXPECT_EQ(r.last_line(), "1 passed, 1 failed");
}

TEST_F(RunnerTest, WrongCommandLinesExitWith2) {
  const char* bad[] = {
      "--bogus",
      "--headless",
      "--headless --script",
      "--headless --script /nonexistent/script.txt",
      "--headless --script - --seed -1",
      "--headless --script - --seed 99999999999",
  };
  for (const char* args : bad) {
    Outcome r = run(args);
    EXPECT_EQ(r.status, 2) << args << "\n" << r.out << r.err;
    EXPECT_FALSE(r.err.empty()) << args;
  }
}

TEST_F(RunnerTest, TheDataFolderKeepsThePreferencesBetweenRuns) {
#if STUNT_HAS_ENGINE_PREFS
  // The two runs are separate processes, so the 7 can reach the second only through the data
  // folder.
  EXPECT_EQ(run("--headless --script - --data-dir '" + data() + "'", "pref set int Coins 7\n").status, 0);
  Outcome r = run("--headless --script - --data-dir '" + data() + "'", "expect pref Coins == 7\n");
  EXPECT_EQ(r.status, 0) << r.out << r.err;
  // Another folder is another store.
  r = run("--headless --script - --data-dir '" + dir_ + "/other'", "expect pref Coins == 0\n");
  EXPECT_EQ(r.status, 0) << r.out << r.err;
#else
  GTEST_SKIP() << "no preference store in this build";
#endif
}

TEST_F(RunnerTest, ContentFolderAndEchoedLog) {
#if STUNT_HAS_ENGINE_SCENE
  std::string content = dir_ + "/content";
  write("content/scenes/bad.json", "{ not json");
  Outcome r = run("--headless --script - --echo-log --content '" + content + "' --data-dir '" + data() + "'",
              "expect log \"never\"\n");
  // The 1 comes from the expected log line that never appears; the broken scene file doesn't turn
  // it into a 2.
  EXPECT_EQ(r.status, 1);
  // The bad scene file was found and said so, on standard error as it was written.
  EXPECT_NE(r.err.find("bad.json"), std::string::npos) << r.err;
#else
  GTEST_SKIP() << "no scene files in this build";
#endif
}

TEST_F(RunnerTest, WithoutADisplayItPlaysTheDemoAndExits0) {
  std::string content = dir_ + "/content";
  write("content/demo/demo.txt", "echo the demo runs\nexpect pref X == 1\n");
  Outcome r = run("--content '" + content + "'", "", /*display=*/false);
  // The demo's check of X fails, as the last line counts, yet the status stays 0: in this mode a
  // failed check doesn't reach it.
  EXPECT_EQ(r.status, 0) << r.out << r.err;
  EXPECT_NE(r.out.find("no display; playing the demo headless"), std::string::npos) << r.out;
  EXPECT_NE(r.out.find("the demo runs"), std::string::npos) << r.out;
  EXPECT_EQ(r.last_line(), "0 passed, 1 failed");
  // It says whether the desktop front end is in the build.
  EXPECT_EQ(run("--has-desktop").status, 0);
}

}  // namespace
