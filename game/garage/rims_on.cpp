/*
 * Shows one rim object on a car model: enabling starts from the saved rim and the repeating
 * follow, disabling ends it.
 */
#include "game/garage/rims_on.h"

#include "engine/core/game_object.h"
#include "engine/core/reflection.h"
#include "engine/core/world.h"
#include "game/garage/item_shared.h"
#include "game/garage/qv_customization.h"
#include "game/state/keys.h"

namespace game {

rims_on* rims_on::instance = nullptr;

void rims_on::Rim_on(int32_t i) { show_only(tires, i); }

void rims_on::on_enable() {
  instance = this;
  show_saved_and_follow(*this, tires, keys::Rim, carnumber, reported_);
}

// The string has to stay the name the repeating call was started under.
void rims_on::on_disable() { cancel_invoke("follow"); }

// The member pointer tells the shared helper which of the panel's preview numbers to read.
void rims_on::follow() { show_previewed(*this, tires, carnumber, &qv_customization::rimnum); }

STUNT_REGISTER(rims_on) {
  c.field("tires", &rims_on::tires);
  c.instance_field("instance", &rims_on::instance);
  c.field("carnumber", &rims_on::carnumber);
  c.op("Rim_on", &rims_on::Rim_on);
  c.op("follow", &rims_on::follow);
}

}  // namespace game
