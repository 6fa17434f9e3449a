/*
 * Runs the card opening as a chain: Startani queues card_appear, which queues car_select_play, the
 * end of the chain. Hiding the flare is not in the chain; packed_open does that when called by
 * itself.
 */
#include "game/rewards/qv_cardopen.h"

#include "engine/audio/audio_source.h"
#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/core/reflection.h"
#include "game/menu/menu_refs.h"

namespace game {

namespace {
// A missing sound is skipped so the timeline still runs on.
void play(engine::AudioSource* s) {
  if (s) s->play();
}
}  // namespace

void qv_cardopen::Startani() {
  menu::set_active(openflare, true, *this, "openflare");
  play(open_packet);
  invoke("card_appear", 2.0f);
  engine::debug_log("---------------AnimDone");
}

void qv_cardopen::card_appear() {
  menu::set_active(cardopen_show, true, *this, "cardopen_show");
  play(move2);
  // The button follows 0.8 s after this call, whoever made it; when Startani's delay made it, that
  // is 2.8 s after the start.
  invoke("car_select_play", 0.8f);
}

void qv_cardopen::car_select_play() {
  play(card_select);
  menu::set_active(cardbtn, true, *this, "cardbtn");
}

void qv_cardopen::packed_open() { menu::set_active(openflare, false, *this, "openflare"); }

STUNT_REGISTER_AS(qv_cardopen, "qv_cardopen") {
  c.field("openflare", &qv_cardopen::openflare);
  c.field("cardopen_show", &qv_cardopen::cardopen_show);
  c.field("cardbtn", &qv_cardopen::cardbtn);
  c.field("open_packet", &qv_cardopen::open_packet);
  c.field("move2", &qv_cardopen::move2);
  c.field("card_select", &qv_cardopen::card_select);
  c.op("Startani", &qv_cardopen::Startani);
  c.op("card_appear", &qv_cardopen::card_appear);
  c.op("packed_open", &qv_cardopen::packed_open);
  c.op("car_select_play", &qv_cardopen::car_select_play);
}

}  // namespace game
