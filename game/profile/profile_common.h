// What the profile panels share: the avatar highlights (one per avatar, in avatar order) and a
// guarded pick of one of them.
#pragma once

#include <cstdint>
#include <string_view>
#include <vector>

namespace engine {
class Component;
class GameObject;
class Preferences;
}  // namespace engine

namespace game::profile {

/// The number of avatars.
inline constexpr int32_t kAvatars = 9;

/// Hide every object of a row, then show entry i when it is an index of the row.
void show_only(const std::vector<engine::GameObject*>& row, int32_t i);

/// Return whether i is an index of the row; otherwise write one line naming what it was for.
bool index_ok(const std::vector<engine::GameObject*>& row, int32_t i,
              const engine::Component& owner, std::string_view what);

/// The avatar choice of a profile panel: its highlights and the chosen index (`cVal`).
/// Choose avatar n: every highlight off, then n highlighted; n is stored as `avatar`.
void choose_avatar(engine::Preferences& p, const std::vector<engine::GameObject*>& img,
                   int32_t& cVal, int32_t n);
/// The next avatar (0 after the last); shown and stored at once.
void next_avatar(engine::Preferences& p, const std::vector<engine::GameObject*>& img,
                 int32_t& cVal);
/// The previous avatar (the last before the first); shown and stored at once.
void previous_avatar(engine::Preferences& p, const std::vector<engine::GameObject*>& img,
                     int32_t& cVal);

/// Call an operation on every live component of a class (by its registered name), in scene
/// order; return how many took it.
int call_on_all(const engine::Component& from, std::string_view cls, std::string_view op);

}  // namespace game::profile
