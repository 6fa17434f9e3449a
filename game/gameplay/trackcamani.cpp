/*
 * Runs a timed camera fly-over. start arms two delayed calls: set, which copies the start-view
 * references from the live GLPlayUI into this component, and cams, which uses i to pick the next
 * cut. set is due before the first cut, so the panel that the last cut hides is already filled in.
 * Either the last cut or aniend deactivates the object, but only aniend also calls
 * qv_skip_function.
 */
#include "game/gameplay/trackcamani.h"

#include "engine/core/log.h"
#include "engine/core/reflection.h"
#include "engine/core/world.h"
#include "game/gameplay/GLPlayUI.h"
#include "game/gameplay/gameplay_refs.h"
#include "game/state/keys.h"

namespace game {

// Set in start and not cleared when the fly-over ends, so check it with gameplay::alive before
// use.
trackcamani* trackcamani::inst = nullptr;

using gameplay::set_active;

void trackcamani::start() {
  inst = this;
  i = 0;
  // cams runs at 2, 4 and 6 s with i at 0, 1 and 2.
  invoke_repeating("cams", 2, 2);
  invoke("set", 0.5f);
}

// The pointers are passed by reference so that the controller's objects land in the caller's own
// fields; with no live controller they keep their old values.
void flyover_set(engine::Component& self, engine::GameObject*& panelnew,
                 engine::GameObject*& deadlytracktxt, engine::GameObject*& stuntracetracktxt,
                 engine::GameObject*& vhcam, bool show_panel, const char* log_line) {
  GLPlayUI* ui = gameplay::alive(GLPlayUI::inst);
  if (!ui) {
    gameplay::report(self, "no gameplay controller is live");
    return;
  }
  panelnew = ui->Startraceview;
  deadlytracktxt = ui->Deadlytxt_startview;
  stuntracetracktxt = ui->Stuntstxt_startview;
  vhcam = ui->vhc_cam;
  if (show_panel) set_active(panelnew, true, self, "panelnew");
  int32_t mode = keys::modeset.get(self.world().prefs());
  if (mode == 1) set_active(deadlytracktxt, true, self, "deadlytracktxt");
  if (mode == 0) set_active(stuntracetracktxt, true, self, "stuntracetracktxt");
  engine::debug_log(log_line);
  set_active(vhcam, false, self, "vhcam");
  // The owner passed is ui, not self, because the field belongs to the controller and a missing
  // one is logged under its name.
  set_active(ui->vhc_btns, false, *ui, "vhc_btns");
}

void trackcamani::set() {
  flyover_set(*this, panelnew, deadlytracktxt, stuntracetracktxt, vhcam, true, "off vhc cam");
}

void trackcamani::cams() {
  switch (i) {
    case 0:
      set_active(cam3, false, *this, "cam3");
      set_active(cam2, true, *this, "cam2");
      break;
    case 1:
      set_active(cam2, false, *this, "cam2");
      set_active(cam1, true, *this, "cam1");
      break;
    case 2:
      set_active(cam1, false, *this, "cam1");
      // The repeat has to be cancelled by name, since deactivating the object does not stop
      // delayed calls.
      cancel_invoke("cams");
      set_active(panelnew, false, *this, "panelnew");
      game_object().set_active(false);
      break;
    default: break;
  }
  i += 1;
}

void trackcamani::aniend() {
  // A skipped fly-over is over: its pending camera cuts and its start-view set-up would
  // otherwise still run (delayed calls outlive the object's deactivation) and switch the
  // driving view off again after the skip turned it on.
  cancel_invoke("cams");
  cancel_invoke("set");
  // On a skip within the first 0.5 s set has not run, so panelnew still holds its earlier value;
  // null is only logged.
  set_active(panelnew, false, *this, "panelnew");
  game_object().set_active(false);
  if (GLPlayUI* ui = gameplay::alive(GLPlayUI::inst)) ui->qv_skip_function();
  else gameplay::report(*this, "no gameplay controller is live");
}

STUNT_REGISTER_AS(trackcamani, "trackcamani") {
  c.field("cam3", &trackcamani::cam3);
  c.field("cam2", &trackcamani::cam2);
  c.field("cam1", &trackcamani::cam1);
  c.field("panelnew", &trackcamani::panelnew);
  c.field("deadlytracktxt", &trackcamani::deadlytracktxt);
  c.field("stuntracetracktxt", &trackcamani::stuntracetracktxt);
  c.field("vhcam", &trackcamani::vhcam);
  c.field("i", &trackcamani::i);
  c.instance_field("inst", &trackcamani::inst);
  c.op("set", &trackcamani::set);
  c.op("cams", &trackcamani::cams);
  c.op("aniend", &trackcamani::aniend);
}

}  // namespace game
