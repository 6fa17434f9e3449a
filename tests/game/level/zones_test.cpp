// Checkpoint zones, the ending camera and the on-foot interaction zone.
#include "tests/game/level/level_fixture.h"

#include "engine/anim/animator.h"
#include "engine/vehicle/joystick.h"
#include "game/level/chk_triggers.h"
#include "game/level/cpgetter.h"
#include "game/level/endpartiii.h"
#include "game/vehicle/ThirdPersonInput.h"

using namespace engine;

namespace {

class ZonesTest : public leveltest::LevelTest {
 protected:
  void SetUp() override {
    LevelTest::SetUp();
    // The position and the 90 degree yaw differ from the defaults, so a marker that has taken them
    // over can be told from one that never moved.
    player = zone("Player", {4, 5, 6});
    player->game_object().set_euler_angles({0, 90, 0});
    for (auto* t : {"Untagged"}) other = zone(t);
  }
  // Both inst pointers are static and outlive the test's world. They are cleared so that the next
  // test does not start with pointers to destroyed components.
  void TearDown() override {
    game::cpgetter::inst = nullptr;
    game::ThirdPersonInput::inst = nullptr;
    LevelTest::TearDown();
  }
  BoxCollider* player = nullptr;
  BoxCollider* other = nullptr;
};

TEST_F(ZonesTest, CheckpointMovesTheSpawnMarkerAndHidesItsMessageInRealTime) {
  GameObject* spwan = object("Respawn");
  spwan->set_tag("spwan");
  GameObject* cp_obj = nullptr;
  auto* cp = add<game::cpgetter>("Checkpoint1", &cp_obj);
  EXPECT_EQ(game::cpgetter::inst, cp);
  cp->thiscp = object("marker1");
  cp->pointsavedtext = object("pointsaved", false);
  cp->cpsound = object("cpsound", false);
  cp->NExtcp = object("Checkpoint2", false);

  // The untagged collider goes first, while the message is still hidden. Had the player gone
  // first, a wrong reaction to this one would not show.
  cp->on_trigger_enter(*other);
  EXPECT_FALSE(cp->pointsavedtext->active_self());

  // With the time scale at 0 no scaled game time passes, so the message can go away below only if
  // its wait is counted in real time.
  w.set_time_scale(0);
  cp->on_trigger_enter(*player);
  EXPECT_TRUE(logged("hahah"));
  EXPECT_NEAR(spwan->position().x, 4.0f, 1e-4f);
  EXPECT_NEAR(spwan->position().z, 6.0f, 1e-4f);
  EXPECT_NEAR(spwan->euler_angles().y, 90.0f, 1e-2f);
  EXPECT_EQ(cp->dummy, cp_obj);
  EXPECT_TRUE(cp->pointsavedtext->active_self());
  EXPECT_TRUE(cp->cpsound->active_self());
  EXPECT_TRUE(cp->NExtcp->active_self());
  // The two waits bracket the delay: at 0.18 s the message still shows, at 0.23 s it is gone. The
  // sound object and the old marker go with it.
  seconds(0.18);
  EXPECT_TRUE(cp->pointsavedtext->active_self());
  seconds(0.05);
  EXPECT_FALSE(cp->pointsavedtext->active_self());
  EXPECT_FALSE(cp->cpsound->active_self());
  EXPECT_FALSE(cp->thiscp->active_self());
}

// cpsound and thiscp stay null here as well, so both the entry and the delayed hiding have to cope
// with unset fields.
TEST_F(ZonesTest, TheLastCheckpointRevealsNothing) {
  auto* cp = add<game::cpgetter>("LastCheckpoint");
  cp->pointsavedtext = object("pointsaved", false);
  cp->on_trigger_enter(*player);  // no NExtcp, no "spwan" marker: logged, no crash
  EXPECT_TRUE(cp->pointsavedtext->active_self());
  seconds(0.25);
  EXPECT_FALSE(cp->pointsavedtext->active_self());
}

TEST_F(ZonesTest, EndingZoneSwitchesToTheEndingCamera) {
  auto* end = add<game::endpartiii>("Ending");
  end->vhccam = object("vhccam");
  end->endingcam = object("endingcam", false);
  end->on_trigger_enter(*other);
  EXPECT_TRUE(end->vhccam->active_self());
  // The cameras swap as a pair: the vehicle's goes off and the ending one comes on. The untagged
  // collider before it left vhccam active.
  end->on_trigger_enter(*player);
  EXPECT_FALSE(end->vhccam->active_self());
  EXPECT_TRUE(end->endingcam->active_self());
}

class InteractionTest : public ZonesTest {
 protected:
  // Runs after the base SetUp, whose player collider the tests use as the one that must not count.
  // The walker is woken before its joystick is assigned, and the zone before its scene objects
  // are.
  void SetUp() override {
    ZonesTest::SetUp();
    walker_obj = w.create_object("Walker");
    walker = walker_obj->add_component<game::ThirdPersonInput>();
    w.wake(walker_obj);
    walker->LeftJoystick = add<Joystick>("LeftJoystick");
    zone_obj = w.create_object("InteractZone");
    zone_body = zone_obj->add_component<RigidBody>();
    // Without gravity the zone's body does not fall during the seconds of frames that the tests
    // run.
    zone_body->use_gravity = false;
    anim = zone_obj->add_component<Animator>();
    chk = zone_obj->add_component<game::chk_triggers>();
    w.wake(zone_obj);
    chk->Interact = object("Interact", false);
    chk->jump = object("jump");
    chk->followarrow = object("followarrow", false);
    chk->fade = image("fade");
    chk->fade->game_object().set_active(false);
    pick = zone("PickCollider");
  }
  GameObject* walker_obj = nullptr;
  game::ThirdPersonInput* walker = nullptr;
  GameObject* zone_obj = nullptr;
  RigidBody* zone_body = nullptr;
  Animator* anim = nullptr;
  game::chk_triggers* chk = nullptr;
  BoxCollider* pick = nullptr;
};

TEST_F(InteractionTest, EnteringOffersTheInteractionAndLeavingTakesItBack) {
  chk->on_trigger_enter(*player);  // only the pick collider counts
  EXPECT_FALSE(chk->Interact->active_self());
  chk->on_trigger_enter(*pick);
  EXPECT_TRUE(chk->Interact->active_self());
  EXPECT_FALSE(walker->LeftJoystick->game_object().active_self());
  EXPECT_EQ(zone_body->constraints, RigidBody::kFreezeAll);
  EXPECT_EQ(anim->controller, "Spider_idle");
  EXPECT_FALSE(chk->jump->active_self());
  // Leaving undoes the three visible changes of entering: the prompt goes, and the joystick and
  // the jump button come back. The frozen body and the animator are not checked again.
  chk->on_trigger_exit(*pick);
  EXPECT_FALSE(chk->Interact->active_self());
  EXPECT_TRUE(walker->LeftJoystick->game_object().active_self());
  EXPECT_TRUE(chk->jump->active_self());
}

TEST_F(InteractionTest, GoInShowsTheArrowFiveSecondsFromTheFirstCallAndFades) {
  chk->Interact->set_active(true);
  chk->go_in();
  EXPECT_FALSE(chk->Interact->active_self());
  // Going in also switches off the pick collider's object, not just the prompt.
  EXPECT_FALSE(pick->game_object().active_self());
  frames(1);
  EXPECT_TRUE(chk->followarrow->active_self());
  EXPECT_TRUE(chk->fade->game_object().active_self());
  // The fade has its own, shorter wait: it is on after the first frame and off by about 0.55 s,
  // while the arrow goes on.
  seconds(0.55);
  EXPECT_FALSE(chk->fade->game_object().active_self());
  seconds(2.0);
  chk->go_in();  // a second press within the five seconds
  seconds(2.4);  // 4.95 s after the first
  EXPECT_TRUE(chk->followarrow->active_self());
  // This passes 5 s from the first press but only about 2.5 s from the second, made at about 2.55
  // s. Had the second press restarted the wait, the arrow would stay until about 7.5 s.
  seconds(0.1);
  EXPECT_FALSE(chk->followarrow->active_self());  // the first call's arrow_of
}

}  // namespace
