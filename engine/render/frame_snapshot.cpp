#include "engine/render/frame_snapshot.h"

#include <algorithm>
#include <cmath>
#include <unordered_map>

#include "engine/core/game_object.h"
#include "engine/core/world.h"
#include "engine/render/render_data.h"
#include "engine/ui/input_field.h"
#include "engine/ui/ui.h"
#include "engine/vehicle/motion_blur.h"

namespace engine {

Shape shape_of(const std::string& p) {
  if (p == "wedge") return Shape::Wedge;
  if (p == "cylinder") return Shape::Cylinder;
  if (p == "sphere") return Shape::Sphere;
  return Shape::Box;
}

UiShape ui_shape_of(const std::string& s) {
  static const std::unordered_map<std::string, UiShape> kShapes = {
      {"", UiShape::Rect},
      {"button", UiShape::Rounded},
      {"panel", UiShape::Panel},
      {"star", UiShape::Star},
      {"star_burst", UiShape::Star},
      {"star_empty", UiShape::StarOutline},
      {"heart", UiShape::Heart},
      {"coin", UiShape::Circle},
      {"joystick", UiShape::Ring},
      {"brake_assist", UiShape::Circle},
      {"nitro", UiShape::Circle},
      {"boost_glow", UiShape::Glow},
      {"afterburn", UiShape::Glow},
      {"steering_wheel", UiShape::Wheel},
      {"arrow_left", UiShape::ArrowLeft},
      {"arrow_right", UiShape::ArrowRight},
      {"speed_lines", UiShape::Lines},
      {"nitro_lines", UiShape::Lines},
      {"pedal_gas", UiShape::Pedal},
      {"pedal_brake", UiShape::Pedal},
      {"handbrake", UiShape::Rounded},
      {"clear", UiShape::None},
      {"flare", UiShape::Glow},
      {"paint", UiShape::Circle},
      {"rims", UiShape::Ring},
  };
  auto it = kShapes.find(s);
  // Bars, frames, letterboxes and names the game adds later draw as plain boxes.
  return it == kShapes.end() ? UiShape::Rect : it->second;
}

Color sprite_color(const std::string& s) {
  if (s == "coin") return {1.0f, 0.78f, 0.12f, 1};
  if (s == "star" || s == "star_burst") return {1.0f, 0.84f, 0.2f, 1};
  if (s == "heart") return {0.92f, 0.16f, 0.22f, 1};
  if (s == "nitro" || s == "nitro_lines") return {0.3f, 0.62f, 1.0f, 1};
  return {1, 1, 1, 1};
}

void quality_settings(int quality, int& shadow_size, float& draw_distance) {
  static const int kShadow[3] = {0, 1024, 1536};
  static const float kDistance[3] = {300, 600, 1200};
  int q = quality < 0 ? 0 : (quality > 2 ? 2 : quality);
  shadow_size = kShadow[q];
  draw_distance = kDistance[q];
}

int FrameSnapshot::draw_calls_3d() const {
  int opaque = opaque_batches;
  if (shadow_rect_splits()) {
    opaque = 0;
    for (const InstanceBatch& b : batches)
      if (!b.models.empty() && !b.transparent)
        opaque += (meets_shadow_rect(b) ? 1 : 0) + (within_shadow_rect(b) ? 0 : 1);
  }
  return opaque + (shadow_size > 0 ? caster_batches : 0) +
         static_cast<int>(transparent_runs.size()) + 1;
}

void ui_rect_to_window(const FrameSnapshot& s, float x0, float y0, float x1, float y1,
                       UiCommand& out) {
  out.x0 = x0 * s.ui_scale;
  out.x1 = x1 * s.ui_scale;
  out.y0 = s.height - y1 * s.ui_scale;
  out.y1 = s.height - y0 * s.ui_scale;
}

namespace {

// Batches whose shapes all stay smaller than this (a car, a coin) are drawn before the rest.
constexpr float kBroad = 8;

// More runs than this and blended shapes are ordered by batch, not one by one.
constexpr size_t kMaxTransparentRuns = 32;

uint8_t byte_of(float v) { return static_cast<uint8_t>(std::lround(clamp01(v) * 255.0f)); }

// A sphere of radius r around c against the six planes of view-projection vp.
bool sphere_visible(const Mat4& vp, Vec3 c, float r) {
  for (int i = 0; i < 6; ++i) {
    int row = i / 2;
    float sign = (i % 2) ? -1.0f : 1.0f;
    float a = vp.at(3, 0) + sign * vp.at(row, 0);
    float b = vp.at(3, 1) + sign * vp.at(row, 1);
    float cc = vp.at(3, 2) + sign * vp.at(row, 2);
    float d = vp.at(3, 3) + sign * vp.at(row, 3);
    float len = std::sqrt(a * a + b * b + cc * cc);
    if (len < 1e-12f) continue;
    if ((a * c.x + b * c.y + cc * c.z + d) / len < -r) return false;
  }
  return true;
}

struct Walker {
  const ExtractOptions& opt;
  FrameSnapshot& out;
  std::vector<std::pair<const void*, Mat4>>& meshes;
  std::vector<const void*>& canvases;
  std::vector<const void*>& texts3d;
  Camera* camera = nullptr;
  const MotionBlur* blur = nullptr;

