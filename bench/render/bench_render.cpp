// Building a frame's draw lists (the extract step, no GPU): 2,000 shapes of a handful of
// shapes and colours under a chase camera, and the HUD of a few dozen elements.
#include <benchmark/benchmark.h>

#include <string>

#include "engine/core/world.h"
#include "engine/render/frame_snapshot.h"
#include "engine/render/render_data.h"
#include "engine/ui/ui.h"

namespace {

void build(engine::World& w, int objects) {
  const char* shapes[] = {"box", "wedge", "cylinder", "sphere"};
  engine::Materials::declare("bench_a", {0.8f, 0.2f, 0.2f});
  engine::Materials::declare("bench_b", {0.2f, 0.8f, 0.2f});
  engine::Materials::declare("bench_c", {0.2f, 0.2f, 0.8f});
  const char* mats[] = {"bench_a", "bench_b", "bench_c"};
  // A level's pieces grouped as the content groups them: a parent per 20 pieces.
  engine::GameObject* group = nullptr;
  // Twenty pieces share a parent, so 2000 objects make 100 groups spaced 8 units apart in z. Piece
  // 45, for example, belongs to group 2 at z = 16 and sits at local x = 5 * 3 - 30 = -15.
  for (int i = 0; i < objects; ++i) {
    if (i % 20 == 0) {
      group = w.create_object("group" + std::to_string(i / 20));
      group->set_local_position({0, 0, static_cast<float>(i / 20) * 8.0f});
      w.wake(group);
    }
    w.spawn("piece", group, [&](engine::GameObject& o) {
      o.set_local_position({static_cast<float>(i % 20) * 3.0f - 30.0f, 0, 0});
      o.set_local_scale({2, 1, 4});
      auto* m = o.add_component<engine::MeshRenderer>();
      // The shape repeats every 4 pieces and the material every 3. As 4 and 3 share no factor,
      // twelve pieces in a row cover all 12 pairings, which bounds the variety of shape and
      // material however many pieces there are.
      m->primitive = shapes[i % 4];
      m->material = mats[i % 3];
    });
  }
  w.spawn("camera", nullptr, [](engine::GameObject& o) {
    o.set_local_position({0, 5, -20});
    o.add_component<engine::Camera>();
  });
  engine::GameObject* canvas = w.spawn("canvas", nullptr, [](engine::GameObject& o) {
    o.add_component<engine::Canvas>();
  });
  for (int i = 0; i < 40; ++i)
    w.spawn("element", canvas, [&](engine::GameObject& o) {
      auto* r = o.add_component<engine::RectTransform>();
      r->set_position_size({0, 0}, {60.0f + 30 * i, 60}, {50, 50});
      o.add_component<engine::Image>()->sprite = i % 2 ? "button" : "coin";
      // Indices 0, 3, up to 39 get a label on top of their image: 14 of the 40 elements.
      if (i % 3 == 0) o.add_component<engine::Text>()->text = "label " + std::to_string(i);
    });
}

void BM_ExtractFrame(benchmark::State& state) {
  engine::World w;
  build(w, static_cast<int>(state.range(0)));
  engine::ExtractOptions o;
  engine::FrameSnapshot s;
  // The world is built once, outside the timed loop, and no frame is run between extracts, so the
  // iterations measure the same still scene.
  for (auto _ : state) {
    engine::extract_frame(w, o, s);
    benchmark::DoNotOptimize(s.batches.data());
  }
  // The counters describe the snapshot left by the last extract.
  state.counters["draw_calls"] = s.draw_calls_3d();
  state.counters["drawn"] = s.drawn_objects;
  state.counters["ui_commands"] = static_cast<double>(s.ui.size());
}
BENCHMARK(BM_ExtractFrame)->Arg(500)->Arg(2000)->Arg(8000)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
