// SkyBox_Chg: the sky choice buttons of a menu; each stores a three-letter sky code under
// `SkyBox`. Nothing reads the code: each scene draws its sky at random (SkyBox_Active).
#pragma once

#include <string>

#include "engine/core/component.h"

namespace game {

class SkyBox_Chg : public engine::Component {
 public:
  void Sky_Class();
  void Sky_Day();
  void Sky_Clude();
  void Sky_Rain();
  void Sky_Night();
  void Sky_FreeMode();
};

/// SkyBox_Active: when created, makes one of six sky materials, drawn at random, the scene's
/// sky.
class SkyBox_Active : public engine::Component {
 public:
  std::string Classic, Day, Clude, Rain, Night, SB_6;  // sky material names

  void awake() override;
};

}  // namespace game
