// A small garage built in code: the car-selection panel with its buttons, labels and stat bars,
// car models (each with its switched-off vehicle controller, carPABC and rim and spoiler items),
// and the customization panel with its tabs, strips and item buttons (child 0 highlight, 1 lock,
// 2 free marker). Tests press buttons through the components' operations and look at what is
// shown.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/anim/animator.h"
#include "engine/core/log.h"
#include "engine/core/world.h"
#include "engine/render/render_data.h"
#include "engine/ui/image.h"
#include "engine/ui/text.h"
#include "engine/vehicle/vehicle_controller.h"
#include "game/ads/RewardedVideo.h"
#include "game/cameras/StoreCamera.h"
#include "game/garage/carPABC.h"
#include "game/garage/carsel.h"
#include "game/garage/paint_on.h"
#include "game/garage/qv_customization.h"
#include "game/garage/rims_on.h"
#include "game/garage/spolier_on.h"
#include "game/state/cross_scene.h"
#include "game/state/keys.h"

namespace garagetest {

// The step that run hands to World::frame, so a test's time advances by whole frames of a sixtieth
// of a second.
constexpr float kFrame = 1.0f / 60.0f;
// These lengths serve both the models' item lists and the panel's button strips, so button k on a
// strip has an item k on the car. Valid rim indexes, for example, are 0 to 7.
constexpr int kPaints = 10, kRims = 8, kSpoilers = 6;

// A test calls build, works the components through sel and the customization pointer, steps time
// with run, and reads the result through the query helpers. The object pointers are null and the
// model list is empty until build has run, so helpers that take an object or a car index need it
// first.
class GarageTest : public ::testing::Test {
 protected:
  // The log and the material table are shared by the whole process, so they are cleared here;
  // otherwise a line logged or a colour set by an earlier test could satisfy a check in this one.
  void SetUp() override {
    engine::Log::instance().clear();
    engine::Materials::reset_for_test();
    game::cross_scene::isnextClick = false;
  }
  // These statics outlive the fixture, while the objects they can point at belong to its world.
  // Clearing them keeps the next test from reaching into a world that has been destroyed.
  void TearDown() override {
    game::carsel::inst = nullptr;
    game::qv_customization::instance = nullptr;
    game::StoreCamera::inst = nullptr;
    game::StoreCamera::customization_object = nullptr;
    game::RewardedVideo::customization_payout = nullptr;
    game::rims_on::instance = nullptr;
    game::spolier_on::instance = nullptr;
    game::cross_scene::isnextClick = false;
  }

  engine::Preferences& prefs() { return w.prefs(); }
  int cash() { return game::keys::cashin.get(prefs()); }
  void set_cash(int v) { game::keys::cashin.set(prefs(), v); }
  void run(int frames) {
    for (int i = 0; i < frames; ++i) w.frame(kFrame);
  }
  // Adding a half before the cast rounds to the nearest frame: 0.5 s gives 30.5, cut to 30. A
  // plain cast would lose a frame whenever the float quotient fell just under a whole number.
  void run_seconds(float s) { run(static_cast<int>(s / kFrame + 0.5f)); }
  // The whole line must match; for a fragment use log_count_containing.
  bool logged(const std::string& line) const {
    for (const auto& l : engine::Log::instance().lines())
      if (l == line) return true;
    return false;
  }
  // Counts lines, not occurrences, so a line that holds the fragment twice adds one.
  size_t log_count_containing(const std::string& part) const {
    size_t n = 0;
    for (const auto& l : engine::Log::instance().lines())
      if (l.find(part) != std::string::npos) ++n;
    return n;
  }

  // The object is not woken here; build wakes the two roots once everything below them is wired.
  engine::GameObject* obj(const std::string& name, engine::GameObject* parent, bool active = true) {
    engine::GameObject* o = w.create_object(name, parent);
    o->set_active(active);
    return o;
  }
  // Parents to the panel, so the panel must exist before this or text is called.
  engine::Image* bar(const std::string& name) {
    return obj(name, panel)->add_component<engine::Image>();
  }
  engine::Text* text(const std::string& name) {
    return obj(name, panel)->add_component<engine::Text>();
  }
  // The creation order is a contract: highlighted, lock_shown and free_shown read children 0, 1
  // and 2 by index. A new item starts locked, with neither highlight nor free marker.
  engine::GameObject* item_button(const std::string& name, engine::GameObject* parent) {
    engine::GameObject* b = obj(name, parent);
    obj("Highlight", b, false);
    obj("Lock", b, true);
    obj("Free", b, false);
    return b;
  }

