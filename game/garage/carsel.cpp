#include "game/garage/carsel.h"

#include <string>

#include "engine/anim/animator.h"
#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/core/reflection.h"
#include "engine/core/world.h"
#include "engine/ui/image.h"
#include "engine/ui/text.h"
#include "game/cameras/StoreCamera.h"
#include "game/garage/garage_catalog.h"
#include "game/garage/garage_links.h"
#include "game/garage/qv_customization.h"
#include "game/state/keys.h"

namespace game {

carsel* carsel::inst = nullptr;

namespace {

StoreCamera* live_store_camera() {
  StoreCamera* c = StoreCamera::inst;
  engine::World* w = engine::World::current();
  if (!c || !w || !w->is_live(c) || c->destroyed()) return nullptr;
  return c;
}

void show(engine::GameObject* o, bool on) {
  if (o) o->set_active(on);
}

}  // namespace

void carsel::on_enable() {
  inst = this;
  // The garage camera asks this car selection whether its customization panel is showing.
  StoreCamera::customization_object = [] {
    carsel* c = inst;
    engine::World* w = engine::World::current();
    if (!c || !w || !w->is_live(c) || c->destroyed()) return static_cast<engine::GameObject*>(nullptr);
    return c->customization;
  };
}

void carsel::start() {
  const int32_t stored = keys::MNum.get(world().prefs());
  ModleNum = stored;
  // The garage's own coin label shows the balance from the start, not only after a purchase.
  if (cash) cash->text = " " + std::to_string(keys::cashin.get(world().prefs()));
  if (CarModle.empty()) {
    engine::debug_log("carsel on '" + game_object().name() + "': no car models");
    return;
  }
  if (stored < 0 || static_cast<size_t>(stored) >= CarModle.size() || !CarModle[stored]) {
    // A stored car that the garage does not hold shows the free starting car.
    engine::debug_log("carsel: stored MNum " + std::to_string(stored) +
                      " is not a car of the garage; showing car 0");
    ModleNum = 0;
  }
  // Only the car on show is visible, whatever the scene left shown.
  for (size_t i = 0; i < CarModle.size(); ++i)
    if (static_cast<int32_t>(i) != ModleNum) set_model(static_cast<int32_t>(i), false);
  set_model(ModleNum, true);
  CarCheck();
}

void carsel::set_model(int32_t n, bool on) {
  if (n >= 0 && static_cast<size_t>(n) < CarModle.size() && CarModle[n])
    CarModle[n]->set_active(on);
}

bool carsel::owned(int32_t n) const {
  if (n == 0) return true;
  if (n < 1 || n >= garage::kCarCount) return false;
  return keys::car_owned(n).get(const_cast<carsel*>(this)->world().prefs()) == 1;
}

void carsel::show_car(int32_t n) {
  if (CarModle.empty()) return;
  const int32_t last = static_cast<int32_t>(CarModle.size()) - 1;
  if (n < 0 || n > last) n = 0;
  if (n != ModleNum) set_model(ModleNum, false);
  ModleNum = n;
  set_model(ModleNum, true);
  CarCheck();
}

void carsel::NextModleBtn() {
  const int32_t last = static_cast<int32_t>(CarModle.size()) - 1;
  if (ModleNum < last) start_routine(step_routine(1));
  else show_car(0);
}

void carsel::PreviousModleBtn() {
  if (ModleNum > 0) start_routine(step_routine(-1));
  else show_car(static_cast<int32_t>(CarModle.size()) - 1);
}

engine::Routine carsel::step_routine(int32_t dir) {
  const char* param = dir > 0 ? "front" : "back";
  if (anim) anim->set_bool(param, true);
  co_await engine::wait_game(0.05f);
  if (anim) anim->set_bool(param, false);
  co_await engine::wait_game(0.4f);
  // Each press steps once when its waits end; the ends hold (no wrap inside a step).
  const int32_t last = static_cast<int32_t>(CarModle.size()) - 1;
  int32_t n = ModleNum;
  if (dir > 0 && n < last) ++n;
  if (dir < 0 && n > 0) --n;
  show_car(n);
}

void carsel::CarCheck() {
  const int32_t n = ModleNum;
  if (owned(n)) {
    show(buybtn, false);
    show(Selectbtn, true);
    if (CashRequired) CashRequired->text.clear();
    show(cashprice, false);
  } else if (garage::valid_car(n)) {
    show(buybtn, true);
    show(Selectbtn, false);
    if (CashRequired) CashRequired->text = std::string(garage::kCarPriceLabel[n]);
    show(cashprice, true);
  } else {
    // A model past the price table cannot be bought or chosen.
    show(buybtn, false);
    show(Selectbtn, false);
    if (CashRequired) CashRequired->text.clear();
    show(cashprice, false);
  }
  const bool select_showing = Selectbtn && Selectbtn->active_in_hierarchy();
  if (select_showing && n <= garage::kLastCustomizable) {
    if (StoreCamera* cam = live_store_camera()) cam->changecam();
    show(customization, true);
    // The panel stays up across cars: it takes the car now on show.
    if (qv_customization* q = qv_customization::live()) q->car_changed();
  } else if (select_showing) {
    show(customization, false);
  } else {
    show(customization, false);
    if (garage::menu_carselection_active(&game_object()))
      if (StoreCamera* cam = live_store_camera()) cam->changecam();
  }
}

void carsel::buyCars() {
  const int32_t n = ModleNum;
  engine::Preferences& prefs = world().prefs();
  if (owned(n)) {
    // Nothing to buy: an owned car is never charged again.
    CarCheck();
    return;
  }
  const int32_t balance = keys::cashin.get(prefs);
  if (n >= 1 && n < garage::kCarCount && balance >= garage::kCarPrice[n]) {
    keys::cashin.set(prefs, balance - garage::kCarPrice[n]);
    keys::car_owned(n).set(prefs, 1);
    show_balance();
    CarCheck();
    return;
  }
  show(lowcashtext, true);
  invoke("textoff", 4.0f);
  CarCheck();
}

void carsel::show_balance() {
  if (cash) cash->text = " " + std::to_string(keys::cashin.get(world().prefs()));
  // The menu's own coin label shows the same balance.
  garage::menu_coins_refresh();
}

void carsel::ModleSelctionBtn() {
  if (!owned(ModleNum)) {
    // The select button shows only for owned cars; a call for another car keeps the saved one.
    engine::debug_log("carsel: car " + std::to_string(ModleNum) + " is not owned; MNum stays");
    return;
  }
  keys::MNum.set(world().prefs(), ModleNum);
}

void carsel::textoff() { show(lowcashtext, false); }

void carsel::change_PABC(float aPo, float bAc, float cBr, float dCo) {
  if (power) power->set_fill_amount(aPo);
  if (acceleration) acceleration->set_fill_amount(bAc);
  if (brake) brake->set_fill_amount(cBr);
  if (control) control->set_fill_amount(dCo);
}

STUNT_REGISTER(carsel) {
  c.field("CarModle", &carsel::CarModle);
  c.field("buybtn", &carsel::buybtn);
  c.field("Selectbtn", &carsel::Selectbtn);
  c.field("lowcashtext", &carsel::lowcashtext);
  c.field("cashprice", &carsel::cashprice);
  c.field("ModleNum", &carsel::ModleNum);
  c.field("CashRequired", &carsel::CashRequired);
  c.field("cash", &carsel::cash);
  c.instance_field("inst", &carsel::inst);
  c.field("anim", &carsel::anim);
  c.field("customization", &carsel::customization);
  c.field("power", &carsel::power);
  c.field("acceleration", &carsel::acceleration);
  c.field("brake", &carsel::brake);
  c.field("control", &carsel::control);
  c.op("NextModleBtn", &carsel::NextModleBtn);
  c.op("PreviousModleBtn", &carsel::PreviousModleBtn);
  c.op("buyCars", &carsel::buyCars);
  c.op("ModleSelctionBtn", &carsel::ModleSelctionBtn);
  c.op("textoff", &carsel::textoff);
  c.op("show_car", &carsel::show_car);
}

}  // namespace game
