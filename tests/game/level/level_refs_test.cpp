// Registration fields read through live_instance: only a live component of the registered class
// counts.
#include <algorithm>

#include "tests/game/level/level_fixture.h"

namespace {

using RefsTest = leveltest::LevelTest;

TEST_F(RefsTest, AStaleFieldWhoseAddressNowHoldsAnotherClassIsNotLive) {
  auto* other = add<game::GCFailScript>("Newer Component");
  // What a field left over from an unloaded scene holds when the allocator has given its
  // address to a component of another class.
  auto* stale = reinterpret_cast<game::GLPlayUI*>(static_cast<engine::Component*>(other));
  EXPECT_EQ(game::live_instance(stale, "GLPlayUI"), nullptr);
  EXPECT_TRUE(logged("no live GLPlayUI in the scene"));

  EXPECT_EQ(game::live_instance(ui, "GLPlayUI"), ui);
  w.destroy(ui_obj);
  EXPECT_EQ(game::live_instance(ui, "GLPlayUI"), nullptr);
}

TEST_F(RefsTest, AMissingRegistrationIsReportedOncePerSceneLoad) {
  auto count = [] {
    const auto& lines = engine::Log::instance().lines();
    return std::count(lines.begin(), lines.end(), std::string("no live player_Car in the scene"));
  };
  game::player_Car* none = nullptr;
  game::live_instance(none, "player_Car");
  game::live_instance(none, "player_Car");
  EXPECT_EQ(count(), 1);
  // A reloaded level reports what it misses again.
  w.register_scene("Empty", engine::SceneSource{nullptr, [](engine::World&, std::string&) { return true; }});
  ASSERT_TRUE(w.load_scene_now("Empty"));
  game::live_instance(none, "player_Car");
  EXPECT_EQ(count(), 2);
}

}  // namespace