  /// A car model of index i with the given top speed and acceleration.
  engine::GameObject* car_model(int i, float top_speed, float accel) {
    // Models start switched off, so shown_model gives -1 until something turns one on.
    engine::GameObject* m = obj("Car " + std::to_string(i), cars_root, false);
    auto* vc = m->add_component<engine::VehicleController>();
    vc->set_enabled(false);
    vc->top_speed = top_speed;
    vc->acceleration = accel;
    m->add_component<game::carPABC>();
    engine::GameObject* rims = obj("Rims", m);
    auto* r = m->add_component<game::rims_on>();
    r->carnumber = i;
    // Rims are created in index order and go into the list in the same order, so the child index
    // that shown_rim returns is also the index into tires.
    for (int k = 0; k < kRims; ++k) r->tires.push_back(obj("Rim " + std::to_string(k), rims, false));
    engine::GameObject* sp = obj("Spoilers", m);
    auto* s = m->add_component<game::spolier_on>();
    s->carnumber = i;
    for (int k = 0; k < kSpoilers; ++k)
      s->spolier.push_back(obj("Spoiler " + std::to_string(k), sp, false));
    auto* p = m->add_component<game::paint_on>();
    p->carnumber = i;
    // The same name goes into carbodymat for the first ten cars, so the model and the panel
    // address one shared material.
    p->material = "paint_" + std::to_string(i);
    p->factory = {0.5f, 0.5f, 0.5f, 1};
    // Red rises by 0.1 per paint, so paint 3 is {0.3, 0, 0, 1}. The panel's colour list uses the
    // same formula, which lets a test compare the two by index.
    for (int k = 0; k < kPaints; ++k) p->colorofcars.push_back({0.1f * k, 0, 0, 1});
    return m;
  }

  /// Build the garage with `count` cars (car i drives 140 + 5 i km/h) and wake it; the panel
  /// opens (carsel starts) with the next frame.
  void build(int count = 19, bool open_panel = true) {
    cars_root = obj("Cars", nullptr);
    // Figures differ per car so a stat bar can be tied to its model: car 3 gets a top speed of 155
    // and an acceleration of 9.3.
    for (int i = 0; i < count; ++i) models.push_back(car_model(i, 140.0f + 5 * i, 9.0f + 0.1f * i));
    // Made inactive, so waking it below does not open it; that is left to open().
    panel = obj("Car Selection", nullptr, false);
    buy = obj("Buy", panel, false);
    select = obj("Play", panel, true);
    low = obj("Low Cash", panel, false);
    price = obj("Price", panel, false);
    price_text = text("Price Text");
    cash_text = text("Cash");
    power = bar("Power");
    accel = bar("Accel");
    brake = bar("Brake");
    control = bar("Control");
    anim = obj("Anim", panel)->add_component<engine::Animator>();
    custom = obj("Customization", panel, false);
    // Needs the models, the panel and the customization object, so it cannot move above the lines
    // that create them.
    build_customization();
    sel = panel->add_component<game::carsel>();
    sel->CarModle = models;
    sel->buybtn = buy;
    sel->Selectbtn = select;
    sel->lowcashtext = low;
    sel->cashprice = price;
    sel->CashRequired = price_text;
    sel->cash = cash_text;
    sel->anim = anim;
    sel->customization = custom;
    sel->power = power;
    sel->acceleration = accel;
    sel->brake = brake;
    sel->control = control;
    // Waking comes after the references are set, so no component starts with half of its pointers
    // missing.
    w.wake(cars_root);
    w.wake(panel);
    if (open_panel) open();
  }
  void open() {
    panel->set_active(true);
    run(1);
  }

