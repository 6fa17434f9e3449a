/*
 * Carries out a world's platform requests: opening web pages, keeping the graphics quality level
 * between runs, reading the machine's memory size and quitting. An address must pass the check
 * before it is recorded, and a browser process starts only when launching is switched on. Started
 * processes stay in a list until they are reaped. The quality level lives in the world's device,
 * and the data folder holds only a copy, so the folder must be set before a level can be kept.
 */
#include "engine/platform/platform.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <spawn.h>
#include <sys/wait.h>

#include "engine/core/log.h"

extern char** environ;

namespace engine {

std::string check_url(std::string_view url) {
  constexpr std::string_view kScheme = "https://";
  if (url.size() > 2048) return "address longer than 2048 bytes";
  if (url.substr(0, kScheme.size()) != kScheme) return "only https addresses are opened";
  // The unsigned type matters: where char is signed, bytes from 0x80 up would be negative and
  // count as control characters.
  for (unsigned char ch : url) {
    if (ch <= 0x20 || ch == 0x7f) return "address contains a space or a control character";
  }
  std::string_view rest = url.substr(kScheme.size());
  std::string_view host = rest.substr(0, rest.find_first_of("/?#"));
  if (host.empty()) return "address has no host";
  return {};
}

Platform::Platform(World& world) : world_(world) {}

// Collects only children that have already exited, so a browser still open does not hold up
// shutdown.
Platform::~Platform() { reap(false); }

bool Platform::open_url(const std::string& url) {
  std::string why = check_url(url);
  if (!why.empty()) {
    log_error("open_url refused '" + url + "': " + why);
    return false;
  }
  // Recorded before the launch, so an address stays listed even if the program fails to start.
  opened_.push_back(url);
  debug_log("open_url " + url);
  if (!launch_browser_) return true;
  reap(false);
  // The address is one argv element of a fixed program: nothing in it is ever read by a shell.
  std::vector<char*> argv{url_program_.data(), const_cast<char*>(url.c_str()), nullptr};
  pid_t pid = 0;
  // The error number is the return value, not errno.
  int rc = posix_spawnp(&pid, url_program_.c_str(), nullptr, nullptr, argv.data(), environ);
  if (rc != 0) {
    log_error("open_url: cannot start " + url_program_ + ": " + std::strerror(rc));
    return false;
  }
  children_.push_back(pid);
  return true;
}

void Platform::reap(bool block) {
  for (size_t i = 0; i < children_.size();) {
    int status = 0;
    // Zero comes back only with WNOHANG, for a child still running. Erasing shifts the next child
    // into slot i, so i advances only past those kept.
    pid_t r = waitpid(children_[i], &status, block ? 0 : WNOHANG);
    if (r == 0) {
      ++i;
      continue;
    }
    // Exited, or no longer ours (r < 0): either way nothing more to wait for.
    children_.erase(children_.begin() + static_cast<long>(i));
  }
}

void Platform::wait_for_launched() { reap(true); }

void Platform::set_data_dir(std::string dir) {
  data_dir_ = std::move(dir);
  if (data_dir_.empty()) return;
  std::error_code ec;
  std::filesystem::create_directories(data_dir_, ec);
  if (ec) log_error("data folder '" + data_dir_ + "' cannot be made: " + ec.message());
  load_quality();
}

void Platform::load_quality() {
  std::string path = data_dir_ + "/" + kQualityFile;
  std::ifstream in(path);
  if (!in) return;  // first run: keep the device's default level
  std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  while (!text.empty() && (text.back() == '\n' || text.back() == ' ')) text.pop_back();
  if (text == "0" || text == "1" || text == "2") {
    world_.device().quality_level = text[0] - '0';
    return;
  }
  log_error(path + ": quality level '" + text + "' is not 0, 1 or 2; keeping level " +
            std::to_string(world_.device().quality_level));
}

void Platform::set_quality_level(int level) {
  int clamped = level < 0 ? 0 : (level > 2 ? 2 : level);
  if (clamped != level)
    log_error("quality level " + std::to_string(level) + " is out of range; using " +
              std::to_string(clamped));
  // The level applies now even if saving fails below; 7 becomes 2.
  world_.device().quality_level = clamped;
  if (data_dir_.empty()) return;
  // Write a fresh file and rename it over the old one, so a crash never leaves half a file.
  std::string path = data_dir_ + "/" + kQualityFile;
  std::string tmp = path + ".tmp";
  {
    std::ofstream out(tmp, std::ios::trunc);
    out << clamped << '\n';
    // Flushing brings out write errors before the rename can replace the good file.
    if (!out.flush()) {
      log_error(tmp + ": cannot write the quality level");
      return;
    }
  }
  std::error_code ec;
  std::filesystem::rename(tmp, path, ec);
  if (ec) log_error(path + ": cannot keep the quality level: " + ec.message());
}

int Platform::quality_level() const { return world_.device().quality_level; }

void Platform::detect_device() {
  std::ifstream in("/proc/meminfo");
  std::string key;
  long long kb = 0;
  std::string unit;
  while (in >> key >> kb >> unit) {
    if (key == "MemTotal:") {
      // The kernel reports kB: 16384000 becomes 16000 MB.
      world_.device().system_memory_mb = static_cast<int>(kb / 1024);
      return;
    }
  }
}

void Platform::quit() {
  debug_log("Application quit");
  world_.request_quit();
}

}  // namespace engine
