// Cut_Scene_Control: the level's opening cut scene. Shows its skip button 2 s after it comes up,
// ends itself 13.8 s after its first frame and starts the mode's level music on its event.
#pragma once

#include "engine/core/component.h"

namespace engine {
class GameObject;
}

namespace game {

class Cut_Scene_Control : public engine::Component {
 public:
  engine::GameObject* CutScene = nullptr;
  engine::GameObject* Skip = nullptr;

  void on_enable() override;
  void start() override;
  /// Show the skip button.
  void SkipBtn();
  /// End the cut scene and show the HUD canvas.
  void End_CS();
  /// Start the level music of the chosen mode.
  void GPSound();
};

}  // namespace game
