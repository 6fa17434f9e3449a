// Facts about the device the game runs on; tests and the console may set them.
#pragma once

namespace engine {

struct Device {
  int system_memory_mb = 8192;
  int graphics_memory_mb = 2048;
  int screen_width = 1280;
  int screen_height = 720;
  /// Graphics quality level 0, 1 or 2 (kept between runs by the platform layer).
  int quality_level = 2;
  /// Master audio volume 0..1.
  float master_volume = 1.0f;
};

}  // namespace engine
