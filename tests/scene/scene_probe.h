// A component with a field of every kind, for scene loader tests.
#pragma once

#include <string>
#include <vector>

#include "engine/core/world.h"
#include "engine/render/render_data.h"

namespace scenetest {

class ScnProbe : public engine::Component {
 public:
  void awake() override { ++awakes; }
  void Add(int32_t n) { total += n; }
  void Say(std::string s) { last = std::move(s); }
  void Ping() { ++pings; }

  int32_t count = 7;
  float speed = 1.5f;
  bool flag = false;
  std::string label = "default";
  engine::Vec2 size;
  engine::Vec3 offset;
  engine::Color tint;
  engine::GameObject* target = nullptr;
  engine::MeshRenderer* mesh = nullptr;
  engine::Component* any = nullptr;
  ScnProbe* peer = nullptr;
  std::vector<engine::GameObject*> items;
  std::vector<int32_t> numbers;
  engine::Binding on_click;
  std::vector<engine::Binding> events;
  static int32_t shared;

  int awakes = 0;
  int total = 0;
  int pings = 0;
  std::string last;
};

// Copies the objects of `templates` under `container` when it starts, as a level controller does.
class ScnCopier : public engine::Component {
 public:
  void start() override {
    for (engine::GameObject* t : templates)
      if (t && container) world().instantiate(*t, container);
  }
  std::vector<engine::GameObject*> templates;
  engine::GameObject* container = nullptr;
};

}  // namespace scenetest
