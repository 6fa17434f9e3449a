// The diagnostic log: every line in order, readable by tests; echoed to standard error only
// when asked.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace engine {

class Log {
 public:
  /// Return the process-wide log.
  static Log& instance();
  /// Append a line.
  void write(std::string line);
  /// Append an engine error line ("error: " + text); errors also reach stderr when
  /// errors_to_stderr is set.
  void error(std::string_view text);
  /// Return every line written so far.
  const std::vector<std::string>& lines() const { return lines_; }
  /// Return whether a line equal to text was written at or after index from.
  bool contains(std::string_view text, size_t from = 0) const;
  /// Echo every line to standard error.
  void set_echo(bool on) { echo_ = on; }
  /// Write error lines to standard error even without echo.
  void set_errors_to_stderr(bool on) { errors_to_stderr_ = on; }
  /// Forget every line (tests).
  void clear() { lines_.clear(); }

 private:
  std::vector<std::string> lines_;
  bool echo_ = false;
  bool errors_to_stderr_ = false;
};

/// Write a line to the diagnostic log.
inline void debug_log(std::string line) { Log::instance().write(std::move(line)); }
/// Write an engine error to the diagnostic log.
inline void log_error(std::string_view text) { Log::instance().error(text); }

}  // namespace engine
