// Registration fields read through live_instance: only a live component of the registered class
// counts.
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

}  // namespace
