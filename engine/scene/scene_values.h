// Reading JSON values of scene files (internal to the scene loader).
#pragma once

#include <string>

#include "engine/scene/scene_data.h"

namespace engine::scene {

/// Return a short text of a value for messages.
std::string describe(const Json& v);
bool read_int(const Json& v, int32_t& out);
bool read_float(const Json& v, float& out);
bool read_vec2(const Json& v, Vec2& out);
bool read_vec3(const Json& v, Vec3& out);
/// Read [r,g,b], [r,g,b,a] or "#rrggbb" / "#rrggbbaa".
bool read_color(const Json& v, Color& out);
/// Return "" when p is a well-formed object path, else why not.
std::string check_path(const std::string& p);
/// Check one (non-list) value against a kind; "" when fine.
std::string check_scalar(FieldKind kind, const Json& v);

}  // namespace engine::scene
