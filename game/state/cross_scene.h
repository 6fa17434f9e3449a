// Values that live across scene loads in memory and are never stored: they start false when the
// game process starts and are lost when it ends. The gameplay controller exposes them as its
// static fields GLPlayUI.isnextClick and GLPlayUI.restartskip.
#pragma once

namespace game::cross_scene {

// True when the last level was left with the completion panel's next button: the main menu then
// opens at the car selection and the customization screen opens its reward-claim view. Set by
// OnNext, cleared by OnHome and by the customization screen.
inline bool isnextClick = false;

// True once a restart that skips the intro has been asked for. Never cleared: from then on every
// level start in this process skips the intro one second after the start.
inline bool restartskip = false;

}  // namespace game::cross_scene
