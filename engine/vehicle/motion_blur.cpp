/*
 * Registers the blur strength as the component's one named field.
 */
#include "engine/vehicle/motion_blur.h"

#include "engine/core/reflection.h"

namespace engine {

STUNT_REGISTER_AS(MotionBlur, "MotionBlur") { c.field("amount", &MotionBlur::amount); }

}  // namespace engine
