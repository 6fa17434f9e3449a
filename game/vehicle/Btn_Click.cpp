#include "game/vehicle/Btn_Click.h"

#include "engine/audio/audio_source.h"
#include "engine/core/reflection.h"
#include "game/level/level_refs.h"

namespace game {

// Plays one audio source on request and publishes the component through a static pointer.
Btn_Click* Btn_Click::inst = nullptr;

// With several of these components, the last to awake is the one reached.
void Btn_Click::awake() { inst = this; }

void Btn_Click::Click() {
  if (have_ref(btn, *this, "btn")) btn->play();
}

STUNT_REGISTER_AS(Btn_Click, "Btn_Click") {
  c.field("btn", &Btn_Click::btn);
  c.instance_field("inst", &Btn_Click::inst);
  c.op("Click", &Btn_Click::Click);
}

}  // namespace game
