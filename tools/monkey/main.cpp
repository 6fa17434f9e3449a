// The monkey's driver: plays seeds, each in a child process of its own, and for a seed that
// fails (a broken invariant, a crash, a sanitizer report, a hang) prints the seed and writes
// the shortest script that still fails the same way under the output folder.
//
//   stuntdrive_monkey [--seeds N] [--first-seed S] [--frames M] [--jobs J] [--out DIR]
//                     [--content DIR] [--way-on] [--timeout SECONDS] [--replay FILE]
//
// Exit status 0 when every seed held, 1 when one failed, 2 on a wrong command line.
#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <map>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "tools/monkey/monkey.h"

#ifndef STUNT_CONTENT_DIR
// Runs every seed in a forked child, so that a crash or hang ends that child and not the driver.
// Parent and child share nothing but the exit status and files named after a tag: the script, log,
// reason and counts. The main loop keeps up to the wanted number of children running, collects
// them as they end and deletes the files of seeds that held. Only when all seeds are done does it
// shrink the failures, replaying ever shorter scripts in new children and keeping those that end
// in the same way.
#define STUNT_CONTENT_DIR "content"
#endif

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

// Marks a run that finished but broke a rule. It differs from 0 and from the 3 used when no data
// folder can be made, so the parent knows when a reason file is there to read.
constexpr int kExitInvariant = 10;
constexpr const char* kUsage =
    "usage: stuntdrive_monkey [--seeds N] [--first-seed S] [--frames M] [--jobs J] [--out DIR]\n"
    "                         [--content DIR] [--way-on] [--timeout SECONDS] [--replay FILE] [--keep]\n"
    "  --seeds N         how many seeds to play (default 10)\n"
    "  --first-seed S    the first seed (default 1)\n"
    "  --frames M        frames per seed (default 5000)\n"
    "  --jobs J          seeds played at once (default 1)\n"
    "  --out DIR         where failing scripts go (default build/monkey)\n"
    "  --content DIR     the game's content folder\n"
    "  --way-on          also fail when the player is left without a way on\n"
    "  --timeout S       a seed running longer than this is a hang (default 900)\n"
    "  --replay FILE     run a script the monkey wrote, with the same checks\n"
    "  --keep            keep the scripts and output of seeds that held\n"
    "  --plant-fault     treat a frame longer than 0.3 s as a fault (checks the monkey itself)\n";

struct Args {
  uint32_t seeds = 10;
  uint32_t first = 1;
  int frames = 5000;
  int jobs = 1;
  std::string out = "build/monkey";
  std::string content = STUNT_CONTENT_DIR;
  bool way_on = false;
  double timeout = 900;
  std::string replay;
  bool keep = false;
  bool plant = false;
};

bool parse(int argc, char** argv, Args& a, std::string& err) {
  for (int i = 1; i < argc; ++i) {
    std::string k = argv[i];
    // Moves i past the value, so the main loop does not take it for an option. At the end of the
    // line it sets err and returns null, and the callers then only have to return false.
    auto value = [&]() -> const char* {
      if (i + 1 >= argc) {
        err = k + " needs a value";
        return nullptr;
      }
      return argv[++i];
    };
    auto number = [&](long long lo, long long hi, long long& v) {
      const char* s = value();
      if (!s) return false;
      char* end = nullptr;
      // strtoll sets errno on overflow but does not clear it, so an old error would make a good
      // number fail.
      errno = 0;
      v = std::strtoll(s, &end, 10);
      // Refuses an empty value, trailing characters such as the x in 12x, overflow and numbers out
      // of range.
      if (!*s || *end || errno || v < lo || v > hi) {
        err = k + " needs a number from " + std::to_string(lo) + " to " + std::to_string(hi) +
              ", not '" + s + "'";
        return false;
      }
      return true;
    };
    long long v = 0;
    if (k == "--seeds") {
      if (!number(1, 1000000, v)) return false;
      a.seeds = static_cast<uint32_t>(v);
    } else if (k == "--first-seed") {
      // The limit leaves room for the seed count: 4,000,000,000 + 1,000,000 still fits in 32 bits,
      // so the end of the seed range does not wrap.
      if (!number(0, 4000000000LL, v)) return false;
      a.first = static_cast<uint32_t>(v);
    } else if (k == "--frames") {
      if (!number(1, 10000000, v)) return false;
      a.frames = static_cast<int>(v);
    } else if (k == "--jobs") {
      if (!number(1, 256, v)) return false;
      a.jobs = static_cast<int>(v);
    } else if (k == "--timeout") {
      if (!number(1, 86400, v)) return false;
      a.timeout = static_cast<double>(v);
    } else if (k == "--out") {
      const char* s = value();
      if (!s) return false;
      a.out = s;
    } else if (k == "--content") {
      const char* s = value();
      if (!s) return false;
      a.content = s;
    } else if (k == "--replay") {
      const char* s = value();
      if (!s) return false;
      a.replay = s;
    } else if (k == "--plant-fault") {
      a.plant = true;
    } else if (k == "--keep") {
      a.keep = true;
    } else if (k == "--way-on") {
      a.way_on = true;
    } else if (k == "--help" || k == "-h") {
      std::cout << kUsage;
      // Help ends the program here with status 0, before any folder is made or seed played.
      std::exit(0);
    } else {
      err = "unknown option '" + k + "'";
      return false;
    }
  }
  return true;
}

