#include "game/gameplay/countaniend.h"

#include "engine/core/log.h"
#include "engine/core/reflection.h"
#include "game/gameplay/GLPlayUI.h"
#include "game/gameplay/gameplay_refs.h"

namespace game {

using gameplay::set_active;

void countaniend::start() {
  GLPlayUI* ui = gameplay::alive(GLPlayUI::inst);
  if (ui) {
    vhccam = ui->vhc_cam;
    vhccanvas = ui->vhc_canvas;
    vhcbtns = ui->vhc_btns;
  } else {
    gameplay::report(*this, "no gameplay controller is live");
  }
  set_active(vhccam, false, *this, "vhccam");
  engine::debug_log("vhc off");
  // After a skip the hand-over happens as soon as the count-down animation comes up. Its clip
  // never plays then, so the HUD panel and a bonus level's timer that its events bring come
  // with this hand-over instead: the player gets the same HUD either way.
  if (ui && ui->skipbool) {
    ui->skiphandover();
    off();
  }
}

void countaniend::off() {
  set_active(vhccam, true, *this, "vhccam");
  set_active(vhcbtns, true, *this, "vhcbtns");
  set_active(vhccanvas, true, *this, "vhccanvas");
  GLPlayUI* ui = gameplay::alive(GLPlayUI::inst);
  if (ui) ui->carlightsoff();
  game_object().set_active(false);
  if (ui) ui->carunlock();
}

STUNT_REGISTER_AS(countaniend, "countaniend") {
  c.field("vhccam", &countaniend::vhccam);
  c.field("vhccanvas", &countaniend::vhccanvas);
  c.field("vhcbtns", &countaniend::vhcbtns);
  c.op("off", &countaniend::off);
}

}  // namespace game
