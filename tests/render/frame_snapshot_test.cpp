// What a frame would draw, read headless from the snapshot: the camera the game picks, shapes
// batched for instancing, culling and the quality level, and the UI in the order and place a
// player sees it.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "engine/core/world.h"
#include "engine/render/frame_snapshot.h"
#include "engine/render/render_data.h"
#include "engine/ui/ui.h"

namespace {

using engine::FrameSnapshot;
using engine::GameObject;
using engine::UiCommand;
using engine::Vec3;

class Snapshot : public ::testing::Test {
 protected:
  Snapshot() {
    engine::Materials::declare("snap_red", {0.9f, 0.1f, 0.1f});
    engine::Materials::declare("snap_glass", {0.5f, 0.7f, 1.0f, 0.4f});
  }

  GameObject* shape(const std::string& name, Vec3 at, const char* primitive = "box",
                    const char* material = "snap_red", GameObject* parent = nullptr) {
    return w.spawn(name, parent, [&](GameObject& o) {
      o.set_local_position(at);
      auto* m = o.add_component<engine::MeshRenderer>();
      m->primitive = primitive;
      m->material = material;
    });
  }
  engine::Camera* camera(const std::string& name, Vec3 at, float depth, bool enabled = true) {
    engine::Camera* c = nullptr;
    w.spawn(name, nullptr, [&](GameObject& o) {
      o.set_local_position(at);
      c = o.add_component<engine::Camera>();
      c->depth = depth;
      c->set_enabled(enabled);
    });
    return c;
  }
  GameObject* canvas(const std::string& name, int sort) {
    return w.spawn(name, nullptr, [&](GameObject& o) {
      o.add_component<engine::Canvas>()->sort_order = sort;
    });
  }
  GameObject* image(const std::string& name, GameObject* parent, engine::Vec2 pos,
                    bool active = true) {
    return w.spawn(name, parent, [&](GameObject& o) {
      o.add_component<engine::RectTransform>()->set_position_size({0, 0}, pos, {100, 50});
      o.add_component<engine::Image>()->color = {0.2f, 0.4f, 0.6f, 1};
      o.set_active(active);
    });
  }
  const FrameSnapshot& extract(int quality = 2, float ui_scale = 1) {
    engine::ExtractOptions o;
    o.width = static_cast<int>(1280 * ui_scale);
    o.height = static_cast<int>(720 * ui_scale);
    o.ui_scale = ui_scale;
    o.quality = quality;
    engine::extract_frame(w, o, s);
    return s;
  }
  size_t instances() const {
    size_t n = 0;
    for (const auto& b : s.batches) n += b.models.size();
    return n;
  }
  const UiCommand* ui_of(const GameObject* o, UiCommand::Kind kind) const {
    for (const UiCommand& c : s.ui)
      if (c.object == o && c.kind == kind) return &c;
    return nullptr;
  }

