#include "game/garage/item_display.h"

#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/core/reflection.h"
#include "engine/core/world.h"
#include "engine/render/render_data.h"
#include "game/garage/qv_customization.h"
#include "game/state/keys.h"

namespace game {

rims_on* rims_on::instance = nullptr;
spolier_on* spolier_on::instance = nullptr;

void show_only(const std::vector<engine::GameObject*>& items, int32_t i) {
  for (engine::GameObject* o : items)
    if (o) o->set_active(false);
  if (i >= 0 && static_cast<size_t>(i) < items.size() && items[static_cast<size_t>(i)])
    items[static_cast<size_t>(i)]->set_active(true);
}

namespace {

// The saved item of a category for a car; one outside the list shows item 0, said once.
int32_t saved_item(engine::Component& self, std::string_view category, int32_t car, size_t count,
                   bool& reported) {
  const int32_t v = keys::item_applied(category, car).get(self.world().prefs());
  if (v >= 0 && static_cast<size_t>(v) < count) return v;
  if (!reported) {
    reported = true;
    engine::debug_log(self.class_name() + " on '" + self.game_object().name() + "': stored Car" +
                      std::string(category) + "_" + std::to_string(car) + " = " +
                      std::to_string(v) + " is not an item; showing item 0");
  }
  return 0;
}

// The live panel's preview, if it is customizing this car.
qv_customization* panel_for(int32_t car) {
  qv_customization* q = qv_customization::live();
  return q && q->car_active_number == car ? q : nullptr;
}

}  // namespace

// ---- rims_on ------------------------------------------------------------------------------

void rims_on::Rim_on(int32_t i) { show_only(tires, i); }

void rims_on::on_enable() {
  instance = this;
  Rim_on(saved_item(*this, keys::Rim, carnumber, tires.size(), reported_));
  invoke_repeating("follow", 0.1f, 0.1f);
}

void rims_on::on_disable() { cancel_invoke("follow"); }

void rims_on::follow() {
  qv_customization* q = panel_for(carnumber);
  if (q && q->rimnum >= 0 && static_cast<size_t>(q->rimnum) < tires.size()) Rim_on(q->rimnum);
}

// ---- spolier_on ---------------------------------------------------------------------------

void spolier_on::Spolier_on(int32_t i) { show_only(spolier, i); }

void spolier_on::on_enable() {
  instance = this;
  Spolier_on(saved_item(*this, keys::Spoiler, carnumber, spolier.size(), reported_));
  invoke_repeating("follow", 0.1f, 0.1f);
}

void spolier_on::on_disable() { cancel_invoke("follow"); }

void spolier_on::follow() {
  qv_customization* q = panel_for(carnumber);
  if (q && q->spoilernum >= 0 && static_cast<size_t>(q->spoilernum) < spolier.size())
    Spolier_on(q->spoilernum);
}

// ---- paint_on -----------------------------------------------------------------------------

void paint_on::on_enable() {
  if (material.empty()) return;
  const int32_t i = saved_item(*this, keys::Paint, carnumber, colorofcars.size(), reported_);
  engine::Materials::set_color(material, i == 0 ? factory : colorofcars[static_cast<size_t>(i)]);
}

STUNT_REGISTER(rims_on) {
  c.field("tires", &rims_on::tires);
  c.instance_field("instance", &rims_on::instance);
  c.field("carnumber", &rims_on::carnumber);
  c.op("Rim_on", &rims_on::Rim_on);
  c.op("follow", &rims_on::follow);
}

STUNT_REGISTER(spolier_on) {
  c.field("spolier", &spolier_on::spolier);
  c.field("carnumber", &spolier_on::carnumber);
  c.instance_field("instance", &spolier_on::instance);
  c.op("Spolier_on", &spolier_on::Spolier_on);
  c.op("follow", &spolier_on::follow);
}

STUNT_REGISTER(paint_on) {
  c.field("carnumber", &paint_on::carnumber);
  c.field("material", &paint_on::material);
  c.field("colorofcars", &paint_on::colorofcars);
  c.field("factory", &paint_on::factory);
}

}  // namespace game
