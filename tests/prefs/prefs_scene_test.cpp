// The store inside a running world: scene loads checkpoint it, and the cross-scene values live
// across loads without ever being stored.
#include <gtest/gtest.h>

#include "engine/core/world.h"
#include "engine/prefs/sqlite_preferences.h"
#include "game/state/cross_scene.h"
#include "game/state/keys.h"
#include "tests/prefs/prefs_test_util.h"

using namespace engine;
using namespace prefstest;
namespace keys = game::keys;

namespace {

// Runs a world on a real store file with two small scenes, each creating one root object. The
// world is declared after dir and so is destroyed before it.
class PrefsSceneLoads : public ::testing::Test {
 protected:
  void SetUp() override {
    game::cross_scene::isnextClick = false;
    game::cross_scene::restartskip = false;
    world.set_prefs(open_preferences(dir.path().string()));
    // The loader keeps a copy of the pointer, not of the text. That holds because both names
    // passed in are string literals.
    auto scene = [](const char* root) {
      return SceneSource{nullptr, [root](World& w, std::string&) {
                           w.create_object(root);
                           return true;
                         }};
    };
    world.register_scene("GameMode", scene("level"));
    world.register_scene("MM", scene("menu"));
    ASSERT_TRUE(world.load_scene_now("GameMode"));
  }
  void TearDown() override {
    // They are process-wide, like in the game; leave them as a fresh process has them.
    game::cross_scene::isnextClick = false;
    game::cross_scene::restartskip = false;
  }
  // file_size throws when the file is missing, so the checks for 0 expect a WAL that was emptied
  // but still exists.
  uintmax_t wal_size() const { return fs::file_size(dir.store().string() + "-wal"); }

  TempDir dir;
  World world;
};

TEST_F(PrefsSceneLoads, CrossSceneValuesSurviveALoadAndAreNeverStored) {
  EXPECT_FALSE(game::cross_scene::isnextClick);
  EXPECT_FALSE(game::cross_scene::restartskip);
  game::cross_scene::isnextClick = true;  // the completion panel's next button
  game::cross_scene::restartskip = true;
  keys::cashin.set(world.prefs(), 120);

  // This only asks for the load; the following frame applies it. load_scene_now further down needs
  // no frame.
  world.load_scene("MM");
  world.frame(1 / 60.0f);
  ASSERT_EQ(world.active_scene_name(), "MM");
  EXPECT_TRUE(game::cross_scene::isnextClick);
  EXPECT_TRUE(game::cross_scene::restartskip);

  ASSERT_TRUE(world.load_scene_now("GameMode"));
  EXPECT_TRUE(game::cross_scene::restartskip);

  // An absent key also reads 0, so this loop alone could miss a stored false. The key list read
  // from the file afterwards settles it.
  for (const char* name : {"isnextClick", "restartskip", "GLPlayUI.isnextClick",
                           "GLPlayUI.restartskip"})
    EXPECT_EQ(world.prefs().get_int(name), 0) << name;
  EXPECT_EQ(query(dir.store(), "SELECT key FROM prefs"), std::vector<std::string>{"cashin"});
}

TEST_F(PrefsSceneLoads, AnAppliedLoadAndASuspendMakeWritesSafeOnDisk) {
  keys::cashin.set(world.prefs(), 5);
  ASSERT_GT(wal_size(), 0u);
  world.load_scene("MM");
  world.frame(1 / 60.0f);
  ASSERT_EQ(world.active_scene_name(), "MM");
  EXPECT_EQ(wal_size(), 0u);

  // The load has just emptied the WAL. A new write fills it again, so that suspend has something
  // to move.
  keys::MNum.set(world.prefs(), 3);
  ASSERT_GT(wal_size(), 0u);
  world.suspend();
  EXPECT_EQ(wal_size(), 0u);
}

}  // namespace
