// Profile_Chnage: the main menu's profile panel. It also keeps the main menu's name label and
// avatar picture up to date, and the garage car's number plate refreshes the name through it
// (`instant`). Its save does not take a typed name: names are typed in profile_start.
#pragma once

#include <cstdint>
#include <vector>

#include "engine/core/component.h"

namespace engine {
class GameObject;
class Text;
}  // namespace engine

namespace game {

class Profile_Chnage : public engine::Component {
 public:
  /// The profile panel created last.
  static Profile_Chnage* instant;

  engine::GameObject* this_p = nullptr;     // the panel itself
  std::vector<engine::GameObject*> img;     // one highlight per avatar
  std::vector<engine::GameObject*> mmimg;   // the main menu's avatar pictures
  engine::Text* Musername = nullptr;        // the name shown in the panel
  engine::Text* MMname = nullptr;           // the main menu's name label
  engine::Text* p_name = nullptr;           // a further name label
  engine::GameObject* save = nullptr;       // the save confirmation
  int32_t cVal = 0;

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
  void show_menu_picture(int32_t i, const char* what);
};

}  // namespace game
