/*
 * Shows one spoiler object on a car model, the saved one on enabling and then the panel's
 * previewed one, through the same helpers as the rims.
 */
#include "game/garage/spolier_on.h"

#include "engine/core/game_object.h"
#include "engine/core/reflection.h"
#include "engine/core/world.h"
#include "game/garage/item_shared.h"
#include "game/garage/qv_customization.h"
#include "game/state/keys.h"

namespace game {

spolier_on* spolier_on::instance = nullptr;

void spolier_on::Spolier_on(int32_t i) { show_only(spolier, i); }

void spolier_on::on_enable() {
  instance = this;
  show_saved_and_follow(*this, spolier, keys::Spoiler, carnumber, reported_);
}

// Cancels by name, so renaming the repeating call means changing this string too.
void spolier_on::on_disable() { cancel_invoke("follow"); }

// Passing spoilernum keeps this model off the panel's paint and rim previews.
void spolier_on::follow() { show_previewed(*this, spolier, carnumber, &qv_customization::spoilernum); }

STUNT_REGISTER(spolier_on) {
  c.field("spolier", &spolier_on::spolier);
  c.field("carnumber", &spolier_on::carnumber);
  c.instance_field("instance", &spolier_on::instance);
  c.op("Spolier_on", &spolier_on::Spolier_on);
  c.op("follow", &spolier_on::follow);
}

}  // namespace game
