// TagFinder: one tag looked up every frame (the player's car by "Player", say). The world's
// answer is remembered and asked for again only when an answer may have changed.
#pragma once

#include <cstdint>
#include <string_view>

namespace engine {

class GameObject;
class World;

class TagFinder {
 public:
  /// The tag is kept as a view: pass a literal.
  explicit constexpr TagFinder(std::string_view tag) : tag_(tag) {}
  /// Return what w.find_with_tag(tag) returns now.
  GameObject* find(const World& w);

 private:
  std::string_view tag_;
  uint64_t epoch_ = 0;  // of the world's look-ups when found_ was found (no world has epoch 0)
  GameObject* found_ = nullptr;
};

}  // namespace engine
