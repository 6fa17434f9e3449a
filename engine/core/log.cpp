/*
 * Keeps diagnostic lines in memory in the order written; errors get a prefix and then take the
 * same path.
 */
#include "engine/core/log.h"

#include <cstdio>

namespace engine {

Log& Log::instance() {
  static Log log;
  return log;
}

void Log::write(std::string line) {
  if (echo_) std::fprintf(stderr, "%s\n", line.c_str());
  lines_.push_back(std::move(line));
}

void Log::error(std::string_view text) {
  std::string line = "error: " + std::string(text);
  // With echo on, write prints the line itself, so printing here too would show it twice.
  if (errors_to_stderr_ && !echo_) std::fprintf(stderr, "%s\n", line.c_str());
  write(std::move(line));
}

bool Log::contains(std::string_view text, size_t from) const {
  for (size_t i = from; i < lines_.size(); ++i)
    if (lines_[i] == text) return true;
  return false;
}

}  // namespace engine
