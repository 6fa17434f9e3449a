/*
 * Builds the names of numbered keys; the store is touched only when a caller uses get or set on
 * the returned key.
 */
#include "game/state/keys.h"

#include <limits>

namespace game::keys {

BuiltIntKey star_key(int32_t prefix, int32_t n) {
  return {std::to_string(prefix) + "star" + std::to_string(n)};
}

std::optional<BuiltIntKey> level_star_key(int32_t prefix, int32_t index) {
  if (prefix < kStarsStunts || prefix > kStarsTimeTrial) return std::nullopt;
  // The largest int32 is refused because index + 1 below would overflow.
  if (index < 0 || index == std::numeric_limits<int32_t>::max()) return std::nullopt;
  return star_key(prefix, index + 1);
}

BuiltIntKey car_owned(int32_t c) { return {"car" + std::to_string(c)}; }

BuiltIntKey item_owned(int32_t c, std::string_view category, int32_t i) {
  return {std::to_string(c) + std::string(category) + std::to_string(i)};
}

// Category "Rim" and car 3 give "CarRim_3".
BuiltIntKey item_applied(std::string_view category, int32_t c) {
  return {"Car" + std::string(category) + "_" + std::to_string(c)};
}

}  // namespace game::keys