  engine::World w;
  FrameSnapshot s;
};

TEST_F(Snapshot, TheDeepestEnabledCameraOnAnActiveObjectDraws) {
  camera("Chase", {0, 2, -10}, 0);
  camera("Cut Scene", {50, 5, 0}, 5, /*enabled=*/false);
  engine::Camera* fly = camera("Fly-over", {0, 40, -40}, 2);
  EXPECT_EQ(extract().eye, (Vec3{0, 40, -40}));
  fly->game_object().set_active(false);
  EXPECT_EQ(extract().eye, (Vec3{0, 2, -10}));
}

TEST_F(Snapshot, ShapesSharingShapeAndColourAreOneInstancedBatch) {
  camera("Camera", {0, 5, -30}, 0);
  for (int i = 0; i < 2000; ++i)
    shape("piece", {static_cast<float>(i % 40) - 20, 0, static_cast<float>(i / 40)},
          i % 2 ? "box" : "wedge", i % 3 ? "snap_red" : "snap_glass");
  extract();
  EXPECT_EQ(instances(), 2000u);
  // Two shapes times two materials, and the glass drawn blended after the rest.
  EXPECT_EQ(s.opaque_batches, 2);
  EXPECT_EQ(s.transparent_batches, 2);
  EXPECT_LT(s.draw_calls_3d(), 10);
  for (const auto& b : s.batches) {
    if (!b.models.empty()) {
      EXPECT_EQ(b.transparent, b.color.a < 1) << int(b.shape);
    }
  }
}

TEST_F(Snapshot, BlendedShapesAreDrawnFarthestFirstInRunsOfOneBatch) {
  engine::Materials::declare("snap_smoke", {0.3f, 0.3f, 0.3f, 0.5f});
  camera("Camera", {0, 2, 0}, 0);
  // Glass, smoke, glass from near to far: three runs, the far glass first.
  shape("Near glass", {0, 0, 10}, "sphere", "snap_glass");
  shape("Smoke", {0, 0, 20}, "sphere", "snap_smoke");
  shape("Far glass", {0, 0, 30}, "sphere", "snap_glass");
  shape("Farther glass", {0, 0, 40}, "sphere", "snap_glass");
  extract();
  ASSERT_EQ(s.transparent_runs.size(), 3u);
  const auto z_of = [&](const engine::TransparentRun& r, uint32_t k) {
    return s.batches[r.batch].models[r.first + k].at(2, 3);
  };
  EXPECT_EQ(s.transparent_runs[0].count, 2u);
  EXPECT_FLOAT_EQ(z_of(s.transparent_runs[0], 0), 40);
  EXPECT_FLOAT_EQ(z_of(s.transparent_runs[0], 1), 30);
  EXPECT_FLOAT_EQ(z_of(s.transparent_runs[1], 0), 20);
  EXPECT_FLOAT_EQ(z_of(s.transparent_runs[2], 0), 10);
  EXPECT_EQ(s.transparent_runs[0].batch, s.transparent_runs[2].batch);
}

TEST_F(Snapshot, AMirroredShapeIsDrawnTheRightWayOutAndCastersBoundTheShadowMap) {
  camera("Camera", {0, 5, -20}, 0);
  GameObject* mirrored = shape("Mirrored", {2, 1, 0});
  mirrored->set_local_scale({-2, 1, 1});
  extract(2);
  ASSERT_EQ(instances(), 1u);
  const engine::Mat4& m = s.batches[0].models[0];
  const float det = m.at(0, 0) * (m.at(1, 1) * m.at(2, 2) - m.at(2, 1) * m.at(1, 2)) -
                    m.at(0, 1) * (m.at(1, 0) * m.at(2, 2) - m.at(2, 0) * m.at(1, 2)) +
                    m.at(0, 2) * (m.at(1, 0) * m.at(2, 1) - m.at(2, 0) * m.at(1, 1));
  EXPECT_GT(det, 0) << "front faces would face inwards";
  EXPECT_FLOAT_EQ(std::fabs(m.at(0, 0)), 2);  // the same shape, flipped back in x
  // The one caster's box in the sun's view: a small part of the map, inside it.
  ASSERT_EQ(s.batches[0].casters, 1u);
  EXPECT_LT(s.caster_bounds[0], s.caster_bounds[2]);
  EXPECT_LT(s.caster_bounds[1], s.caster_bounds[3]);
  EXPECT_LT(s.caster_bounds[2] - s.caster_bounds[0], 0.2f);
  EXPECT_GE(s.caster_bounds[0], -1);
  EXPECT_LE(s.caster_bounds[3], 1);
  extract(0);
  EXPECT_GT(s.caster_bounds[0], s.caster_bounds[2]) << "no shadows, no casters";
}

TEST_F(Snapshot, NearShapesDrawFirstAndOnlyWhereACasterCanShadeTheLookupIsPaid) {
  engine::Materials::declare("snap_grass", {0.2f, 0.6f, 0.2f});
  engine::Materials::declare("snap_far", {0.3f, 0.3f, 0.9f});
  camera("Camera", {0, 3, -10}, 0);
  GameObject* ground = shape("Ground", {0, -1, 200}, "box", "snap_grass");
  ground->set_local_scale({400, 2, 600});  // too big to cast: a receiver only
  shape("Car", {0, 0.5f, 0});
  shape("Far", {0, 0.5f, 60}, "sphere", "snap_far");
  extract(2);
  // The car and the far sphere, then the ground that both stand on (made first).
  ASSERT_EQ(s.opaque_order.size(), 3u);
  EXPECT_EQ(s.batches[s.opaque_order[0]].shape, engine::Shape::Box);
  EXPECT_EQ(s.batches[s.opaque_order[1]].shape, engine::Shape::Sphere);
  EXPECT_EQ(s.batches[s.opaque_order[2]].models[0].at(0, 0), 400);
  // The shadows fall in a part of the window around the two casters, down to the ground.
  ASSERT_TRUE(s.has_shadow_rect());
  EXPECT_TRUE(s.shadow_rect_splits());
  const float* r = s.shadow_rect;
  const engine::Mat4 vp = s.proj * s.view;
  for (Vec3 p : {Vec3{0, 0.5f, 0}, Vec3{0, 0.5f, 60}, Vec3{0.3f, 0, 0.4f}}) {
    const Vec3 ndc = vp.transform_point(p);
    const float x = (ndc.x * 0.5f + 0.5f) * s.width, y = (0.5f - ndc.y * 0.5f) * s.height;
    EXPECT_TRUE(x > r[0] && x < r[2] && y > r[1] && y < r[3]) << p.x << " " << p.y << " " << p.z;
  }
  EXPECT_LT((r[2] - r[0]) * (r[3] - r[1]), 0.5f * s.width * s.height);
  // The car is drawn inside the rectangle only; the ground both inside it and out.
  const engine::InstanceBatch& car = s.batches[s.opaque_order[0]];
  const engine::InstanceBatch& grass = s.batches[s.opaque_order[2]];
  EXPECT_TRUE(s.meets_shadow_rect(car) && s.within_shadow_rect(car)) << car.screen[0] << " " << car.screen[1] << " " << car.screen[2] << " " << car.screen[3] << " in " << r[0] << " " << r[1] << " " << r[2] << " " << r[3];
  EXPECT_TRUE(s.meets_shadow_rect(grass) && !s.within_shadow_rect(grass));
  // Under the ground's top nothing shows to an eye above the ground: the shadows' part ends
  // there, and reaches lower in the window once the eye is past the ground's edge.
  const float bottom = r[3];
  ground->set_local_position({0, -1, 305});
  extract(2);
  EXPECT_GT(s.shadow_rect[3], bottom + 20);
  ground->set_local_position({0, -1, 200});
  // A caster beside the eye throws its shadow over most of the window: one draw with the
  // lookup everywhere is then cheaper than two.
  shape("Beside", {1.5f, 2.5f, -9});
  extract(2);
  EXPECT_TRUE(s.has_shadow_rect());
  EXPECT_FALSE(s.shadow_rect_splits());
  extract(0);
  EXPECT_FALSE(s.has_shadow_rect()) << "no shadows at the lowest quality";
}

TEST_F(Snapshot, WhatIsBehindTheCameraHiddenOrPastTheDrawDistanceIsNotDrawn) {
  camera("Camera", {0, 2, 0}, 0)->far_clip = 5000;
  shape("Ahead", {0, 0, 20});
  shape("Behind", {0, 0, -50});
  shape("Far", {0, 0, 900});
  GameObject* hidden = shape("Hidden", {0, 0, 30});
  hidden->set_active(false);
  extract(2);
  EXPECT_EQ(s.drawn_objects, 2);  // ahead and far
  EXPECT_GT(s.shadow_size, 0);
  extract(0);
  EXPECT_EQ(s.drawn_objects, 1);  // the low level's draw distance ends short of "Far"
  EXPECT_EQ(s.shadow_size, 0);
  EXPECT_LT(s.draw_distance, 900);
}

TEST_F(Snapshot, UiDrawsCanvasesInSortOrderAndSkipsWhatAHiddenParentHides) {
  GameObject* top = canvas("Panels", 4);
  GameObject* hud = canvas("HUD", 0);
  GameObject* panel = image("Pause Panel", top, {640, 360});
  GameObject* coin = image("Coin", hud, {100, 650});
  GameObject* hidden_parent = image("Closed", hud, {300, 300}, /*active=*/false);
  GameObject* child = image("Inside", hidden_parent, {0, 0});
  extract(2, 1.5f);
  const UiCommand* a = ui_of(coin, UiCommand::Kind::Image);
  const UiCommand* b = ui_of(panel, UiCommand::Kind::Image);
  ASSERT_TRUE(a && b);
  EXPECT_LT(a, b) << "the higher canvas draws later, on top";
  EXPECT_EQ(ui_of(child, UiCommand::Kind::Image), nullptr);
  EXPECT_EQ(ui_of(hidden_parent, UiCommand::Kind::Image), nullptr);
  // Window pixels, origin top-left, scaled: the coin at (100, 650) units from the bottom-left.
  EXPECT_FLOAT_EQ(a->x0, (100 - 50) * 1.5f);
  EXPECT_FLOAT_EQ(a->y0, 720 * 1.5f - (650 + 25) * 1.5f);
  EXPECT_FLOAT_EQ(a->x1 - a->x0, 150);
}

TEST_F(Snapshot, ButtonsLookPressedAndDisabledAndTextKeepsItsSizeAndAlignment) {
  GameObject* hud = canvas("HUD", 0);
  GameObject* go = image("Go", hud, {200, 200});
  auto* button = go->add_component<engine::Button>();
  GameObject* label = w.spawn("Label", go, [](GameObject& o) {
    o.add_component<engine::RectTransform>()->stretch();
    auto* t = o.add_component<engine::Text>();
    t->text = "GO";
    t->font_size = 30;
    t->alignment = "left";
  });
  extract(2, 2.0f);
  const float bright = ui_of(go, UiCommand::Kind::Image)->color.b;
  button->interactable = false;
  extract(2, 2.0f);
  EXPECT_LT(ui_of(go, UiCommand::Kind::Image)->color.b, bright);
  const UiCommand* t = ui_of(label, UiCommand::Kind::Text);
  ASSERT_NE(t, nullptr);
  EXPECT_EQ(t->text, "GO");
  EXPECT_FLOAT_EQ(t->font_px, 60);
  EXPECT_EQ(t->align, -1);
}

TEST_F(Snapshot, SpritesMapToShapesAndOwnColours) {
  EXPECT_EQ(engine::ui_shape_of(""), engine::UiShape::Rect);
  EXPECT_EQ(engine::ui_shape_of("star"), engine::UiShape::Star);
  EXPECT_EQ(engine::ui_shape_of("a_sprite_nobody_drew"), engine::UiShape::Rect);
  EXPECT_EQ(engine::ui_shape_of("clear"), engine::UiShape::None);
  EXPECT_GT(engine::sprite_color("coin").r, engine::sprite_color("coin").b);
  EXPECT_EQ(engine::sprite_color("button"), (engine::Color{1, 1, 1, 1}));
}

}  // namespace