  void walk(const GameObject& o, const Mat4& parent) {
    if (!o.active_in_hierarchy()) return;
    Mat4 world = parent * Mat4::trs(o.local_position(), o.local_rotation(), o.local_scale());
    for (const auto& cp : o.components()) {
      Component* c = cp.get();
      if (!c->enabled() || c->destroyed()) continue;
      if (auto* m = dynamic_cast<const MeshRenderer*>(c)) {
        meshes.emplace_back(m, world);
      } else if (auto* cam = dynamic_cast<Camera*>(c)) {
        if (!camera || cam->depth >= camera->depth) camera = cam;
      } else if (auto* cv = dynamic_cast<const Canvas*>(c)) {
        canvases.push_back(cv);
      } else if (auto* t = dynamic_cast<const Text3D*>(c)) {
        texts3d.push_back(t);
      } else if (auto* b = dynamic_cast<const MotionBlur*>(c)) {
        blur = b;
      }
    }
    for (size_t i = 0; i < o.child_count(); ++i) walk(*o.child(i), world);
  }
};

// UI: one canvas's subtree, parents before children, so later commands lie on top.
struct UiWalker {
  FrameSnapshot& out;

  void add_box(const GameObject& o, UiCommand c, const Rect& r) {
    ui_rect_to_window(out, r.min.x, r.min.y, r.max.x, r.max.y, c);
    c.object = &o;
    out.ui.push_back(std::move(c));
  }

