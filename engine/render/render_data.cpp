/*
 * Registers the render components for reflection, picks the camera to draw with and keeps the
 * shared material colours. The Materials functions work on one table, and effective_color() reads
 * it on each call, so a changed colour shows at the next query.
 */
#include "engine/render/render_data.h"

#include <algorithm>
#include <map>
#include <optional>

#include "engine/core/reflection.h"

namespace engine {

STUNT_REGISTER_AS(MeshRenderer, "MeshRenderer") {
  c.field("primitive", &MeshRenderer::primitive);
  c.field("material", &MeshRenderer::material);
  c.field("color", &MeshRenderer::color);
  c.field("override_color", &MeshRenderer::override_color);
}

STUNT_REGISTER_AS(Camera, "Camera") {
  c.field("field_of_view", &Camera::field_of_view);
  c.field("depth", &Camera::depth);
  c.field("near_clip", &Camera::near_clip);
  c.field("far_clip", &Camera::far_clip);
}

Color MeshRenderer::effective_color() const {
  return override_color ? color : Materials::color(material);
}

bool MeshRenderer::known_primitive() const {
  return primitive == "box" || primitive == "wedge" || primitive == "cylinder" ||
         primitive == "sphere";
}

Camera* active_camera(const World& world) {
  Camera* best = nullptr;
  for (Camera* c : world.find_components<Camera>()) {
    if (!c->is_active_and_enabled()) continue;
    // `>=` lets a later camera replace an equal one, which gives the tie rule.
    if (!best || c->depth >= best->depth) best = c;
  }
  return best;
}

namespace {
// The two colours are kept apart so that order does not matter: declare red, set blue, declare
// green still shows blue.
struct MaterialEntry {
  std::optional<Color> own;
  std::optional<Color> set;
};
// Process-wide on purpose: a colour set on a shared material outlives every scene.
std::map<std::string, MaterialEntry, std::less<>>& material_table() {
  static std::map<std::string, MaterialEntry, std::less<>> table;
  return table;
}
// Finds or creates. The reference stays valid as other names are added, since map nodes do not
// move; reset_for_test() ends it.
MaterialEntry& entry(std::string_view name) {
  auto& t = material_table();
  auto it = t.find(name);
  if (it == t.end()) it = t.emplace(std::string(name), MaterialEntry{}).first;
  return it->second;
}
}  // namespace

void Materials::declare(std::string_view name, Color own) { entry(name).own = own; }

void Materials::set_color(std::string_view name, Color c) { entry(name).set = c; }

Color Materials::color(std::string_view name) {
  auto& t = material_table();
  // Looks up without entry(), so asking for an unknown colour does not make the name known.
  auto it = t.find(name);
  if (it == t.end()) return Color{};
  if (it->second.set) return *it->second.set;
  if (it->second.own) return *it->second.own;
  return Color{};
}

bool Materials::known(std::string_view name) {
  return material_table().count(name) != 0;
}

std::vector<std::string> Materials::names() {
  std::vector<std::string> out;
  // The map's order gives the sorted result.
  for (const auto& [n, e] : material_table()) out.push_back(n);
  return out;
}

void Materials::reset_for_test() { material_table().clear(); }

}  // namespace engine
