// profile_start: the profile set-up panel: the name entry (`Musername`, the label of the name
// field) and the avatar choice, confirmed with agree and save. Only its save stores a typed
// name; an empty name is shown and stored as "No Name".
#pragma once

#include <cstdint>
#include <vector>

#include "engine/core/component.h"

namespace engine {
class GameObject;
class Text;
}  // namespace engine

namespace game {

class profile_start : public engine::Component {
 public:
  std::vector<engine::GameObject*> img;  // one highlight per avatar
  engine::Text* Musername = nullptr;     // the name being entered, and the name shown
  engine::Text* p_name = nullptr;        // the profile label
  engine::GameObject* save = nullptr;    // the save confirmation
  int32_t cVal = 0;                      // the avatar chosen in the panel

  void awake() override;

  void img0() { choose(0); }
  void img1() { choose(1); }
  void img2() { choose(2); }
  void img3() { choose(3); }
  void img4() { choose(4); }
  void img5() { choose(5); }
  void img6() { choose(6); }
  void img7() { choose(7); }
  void img8() { choose(8); }
  void picNxt();
  void picPre();
  void sltUsr(int32_t chgCC);
  void agree_ok();
  void Save_off();
  void save_ok();
  void set_name();
  void SelectImg(int32_t numC);

 private:
  void choose(int32_t n);
};

}  // namespace game
