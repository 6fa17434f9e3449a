// What the profile panels share: the avatar highlights (one per avatar, in avatar order) and a
// guarded pick of one of them.
#pragma once

#include <cstdint>
#include <string_view>
#include <vector>

namespace engine {
class Component;
class GameObject;
}  // namespace engine

namespace game::profile {

/// The number of avatars.
inline constexpr int32_t kAvatars = 9;

/// Hide every object of a row, then show entry i when it is an index of the row.
void show_only(const std::vector<engine::GameObject*>& row, int32_t i);

/// Return whether i is an index of the row; otherwise write one line naming what it was for.
bool index_ok(const std::vector<engine::GameObject*>& row, int32_t i,
              const engine::Component& owner, std::string_view what);

/// Call an operation on every live component of a class (by its registered name), in scene
/// order; return how many took it.
int call_on_all(const engine::Component& from, std::string_view cls, std::string_view op);

}  // namespace game::profile
