// The platform layer: the data folder, the graphics quality level kept between runs, device
// facts, opening web pages and quitting.
#pragma once

#include "engine/core/data_dir.h"

#include <string>
#include <string_view>
#include <sys/types.h>
#include <vector>

#include "engine/core/world.h"

namespace engine {


/// Return "" when a web address may be opened, else why not: only https addresses with a host,
/// no spaces or control characters, at most 2048 bytes.
std::string check_url(std::string_view url);

/// Platform services of a world. Created on first use with world.service<Platform>().
class Platform : public Service {
 public:
  /// Name of the quality file in the data folder.
  static constexpr const char* kQualityFile = "quality_level";

  explicit Platform(World& world);
  ~Platform() override;

  /// Start the browser for real (desktop build). Off by default: headless runs only record.
  void set_launch_browser(bool on) { launch_browser_ = on; }
  /// Return whether the browser is started for real.
  bool launch_browser() const { return launch_browser_; }
  /// Start this program in place of "xdg-open" (found on PATH); tests point it at a script.
  void set_url_program(std::string program) { url_program_ = std::move(program); }
  /// Open a web page. Anything check_url refuses is logged and not opened. An accepted address
  /// is recorded and, when launching, handed to the program as its single argument (no shell).
  bool open_url(const std::string& url);
  /// Return every address accepted so far, in order.
  const std::vector<std::string>& opened_urls() const { return opened_; }
  /// Wait until every started browser program has exited (tests).
  void wait_for_launched();

  /// Keep engine settings in this folder (created when missing) and read them now.
  void set_data_dir(std::string dir);
  /// Return the data folder in use ("" for none).
  const std::string& data_dir() const { return data_dir_; }
  /// Set the graphics quality level (clamped to 0..2) and keep it for the next run.
  void set_quality_level(int level);
  /// Return the graphics quality level (the device's).
  int quality_level() const;

  /// Fill the device's system memory from the machine (/proc/meminfo); other facts stay.
  void detect_device();

  /// Quit the application at the end of the frame.
  void quit();

 private:
  void reap(bool block);
  void load_quality();
  World& world_;
  bool launch_browser_ = false;
  std::string url_program_ = "xdg-open";
  std::vector<std::string> opened_;
  std::vector<pid_t> children_;
  std::string data_dir_;
};

}  // namespace engine
