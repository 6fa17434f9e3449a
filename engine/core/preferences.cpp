/*
 * Reads typed values from the in-memory map, falling back to zero or an empty string when the key
 * is absent or holds another type.
 */
#include "engine/core/preferences.h"

namespace engine {

int32_t MemoryPreferences::get_int(std::string_view key) const {
  auto it = values_.find(key);
  if (it == values_.end()) return 0;
  // No conversion takes place: 2.0 stored by set_float reads 0 here.
  auto p = std::get_if<int32_t>(&it->second);
  return p ? *p : 0;
}

float MemoryPreferences::get_float(std::string_view key) const {
  auto it = values_.find(key);
  if (it == values_.end()) return 0.0f;
  auto p = std::get_if<float>(&it->second);
  return p ? *p : 0.0f;
}

std::string MemoryPreferences::get_string(std::string_view key) const {
  auto it = values_.find(key);
  if (it == values_.end()) return {};
  auto p = std::get_if<std::string>(&it->second);
  return p ? *p : std::string();
}

}  // namespace engine
