// StartImagecontroller: the start-up scene. Plays the logo for 2.6 s, then asks for consent
// until the player has agreed once, then shows the start pictures in turn (4 s each) while the
// loading screen loads the next scene. Nothing reaches the advertising service before the
// player agrees.
#pragma once

#include <string>

#include "engine/core/component.h"

namespace engine {
class GameObject;
}

namespace game {

class StartImagecontroller : public engine::Component {
 public:
  engine::GameObject* startimage = nullptr;  // picture with an Image and an Animator
  engine::GameObject* AddLoder = nullptr;    // loading screen; loads once activated
  engine::GameObject* PrivacyObj = nullptr;  // consent panel
  engine::GameObject* Animation = nullptr;   // logo animation
  std::string AccImg;                        // first start picture
  std::string GameImg;                       // second start picture

  /// The start-up controller created last.
  static StartImagecontroller* inst;

  void awake() override;

  /// The logo is over: consent, or straight on to the pictures and the load.
  void Ani_Play();
  /// The consent panel's agree button.
  void On_AgreeButton();
  /// The consent panel's privacy button: open the privacy page; the panel stays.
  void On_PrivacyButton();
  /// Show the first picture (then the second 4 s later).
  void afterAg();
  /// Show the second picture (then the first 4 s later).
  void load_gameimage();

 private:
  void go_on();
  void show_picture(const std::string& picture, const char* next);
};

}  // namespace game
