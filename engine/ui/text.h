// Text labels: screen-space Text and world-space Text3D. Nothing draws them headless; their
// content is what tests and the console read.
#pragma once

#include <string>

#include "engine/core/component.h"
#include "engine/core/math.h"

namespace engine {

/// A screen-space text label.
class Text : public Component {
 public:
  std::string text;
  int32_t font_size = 14;
  Color color{0, 0, 0, 1};
  /// Horizontal alignment: "left", "center" or "right".
  std::string alignment = "center";
  /// Whether the label stops pointer hits (like an image does).
  bool raycast_target = true;

  /// Replace the text (also available to bindings as "SetText").
  void set_text(std::string s) { text = std::move(s); }
};

/// A text placed in the 3D world (a number plate, a sign).
class Text3D : public Component {
 public:
  std::string text;
  float font_size = 1.0f;
  Color color{1, 1, 1, 1};

  /// Replace the text (also available to bindings as "SetText").
  void set_text(std::string s) { text = std::move(s); }
};

}  // namespace engine
