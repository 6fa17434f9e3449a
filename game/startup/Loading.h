// Loading: an asynchronous loading screen that grows its bar by Speed × time scale / 100 per frame (a time scale of 0 stops it).
#pragma once

#include "game/startup/async_scene_loader.h"

namespace game {

class Loading : public AsyncSceneLoader {
 protected:
  float increment() const override;
};

}  // namespace game
