#include "engine/core/data_dir.h"

#include <pwd.h>
#include <unistd.h>

#include <cstdlib>

namespace engine {

std::string default_data_dir() {
  const char* xdg = std::getenv("XDG_DATA_HOME");
  // Relative values are not valid for XDG_DATA_HOME and are ignored.
  if (xdg && *xdg == '/') return std::string(xdg) + "/stuntdrive";
  const char* home = std::getenv("HOME");
  if (!home || !*home) {
    if (const passwd* pw = getpwuid(getuid())) home = pw->pw_dir;
  }
  if (home && *home) return std::string(home) + "/.local/share/stuntdrive";
  return {};
}

}  // namespace engine
