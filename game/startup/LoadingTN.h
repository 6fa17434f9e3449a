// LoadingTN: an asynchronous loading screen that grows its bar by Speed per frame.
#pragma once

#include "game/startup/async_scene_loader.h"

namespace game {

class LoadingTN : public AsyncSceneLoader {
 protected:
  float increment() const override;
};

}  // namespace game
