// FrameSnapshot: everything one displayed frame draws, copied out of the world once a frame
// after World::frame() so the renderer never walks game objects. Plain data, no GL: tests read
// it headless (the car in view, the pause panel on top) and the GL renderer uploads it.
#pragma once

#include <cstdint>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

#include "engine/core/math.h"
#include "engine/render/render_math.h"

namespace engine {

class World;

/// The shapes a MeshRenderer can draw (unit size, centred on the object).
enum class Shape : uint8_t { Box, Wedge, Cylinder, Sphere };
constexpr int kShapeCount = 4;

/// Return the shape a MeshRenderer's primitive name draws (unknown names draw as a box).
Shape shape_of(const std::string& primitive);

/// Objects that share a shape and a colour, drawn with one instanced call.
struct InstanceBatch {
  Shape shape = Shape::Box;
  Color color;
  bool transparent = false;
  /// The instances; the first `casters` of them cast shadows (inside the sun's box and not
  /// larger than it: a ground slab casts nothing worth a shadow map's fill).
  std::vector<Mat4> models;
  size_t casters = 0;
  /// Where the opaque instances can show in the window (x0, y0, x1, y1 in window pixels, origin
  /// top-left): the shadow rectangle's draw leaves out a batch that lies outside it, the
  /// draw after it one that lies inside it.
  float screen[4] = {1e30f, 1e30f, -1e30f, -1e30f};
  /// The bounding radius of the largest opaque shape the batch has drawn (kept across frames).
  float largest = 0;
};

/// A UI element's picture: a coloured box or one of the generated shapes.
enum class UiShape : uint8_t {
  Rect, Rounded, Panel, Circle, Ring, Star, StarOutline, Heart, ArrowLeft, ArrowRight, Lines,
  Glow, Wheel, Pedal, None,
};

/// Return the generated shape that draws a sprite name ("" draws a plain box).
UiShape ui_shape_of(const std::string& sprite);
/// Return a sprite's own colour, which the Image's colour tints (white for most pictures; gold
/// for coins and stars).
Color sprite_color(const std::string& sprite);

/// One UI drawing command in window pixels (origin top-left, y down).
struct UiCommand {
  enum class Kind : uint8_t { Image, Text, SliderTrack, SpeedLines } kind = Kind::Image;
  float x0 = 0, y0 = 0, x1 = 0, y1 = 0;
  Color color;
  UiShape shape = UiShape::Rect;
  /// Image: fill amount 0..1, drawn horizontally from the left or radially for round shapes.
  float fill = 1;
  bool radial = false;
  /// Text: the string, its height in window pixels and its alignment (-1 left, 0 centre,
  /// 1 right); wrapped to the box width.
  std::string text;
  float font_px = 14;
  int8_t align = 0;
  /// Text of the text field that has the keyboard: the caret, in characters from the start
  /// (-1 for none), and whether the whole text is selected.
  int caret = -1;
  bool selected = false;
  /// Slider: the value 0..1.
  float value = 0;
  /// A world text's depth in the window's depth range (0 near, 1 far), tested against the
  /// world so what stands in front hides it; -1 for the screen's UI, drawn over everything.
  float depth = -1;
  /// Path of the object, for the developer overlay and tests.
  const void* object = nullptr;
};

/// Transparent instances are drawn back to front in runs: consecutive models of one batch.
struct TransparentRun {
  uint32_t batch = 0, first = 0, count = 0;
};

struct FrameSnapshot {
  // The window the frame is drawn into.
  int width = 1280, height = 720;
  float ui_scale = 1;
  int quality = 2;

  // Camera.
  bool has_camera = false;
  Vec3 eye;
  Quat eye_rotation;
  float fov = 60, near_clip = 0.3f, far_clip = 1000;
  Mat4 view, proj;

  // Light, sky and fog.
  Color sky_top{0.55f, 0.75f, 1.0f}, sky_horizon{0.8f, 0.88f, 1.0f};
  float fog_start = 150, fog_end = 900;
  Vec3 sun_dir{0.35f, -0.85f, 0.4f};  // the direction the light travels
  Color sun{0.75f, 0.72f, 0.66f}, ambient{0.45f, 0.47f, 0.52f};
  int shadow_size = 2048;     // 0: no shadows
  float shadow_extent = 60;   // half the side of the sun's box around what the camera sees
  Mat4 light_view_proj;       // the sun's view of that box
  /// Where the shadow casters lie in the sun's view (x0, y0, x1, y1 in clip units -1..1); empty
  /// (x0 > x1) when nothing casts. The shadow map is cleared and drawn only there.
  float caster_bounds[4] = {1, 1, -1, -1};
  /// Shadow-map lookups per pixel: 1 (the nearest texel) or 4 (edges smoothed between texels).
  int shadow_taps = 4;
  /// The part of the window where a shadow can fall (x0, y0, x1, y1 in window pixels, origin
  /// top-left; empty when x0 >= x1): the casters' box swept along the sun's direction down to
  /// the lowest shape drawn, as the camera sees it. Pixels outside it skip the shadow lookup.
  float shadow_rect[4] = {0, 0, 0, 0};
  float draw_distance = 1000;

