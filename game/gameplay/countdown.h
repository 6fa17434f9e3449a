// countdown: the 3-2-1-GO display with one camera per number and a drop effect per number. It
// keeps no counter: each step reads which number displays are already active.
#pragma once

#include "engine/core/component.h"

namespace engine {
class AudioSource;
class GameObject;
}  // namespace engine

namespace game {

class countdown : public engine::Component {
 public:
  engine::GameObject* three = nullptr;
  engine::GameObject* two = nullptr;
  engine::GameObject* one = nullptr;
  engine::GameObject* go = nullptr;
  engine::GameObject* threecam = nullptr;
  engine::GameObject* twocam = nullptr;
  engine::GameObject* onecam = nullptr;
  engine::GameObject* gocam = nullptr;
  engine::GameObject* vhccam = nullptr;     // vehicle camera object
  engine::GameObject* vhccanvas = nullptr;  // on-screen driving controls canvas
  engine::AudioSource* dropsound = nullptr;
  engine::GameObject* thredropefect = nullptr;
  engine::GameObject* twodropefect = nullptr;
  engine::GameObject* onedropefect = nullptr;
  engine::GameObject* godropefect = nullptr;

  void start() override;
  /// Show the next number, or end the display once GO is shown.
  void count();
  /// Play the drop sound and switch on the drop effect of every number shown.
  void dropsounplay();
};

}  // namespace game
