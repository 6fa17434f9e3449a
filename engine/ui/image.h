// Image: a picture by name with a fill amount (progress bars, timers, star displays).
#pragma once

#include <string>

#include "engine/core/component.h"
#include "engine/core/math.h"
#include "engine/core/reflection.h"

namespace engine {

class Image : public Component {
 public:
  /// Picture resource name ("" for a plain coloured box).
  std::string sprite;
  Color color{1, 1, 1, 1};
  /// Whether the image stops pointer hits from reaching elements below it.
  bool raycast_target = true;

  /// Return the fill amount, 0..1.
  float fill_amount() const;
  /// Set the fill amount; values outside 0..1 are clamped, NaN is ignored.
  void set_fill_amount(float v);
  /// Replace the picture by resource name.
  void set_sprite(std::string name) { sprite = std::move(name); }

  void awake() override;

  /// Register the scene fields (the stored fill is the field "fill_amount").
  static void reflect(ClassBuilder<Image>& c);

 private:
  float fill_amount_ = 1.0f;
};

}  // namespace engine
