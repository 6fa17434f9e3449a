// profilescript: a simpler profile menu of two parallel picture rows (the same index is shown in
// both) and a first-run flag of its own (`f`).
#pragma once

#include <cstdint>
#include <vector>

#include "engine/core/component.h"

namespace engine {
class GameObject;
}

namespace game {

class profilescript : public engine::Component {
 public:
  std::vector<engine::GameObject*> userimage;
  std::vector<engine::GameObject*> mainimages;
  engine::GameObject* mainmenu = nullptr;
  engine::GameObject* profileMenu = nullptr;
  int32_t val = 0;  // the picture shown

  void start() override;

  void SelectImg(int32_t numC);
  void selectimages(int32_t num);
  /// Close the profile menu and refresh the name on the number plate and the profile panel.
  void setName();
  /// Next picture (wraps to 0 at the end of the row).
  void picM();
  /// Previous picture (stops at picture 0).
  void picP();
  void offAll();

 private:
  void show_both(int32_t i);
};

}  // namespace game
