/*
 * Runs the opening cut scene on delayed calls: one reveals the Skip object, a later one hides the
 * scene and brings up the gameplay canvas. GPSound is separate and only chooses between the two
 * music objects. Both End_CS and GPSound need a live GLPlayUI and report when there is none.
 */
#include "game/gameplay/Cut_Scene_Control.h"

#include "engine/core/reflection.h"
#include "engine/core/world.h"
#include "game/gameplay/GLPlayUI.h"
#include "game/gameplay/gameplay_refs.h"
#include "game/state/keys.h"

namespace game {

using gameplay::set_active;

void Cut_Scene_Control::on_enable() { invoke("SkipBtn", 2); }

void Cut_Scene_Control::start() { invoke("End_CS", 13.8f); }

void Cut_Scene_Control::SkipBtn() { set_active(Skip, true, *this, "Skip"); }

void Cut_Scene_Control::End_CS() {
  set_active(CutScene, false, *this, "CutScene");
  set_active(Skip, false, *this, "Skip");
  // GLPlayUI hides zor_canvas in its awake, so without this call the canvas would stay hidden
  // after the cut scene.
  if (GLPlayUI* ui = gameplay::alive(GLPlayUI::inst)) set_active(ui->zor_canvas, true, *ui, "zor_canvas");
  else gameplay::report(*this, "no gameplay controller is live");
}

void Cut_Scene_Control::GPSound() {
  GLPlayUI* ui = gameplay::alive(GLPlayUI::inst);
  if (!ui) {
    gameplay::report(*this, "no gameplay controller is live");
    return;
  }
  // The mega-ramp mode plays the deadly music.
  bool stunts = keys::modeset.get(world().prefs()) == 0;
  // One object goes on as the other goes off: mode 0 gives stuntsound, any other stored mode gives
  // deadlysound.
  set_active(ui->deadlysound, !stunts, *ui, "deadlysound");
  set_active(ui->stuntsound, stunts, *ui, "stuntsound");
}

STUNT_REGISTER_AS(Cut_Scene_Control, "Cut_Scene_Control") {
  c.field("CutScene", &Cut_Scene_Control::CutScene);
  c.field("Skip", &Cut_Scene_Control::Skip);
  c.op("SkipBtn", &Cut_Scene_Control::SkipBtn);
  c.op("End_CS", &Cut_Scene_Control::End_CS);
  c.op("GPSound", &Cut_Scene_Control::GPSound);
}

}  // namespace game
