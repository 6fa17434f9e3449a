// The game's nitro mode of the vehicle's nitro button: the button reports its pressed state
// every frame and the active car's nitro flag follows it.
#pragma once

namespace game {

/// Install the nitro hook into the vehicle button (idempotent).
void install_nitro_mode();

}  // namespace game
