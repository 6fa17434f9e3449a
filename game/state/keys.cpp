#include "game/state/keys.h"

namespace game::keys {

BuiltIntKey star_key(int32_t prefix, int32_t n) {
  return {std::to_string(prefix) + "star" + std::to_string(n)};
}

BuiltIntKey car_owned(int32_t c) { return {"car" + std::to_string(c)}; }

BuiltIntKey item_owned(int32_t c, std::string_view category, int32_t i) {
  return {std::to_string(c) + std::string(category) + std::to_string(i)};
}

BuiltIntKey item_applied(std::string_view category, int32_t c) {
  return {"Car" + std::string(category) + "_" + std::to_string(c)};
}

}  // namespace game::keys
