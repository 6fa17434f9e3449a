#include "engine/ui/image.h"

#include <cmath>

namespace engine {

float Image::fill_amount() const {
  // Scene data and the console write the stored field directly; reads are always in range.
  return std::isnan(fill_amount_) ? 1.0f : clamp01(fill_amount_);
}

void Image::set_fill_amount(float v) {
  if (std::isnan(v)) return;
  fill_amount_ = clamp01(v);
}

void Image::awake() { fill_amount_ = fill_amount(); }

void Image::reflect(ClassBuilder<Image>& c) {
  c.field("sprite", &Image::sprite);
  c.field("fill_amount", &Image::fill_amount_);
  c.field("color", &Image::color);
  c.field("raycast_target", &Image::raycast_target);
  c.op("SetFillAmount", &Image::set_fill_amount);
  c.op("SetSprite", &Image::set_sprite);
}

STUNT_REGISTER_AS(Image, "Image") { Image::reflect(c); }

}  // namespace engine
