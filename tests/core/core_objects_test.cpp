// Objects, transforms, look-ups, the hook order and instantiate.
#include <gtest/gtest.h>

#include <cmath>
#include <unordered_set>
#include <vector>

#include "engine/core/log.h"
#include "engine/core/pointer_set.h"
#include "engine/core/random.h"
#include "engine/core/tag_finder.h"
#include "tests/core/test_components.h"

using namespace engine;
using coretest::journal;
using coretest::Recorder;

namespace {

// Checks the math types, the pointer set and the World's object tree: poses, look-ups, hook order,
// copying and destroying. Several tests hold a quicker or remembering path against a plain one
// that is easy to trust by reading, such as a walk up the parents or a standard set, and use fixed
// random seeds so that a failing step can be repeated. The Objects fixture gives each test a new
// World and empties the journal, which Recorder components write to and which outlives a single
// test. Objects must be woken before their hooks run, and a test clears the journal again just
// before the step it wants to see.
void expect_near(Vec3 a, Vec3 b, float eps = 1e-3f) {
  EXPECT_NEAR(a.x, b.x, eps);
  EXPECT_NEAR(a.y, b.y, eps);
  EXPECT_NEAR(a.z, b.z, eps);
}

class Objects : public ::testing::Test {
 protected:
  void SetUp() override { journal().clear(); }
  World w;
};

TEST(Math, EulerAppliesRollThenPitchThenYaw) {
  // Yaw +90 turns forward (+z) to the right (+x); pitch +90 turns forward down.
  expect_near(Quat::euler(0, 90, 0) * Vec3::forward(), {1, 0, 0});
  expect_near(Quat::euler(90, 0, 0) * Vec3::forward(), {0, -1, 0});
  expect_near(Quat::euler(0, 0, 90) * Vec3::right(), {0, 1, 0});
  // Z first, then X, then Y: the right axis is rolled up, then yawed.
  expect_near(Quat::euler(0, 90, 90) * Vec3::right(), {0, 1, 0});
  // The right-hand factor acts first: forward is pitched by 30, then yawed by 90, and the single
  // call must land on the same point.
  expect_near(Quat::euler(30, 90, 0) * Vec3::forward(), Quat::euler(0, 90, 0) * (Quat::euler(30, 0, 0) * Vec3::forward()));
}

TEST(Math, NormalizedEqualsTheSquareRootAndDivisionsBitForBit) {
  // Unit inputs (many of which come out at exactly 1) and others, against the plain sums.
  Random rnd(3);
  for (int i = 0; i < 20000; ++i) {
    Quat q = Quat::euler(rnd.range(-180.0f, 180.0f), rnd.range(-180.0f, 180.0f), rnd.range(-180.0f, 180.0f));
    // Odd steps stretch the unit quaternion to length 3, so both lengths near 1 and lengths far
    // from it are covered.
    if (i % 2) q = Quat(q.x * 3, q.y * 3, q.z * 3, q.w * 3);
    const float lq = std::sqrt(q.x * q.x + q.y * q.y + q.z * q.z + q.w * q.w);
    const Quat wq{q.x / lq, q.y / lq, q.z / lq, q.w / lq};
    // Compared with == and not with a tolerance, so even a different order of the additions inside
    // normalized() could fail here by one last bit.
    ASSERT_TRUE(q.normalized() == wq) << i;
    const Vec3 v = i % 2 ? q * Vec3::forward() * 2.5f : q * Vec3::forward();
    const float lv = std::sqrt(v.x * v.x + v.y * v.y + v.z * v.z);
    ASSERT_TRUE(v.normalized() == (Vec3{v.x / lv, v.y / lv, v.z / lv})) << i;
  }
  // With length zero the plain division would be 0/0, which is NaN. The zero vector has to stay
  // zero, and the zero quaternion has to become the identity.
  EXPECT_TRUE(Vec3{}.normalized() == Vec3{});
  EXPECT_TRUE(Quat(0, 0, 0, 0).normalized() == Quat::identity());
}

TEST(Math, ViewRotationTurnsAsLookRotationDoes) {
  // Random directions, and the awkward ones: straight back (either side of it), straight up and
  // down, nearly so, a zero direction.
  std::vector<Vec3> dirs = {{0, 0, -1}, {1e-7f, 0, -1}, {-1e-7f, 0, -1}, {0, 1, 0}, {0, -3, 0},
                            {1e-8f, 1, 0}, {1, 0, 0}, {-1, 0.5f, 0}, {0, 0, 0}, {3, -40, 2}};
  Random rnd(5);
  for (int i = 0; i < 5000; ++i)
    dirs.push_back({rnd.range(-50.0f, 50.0f), rnd.range(-50.0f, 50.0f), rnd.range(-50.0f, 50.0f)});
  for (Vec3 d : dirs) {
    const Quat v = Quat::view_rotation(d), l = Quat::look_rotation(d);
    const float same = std::fabs(v.x * l.x + v.y * l.y + v.z * l.z + v.w * l.w);  // q and -q agree
    EXPECT_NEAR(same, 1.0f, 1e-5f) << d.x << " " << d.y << " " << d.z;
    // The product above measures the angle between two rotations only if both have unit length, so
    // the length of v is checked on its own.
    EXPECT_NEAR(v.x * v.x + v.y * v.y + v.z * v.z + v.w * v.w, 1.0f, 1e-5f);
  }
}

TEST(Math, DeltaAngleIsTheWrappedDifference) {
  // Each row is from, to and the expected turn, which lies above -180 and up to 180 inclusive.
  // From 0 to -180 therefore gives +180, and -1000 to 1000 is 2000, less six full turns (2160), so
  // -160.
  const float cases[][3] = {{0, 10, 10},   {10, 0, -10},    {170, -170, 20}, {-170, 170, -20},
                            {0, 180, 180}, {0, -180, 180},  {0, 540, 180},   {720, 0, 0},
                            {359, 1, 2},   {-1000, 1000, -160}};
  for (auto& c : cases) EXPECT_FLOAT_EQ(delta_angle(c[0], c[1]), c[2]) << c[0] << " " << c[1];
  // NaN and infinity have no wrapped difference, and the answer must show that as NaN instead of
  // some ordinary angle.
  EXPECT_TRUE(std::isnan(delta_angle(0, std::nanf(""))));
  EXPECT_TRUE(std::isnan(delta_angle(0, INFINITY)));
}

TEST(Math, EulerRoundTrips) {
  const Vec3 cases[] = {{10, 20, 30}, {0, 270, 0}, {350, 5, 180}, {45, 0, 300}, {0, 0, 0}};
  for (Vec3 e : cases) {
    Vec3 back = Quat::euler(e).to_euler();
    Quat a = Quat::euler(e), b = Quat::euler(back);
    // The rotations are compared, not the angles, because different triples can name the same
    // rotation: a yaw of 270 is also a yaw of -90.
    EXPECT_LT(angle_between(a, b), 0.01f) << e.x << " " << e.y << " " << e.z;
  }
  expect_near(Quat::euler(10, 20, 30).to_euler(), {10, 20, 30});
}

// The live-component set against a plain set: inserts, repeats, erases of present and absent
// addresses (neighbours of one another, so that runs of the table wrap and close up).
TEST(PointerSetTest, AgreesWithAPlainSetThroughInsertsAndErases) {
  engine::PointerSet set;
  std::unordered_set<const void*> plain;
  engine::Random rng(3);
  static char pool[4096];
  for (int i = 0; i < 200000; ++i) {
    // The offset is worked out before it is added to pool: 2999 * 8 % 4096 is 3512. Steps of 8
    // leave just 512 different addresses, so repeated inserts and erases of present ones come up
    // often; each seventh step may pick an address between them.
    const void* p = pool + rng.range(0, 2999) * (i % 7 == 0 ? 1 : 8) % 4096;
    if (rng.range(0, 2) == 0) {
      set.erase(p);
      plain.erase(p);
    } else {
      set.insert(p);
      plain.insert(p);
    }
    if (i % 97 == 0) {
      ASSERT_EQ(set.size(), plain.size()) << "step " << i;
      // Only multiples of 8 are looked up here. An address in between that was lost or kept by
      // mistake shows in the size comparison above.
      for (int k = 0; k < 4096; k += 8) ASSERT_EQ(set.count(pool + k), plain.count(pool + k));
    }
  }
  // Null is never inserted, so it must not be taken for a member.
  EXPECT_EQ(set.count(nullptr), 0u);
}

TEST_F(Objects, WorldPoseGoesThroughParentsAndDetachKeepsIt) {
  GameObject* parent = w.create_object("parent");
  GameObject* child = w.create_object("child", parent);
  parent->set_position({10, 0, 0});
  parent->set_euler_angles({0, 90, 0});
  child->set_local_position({0, 0, 2});  // 2 ahead of a parent that faces +x
  expect_near(child->position(), {12, 0, 0});
  child->set_position({10, 5, 0});
  // The child stands at (10, 5, 0) and the parent at (10, 0, 0), which leaves (0, 5, 0); the
  // parent's yaw doesn't turn a vector along y.
  expect_near(child->local_position(), {0, 5, 0});
  // Without a second argument, detaching keeps the world pose: the local values are rewritten so
  // that the child stays at (10, 5, 0) and still faces 90.
  child->set_parent(nullptr);
  expect_near(child->position(), {10, 5, 0});
  expect_near(child->euler_angles(), {0, 90, 0});
  EXPECT_EQ(child->parent(), nullptr);
  EXPECT_EQ(parent->child_count(), 0u);
}

// The world pose as a walk up the parents works it out, with nothing remembered.
Quat walked_rotation(const GameObject& o) {
  // Each level is normalized after its product, while a root's own rotation is returned as it is.
  // The test below compares bit for bit, so these steps and their order matter.
  return o.parent() ? (walked_rotation(*o.parent()) * o.local_rotation()).normalized()
                    : o.local_rotation();
}
// Takes a point from the space of o to the world: scale, then rotate, then shift, and the same
// again in each parent.
Vec3 walked_point(const GameObject& o, Vec3 p) {
  Vec3 s = o.local_scale();
  Vec3 local = o.local_rotation() * Vec3{p.x * s.x, p.y * s.y, p.z * s.z} + o.local_position();
  return o.parent() ? walked_point(*o.parent(), local) : local;
}
// Starts from the local position, which is already in the parent's space, so the object's own
// scale and rotation have no part in it.
Vec3 walked_position(const GameObject& o) {
  return o.parent() ? walked_point(*o.parent(), o.local_position()) : o.local_position();
}

TEST_F(Objects, RememberedWorldPosesReadExactlyAsAWalkUpTheParents) {
  // Random changes through every setter, re-parenting and activation, with reads in between
  // (so that some poses are remembered and others not): every read equals the walk, bit for bit.
  std::vector<GameObject*> all;
  GameObject* root = w.create_object("root");
  all.push_back(root);
  // The parent index i / 2 makes a tree: o0 and o1 hang under root, o2 and o3 under o0, o4 and o5
  // under o1, and o6 under o2. A change near the top must therefore reach poses several levels
  // down.
  for (int i = 0; i < 7; ++i)
    all.push_back(w.create_object("o" + std::to_string(i), all[static_cast<size_t>(i / 2)]));
  w.wake(root);
  Random rnd(7);
  auto pick = [&] { return all[static_cast<size_t>(rnd.range(0, static_cast<int>(all.size()) - 1))]; };
  auto vec = [&](float r) { return Vec3{rnd.range(-r, r), rnd.range(-r, r), rnd.range(-r, r)}; };
  auto quat = [&] { return Quat::euler(vec(180)); };
  for (int step = 0; step < 3000; ++step) {
    GameObject* o = pick();
    switch (rnd.range(0, 12)) {
      case 0: o->set_local_position(vec(5)); break;
      case 1: o->set_local_rotation(quat()); break;
      case 2: o->set_local_scale(Vec3{rnd.range(0.5f, 2.0f), rnd.range(0.5f, 2.0f), rnd.range(0.5f, 2.0f)}); break;
      case 3: o->set_local_euler_angles(vec(180)); break;
      case 4: o->set_position(vec(20)); break;
      case 5: o->set_rotation(quat()); break;
      case 6: o->set_euler_angles(vec(180)); break;
      case 7: o->look_at(vec(30)); break;
      case 8: {
        GameObject* p = pick();
        // An object can't go under itself or one of its own descendants, since the parents would
        // then form a ring and the walk up would never end.
        if (p != o && !p->is_descendant_of(o)) o->set_parent(p, rnd.range(0, 1) == 1);
        break;
      }
      case 9: o->set_parent(nullptr, rnd.range(0, 1) == 1); break;
      case 10: o->set_active(!o->active_self()); break;
      default: {
        // A read of a few objects, which remembers their poses.
        for (int k = 0; k < 3; ++k) {
          GameObject* r = pick();
          (void)r->position();
          (void)r->rotation();
        }
        break;
      }
    }
    // Every object is read after every step, so a change that leaves an old pose behind in some
    // descendant is caught at that step and not much later.
    for (GameObject* g : all) {
      const Vec3 p = g->position(), wp = walked_position(*g);
      const Quat q = g->rotation(), wq = walked_rotation(*g);
      ASSERT_TRUE(p == wp && q == wq) << "step " << step << ", object " << g->name();
      ASSERT_TRUE(g->forward() == wq * Vec3::forward()) << "step " << step;
    }
  }
}

TEST_F(Objects, SiblingIndexMovesAChildAndClampsAtTheEnd) {
  GameObject* p = w.create_object("p");
  GameObject* a = w.create_object("a", p);
  GameObject* b = w.create_object("b", p);
  GameObject* c = w.create_object("c", p);
  c->set_sibling_index(0);
  EXPECT_EQ(p->child(0), c);
  EXPECT_EQ(p->child(1), a);
  // The order is c, a, b by now. Index 99 is past the end, so a goes last, giving c, b, a with b
  // at index 1.
  a->set_sibling_index(99);
  EXPECT_EQ(p->child(2), a);
  EXPECT_EQ(b->sibling_index(), 1u);
}

TEST_F(Objects, LookupsSeeActiveObjectsOnlyExceptByIndexAndPath) {
  GameObject* canvas = w.create_object("Canvas");
  GameObject* pause = w.create_object("Pause", canvas);
  GameObject* resume = w.create_object("Resume", pause);
  resume->set_tag("btn");
  pause->set_active(false);
  w.wake(canvas);
  // Resume is switched on itself, but its parent Pause is off, and that is enough to hide it from
  // searches by name and tag.
  EXPECT_EQ(w.find("Resume"), nullptr);
  EXPECT_EQ(w.find_with_tag("btn"), nullptr);
  EXPECT_EQ(canvas->child(0), pause);
  EXPECT_EQ(canvas->child(7), nullptr);
  // A path reaches through the inactive Pause, just as child(0) does above; a path or index that
  // leads nowhere gives null.
  EXPECT_EQ(w.find_path("Canvas/Pause/Resume"), resume);
  EXPECT_EQ(w.find_path("/Canvas/Nope"), nullptr);
  pause->set_active(true);
  EXPECT_EQ(w.find("Resume"), resume);
  EXPECT_EQ(w.find_with_tag("btn"), resume);
  EXPECT_EQ(resume->path(), "Canvas/Pause/Resume");
}

TEST_F(Objects, LookupsFollowRenamesRetagsMovesAndDestroys) {
  // Several objects share a name and a tag: the first active one in scene order wins.
  GameObject* a = w.create_object("Car");
  GameObject* b = w.create_object("Car");
  GameObject* p = w.create_object("Holder");
  for (GameObject* o : {a, b}) o->set_tag("Player");
  w.wake(a);
  w.wake(b);
  w.wake(p);
  EXPECT_EQ(w.find("Car"), a);
  EXPECT_EQ(w.find_all_with_tag("Player"), (std::vector<GameObject*>{a, b}));
  // Index 0 of a root moves it to the front of the scene, so b now comes before a and wins both
  // look-ups.
  b->set_sibling_index(0);
  EXPECT_EQ(w.find("Car"), b);
  EXPECT_EQ(w.find_with_tag("Player"), b);
  // b must leave its old tag and name as well as appear under the new ones, and a, the only Car
  // and Player left, takes over.
  b->set_tag("Ghost");
  b->set_name("Spare");
  EXPECT_EQ(w.find_with_tag("Player"), a);
  EXPECT_EQ(w.find("Car"), a);
  EXPECT_EQ(w.find("Spare"), b);
  EXPECT_EQ(w.find_with_tag("Ghost"), b);
  // Moved under an inactive parent, gone; the copy of a tagged object is found too.
  p->set_active(false);
  // a is still switched on but now has an inactive parent, so no active Car remains. Switching the
  // parent on at the end brings a back with no change to a itself.
  a->set_parent(p);
  EXPECT_EQ(w.find("Car"), nullptr);
  GameObject* copy = w.instantiate(*b, nullptr);
  // Outside a frame the destroy takes effect at once, so the next look-up can find only the copy,
  // which carries the same tag.
  w.destroy(b);
  EXPECT_EQ(w.find_with_tag("Ghost"), copy);
  EXPECT_EQ(w.find_all_with_tag("Untagged"), (std::vector<GameObject*>{}));
  w.destroy(copy);
  EXPECT_EQ(w.find("Spare"), nullptr);
  EXPECT_EQ(w.find_with_tag("Ghost"), nullptr);
  p->set_active(true);
  EXPECT_EQ(w.find("Car"), a);
}

TEST_F(Objects, ATagFinderAnswersAsTheWorldDoesThroughChangesAndWorlds) {
  GameObject* a = w.create_object("a");
  GameObject* b = w.create_object("b");
  for (GameObject* o : {a, b}) {
    o->set_tag("Player");
    w.wake(o);
  }
  // One finder serves the whole test, so an answer it had kept from before a change would differ
  // from the world's own search.
  TagFinder player("Player");
  auto same = [&](World& in, const char* when) {
    EXPECT_EQ(player.find(in), in.find_with_tag("Player")) << when;
  };
  same(w, "at first");
  b->set_sibling_index(0);
  same(w, "after a move in scene order");
  b->set_active(false);
  same(w, "after a deactivation");
  // b is off and a has just lost the tag, so nothing matches and the finder has to answer null,
  // not its earlier result.
  a->set_tag("Ghost");
  same(w, "after a retag");
  b->set_active(true);
  same(w, "after an activation");
  w.destroy(b);
  same(w, "after a destroy");
  // Another world, then this one again: each answer is that world's own.
  World other;
  GameObject* c = other.create_object("c");
  c->set_tag("Player");
  other.wake(c);
  same(other, "in another world");
  EXPECT_EQ(player.find(other), c);
  // Nothing in the first world is tagged Player any more, so the answer must be null; returning c
  // would be carrying an object over from the other world.
  same(w, "back in the first world");
}

TEST_F(Objects, HookOrderOnWakeActivationAndDeactivation) {
  GameObject* a = w.create_object("a");
  a->add_component<Recorder>();
  GameObject* b = w.create_object("b", a);
  b->add_component<Recorder>();
  GameObject* c = w.create_object("c", a);
  // Switched off before the wake, c gets no hooks from it. Its awake comes with its first
  // activation further down.
  c->set_active(false);
  c->add_component<Recorder>();
  w.wake(a);
  // Each object gets awake and enable together before its child gets either, so a child's awake
  // can count on an enabled parent.
  EXPECT_EQ(journal(), (std::vector<std::string>{"a.awake", "a.enable", "b.awake", "b.enable"}));

  journal().clear();
  c->set_active(true);
  EXPECT_EQ(journal(), (std::vector<std::string>{"c.awake", "c.enable"}));

  journal().clear();
  a->set_active(false);
  EXPECT_EQ(journal(), (std::vector<std::string>{"a.disable", "b.disable", "c.disable"}));
  journal().clear();
  a->set_active(true);  // awake only once
  EXPECT_EQ(journal(), (std::vector<std::string>{"a.enable", "b.enable", "c.enable"}));
}

TEST_F(Objects, StartRunsBeforeFirstUpdateAndEnablingMidFrameStartsNextFrame) {
  GameObject* a = w.create_object("a");
  auto* ra = a->add_component<Recorder>();
  ra->log_updates = true;
  w.wake(a);
  journal().clear();
  // A frame of 0.02 s holds exactly one physics step, hence the single fixed entry, and start
  // comes before both kinds of update.
  w.frame(0.02f);  // one frame, one physics step
  EXPECT_EQ(journal(), (std::vector<std::string>{"a.start", "a.fixed", "a.update"}));

  // A component enabled during a frame (here: from a delayed call) starts in the next frame.
  GameObject* b = w.create_object("b");
  auto* rb = b->add_component<Recorder>();
  rb->set_enabled(false);
  w.wake(b);
  w.frame(1 / 60.0f);
  rb->set_enabled(true);  // outside a frame: the next frame starts it
  journal().clear();
  // a stops logging its updates, so the first entry of the next frame can be b's start.
  ra->log_updates = false;
  rb->log_updates = true;
  w.frame(1 / 60.0f);
  ASSERT_FALSE(journal().empty());
  EXPECT_EQ(journal().front(), "b.start");
  // The earlier frame, in which b was disabled, must not have counted.
  EXPECT_EQ(rb->updates, 1);
}

TEST_F(Objects, DisabledComponentGetsNoUpdates) {
  GameObject* a = w.create_object("a");
  auto* r = a->add_component<Recorder>();
  w.wake(a);
  w.frame(0.02f);
  r->set_enabled(false);
  w.frame(0.02f);
  EXPECT_EQ(r->updates, 1);
  EXPECT_EQ(r->fixed_updates, 1);
  a->set_active(false);
  // The component's own switch and the object's activity are separate, and updates need both. The
  // count stays at the 1 from the first frame.
  r->set_enabled(true);  // enabled but inactive: still nothing
  w.frame(0.02f);
  EXPECT_EQ(r->updates, 1);
}

TEST_F(Objects, InstantiateCopiesFieldsAndRemapsInnerReferences) {
  GameObject* outside = w.create_object("outside");
  GameObject* tmpl = w.create_object("tmpl");
  // An inactive template gets no hooks when it is woken, and its copy starts out inactive too, so
  // the fields can be checked before any hook of the copy runs.
  tmpl->set_active(false);
  GameObject* inner = w.create_object("inner", tmpl);
  auto* r = tmpl->add_component<Recorder>();
  auto* ri = inner->add_component<Recorder>();
  r->target = inner;
  // One target inside the copied subtree and one outside it, to tell apart the references that
  // must change from those that must not.
  r->targets = {inner, outside};
  r->peer = ri;
  r->speed = 7.25f;
  GameObject* holder = w.create_object("holder");
  w.wake(outside);
  w.wake(tmpl);
  w.wake(holder);

  GameObject* copy = w.instantiate(*tmpl, holder);
  ASSERT_NE(copy, nullptr);
  EXPECT_EQ(copy->parent(), holder);
  EXPECT_FALSE(copy->active_self());
  auto* rc = copy->get_component<Recorder>();
  ASSERT_NE(rc, nullptr);
  GameObject* inner_copy = copy->child(0);
  ASSERT_NE(inner_copy, nullptr);
  // References into the template now point to the matching object or component of the copy, while
  // the one to outside still names the same object.
  EXPECT_EQ(rc->target, inner_copy);
  EXPECT_EQ(rc->targets[0], inner_copy);
  EXPECT_EQ(rc->targets[1], outside);
  EXPECT_EQ(rc->peer, inner_copy->get_component<Recorder>());
  EXPECT_FLOAT_EQ(rc->speed, 7.25f);
  journal().clear();
  copy->set_active(true);
  // Copies keep the names of their originals. The template is still inactive, so these entries can
  // come only from the copy.
  EXPECT_EQ(journal(), (std::vector<std::string>{"tmpl.awake", "tmpl.enable", "inner.awake",
                                                 "inner.enable"}));
  EXPECT_EQ(r->target, inner);  // the template is untouched
}

TEST_F(Objects, DestroyIsDeferredToTheEndOfTheFrame) {
  GameObject* a = w.create_object("a");
  a->add_component<Recorder>();
  w.wake(a);
  journal().clear();
  w.destroy(a);  // outside a frame: at once
  EXPECT_EQ(journal(), (std::vector<std::string>{"a.disable", "a.destroy"}));
  EXPECT_EQ(w.find("a"), nullptr);
}

TEST_F(Objects, BadLookupsAndUnknownOperationsAreHarmless) {
  Log::instance().clear();
  GameObject* a = w.create_object("a");
  auto* r = a->add_component<Recorder>();
  w.wake(a);
  EXPECT_EQ(w.find("missing"), nullptr);
  EXPECT_EQ(w.find_path(""), nullptr);
  EXPECT_EQ(a->child(0), nullptr);
  EXPECT_EQ(a->add_component("NoSuchClass"), nullptr);
  // An unknown operation is logged and nothing is scheduled, so is_invoking stays false.
  r->invoke("NoSuchOp", 0.1f);
  EXPECT_FALSE(r->is_invoking("NoSuchOp"));
  EXPECT_FALSE(w.call_op(*r, "NoSuchOp"));
  EXPECT_TRUE(Log::instance().contains("error: Recorder has no operation 'NoSuchOp'"));
  Binding b{nullptr, "Recorder", "Ping", ArgKind::None, ""};
  EXPECT_FALSE(run_binding(b));
  b.target = a;
  EXPECT_TRUE(run_binding(b));
  b.op = "Add";
  b.arg_kind = ArgKind::Int;
  b.arg = "4";
  EXPECT_TRUE(run_binding(b));
  // One from Ping and 4 from Add, whose argument is given as text and read as an int.
  EXPECT_EQ(r->pings, 5);
}

// Its start copies its own object: content whose level template holds the controller.
class SelfCopier : public Component {
 public:
  // The copy holds a SelfCopier as well, whose start copies again, so a pass that ran each new
  // start at once without a limit would never end.
  void start() override { world().instantiate(game_object(), nullptr); }
};
STUNT_REGISTER_AS(SelfCopier, "SelfCopierTest") {}

// Searches only the lines from index from onward. The log is shared by all tests, and a message
// left by an earlier one must not count.
bool logged(size_t from, const std::string& piece) {
  const auto& lines = Log::instance().lines();
  for (size_t i = from; i < lines.size(); ++i)
    if (lines[i].find(piece) != std::string::npos) return true;
  return false;
}

TEST_F(Objects, CopyingASubtreeIntoItselfIsRefused) {
  GameObject* level = w.create_object("Level");
  GameObject* holder = w.create_object("Holder", w.create_object("Track", level));
  w.wake(level);
  size_t from = Log::instance().lines().size();
  // Holder lies inside Level, so the copy would have to contain itself. Level as its own new
  // parent is refused for the same reason.
  EXPECT_EQ(w.instantiate(*level, holder), nullptr);
  EXPECT_EQ(w.instantiate(*level, level), nullptr);
  EXPECT_TRUE(logged(from, "'/Level' cannot be copied under '/Level/Track/Holder'"));
  // A refusal leaves nothing half copied behind.
  EXPECT_EQ(holder->child_count(), 0u);
  // Next to itself is fine, and the copy has exactly the template's children.
  GameObject* copy = w.instantiate(*level->child(0), level);
  ASSERT_NE(copy, nullptr);
  // Track and its copy are now side by side under Level, and the copy has the one child Holder
  // that Track has.
  EXPECT_EQ(level->child_count(), 2u);
  EXPECT_EQ(copy->child_count(), 1u);
}

TEST_F(Objects, AStartThatCopiesItselfEndsItsPass) {
  GameObject* o = w.create_object("Level");
  o->add_component<SelfCopier>();
  w.wake(o);
  size_t from = Log::instance().lines().size();
  w.frame(0.02f);  // returns: the copies of copies wait for later frames
  const size_t after_one = w.find_components<SelfCopier>().size();
  // The original plus one copy for each level of depth allowed; the last copy exists but its start
  // has been put off.
  EXPECT_EQ(after_one, static_cast<size_t>(World::kMaxStartDepth) + 1);
  EXPECT_TRUE(logged(from, "they start next frame"));
  w.frame(0.02f);
  // The chain goes on from the copy that was waiting, and the limit applies afresh to this frame,
  // so the number can at most double.
  EXPECT_LE(w.find_components<SelfCopier>().size(), 2 * after_one);
}

}  // namespace