  void element(const GameObject& o) {
    if (!o.active_in_hierarchy()) return;
    const Rect r = screen_rect_of(o);
    const Button* button = o.get_component<Button>();
    if (auto* img = o.get_component<Image>(); img && img->enabled()) {
      UiCommand c;
      c.shape = ui_shape_of(img->sprite);
      const Color own = sprite_color(img->sprite);
      c.color = {img->color.r * own.r, img->color.g * own.g, img->color.b * own.b, img->color.a};
      if (button && button->enabled()) {
        // Pressed buttons darken; buttons that cannot be pressed fade.
        float k = !button->interactable ? 0.55f : (button->pressed() ? 0.72f : 1.0f);
        c.color = {c.color.r * k, c.color.g * k, c.color.b * k,
                   c.color.a * (button->interactable ? 1.0f : 0.7f)};
      }
      c.fill = img->fill_amount();
      c.radial = c.shape == UiShape::Circle || c.shape == UiShape::Ring ||
                 c.shape == UiShape::Glow || c.shape == UiShape::Wheel;
      if (c.shape != UiShape::None && c.color.a > 0.001f) add_box(o, std::move(c), r);
    }
    if (auto* s = o.get_component<Slider>(); s && s->enabled()) {
      UiCommand c;
      c.kind = UiCommand::Kind::SliderTrack;
      c.color = s->interactable ? Color{0.25f, 0.75f, 1.0f, 1} : Color{0.5f, 0.5f, 0.5f, 1};
      c.value = s->normalized_value();
      add_box(o, std::move(c), r);
    }
    const Text* t = o.get_component<Text>();
    int caret = -1;
    bool selected = false;
    // The label of the text field that has the keyboard shows its caret, even when empty.
    if (t && o.parent())
      if (const auto* f = o.parent()->get_component<InputField>();
          f && f->textComponent == t && f->focused()) {
        caret = f->caret();
        selected = f->all_selected();
      }
    if (t && t->enabled() && (!t->text.empty() || caret >= 0)) {
      UiCommand c;
      c.kind = UiCommand::Kind::Text;
      c.caret = caret;
      c.selected = selected;
      c.text = t->text;
      c.color = t->color;
      c.font_px = std::max(1, t->font_size) * out.ui_scale;
      c.align = t->alignment == "left" ? -1 : (t->alignment == "right" ? 1 : 0);
      add_box(o, std::move(c), r);
    }
    for (size_t i = 0; i < o.child_count(); ++i) {
      const GameObject* ch = o.child(i);
      // A nested canvas draws in its own turn.
      if (ch->get_component<Canvas>()) continue;
      element(*ch);
    }
  }

};

// Grow a window rectangle (pixels, origin top-left) by where a world box (centre, half sizes)
// can show: each clip coordinate varies over the box by the half sizes times its row's entries,
// so the divided ones lie between the corners of those ranges; the whole window when the box
// reaches behind the eye.
void window_bounds(const FrameSnapshot& out, const Mat4& vp, Vec3 c, Vec3 half, float* r) {
  const float W = static_cast<float>(out.width), H = static_cast<float>(out.height);
  auto reach = [&](int row) {
    return std::fabs(vp.at(row, 0)) * half.x + std::fabs(vp.at(row, 1)) * half.y +
           std::fabs(vp.at(row, 2)) * half.z;
  };
  float w = 1;
  const Vec3 p = vp.transform(c, w);
  const float w0 = w - reach(3);
  if (w0 <= 1e-4f || p.z + w < reach(2) + reach(3)) {
    r[0] = r[1] = 0;
    r[2] = W;
    r[3] = H;
    return;
  }
  const float w1 = w + reach(3);
  const float xa = p.x - reach(0), xb = p.x + reach(0);
  const float ya = p.y - reach(1), yb = p.y + reach(1);
  const float x0 = std::min(xa / w0, xa / w1), x1 = std::max(xb / w0, xb / w1);
  const float y0 = std::min(ya / w0, ya / w1), y1 = std::max(yb / w0, yb / w1);
  r[0] = std::min(r[0], (x0 * 0.5f + 0.5f) * W);
  r[2] = std::max(r[2], (x1 * 0.5f + 0.5f) * W);
  r[1] = std::min(r[1], (0.5f - y1 * 0.5f) * H);
  r[3] = std::max(r[3], (0.5f - y0 * 0.5f) * H);
}

// Return whether a point lies inside a floor's outline (seen from above).
bool inside_floor(const FrameSnapshot::Floor& f, Vec3 p) {
  const Vec3 d{p.x - f.centre.x, 0, p.z - f.centre.z};
  const float u = dot(d, f.across) / std::max(dot(f.across, f.across), 1e-12f);
  const float v = dot(d, f.along) / std::max(dot(f.along, f.along), 1e-12f);
  return std::fabs(u) <= 0.5f && std::fabs(v) <= 0.5f;
}

// Where the casters' shadows can fall in the window: each caster's box swept along the sun's
// direction until it lies below `lowest` (or leaves the sun's box), cut at the camera's near
// plane and seen through it; the rectangle around them all.
void shadow_rect_of(FrameSnapshot& out, float lowest) {
  float* r = out.shadow_rect;
  r[0] = r[1] = r[2] = r[3] = 0;
  if (out.shadow_size <= 0 || out.scratch_casters.empty()) return;
  const Vec3 sun = out.sun_dir.normalized();
  const Mat4 vp = out.proj * out.view;
  float x0 = 1e30f, y0 = 1e30f, x1 = -1e30f, y1 = -1e30f;
  auto add = [&](float x, float y, float w) {
    x0 = std::min(x0, x / w);
    x1 = std::max(x1, x / w);
    y0 = std::min(y0, y / w);
    y1 = std::max(y1, y / w);
  };
  // The smoothed edge of a shadow reaches a texel or two past the caster.
  const float texel = 2 * 2 * out.shadow_extent / static_cast<float>(out.shadow_size);
  const Vec3 margin{texel, texel, texel};
  for (auto [lo, hi] : out.scratch_casters) {
    lo = lo - margin;
    hi = hi + margin;
    // The sun's box reaches 400 units along its direction; a low sun's shadows run that far.
    float reach = 400;
    if (sun.y < -1e-3f) {
      reach = std::min(reach, std::max(0.0f, hi.y - lowest) / -sun.y);
      // Below a floor's top, inside its outline, nothing shows to an eye above it inside that
      // outline (the floor hides it): the sweep may end on such a floor.
      for (const FrameSnapshot::Floor& f : out.scratch_floors) {
        if (!inside_floor(f, out.eye) || out.eye.y <= f.top) continue;
        const float r = std::max(0.0f, hi.y - f.top) / -sun.y;
        if (r >= reach) continue;
        const Vec3 e = sun * r;
        const float x0 = std::min(lo.x, lo.x + e.x), x1 = std::max(hi.x, hi.x + e.x);
        const float z0 = std::min(lo.z, lo.z + e.z), z1 = std::max(hi.z, hi.z + e.z);
        bool covered = true;
        for (Vec3 q : {Vec3{x0, 0, z0}, Vec3{x1, 0, z0}, Vec3{x0, 0, z1}, Vec3{x1, 0, z1}})
          covered = covered && inside_floor(f, q);
        if (covered) reach = r;
      }
    }
    const Vec3 end = sun * reach;
    const Vec3 a{std::min(lo.x, lo.x + end.x), std::min(lo.y, lo.y + end.y), std::min(lo.z, lo.z + end.z)};
    const Vec3 b{std::max(hi.x, hi.x + end.x), std::max(hi.y, hi.y + end.y), std::max(hi.z, hi.z + end.z)};
    // The box's corners in clip space; `d` is the side of the near plane (>= 0 in front).
    float cx[8], cy[8], cw[8], d[8];
    for (int k = 0; k < 8; ++k) {
      const Vec3 p{(k & 1) ? b.x : a.x, (k & 2) ? b.y : a.y, (k & 4) ? b.z : a.z};
      float w = 1;
      const Vec3 c = vp.transform(p, w);
      cx[k] = c.x;
      cy[k] = c.y;
      cw[k] = w;
      d[k] = c.z + w;
      if (d[k] >= 0) add(c.x, c.y, w);
    }
    // Where the box's edges cross the near plane.
    for (int k = 0; k < 8; ++k)
      for (int bit = 1; bit < 8; bit <<= 1) {
        const int n = k | bit;
        if ((k & bit) || (d[k] >= 0) == (d[n] >= 0)) continue;
        const float t = d[k] / (d[k] - d[n]);
        add(cx[k] + (cx[n] - cx[k]) * t, cy[k] + (cy[n] - cy[k]) * t, cw[k] + (cw[n] - cw[k]) * t);
      }
  }
  if (x0 > x1) return;  // every shadow lies behind the eye
  // To window pixels (y down), a pixel of margin, inside the window.
  const float W = static_cast<float>(out.width), H = static_cast<float>(out.height);
  r[0] = std::clamp(std::floor((x0 * 0.5f + 0.5f) * W) - 1, 0.0f, W);
  r[2] = std::clamp(std::ceil((x1 * 0.5f + 0.5f) * W) + 1, 0.0f, W);
  r[1] = std::clamp(std::floor((0.5f - y1 * 0.5f) * H) - 1, 0.0f, H);
  r[3] = std::clamp(std::ceil((0.5f - y0 * 0.5f) * H) + 1, 0.0f, H);
}

}  // namespace

void extract_frame(World& world, const ExtractOptions& o, FrameSnapshot& out) {
  auto& meshes = out.scratch_meshes;
  auto& canvases = out.scratch_canvases;
  auto& texts3d = out.scratch_texts;
  meshes.clear();
  canvases.clear();
  texts3d.clear();

  out.width = std::max(1, o.width);
  out.height = std::max(1, o.height);
  out.ui_scale = o.ui_scale > 0 ? o.ui_scale : 1;
  out.quality = std::clamp(o.quality, 0, 2);
  quality_settings(out.quality, out.shadow_size, out.draw_distance);
  out.shadow_taps = out.quality >= 2 ? 4 : 1;
  out.ui.clear();
  out.motion_blur = 0;

  Walker w{o, out, meshes, canvases, texts3d};
  const Mat4 root;
  for (GameObject* r : world.roots()) w.walk(*r, root);

  // Camera: the enabled one with the greatest depth (the later on a tie), as the game picks it.
  out.has_camera = w.camera != nullptr;
  const float aspect = static_cast<float>(out.width) / static_cast<float>(out.height);
  if (w.camera) {
    const GameObject& co = w.camera->game_object();
    out.eye = co.position();
    out.eye_rotation = co.rotation();
    out.fov = std::clamp(w.camera->field_of_view, 1.0f, 170.0f);
    out.near_clip = std::max(0.01f, w.camera->near_clip);
    out.far_clip = std::max(out.near_clip + 0.1f, w.camera->far_clip);
  } else {
    out.eye = {0, 5, -10};
    out.eye_rotation = Quat::identity();
    out.fov = 60;
    out.near_clip = 0.3f;
    out.far_clip = 1000;
  }
  const float far_clip = std::min(out.far_clip, out.draw_distance);
  out.view = Mat4::view(out.eye, out.eye_rotation);
  out.proj = Mat4::perspective(out.fov, aspect, out.near_clip, far_clip);
  out.fog_end = far_clip;
  out.fog_start = far_clip * 0.25f;

  // Sky and fog: the scene's sky material at the top, paler towards the horizon.
  const std::string& sky = world.service<Sky>().material();
  Color top = sky.empty() ? Color{0.55f, 0.75f, 1.0f} : Materials::color(sky);
  out.sky_top = {top.r, top.g, top.b, 1};
  out.sky_horizon = {top.r + (1 - top.r) * 0.45f, top.g + (1 - top.g) * 0.45f,
                     top.b + (1 - top.b) * 0.45f, 1};

  // The sun's box: centred ahead of the camera, where the shadows are seen.
  {
    const Vec3 fwd = out.eye_rotation * Vec3{0, 0, 1};
    out.shadow_extent = out.quality >= 2 ? 80.0f : 55.0f;
    const Vec3 focus = out.eye + fwd * (out.shadow_extent * 0.6f);
    const Vec3 sun = out.sun_dir.normalized();
    const Mat4 light_view = Mat4::view(focus - sun * 200.0f, Quat::look_rotation(sun, {0, 0, 1}));
    const float e = out.shadow_extent;
    out.light_view_proj = Mat4::ortho(-e, e, -e, e, 1.0f, 400.0f) * light_view;
  }

  // Meshes: cull against the view, then batch by shape and colour.
  for (auto& b : out.batches) {
    b.models.clear();
    b.casters = 0;
    b.screen[0] = b.screen[1] = 1e30f;
    b.screen[2] = b.screen[3] = -1e30f;
  }
  out.scratch_rest.clear();
  out.scratch_blended.clear();
  float caster_lo[2] = {1, 1}, caster_hi[2] = {-1, -1};
  // The lowest point of what is drawn opaque (where the casters' shadows end).
  float lowest = 1e30f;
  out.scratch_casters.clear();
  out.scratch_floors.clear();
  const Mat4 vp = out.proj * out.view;
  out.mesh_objects = static_cast<int>(meshes.size());
  out.drawn_objects = 0;
  // Too many colours seen over time (a colour fade): start the batch list afresh.
  if (out.batches.size() > 4096) {
    out.batches.clear();
    out.batch_index.clear();
  }
  for (auto& [ptr, mm] : meshes) {
    const auto* m = static_cast<const MeshRenderer*>(ptr);
    // A mirrored object (a negative scale) turns its faces inside out, and the renderer draws
    // front faces only. The unit shapes are symmetric in x, so flipping x back draws the same
    // shape the right way out.
    const float det = mm.at(0, 0) * (mm.at(1, 1) * mm.at(2, 2) - mm.at(2, 1) * mm.at(1, 2)) -
                      mm.at(0, 1) * (mm.at(1, 0) * mm.at(2, 2) - mm.at(2, 0) * mm.at(1, 2)) +
                      mm.at(0, 2) * (mm.at(1, 0) * mm.at(2, 1) - mm.at(2, 0) * mm.at(1, 1));
    if (det < 0)
      for (int r = 0; r < 3; ++r) mm.at(r, 0) = -mm.at(r, 0);
    Vec3 c{mm.at(0, 3), mm.at(1, 3), mm.at(2, 3)};
    // The unit shape's bounding radius grows with the longest axis.
    auto axis = [&](int col) {
      return std::sqrt(mm.at(0, col) * mm.at(0, col) + mm.at(1, col) * mm.at(1, col) +
                       mm.at(2, col) * mm.at(2, col));
    };
    float radius = 0.87f * std::max({axis(0), axis(1), axis(2)});
    const bool caster = out.shadow_size > 0 && radius < out.shadow_extent &&
                        sphere_visible(out.light_view_proj, c, radius);
    if (!caster && !sphere_visible(vp, c, radius)) continue;
    ++out.drawn_objects;
    Color col = m->effective_color();
    Shape shape = shape_of(m->primitive);
    uint64_t key = (uint64_t(shape) << 32) | (uint64_t(byte_of(col.r)) << 24) |
                   (uint64_t(byte_of(col.g)) << 16) | (uint64_t(byte_of(col.b)) << 8) |
                   byte_of(col.a);
    auto [it, fresh] = out.batch_index.try_emplace(key, static_cast<uint32_t>(out.batches.size()));
    if (fresh) {
      InstanceBatch b;
      b.shape = shape;
      b.color = col;
      b.transparent = col.a < 0.999f;
      out.batches.push_back(std::move(b));
    }
    InstanceBatch& batch = out.batches[it->second];
    // The shape's half size along each world axis (its box around the centre).
    Vec3 half;
    for (int r = 0; r < 3; ++r)
      (&half.x)[r] = 0.5f * (std::fabs(mm.at(r, 0)) + std::fabs(mm.at(r, 1)) + std::fabs(mm.at(r, 2)));
    if (!batch.transparent) {
      batch.largest = std::max(batch.largest, radius);
      lowest = std::min(lowest, c.y - half.y);
      window_bounds(out, vp, c, half, batch.screen);
      // An upright box broader than the sun's box: a floor the shadows end on.
      const Vec3 across{mm.at(0, 0), mm.at(1, 0), mm.at(2, 0)}, up{mm.at(0, 1), mm.at(1, 1), mm.at(2, 1)},
          along{mm.at(0, 2), mm.at(1, 2), mm.at(2, 2)};
      if (shape == Shape::Box && std::fabs(up.x) + std::fabs(up.z) < 1e-4f * std::fabs(up.y) &&
          std::min(axis(0), axis(2)) > out.shadow_extent)
        out.scratch_floors.push_back({c, across, along, c.y + 0.5f * std::fabs(up.y)});
    }
    if (batch.transparent) {
      // Blended shapes are drawn back to front, ordered below.
      const Vec3 d = c - out.eye;
      out.scratch_blended.push_back({dot(d, d), it->second, mm});
    } else if (caster) {
      // Casters first: the shadow pass draws just them; the rest follow below.
      batch.models.push_back(mm);
      ++batch.casters;
      out.scratch_casters.emplace_back(c - half, c + half);
      // The unit shape's box in the sun's view bounds what it can write into the shadow map.
      const Mat4 lm = out.light_view_proj * mm;
      for (int r = 0; r < 2; ++r) {
        const float half = 0.5f * (std::fabs(lm.at(r, 0)) + std::fabs(lm.at(r, 1)) +
                                   std::fabs(lm.at(r, 2)));
        caster_lo[r] = std::min(caster_lo[r], lm.at(r, 3) - half);
        caster_hi[r] = std::max(caster_hi[r], lm.at(r, 3) + half);
      }
    } else {
      out.scratch_rest.emplace_back(it->second, &mm);
    }
  }
  for (const auto& [index, model] : out.scratch_rest) out.batches[index].models.push_back(*model);
  for (int r = 0; r < 2; ++r) {
    out.caster_bounds[r] = std::max(-1.0f, caster_lo[r]);
    out.caster_bounds[r + 2] = std::min(1.0f, caster_hi[r]);
  }
  // Blended shapes farthest first, each run of one batch drawn with one instanced call.
  auto& blended = out.scratch_blended;
  std::stable_sort(blended.begin(), blended.end(),
                   [](const auto& a, const auto& b) { return a.distance > b.distance; });
  size_t runs = 0;
  for (size_t i = 0; i < blended.size(); ++i)
    if (i == 0 || blended[i].batch != blended[i - 1].batch) ++runs;
  if (runs > kMaxTransparentRuns) {
    // A crowd of blended shapes in many colours: whole batches back to front (by their
    // farthest shape), so the draw calls stay one per colour.
    std::unordered_map<uint32_t, float> farthest;
    for (const auto& bl : blended) farthest.try_emplace(bl.batch, bl.distance);
    std::stable_sort(blended.begin(), blended.end(), [&](const auto& a, const auto& b) {
      const float fa = farthest[a.batch], fb = farthest[b.batch];
      return fa != fb ? fa > fb : a.batch < b.batch;
    });
  }
  out.transparent_runs.clear();
  for (const auto& bl : blended) {
    InstanceBatch& b = out.batches[bl.batch];
    if (out.transparent_runs.empty() || out.transparent_runs.back().batch != bl.batch)
      out.transparent_runs.push_back({bl.batch, static_cast<uint32_t>(b.models.size()), 0});
    b.models.push_back(bl.model);
    ++out.transparent_runs.back().count;
  }
  out.opaque_batches = out.transparent_batches = out.caster_batches = 0;
  out.opaque_order.clear();
  for (uint32_t i = 0; i < out.batches.size(); ++i) {
    const InstanceBatch& b = out.batches[i];
    if (!b.models.empty()) ++(b.transparent ? out.transparent_batches : out.opaque_batches);
    if (!b.models.empty() && !b.transparent) out.opaque_order.push_back(i);
    if (b.casters > 0) ++out.caster_batches;
  }
  std::stable_sort(out.opaque_order.begin(), out.opaque_order.end(), [&](uint32_t a, uint32_t b) {
    return out.batches[a].largest < kBroad && out.batches[b].largest >= kBroad;
  });
  shadow_rect_of(out, lowest);

  // World texts: drawn at their projected place, sized by distance, before the canvases.
  for (const void* tp : texts3d) {
    const auto* t = static_cast<const Text3D*>(tp);
    if (t->text.empty()) continue;
    Vec3 p = t->game_object().position();
    float cw = 1;
    Vec3 clip = vp.transform(p, cw);
    if (cw <= out.near_clip) continue;
    Vec3 ndc = clip / cw;
    if (std::fabs(ndc.x) > 1.2f || std::fabs(ndc.y) > 1.2f) continue;
    float px = t->font_size * out.proj.at(1, 1) * 0.5f * out.height / cw;
    if (px < 3) continue;
    UiCommand c;
    c.kind = UiCommand::Kind::Text;
    c.text = t->text;
    c.color = t->color;
    c.font_px = std::min(px, 400.0f);
    c.depth = std::clamp(ndc.z * 0.5f + 0.5f, 0.0f, 1.0f);
    float sx = (ndc.x * 0.5f + 0.5f) * out.width, sy = (0.5f - ndc.y * 0.5f) * out.height;
    c.x0 = sx - out.width;
    c.x1 = sx + out.width;
    c.y0 = sy - c.font_px;
    c.y1 = sy + c.font_px;
    c.object = &t->game_object();
    out.ui.push_back(std::move(c));
  }

  if (w.blur && w.blur->amount > 0) {
    out.motion_blur = clamp01(w.blur->amount);
    UiCommand c;
    c.kind = UiCommand::Kind::SpeedLines;
    c.x1 = static_cast<float>(out.width);
    c.y1 = static_cast<float>(out.height);
    c.color = {1, 1, 1, 0.35f * out.motion_blur};
    out.ui.push_back(std::move(c));
  }

  // Canvases in sort order; equal orders keep scene order.
  std::stable_sort(canvases.begin(), canvases.end(), [](const void* a, const void* b) {
    return static_cast<const Canvas*>(a)->sort_order < static_cast<const Canvas*>(b)->sort_order;
  });
  out.canvases = static_cast<int>(canvases.size());
  UiWalker uw{out};
  for (const void* cv : canvases) uw.element(static_cast<const Canvas*>(cv)->game_object());
}

}  // namespace engine
