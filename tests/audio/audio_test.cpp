// Audio sources headless: how long a clip counts as playing, what the null backend records, and
// the master volume.
#include <gtest/gtest.h>

#include <cmath>

#include "engine/audio/audio.h"
#include "engine/audio/audio_source.h"
#include "engine/core/world.h"

using namespace engine;

namespace {

class AudioTest : public ::testing::Test {
 protected:
  AudioTest() {
    o = w.create_object("COUNT 3");
    src = o->add_component<AudioSource>();
    src->clip = "count3";
    src->length = 1.0f;
    w.wake(o);
  }
  // Run frames of 0.1 s real time and return how many passed while the source played.
  int frames_playing(int frames) {
    int n = 0;
    for (int i = 0; i < frames; ++i) {
      w.frame(0.1f);
      if (src->is_playing()) ++n;
    }
    return n;
  }
  World w;
  GameObject* o = nullptr;
  AudioSource* src = nullptr;
};

TEST_F(AudioTest, IsPlayingEndsAfterTheClipLengthInRealTimeWhateverTheTimeScale) {
  for (float scale : {1.0f, 0.5f, 0.0f, 3.0f}) {
    SCOPED_TRACE(scale);
    w.set_time_scale(scale);
    src->play();
    EXPECT_TRUE(src->is_playing());
    // 1 s of a 0.1 s-per-frame run: playing after frames 1..9, ended at frame 10.
    EXPECT_EQ(frames_playing(12), 9);
    EXPECT_FALSE(src->is_playing());
  }
}

TEST_F(AudioTest, PlayAgainRestartsAndStopOrLoopDecideTheEnd) {
  src->play();
  frames_playing(5);
  src->play();  // from the beginning again: a full second from now
  EXPECT_EQ(frames_playing(12), 9);

  src->loop = true;
  src->play();
  EXPECT_EQ(frames_playing(30), 30);
  src->stop();
  EXPECT_FALSE(src->is_playing());

  src->loop = false;
  src->length = 0;  // a clip without length has ended as soon as it began
  src->play();
  EXPECT_FALSE(src->is_playing());
}

TEST_F(AudioTest, AnInactiveOrDisabledSourceDoesNotPlay) {
  src->play();
  o->set_active(false);
  EXPECT_FALSE(src->is_playing());
  o->set_active(true);
  EXPECT_FALSE(src->is_playing()) << "deactivating stopped the clip";

  const size_t before = w.service<Audio>().plays().size();
  src->set_enabled(false);
  src->play();
  EXPECT_FALSE(src->is_playing());
  o->set_active(false);
  src->set_enabled(true);
  src->play();
  EXPECT_FALSE(src->is_playing());
  EXPECT_EQ(w.service<Audio>().plays().size(), before);
}

TEST_F(AudioTest, NullBackendRecordsEachPlayWithItsClipAndTimes) {
  frames_playing(3);
  w.set_time_scale(0.5f);
  frames_playing(2);
  src->volume = 0.8f;
  src->play();
  // A second source that plays each time it becomes enabled.
  GameObject* go = w.create_object("COUNT GO");
  auto* s2 = go->add_component<AudioSource>();
  s2->clip = "countgo";
  s2->play_on_awake = true;
  w.wake(go);
  go->set_active(false);
  go->set_active(true);

  Audio& a = w.service<Audio>();
  ASSERT_EQ(a.plays().size(), 3u);
  const PlayRecord& p = a.plays()[0];
  EXPECT_EQ(p.clip, "count3");
  EXPECT_EQ(p.object, "COUNT 3");
  EXPECT_FLOAT_EQ(p.volume, 0.8f);
  EXPECT_NEAR(p.real_time, 0.5, 1e-6);
  EXPECT_NEAR(p.game_time, 0.4, 1e-6);
  EXPECT_EQ(a.play_count("countgo"), 2);
  EXPECT_TRUE(s2->is_playing());
}

TEST_F(AudioTest, ScenesPlayAndStopThroughBindings) {
  EXPECT_TRUE(run_binding(Binding{o, "AudioSource", "Play", ArgKind::None, ""}));
  EXPECT_TRUE(src->is_playing());
  EXPECT_TRUE(run_binding(Binding{o, "AudioSource", "Stop", ArgKind::None, ""}));
  EXPECT_FALSE(src->is_playing());
}

TEST_F(AudioTest, MasterVolumeIsClampedAndKeptInTheDevice) {
  Audio& a = w.service<Audio>();
  struct Case {
    float in, out;
  };
  const Case cases[] = {{0.3f, 0.3f}, {-1.0f, 0.0f}, {2.0f, 1.0f}, {NAN, 0.5f}};  // NaN: ignored
  for (const Case& c : cases) {
    SCOPED_TRACE(c.in);
    a.set_master_volume(0.5f);
    a.set_master_volume(c.in);
    EXPECT_FLOAT_EQ(a.master_volume(), c.out);
    EXPECT_FLOAT_EQ(w.device().master_volume, c.out);
  }
  w.device().master_volume = 0.25f;  // written directly, read back the same
  EXPECT_FLOAT_EQ(a.master_volume(), 0.25f);
}

}  // namespace