// Skips empty lines and those starting with #, so the heading of a shrunk script does not get in
// the way of its replay.
std::vector<std::string> read_lines(const fs::path& p) {
  std::vector<std::string> lines;
  std::ifstream in(p);
  for (std::string l; std::getline(in, l);)
    if (!l.empty() && l[0] != '#') lines.push_back(l);
  return lines;
}

// A file that cannot be opened gives an empty string, which the report takes to mean there is
// nothing to print.
std::string read_text(const fs::path& p) {
  std::ifstream in(p);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

// How a child ended: "ok", "invariant <kind>", "exit N", "signal N" or "hang".
struct Ending {
  // Compared as a whole when shrinking, so the kind of invariant or the signal number has to match
  // too.
  std::string what;
  bool ok() const { return what == "ok"; }
};

// A child that plays one seed (lines empty) or replays lines, its output in files under dir
// named after tag. The script grows in tag.script as the child runs, line by line, so a crash
// leaves it complete up to the line that crashed.
struct Child {
  pid_t pid = -1;
  uint32_t seed = 0;
  fs::path dir;
  std::string tag;
  Clock::time_point started;
  fs::path file(const char* ext) const { return dir / (tag + ext); }
};

Child spawn(const Args& a, uint32_t seed, const std::vector<std::string>* lines, fs::path dir,
            std::string tag) {
  Child c;
  c.seed = seed;
  c.dir = std::move(dir);
  c.tag = std::move(tag);
  c.started = Clock::now();
  // Text still in the buffers would be copied by the fork and could then be written twice.
  std::cout.flush();
  std::cerr.flush();
  c.pid = fork();
  // The parent leaves here. Everything below runs in the child, which ends in an exit and does not
  // return to the caller.
  if (c.pid != 0) return c;

  // The child: quiet, in a data folder of its own.
  int log = open(c.file(".log").c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
  // Both output streams go to the log, which puts sanitizer reports there too. If the log cannot
  // be opened the child still runs, with the parent's output.
  if (log >= 0) {
    dup2(log, 1);
    dup2(log, 2);
    close(log);
  }
  std::string tmpl = (fs::temp_directory_path() / "stunt-monkey-XXXXXX").string();
  // mkdtemp fills in the X characters in place, so tmpl then holds the real folder name. _exit
  // leaves at once, without the exit handlers and buffers inherited from the parent.
  if (!mkdtemp(tmpl.data())) _exit(3);
  int code = 0;
  {
    // This block ends before the clean-up below on purpose: the session is destroyed before its
    // data folder is removed, and the files are closed before std::exit, which does not destroy
    // locals.
    std::ofstream script(c.file(".script"), std::ios::trunc);
    monkey::Options o;
    o.frames = a.frames;
    o.content_dir = a.content;
    o.data_dir = tmpl;
    o.way_on = a.way_on;
    o.planted_fault = a.plant;
    // Flushed at every line, as a crash would lose whatever was still in the buffer.
    o.on_line = [&](const std::string& l) { script << l << '\n' << std::flush; };
    monkey::Outcome r;
    {
      monkey::Session s(o);
      r = lines ? s.replay(*lines) : s.play(seed);
    }
    {
      std::ofstream stats(c.file(".stats"), std::ios::trunc);
      // The count comes first because a name may contain spaces: the parent reads a number and
      // takes the rest of the line as the name.
      for (auto& [k, v] : r.counts) stats << v << ' ' << k << '\n';
    }
    if (!r.ok) {
      // The kind has the first line to itself. The parent builds the ending from that line, and
      // the report prints what follows it.
      std::ofstream(c.file(".reason")) << r.kind << '\n' << r.reason << '\n';
      code = kExitInvariant;
    }
  }
  std::error_code ec;
  fs::remove_all(tmpl, ec);
  std::fflush(nullptr);
  // A normal exit, so that the leak check runs.
  std::exit(code);
}

Ending ending_of(const Child& c, int status) {
  // A child killed by a signal has no exit code, so this has to be checked first.
  if (WIFSIGNALED(status)) return {"signal " + std::to_string(WTERMSIG(status))};
  int code = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  if (code == 0) return {"ok"};
  if (code == kExitInvariant) {
    std::ifstream in(c.file(".reason"));
    std::string kind;
    std::getline(in, kind);
    return {"invariant " + kind};
  }
  return {"exit " + std::to_string(code)};
}

// Wait for one child of the list to end (killing any that ran past the timeout).
std::pair<size_t, Ending> wait_any(std::vector<Child>& running, double timeout) {
  // Polls the children without blocking, so that the timeout can be checked as well, and sleeps 20
  // ms after a round in which none ended. The index returned points into the list, and removing
  // the entry is up to the caller. The list must not be empty, or the loop would not end.
  for (;;) {
    for (size_t i = 0; i < running.size(); ++i) {
      int status = 0;
      pid_t r = waitpid(running[i].pid, &status, WNOHANG);
      if (r == running[i].pid) return {i, ending_of(running[i], status)};
      double secs = std::chrono::duration<double>(Clock::now() - running[i].started).count();
      if (secs > timeout) {
        kill(running[i].pid, SIGKILL);
        // Collects the killed child so that it does not stay behind as a zombie. Its status is not
        // used, since the ending is a hang either way.
        waitpid(running[i].pid, &status, 0);
        return {i, {"hang"}};
      }
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
}

Ending run_one(const Args& a, uint32_t seed, const std::vector<std::string>* lines,
               const fs::path& dir, const std::string& tag) {
  std::vector<Child> one{spawn(a, seed, lines, dir, tag)};
  return wait_any(one, a.timeout).second;
}

// Drop lines while the script still fails the same way: halves, then quarters, down to single
// lines, within a budget of attempts.
std::vector<std::string> shrink(const Args& a, uint32_t seed, std::vector<std::string> lines,
                                const Ending& want, const fs::path& dir) {
  int attempts = 0;
  const int kBudget = 400;
  const auto deadline = Clock::now() + std::chrono::minutes(10);
  // A seed plays in seconds: a candidate still running after two minutes hangs as the seed did.
  Args quick = a;
  // A shorter timeout set by the user still applies: 60 stays 60, while 900 becomes 120.
  quick.timeout = std::min(a.timeout, 120.0);
  auto fails_same = [&](const std::vector<std::string>& cand) {
    ++attempts;
    // All attempts use the same tag and overwrite each other's files, which works because they run
    // one after another.
    return run_one(quick, seed, &cand, dir, "shrink").what == want.what;
  };
  // For 10 lines the chunks are 5, 2 and 1. The lower limit of 1 keeps a script of a single line
  // from starting with chunk 0.
  for (size_t chunk = std::max<size_t>(lines.size() / 2, 1); chunk >= 1; chunk /= 2) {
    for (size_t i = 0; i < lines.size() && attempts < kBudget && Clock::now() < deadline;) {
      std::vector<std::string> cand(lines.begin(), lines.begin() + static_cast<long>(i));
      cand.insert(cand.end(), lines.begin() + static_cast<long>(std::min(lines.size(), i + chunk)),
                  lines.end());
      // After a successful cut i stays where it is, because the lines behind the gap have moved up
      // to it. An empty candidate is not tried.
      if (!cand.empty() && fails_same(cand)) lines = std::move(cand);
      else i += chunk;
    }
    if (chunk == 1) break;
  }
  // Shorter frame runs: halve each `frames N` while it still fails.
  for (size_t i = 0; i < lines.size() && attempts < kBudget && Clock::now() < deadline; ++i) {
    // rfind with position 0 tests for the prefix alone, and the 7 below skips it to reach the
    // number.
    while (lines[i].rfind("frames ", 0) == 0) {
      int n = std::atoi(lines[i].c_str() + 7);
      if (n <= 1) break;
      std::vector<std::string> cand = lines;
      cand[i] = "frames " + std::to_string(n / 2);
      // Keeps the last count that still failed. If 200 and 100 fail but 50 does not, the line
      // stays at 100.
      if (!fails_same(cand)) break;
      lines = std::move(cand);
    }
  }
  for (const char* ext : {".script", ".log", ".reason", ".stats"}) {
    // Not every attempt leaves all four files, so errors from removing them are ignored.
    std::error_code ec;
    fs::remove(dir / (std::string("shrink") + ext), ec);
  }
  return lines;
}

void report(const Args& a, const Child& c, const Ending& e) {
  std::cout << "monkey: seed " << c.seed << " FAILED (" << e.what << ")\n";
  std::string reason = read_text(c.file(".reason"));
  if (!reason.empty()) {
    size_t nl = reason.find('\n');
    // Leaves out the first line, the kind, which the ending printed above already names.
    std::cout << "  " << reason.substr(nl == std::string::npos ? 0 : nl + 1);
  }
  std::string log = read_text(c.file(".log"));
  if (!log.empty()) {
    // Keeps the end of a long log, where a crash or sanitizer report is written last.
    if (log.size() > 6000) log = "...\n" + log.substr(log.size() - 6000);
    std::cout << "  output of the run:\n" << log << "\n";
  }
  // The child wrote this file as it ran, so it exists even for a seed that crashed or was killed.
  std::vector<std::string> lines = read_lines(c.file(".script"));
  std::cout << "  the script (" << lines.size() << " lines) is " << c.file(".script").string()
            << "; shrinking it..." << std::endl;
  std::vector<std::string> small = shrink(a, c.seed, lines, e, c.dir);
  fs::path min = c.dir / ("seed-" + std::to_string(c.seed) + ".min.txt");
  {
    std::ofstream out(min, std::ios::trunc);
    out << "# monkey seed " << c.seed << ": " << e.what << " (shrunk from " << lines.size()
        << " lines)\n";
    for (auto& l : small) out << l << '\n';
  }
  std::cout << "  shortest script that still fails (" << small.size() << " lines): "
            << min.string() << "\n  replay: stuntdrive_monkey --replay " << min.string()
            << "   or   stuntdrive --headless --script " << min.string() << std::endl;
}

}  // namespace

int main(int argc, char** argv) {
  Args a;
  std::string err;
  if (!parse(argc, argv, a, err)) {
    std::cerr << "stuntdrive_monkey: " << err << "\n" << kUsage;
    return 2;
  }
  std::error_code ec;
  fs::create_directories(a.out, ec);
  if (ec) {
    std::cerr << "stuntdrive_monkey: cannot create " << a.out << ": " << ec.message() << "\n";
    return 2;
  }
  // Checked before any child starts, so a wrong content folder is reported once as a usage error
  // and not as a failure of every seed.
  if (monkey::scene_names(a.content).empty()) {
    std::cerr << "stuntdrive_monkey: no scenes under " << a.content << "/scenes\n";
    return 2;
  }

  if (!a.replay.empty()) {
    std::vector<std::string> lines = read_lines(a.replay);
    // Has no process behind it: it only builds the file names, and so needs the same folder and
    // tag as the run below.
    Child c{-1, 0, a.out, "replay", {}};
    Ending e = run_one(a, 0, &lines, a.out, "replay");
    std::cout << "monkey: replay of " << a.replay << ": " << e.what << "\n"
              << read_text(c.file(".reason")) << read_text(c.file(".log"));
    return e.ok() ? 0 : 1;
  }

  const auto t0 = Clock::now();
  std::vector<Child> running;
  std::vector<std::pair<Child, Ending>> failures;
  std::map<std::string, long long> totals;
  uint32_t next = a.first, done = 0;
  // One past the last seed: first 1 and 10 seeds give 11, so seeds 1 to 10 are played.
  const uint32_t end = a.first + a.seeds;
  while (done < a.seeds) {
    // Refills free places after each child that ends. While seeds remain at least one child is
    // running here, as wait_any requires.
    while (next < end && static_cast<int>(running.size()) < a.jobs) {
      running.push_back(spawn(a, next, nullptr, a.out, "seed-" + std::to_string(next)));
      ++next;
    }
    auto [i, e] = wait_any(running, a.timeout);
    // Copied before the erase, which shifts the later entries and would leave i pointing at
    // another child.
    Child c = running[i];
    running.erase(running.begin() + static_cast<long>(i));
    ++done;
    {
      // A child that crashed may have left no counts. The first read then fails and the totals
      // stay as they are.
      std::ifstream in(c.file(".stats"));
      int v;
      std::string k;
      while (in >> v && std::getline(in >> std::ws, k)) totals[k] += v;
    }
    if (e.ok() && !a.keep) {
      // Only files of seeds that held are removed, since the report needs those of the failures
      // later. A run that held has no reason file, and ec takes up that error.
      for (const char* ext : {".script", ".log", ".reason", ".stats"}) fs::remove(c.file(ext), ec);
    } else if (!e.ok()) {
      std::cout << "monkey: seed " << c.seed << " failed (" << e.what << ")" << std::endl;
      failures.emplace_back(c, e);
    }
  }
  // Shrinking waits until every seed has run, one failure at a time.
  for (auto& [c, e] : failures) report(a, c, e);
  double secs = std::chrono::duration<double>(Clock::now() - t0).count();
  std::printf("monkey: %u seeds x %d frames (seeds %u..%u) in %.1f s: %zu failed\n", a.seeds,
              a.frames, a.first, end - 1, secs, failures.size());
  std::printf("monkey: what the seeds did:");
  for (auto& [k, v] : totals) std::printf(" %s %lld;", k.c_str(), v);
  std::printf("\n");
  return failures.empty() ? 0 : 1;
}
