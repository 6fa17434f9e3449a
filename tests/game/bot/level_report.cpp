// The level report: the driving bot plays levels headless and prints one line a run (level,
// car, finished, time, coins, stars, lives lost, top speed, air time).
//
//   level_report [--modes stunts,deadly,trial,mega] [--cars 0,9,18] [--levels 3|2-7]
//                [--jobs N] [--markdown FILE] [--require] [--content DIR]
//
// --require makes it a check: exit 1 when a level cannot be finished, its three stars are not
// all picked up on the run, or a time-trial run leaves less than a minute on the clock; every
// fault names its level. --jobs runs the levels in that many processes; the table is the same.
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iostream>
#include <sstream>
#include <string>
#include <vector>

#include "engine/core/log.h"
#include "engine/core/world.h"
#include "engine/scene/scene_loader.h"
#include "game/bot/level_run.h"

#ifndef STUNT_CONTENT_DIR
#define STUNT_CONTENT_DIR "content"
#endif

namespace {

struct Job {
  int mode = 0;
  int level = 0;
  int car = 0;
  bool trial = false;
};

struct Row {
  Job job;
  game::LevelRunResult r;
};

std::vector<int> parse_list(const std::string& s) {
  std::vector<int> out;
  std::stringstream in(s);
  std::string item;
  while (std::getline(in, item, ',')) {
    auto dash = item.find('-');
    if (dash != std::string::npos) {
      int a = std::atoi(item.substr(0, dash).c_str()), b = std::atoi(item.substr(dash + 1).c_str());
      for (int k = a; k <= b; ++k) out.push_back(k);
    } else if (!item.empty()) {
      out.push_back(std::atoi(item.c_str()));
    }
  }
  return out;
}

// One line a run, in a form that reads back (the worker processes send these to the parent).
std::string encode(const Row& row) {
  const auto& r = row.r;
  char buf[512];
  std::snprintf(buf, sizeof buf, "%d %d %d %d %d %d %.6f %.6f %d %d %d %d %.4f %.4f %.5f %.5f %.5f %d",
                row.job.mode, row.job.level, row.job.car, row.job.trial ? 1 : 0, r.finished ? 1 : 0,
                r.failed ? 1 : 0, r.time, r.clock, r.coins, r.stars, r.stars_in_level,
                r.lives_lost, r.top_speed, r.air_time, r.final_pos.x, r.final_pos.y,
                r.final_pos.z, r.backouts);
  std::string line = buf;
  std::string err = r.error;
  std::replace(err.begin(), err.end(), '\n', ' ');
  return line + " |" + err + "|" + r.missed;
}

bool decode(const std::string& line, Row& row) {
  auto bar = line.find('|');
  if (bar == std::string::npos) return false;
  std::istringstream in(line.substr(0, bar));
  int trial, fin, failed;
  auto& r = row.r;
  in >> row.job.mode >> row.job.level >> row.job.car >> trial >> fin >> failed >> r.time >>
      r.clock >> r.coins >> r.stars >> r.stars_in_level >> r.lives_lost >> r.top_speed >>
      r.air_time >> r.final_pos.x >> r.final_pos.y >> r.final_pos.z >> r.backouts;
  if (!in) return false;
  row.job.trial = trial != 0;
  r.finished = fin != 0;
  r.failed = failed != 0;
  auto bar2 = line.find('|', bar + 1);
  r.error = line.substr(bar + 1, bar2 == std::string::npos ? std::string::npos : bar2 - bar - 1);
  if (bar2 != std::string::npos) r.missed = line.substr(bar2 + 1);
  r.name = game::level_name(row.job.mode, row.job.level, row.job.trial);
  return true;
}

Row run_job(engine::World& world, const Job& job) {
  game::LevelRunSpec spec;
  spec.mode = job.mode;
  spec.level = job.level;
  spec.car = job.car;
  spec.time_trial = job.trial;
  Row row{job, game::run_level(world, spec)};
  return row;
}

std::string faults(const Row& row) {
  std::string f = game::run_faults(row.r, row.job.trial);
  if (!f.empty()) f += " (car " + std::to_string(row.job.car) + ")";
  return f;
}

std::string table(const std::vector<Row>& rows, bool markdown) {
  std::ostringstream out;
  char buf[256];
  if (markdown) {
    out << "| Level | Car | Finished | Time (s) | Clock (s) | Coins | Stars | Lives lost | Top speed (km/h) | Air time (s) |\n";
    out << "|---|---|---|---|---|---|---|---|---|---|\n";
  } else {
    std::snprintf(buf, sizeof buf, "%-24s %4s %4s %8s %8s %6s %6s %6s %8s %7s\n", "level", "car",
                  "fin", "time", "clock", "coins", "stars", "lives", "top km/h", "air s");
    out << buf;
  }
  for (const Row& row : rows) {
    const auto& r = row.r;
    const char* fin = r.finished ? "y" : "n";
    if (markdown)
      std::snprintf(buf, sizeof buf, "| %s | %d | %s | %.1f | %.1f | %d | %d/%d | %d | %.0f | %.1f |\n",
                    r.name.c_str(), row.job.car, fin, r.time, r.clock, r.coins, r.stars,
                    r.stars_in_level, r.lives_lost, r.top_speed, r.air_time);
    else
      std::snprintf(buf, sizeof buf, "%-24s %4d %4s %8.1f %8.1f %6d %4d/%d %6d %8.0f %7.1f\n",
                    r.name.c_str(), row.job.car, fin, r.time, r.clock, r.coins, r.stars,
                    r.stars_in_level, r.lives_lost, r.top_speed, r.air_time);
    out << buf;
  }
  return out.str();
}

}  // namespace