  void build_customization() {
    q = custom->add_component<game::qv_customization>();
    auto tab = [&](const char* n) { return obj(n, custom); };
    q->paint_hower = obj("Paint Hower", custom, false);
    q->rim_hower = obj("Rim Hower", custom, false);
    q->sticker_hower = obj("Sticker Hower", custom, false);
    q->spoiler_hower = obj("Spoiler Hower", custom, false);
    q->paintslider = obj("Paint Strip", custom, false);
    q->rimslider = obj("Rim Strip", custom, false);
    q->stickerslider = obj("Sticker Strip", custom, false);
    q->spoilerslider = obj("Spoiler Strip", custom, false);
    for (int k = 0; k < kPaints; ++k) q->paintbtns.push_back(item_button("P" + std::to_string(k), q->paintslider));
    for (int k = 0; k < kRims; ++k) q->rimbtns.push_back(item_button("R" + std::to_string(k), q->rimslider));
    for (int k = 0; k < kSpoilers; ++k) q->spoilerbtns.push_back(item_button("S" + std::to_string(k), q->spoilerslider));
    // Only the first ten cars get entries, or fewer in a smaller garage: build(3) gives three. The
    // three lists grow together and must keep the same length, because one car index is used for
    // them all.
    for (int i = 0; i < 10 && i < static_cast<int>(models.size()); ++i) {
      q->carsmodels.push_back(models[i]);
      q->carbodymat.push_back("paint_" + std::to_string(i));
      q->factorypaint.push_back({0.5f, 0.5f, 0.5f, 1});
    }
    for (int k = 0; k < kPaints; ++k) q->colorofcars.push_back({0.1f * k, 0, 0, 1});
    q->play = obj("Save", custom, false);
    q->watchvideo = obj("Watch Video", custom, false);
    q->getrewardbtn = obj("Claim", custom, false);
    q->claimbar = obj("Claim Bar", custom, false);
    q->backbtn = tab("Close");
    q->mainpaintbtn = tab("Paint Tab");
    q->mainrimntbtn = tab("Rims Tab");
    q->mainvinylsbtn = tab("Vinyls Tab");
    q->mainspoilerbtn = tab("Spoiler Tab");
    // These hang on the panel rather than on the customization object, so they do not vanish
    // merely because that object is inactive.
    for (const char* n : {"Prev", "Next", "Back"}) q->btns.push_back(obj(n, panel));
  }

  // What a player sees.
  bool shown(engine::GameObject* o) const { return o && o->active_in_hierarchy(); }
  // Reads the object's own flag, so it answers even while the strip around it is hidden; shown()
  // also needs every ancestor active.
  bool lock_shown(engine::GameObject* item) const { return item->child(1)->active_self(); }
  bool free_shown(engine::GameObject* item) const { return item->child(2)->active_self(); }
  bool highlighted(engine::GameObject* item) const { return item->child(0)->active_self(); }
  // Returns the index of the one active model, -1 for none and -2 for more than one, so a test
  // expecting an index also catches a model left on.
  int shown_model() const {
    int found = -1;
    for (size_t i = 0; i < models.size(); ++i)
      if (models[i]->active_self()) {
        if (found >= 0) return -2;  // two models at once
        found = static_cast<int>(i);
      }
    return found;
  }
  int shown_rim(int car) const { return shown_item(models[car]->find_child("Rims")); }
  int shown_spoiler(int car) const { return shown_item(models[car]->find_child("Spoilers")); }
  // Once found is -2 it stays there, since only -1 is replaced by an index. With items 1 and 4
  // active the result goes from -1 to 1 to -2.
  static int shown_item(engine::GameObject* group) {
    int found = -1;
    for (size_t k = 0; k < group->child_count(); ++k)
      if (group->child(k)->active_self()) found = found == -1 ? static_cast<int>(k) : -2;
    return found;
  }

  engine::World w;
  engine::GameObject* cars_root = nullptr;
  std::vector<engine::GameObject*> models;
  engine::GameObject* panel = nullptr;
  engine::GameObject *buy = nullptr, *select = nullptr, *low = nullptr, *price = nullptr;
  engine::Text *price_text = nullptr, *cash_text = nullptr;
  engine::Image *power = nullptr, *accel = nullptr, *brake = nullptr, *control = nullptr;
  engine::Animator* anim = nullptr;
  engine::GameObject* custom = nullptr;
  game::carsel* sel = nullptr;
  game::qv_customization* q = nullptr;
};

}  // namespace garagetest
