// Where the game keeps its saved data on this machine.
#pragma once

#include <string>

namespace engine {

/// Return the folder of the game's saved data: $XDG_DATA_HOME/stuntdrive (when absolute), else
/// ~/.local/share/stuntdrive; "" when neither can be found.
std::string default_data_dir();

}  // namespace engine
