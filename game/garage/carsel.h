// carsel: the garage's car selection, on the car-selection panel of the main menu. Shows one car
// model at a time out of `CarModle` (the same order as the gameplay scene's cars), steps through
// them with a short animation and wraps around at both ends, buys the car on show with coins,
// saves the chosen car in `MNum` for the next level, and opens the customization panel for owned
// cars 0 to 9. Each model's carPABC draws the four stat bars through `change_PABC` when shown.
// Other components reach it through `inst`.
#pragma once

#include <cstdint>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/routine.h"

namespace engine {
class Animator;
class GameObject;
class Image;
class Text;
}  // namespace engine

namespace game {

class carsel : public engine::Component {
 public:
  std::vector<engine::GameObject*> CarModle;  // the car models, one shown at a time
  engine::GameObject* buybtn = nullptr;
  engine::GameObject* Selectbtn = nullptr;    // select (play), shown for owned cars
  engine::GameObject* lowcashtext = nullptr;  // "not enough coins" notice
  engine::GameObject* cashprice = nullptr;    // price badge, shown with the price label
  int32_t ModleNum = 0;                       // index of the car on show
  engine::Text* CashRequired = nullptr;       // price label
  engine::Text* cash = nullptr;               // coin balance shown in the garage
  /// The live car selection; set each time it is enabled.
  static carsel* inst;
  engine::Animator* anim = nullptr;            // garage animation: bools "front" and "back"
  engine::GameObject* customization = nullptr;  // the customization panel
  engine::Image* power = nullptr;               // the four stat bars (fill amount 0..1)
  engine::Image* acceleration = nullptr;
  engine::Image* brake = nullptr;
  engine::Image* control = nullptr;

  void NextModleBtn();
  void PreviousModleBtn();
  void buyCars();
  /// The car on show becomes the car of the next level.
  void ModleSelctionBtn();
  void textoff();
  /// Set the four stat bars, in the order power, acceleration, brake, control.
  void change_PABC(float aPo, float bAc, float cBr, float dCo);

  /// Show the car at index n now (hiding the one on show) and refresh the panel: the work of
  /// one step once its animation has run.
  void show_car(int32_t n);
  /// Return whether car n is owned (car 0 always is).
  bool owned(int32_t n) const;

  void on_enable() override;
  void start() override;

 private:
  void CarCheck();
  engine::Routine step_routine(int32_t dir);
  void set_model(int32_t n, bool on);
  void show_balance();
};

}  // namespace game
