// Resolving console references against the running world, and the values they name.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "engine/console/console_parse.h"
#include "engine/core/math.h"
#include "engine/core/reflection.h"

namespace engine {
class Component;
class GameObject;
class World;
}  // namespace engine

namespace engine::console {

/// What a reference names.
struct Place {
  enum Kind {
    Object,     // a scene object
    Component,  // a component on an object
    Field,      // a field of a component (or a static field of its class), maybe one element
    Position,   // an object's world position
    Euler,      // an object's world Euler angles in degrees
  };
  Kind kind = Object;
  engine::GameObject* object = nullptr;
  engine::Component* component = nullptr;  // Component; the owner of a Field (null: static)
  const ClassInfo* owner_class = nullptr;  // Field: the class the field was found on
  const FieldAccess* field = nullptr;
  bool indexed = false;
  size_t index = 0;
};

/// A value as the console prints and compares it.
struct Val {
  enum Kind { Null, Freed, Int, Float, Bool, String, Vector, Object, Component, List, Binding };
  Kind kind = Null;
  int64_t i = 0;
  float f = 0;
  bool b = false;
  std::string s;
  std::vector<float> v;  // Vector: 2, 3 or 4 numbers
  bool angles = false;   // Vector of Euler angles (compared modulo 360)
  float tolerance = 1e-4f;  // what ~= allows on each number
  engine::GameObject* object = nullptr;
  engine::Component* component = nullptr;
  engine::Binding binding;
};

/// Return the printed form of a value.
std::string format(const Val& v);

/// Return whether an object is still part of the world (not freed).
bool object_alive(const World& w, const engine::GameObject* o);
/// Return whether a component is still alive in the world.
bool component_alive(const World& w, const engine::Component* c);
/// Return the path of an object from its root ("/Canvas/Pause").
std::string object_path(const engine::GameObject& o);

/// Resolves references over reflection and the world's look-ups.
class Resolver {
 public:
  explicit Resolver(World& w) : world_(w) {}
  /// Resolve a reference; false with the error when it names nothing.
  bool resolve(const RefExpr& r, Place& out, std::string& error);
  /// Resolve a reference to an object (a component or an object field gives its object).
  bool resolve_object(const RefExpr& r, engine::GameObject*& out, std::string& error);
  /// Read the value a place holds; false with the error (an index out of range).
  bool read(const Place& p, Val& out, std::string& error);
  /// Turn a place holding an object or a component into that object or component place.
  /// Field places of other kinds stay as they are. False when the reference held is null.
  bool deref(Place& p, std::string& error, const std::string& text);
  /// Return the live instance of a class (its registration field, else the only instance).
  engine::Component* instance_of(const ClassInfo& cls, std::string& error);

 private:
  bool step(Place& p, const RefStep& s, const std::string& so_far, std::string& error);
  World& world_;
};

}  // namespace engine::console
