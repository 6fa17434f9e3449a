// The shared body of the three asynchronous loading screens (Loading, LoadingGP, LoadingTN):
// 0.5 s after the first frame they start loading Next_Scene with activation held, fill the bar at
// their own pace and let the scene switch only once both the bar is full and the load has
// reached 0.9. The bar sets the pace, not the load.
#pragma once

#include <memory>
#include <string>

#include "engine/core/component.h"
#include "engine/core/reflection.h"
#include "engine/core/routine.h"

namespace engine {
class Slider;
class Text;
class AsyncLoad;
}  // namespace engine

namespace game {

class AsyncSceneLoader : public engine::Component {
 public:
  std::string Next_Scene;            // scene to load (scene value)
  engine::Slider* slider = nullptr;  // progress bar, range 0 to 1
  engine::Text* displayText = nullptr;
  float Speed = 0;                   // bar growth per frame (scene value)

  void start() override;
  /// Start the load routine.
  void Waitloading();
  /// The same, for scene bindings.
  void LoadingWait();

  /// Return whether a load routine has started the engine's load.
  bool loading() const { return loading_; }

 protected:
  /// The bar's growth in this frame.
  virtual float increment() const = 0;

 private:
  engine::Routine load_routine();
  bool loading_ = false;
};

/// Write a slider value into a label as a whole-number percentage ("45%").
void show_percent(engine::Text* label, float value);

/// Register the fields and operations every asynchronous loader shares.
template <class T>
void register_async_loader(engine::ClassBuilder<T>& c) {
  c.field("Next_Scene", &T::Next_Scene);
  c.field("slider", &T::slider);
  c.field("displayText", &T::displayText);
  c.field("Speed", &T::Speed);
  c.op("Waitloading", &T::Waitloading);
  c.op("LoadingWait", &T::LoadingWait);
}

}  // namespace game
