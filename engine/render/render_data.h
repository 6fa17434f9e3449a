// Render data: what the desktop renderer draws, kept as plain components and process-wide
// material colours. Nothing here draws.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/math.h"
#include "engine/core/world.h"

namespace engine {

/// A simple shape drawn with a shared material. Registered as "MeshRenderer".
class MeshRenderer : public Component {
 public:
  /// "box", "wedge", "cylinder" or "sphere"; anything else draws as a box.
  std::string primitive = "box";
  /// Name of the shared material (see Materials).
  std::string material;
  /// Own colour, used in place of the material's when override_color is set.
  Color color;
  /// Draw with color in place of the material's colour.
  bool override_color = false;

  /// Return the colour to draw with: the own colour if overridden, else the material's.
  Color effective_color() const;
  /// Return whether primitive names one of the known shapes.
  bool known_primitive() const;
};

/// A viewpoint. The enabled camera with the greatest depth on an active object is drawn.
/// Registered as "Camera".
class Camera : public Component {
 public:
  /// Vertical field of view in degrees.
  float field_of_view = 60.0f;
  /// Drawing order: the greatest depth wins.
  float depth = 0.0f;
  /// Near and far clipping distances in scene units.
  float near_clip = 0.3f;
  float far_clip = 1000.0f;
};

/// Return the camera that draws: enabled, on an active object, greatest depth (the later one in
/// scene order on a tie); null when there is none.
Camera* active_camera(const World& world);

/// Shared material assets by name. A colour set on a material stays until the process ends,
/// across scene loads; before that the material shows its own (declared) colour.
class Materials {
 public:
  /// Declare a material's own colour (scene files do this); a colour set earlier still wins.
  static void declare(std::string_view name, Color own);
  /// Set a material's colour until the process ends.
  static void set_color(std::string_view name, Color c);
  /// Return the material's colour: the one set, else its own, else white.
  static Color color(std::string_view name);
  /// Return whether the material has been declared or given a colour.
  static bool known(std::string_view name);
  /// Return every known material name, sorted.
  static std::vector<std::string> names();
  /// Forget every material (tests only; the game never does this).
  static void reset_for_test();
};

/// The active scene's sky material. Each scene file's "sky" sets it when the scene is built;
/// game code may change it afterwards (the last writer wins until the next scene).
class Sky : public Service {
 public:
  explicit Sky(World& world) { (void)world; }
  /// Return the sky material's name ("" for none).
  const std::string& material() const { return material_; }
  /// Make a material the scene's sky.
  void set_material(std::string name) { material_ = std::move(name); }

 private:
  std::string material_;
};

}  // namespace engine
