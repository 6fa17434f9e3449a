/*
 * Plays one sound of a list by index and logs an index that has none.
 */
#include "game/gameplay/sound_play_ani.h"

#include <string>

#include "engine/audio/audio_source.h"
#include "engine/core/reflection.h"
#include "game/gameplay/gameplay_refs.h"

namespace game {

void sound_play_ani::qv_soundplayu(int32_t i) {
  // The sign test comes first because a negative i cast to size_t turns huge; the null test comes
  // last, once i is in range.
  if (i < 0 || static_cast<size_t>(i) >= slide.size() || !slide[static_cast<size_t>(i)]) {
    gameplay::report(*this, "slide has no sound " + std::to_string(i));
    return;
  }
  slide[static_cast<size_t>(i)]->play();
}

STUNT_REGISTER_AS(sound_play_ani, "sound_play_ani") {
  c.field("slide", &sound_play_ani::slide);
  c.op("qv_soundplayu", &sound_play_ani::qv_soundplayu);
}

}  // namespace game
