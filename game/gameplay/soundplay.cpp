/*
 * Starts one sound and disables an animator through two registered operations that share no state.
 */
#include "game/gameplay/soundplay.h"

#include "engine/anim/animator.h"
#include "engine/audio/audio_source.h"
#include "engine/core/reflection.h"
#include "game/gameplay/gameplay_refs.h"

namespace game {

void soundplay::soundplayu() {
  if (!slide) {
    gameplay::report(*this, "slide is not set");
    return;
  }
  // A call during playback does nothing, so repeated events do not call play again.
  if (!slide->is_playing()) slide->play();
}

void soundplay::anioff() {
  // A missing animator is passed over without a log line.
  if (auto* a = get_component<engine::Animator>()) a->set_enabled(false);
}

STUNT_REGISTER_AS(soundplay, "soundplay") {
  c.field("slide", &soundplay::slide);
  c.op("soundplayu", &soundplay::soundplayu);
  c.op("anioff", &soundplay::anioff);
}

}  // namespace game