  // What is drawn: the renderer draws the opaque batches, then the transparent ones. A batch
  // left empty this frame stays in the list (its slot is reused when its colour comes back).
  std::vector<InstanceBatch> batches;
  /// The non-empty opaque batches in the order they are drawn: those of small shapes (a car, a
  /// coin) before those of broad ones (the road, the ground), so the depth test spares the
  /// pixels that the small ones hide. Each group keeps the batches' own order, and a batch's
  /// group changes only when it first meets a larger shape: where two faces lie in one plane the
  /// same one shows from frame to frame.
  std::vector<uint32_t> opaque_order;
  int opaque_batches = 0;       // non-empty opaque batches
  int transparent_batches = 0;  // non-empty transparent batches
  int caster_batches = 0;       // opaque batches with shadow casters
  /// The transparent instances, farthest first (their batches' models are in this order).
  std::vector<TransparentRun> transparent_runs;
  std::vector<UiCommand> ui;
  float motion_blur = 0;  // the strength of the speed lines, 0 for none

  // Counts for the overlay and tests.
  int mesh_objects = 0;   // every active MeshRenderer
  int drawn_objects = 0;  // those inside the view and the draw distance
  int canvases = 0;

  /// Return the number of draw calls the 3D part takes (one per opaque batch, and one more
  /// inside the shadow rectangle; one per caster batch into the shadow map, one per
  /// transparent run, and the sky).
  int draw_calls_3d() const;
  /// Return whether a shadow can fall anywhere in the window.
  bool has_shadow_rect() const {
    return shadow_size > 0 && shadow_rect[0] < shadow_rect[2] && shadow_rect[1] < shadow_rect[3];
  }
  /// Return whether a batch's instances can show inside the shadow rectangle, and whether they
  /// show nowhere else.
  bool meets_shadow_rect(const InstanceBatch& b) const {
    const float *r = shadow_rect, *e = b.screen;
    return e[2] > r[0] && e[0] < r[2] && e[3] > r[1] && e[1] < r[3];
  }
  bool within_shadow_rect(const InstanceBatch& b) const {
    const float *r = shadow_rect, *e = b.screen;
    return e[0] >= r[0] && e[2] <= r[2] && e[1] >= r[1] && e[3] <= r[3];
  }
  /// Return whether the shadow rectangle is small enough (half the window or less) that the
  /// opaque world is drawn twice: with the shadow lookup inside it, then without it everywhere,
  /// where the depth test spares the rectangle's pixels. A larger one costs less drawn once.
  bool shadow_rect_splits() const {
    const float area = (shadow_rect[2] - shadow_rect[0]) * (shadow_rect[3] - shadow_rect[1]);
    return has_shadow_rect() && area <= 0.5f * static_cast<float>(width) * static_cast<float>(height);
  }

  // Kept between frames by extract_frame: the batch of each (shape, colour) and work lists.
  std::unordered_map<uint64_t, uint32_t> batch_index;
  std::vector<std::pair<const void*, Mat4>> scratch_meshes;
  std::vector<std::pair<uint32_t, const Mat4*>> scratch_rest;
  struct Blended {
    float distance;
    uint32_t batch;
    Mat4 model;
  };
  std::vector<Blended> scratch_blended;
  std::vector<std::pair<Vec3, Vec3>> scratch_casters;  // each caster's box in the world
  /// Broad level boxes drawn opaque (a ground slab): their centre, horizontal axes (scaled) and
  /// the height of their top face.
  struct Floor {
    Vec3 centre, across, along;
    float top;
  };
  std::vector<Floor> scratch_floors;
  std::vector<const void*> scratch_canvases, scratch_texts;
};

struct ExtractOptions {
  int width = 1280, height = 720;  // window pixels
  /// Window pixels per UI unit (the UI is laid out in world.device() screen units).
  float ui_scale = 1;
  int quality = 2;
};

/// Return the shadow-map size and draw distance of a quality level (clamped to 0..2).
void quality_settings(int quality, int& shadow_size, float& draw_distance);

/// Fill a snapshot from the world: reuses the snapshot's storage from frame to frame.
void extract_frame(World& world, const ExtractOptions& o, FrameSnapshot& out);

/// Return a UI rectangle (units, origin bottom-left) in window pixels (origin top-left).
void ui_rect_to_window(const FrameSnapshot& s, float x0, float y0, float x1, float y1,
                       UiCommand& out);

}  // namespace engine
