// The settings: the graphics quality chosen once from the device's memory at each threshold; the
// sky that every scene draws from its six materials; and the volume and music set on the menu's
// sliders, as the gameplay scene's audio plays its music.
#include <gtest/gtest.h>

#include <map>
#include <string>

#include "engine/audio/audio.h"
#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/core/world.h"
#include "engine/platform/platform.h"
#include "engine/render/render_data.h"
#include "engine/scene/scene_loader.h"
#include "engine/ui/slider.h"
#include "game/menu/GLHCI.h"
#include "game/settings/SkyBox_Chg.h"
#include "game/settings/controlsscript.h"
#include "game/settings/quality_set.h"
#include "game/state/keys.h"

namespace {

constexpr float kFrame = 1.0f / 60.0f;

struct MemoryCase {
  int system_mb, graphics_mb;
  int level;            // the level afterwards, from a level of `before`
  const char* line;     // the choice's own line, or "" when the level is kept
};

class QualityThresholds : public ::testing::TestWithParam<MemoryCase> {};

TEST_P(QualityThresholds, TheFirstStartChoosesFromMemoryOnce) {
  const MemoryCase& m = GetParam();
  engine::Log::instance().clear();
  engine::World w;
  w.device().system_memory_mb = m.system_mb;
  w.device().graphics_memory_mb = m.graphics_mb;
  w.device().quality_level = 1;  // the engine's level before the choice
  engine::GameObject* first = w.create_object("Settings");
  first->add_component<game::quality_set>();
  w.wake(first);
  w.frame(kFrame);
  EXPECT_EQ(w.service<engine::Platform>().quality_level(), m.level);
  EXPECT_EQ(game::keys::ab_qualityset.get(w.prefs()), 1);
  for (const char* l : {"qualit+++0", "qualit+++1", "qualit++++2"})
    EXPECT_EQ(engine::Log::instance().contains(l), std::string(l) == m.line) << l;
  EXPECT_TRUE(engine::Log::instance().contains("qualit++++2" + std::to_string(m.level)));

  // Once per installation: a later start leaves the level and says nothing.
  engine::Log::instance().clear();
  w.device().system_memory_mb = m.system_mb < 2500 ? 8000 : 512;
  engine::GameObject* again = w.create_object("Settings Again");
  again->add_component<game::quality_set>();
  w.wake(again);
  w.frame(kFrame);
  EXPECT_EQ(w.service<engine::Platform>().quality_level(), m.level);
  EXPECT_TRUE(engine::Log::instance().lines().empty());
}

INSTANTIATE_TEST_SUITE_P(
    Devices, QualityThresholds,
    ::testing::Values(MemoryCase{1024, 512, 0, "qualit+++0"},
                      MemoryCase{1999, 4000, 0, "qualit+++0"},
                      MemoryCase{4000, 512, 0, "qualit+++0"},    // little graphics memory
                      MemoryCase{4000, 999, 0, "qualit+++0"},
                      MemoryCase{2000, 1000, 1, ""},             // exactly 2000: kept
                      MemoryCase{2001, 1000, 1, "qualit+++1"},
                      MemoryCase{2999, 4000, 1, "qualit+++1"},
                      MemoryCase{3000, 4000, 1, ""},             // exactly 3000: kept
                      MemoryCase{3001, 1000, 2, "qualit++++2"},
                      MemoryCase{16000, 8000, 2, "qualit++++2"}));

TEST(SkyBox, EachSkyIsDrawnAboutOneTimeInSix) {
  engine::World w;
  const char* names[6] = {"classic", "day", "cloudy", "rain", "night", "dusk"};
  std::map<std::string, int> seen;
  constexpr int kScenes = 6000;
  for (int i = 0; i < kScenes; ++i) {
    engine::GameObject* o = w.create_object("Sky");
    auto* sky = o->add_component<game::SkyBox_Active>();
    sky->Classic = names[0];
    sky->Day = names[1];
    sky->Clude = names[2];
    sky->Rain = names[3];
    sky->Night = names[4];
    sky->SB_6 = names[5];
    w.wake(o);
    ++seen[w.service<engine::Sky>().material()];
    w.destroy(o);
    if (i % 500 == 0) w.frame(kFrame);
  }
  ASSERT_EQ(seen.size(), 6u);
  for (const char* n : names) {
    EXPECT_GT(seen[n], kScenes / 6 - 150) << n;
    EXPECT_LT(seen[n], kScenes / 6 + 150) << n;
  }
}

TEST(SkyBox, DrawingASkyLeavesTheGamesOwnDrawsAlone) {
  engine::World a, b;
  a.random().seed(7);
  b.random().seed(7);
  engine::GameObject* o = b.create_object("Sky");
  o->add_component<game::SkyBox_Active>()->Classic = "classic";
  b.wake(o);
  for (int i = 0; i < 20; ++i) EXPECT_EQ(a.random().range(0, 1000), b.random().range(0, 1000));
}

// The menu's sliders are what the level's music is heard at: master volume x music volume x
// the source's own volume.
TEST(VolumeInTheLevel, TheMenuSlidersSetWhatTheLevelsMusicIsHeardAt) {
  engine::Log::instance().clear();
  engine::World w;
  engine::register_scene_files(w, STUNT_CONTENT_DIR);
  game::keys::GDPRConsentAd.set(w.prefs(), 1);
  std::string err;
  ASSERT_TRUE(w.load_scene_now("ZvMainMenu", &err)) << err;
  w.frame(kFrame);
  auto panels = w.find_components<game::controlsscript>();
  ASSERT_EQ(panels.size(), 1u);
  panels[0]->volume->set_value(0.5f);
  panels[0]->music->set_value(0.25f);
  engine::Audio& audio = w.service<engine::Audio>();
  EXPECT_FLOAT_EQ(audio.master_volume(), 0.5f);
  EXPECT_FLOAT_EQ(audio.music_volume(), 0.25f);
  EXPECT_NEAR(game::keys::music.get(w.prefs()), 0.25f / 17, 1e-6);

  // A new process: the stored settings are applied when the level starts.
  audio.set_master_volume(1);
  audio.set_music_volume(1);
  ASSERT_TRUE(w.load_scene_now("GameMode", &err)) << err;
  for (int i = 0; i < 60 * 30; ++i) w.frame(kFrame);
  EXPECT_FLOAT_EQ(audio.master_volume(), 0.5f);
  EXPECT_FLOAT_EQ(audio.music_volume(), 0.25f);
  const engine::PlayRecord* music = nullptr;
  for (const engine::PlayRecord& r : audio.plays())
    if (r.music) music = &r;
  ASSERT_NE(music, nullptr) << "no music played in the level";
  EXPECT_NEAR(music->heard, music->volume * 0.5f * 0.25f, 1e-5) << music->object;
  // A sound that is not music hears the master volume only.
  const engine::PlayRecord* other = nullptr;
  for (const engine::PlayRecord& r : audio.plays())
    if (!r.music && r.real_time > 0) other = &r;
  ASSERT_NE(other, nullptr);
  EXPECT_NEAR(other->heard, other->volume * 0.5f, 1e-5) << other->object;
  game::GLHCI::inst = nullptr;
}

}  // namespace