int main(int argc, char** argv) {
  std::vector<std::string> modes = {"stunts", "deadly", "trial", "mega"};
  std::vector<int> cars = {0};
  std::vector<int> levels;  // 1-based; empty = all
  int jobs = 1;
  bool require = false, raw = false;
  std::string markdown, content = STUNT_CONTENT_DIR;
  for (int i = 1; i < argc; ++i) {
    std::string a = argv[i];
    auto next = [&]() -> std::string {
      if (i + 1 >= argc) {
        std::cerr << a << " needs a value\n";
        std::exit(2);
      }
      return argv[++i];
    };
    if (a == "--modes") {
      modes.clear();
      std::stringstream in(next());
      std::string m;
      while (std::getline(in, m, ',')) modes.push_back(m);
    } else if (a == "--cars") {
      cars = parse_list(next());
    } else if (a == "--levels") {
      levels = parse_list(next());
    } else if (a == "--jobs") {
      jobs = std::max(1, std::atoi(next().c_str()));
    } else if (a == "--markdown") {
      markdown = next();
    } else if (a == "--raw") {
      raw = true;
    } else if (a == "--require") {
      require = true;
    } else if (a == "--content") {
      content = next();
    } else {
      std::cerr << "usage: level_report [--modes stunts,deadly,trial,mega] [--cars 0,9,18]\n"
                   "                    [--levels 3|2-7] [--jobs N] [--markdown FILE] [--require]\n";
      return 2;
    }
  }

  // The job list needs the level counts, read from the gameplay scene.
  std::vector<Job> list;
  {
    engine::World world;
    engine::register_scene_files(world, content);
    const std::array<int, 3> counts = game::level_counts(world);
    for (const std::string& m : modes) {
      int mode = m == "stunts" ? 0 : (m == "deadly" || m == "trial") ? 1 : m == "mega" ? 2 : -1;
      if (mode < 0) {
        std::cerr << "level_report: unknown mode '" << m << "' (stunts, deadly, trial, mega)\n";
        return 2;
      }
      int n = counts[mode];
      if (n == 0) {
        std::cerr << "level_report: the gameplay scene of " << content << " has no " << m
                  << " levels\n";
        return 2;
      }
      for (int car : cars)
        for (int lv = 0; lv < n; ++lv) {
          if (!levels.empty() && std::find(levels.begin(), levels.end(), lv + 1) == levels.end())
            continue;
          list.push_back(Job{mode, lv, car, m == "trial"});
        }
    }
  }

  std::vector<Row> rows(list.size());
  std::vector<bool> have(list.size(), false);
  jobs = std::min<int>(jobs, std::max<size_t>(list.size(), 1));
  if (jobs <= 1) {
    engine::World world;
    engine::register_scene_files(world, content);
    for (size_t k = 0; k < list.size(); ++k) {
      rows[k] = run_job(world, list[k]);
      have[k] = true;
    }
  } else {
    // Workers take every jobs-th run and write their lines to a pipe each.
    std::vector<std::pair<pid_t, FILE*>> workers;
    for (int w = 0; w < jobs; ++w) {
      int fd[2];
      if (pipe(fd) != 0) {
        std::perror("pipe");
        return 2;
      }
      pid_t pid = fork();
      if (pid == 0) {
        close(fd[0]);
        FILE* out = fdopen(fd[1], "w");
        engine::World world;
        engine::register_scene_files(world, content);
        for (size_t k = w; k < list.size(); k += jobs)
          std::fprintf(out, "%zu %s\n", k, encode(run_job(world, list[k])).c_str()), std::fflush(out);
        std::fclose(out);
        std::_Exit(0);
      }
      close(fd[1]);
      workers.push_back({pid, fdopen(fd[0], "r")});
    }
    for (auto& [pid, in] : workers) {
      char line[2048];
      while (std::fgets(line, sizeof line, in)) {
        std::string s = line;
        if (!s.empty() && s.back() == '\n') s.pop_back();
        auto sp = s.find(' ');
        size_t k = std::strtoul(s.substr(0, sp).c_str(), nullptr, 10);
        if (k < rows.size() && decode(s.substr(sp + 1), rows[k])) have[k] = true;
      }
      std::fclose(in);
      int status = 0;
      waitpid(pid, &status, 0);
    }
  }

  int bad = 0;
  std::vector<std::string> problems;
  for (size_t k = 0; k < rows.size(); ++k) {
    if (!have[k]) {
      rows[k].job = list[k];
      rows[k].r.name = game::level_name(list[k].mode, list[k].level, list[k].trial);
      rows[k].r.error = "the run did not report (its process ended early)";
    }
    std::string f = faults(rows[k]);
    if (!f.empty()) {
      problems.push_back(f);
      ++bad;
    }
  }
  if (raw)
    for (const Row& row : rows) std::cout << "RUN " << encode(row) << "\n";
  else
    std::cout << table(rows, false);
  for (const std::string& p : problems) std::cout << "FAULT " << p << "\n";
  std::cout << rows.size() << " runs, " << bad << " with faults\n";
  if (!markdown.empty()) {
    // The file's own text stays; everything after the marker is the report.
    const std::string marker = "<!-- level report: written by `make levels`, do not edit below -->";
    std::string head;
    {
      std::ifstream in(markdown);
      std::stringstream ss;
      ss << in.rdbuf();
      head = ss.str();
      auto at = head.find(marker);
      if (at != std::string::npos) head.resize(at);
      else if (!head.empty() && head.back() != '\n') head += "\n";
    }
    std::ofstream md(markdown);
    md << head << marker << "\n\n";
    md << rows.size() << " runs, " << bad << " with faults.\n\n";
    md << table(rows, true);
    for (const std::string& p : problems) md << "\n- fault: " << p;
    if (!problems.empty()) md << "\n";
  }
  return require && bad > 0 ? 1 : 0;
}
