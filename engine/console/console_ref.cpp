/*
 * Turns a parsed console reference into a place in the running world and reads that place into a
 * value the console can print or compare. resolve picks a starting place from the head of the
 * reference, then hands the remaining steps one by one to step, which moves the place along or
 * fails. A step through a field that holds an object or component goes through deref, which reads
 * the field and checks that its target is still in the world before the place moves there.
 * Failures come back as false or null with an error that tells what was looked for and often what
 * is there instead.
 */
#include "engine/console/console_ref.h"

#include "engine/core/component.h"
#include "engine/core/game_object.h"
#include "engine/core/world.h"

namespace engine::console {

namespace {

// A short list of names for error messages ("A, B, C, ...").
std::string name_list(const std::vector<std::string>& names) {
  std::string s;
  // Exactly 12 names print in full; with 13 the first 12 are followed by ", ...", so an error
  // about a large scene stays one readable line.
  const size_t kMax = 12;
  for (size_t i = 0; i < names.size() && i < kMax; ++i) {
    if (i) s += ", ";
    s += names[i];
  }
  if (names.size() > kMax) s += ", ...";
  return s;
}

// The result is a clause meant to sit inside the parentheses of an error, so the empty case is
// worded rather than left blank.
std::string children_of(const GameObject& o) {
  std::vector<std::string> names;
  for (size_t i = 0; i < o.child_count(); ++i) names.push_back(o.child(i)->name());
  return names.empty() ? "it has no children" : "children: " + name_list(names);
}

std::string components_of(const GameObject& o) {
  std::vector<std::string> names;
  for (auto& c : o.components()) names.push_back(c->class_name());
  return names.empty() ? "it has no components" : "components: " + name_list(names);
}

std::string fields_of(const ClassInfo& cls) {
  std::vector<std::string> names;
  for (auto& f : cls.fields) names.push_back(f->name);
  return names.empty() ? "it has no registered fields" : "fields: " + name_list(names);
}

// Appends in depth-first order, parent before children, and does not clear out, so instance_of can
// gather the trees of several roots in one vector. Inactive objects are included.
void collect_objects(GameObject* o, std::vector<GameObject*>& out) {
  out.push_back(o);
  for (size_t i = 0; i < o->child_count(); ++i) collect_objects(o->child(i), out);
}

// Compares addresses only and does not read through o, which lets object_alive ask about a pointer
// whose object may already be gone. root is read, so it must be alive.
bool contains_object(const GameObject* root, const GameObject* o) {
  if (root == o) return true;
  for (size_t i = 0; i < root->child_count(); ++i)
    if (contains_object(root->child(i), o)) return true;
  return false;
}

// Flattens a reflected value into the console's own kinds. The world is needed because a pointer
// is sorted three ways: null, no longer in the world, or usable. A value of none of the types
// tested here keeps the default kind, Null.
Val from_value(const World& w, const Value& v) {
  Val out;
  if (auto p = std::get_if<int32_t>(&v)) {
    out.kind = Val::Int;
    out.i = *p;
  } else if (auto p = std::get_if<float>(&v)) {
    out.kind = Val::Float;
    out.f = *p;
  } else if (auto p = std::get_if<bool>(&v)) {
    out.kind = Val::Bool;
    out.b = *p;
  } else if (auto p = std::get_if<std::string>(&v)) {
    out.kind = Val::String;
    out.s = *p;
  } else if (auto p = std::get_if<Vec2>(&v)) {
    out.kind = Val::Vector;
    // Vec2, Vec3 and Color share one kind and differ only in how many numbers they hold; compare
    // uses that length as the number of words it expects.
    out.v = {p->x, p->y};
  } else if (auto p = std::get_if<Vec3>(&v)) {
    out.kind = Val::Vector;
    out.v = {p->x, p->y, p->z};
  } else if (auto p = std::get_if<Color>(&v)) {
    out.kind = Val::Vector;
    out.v = {p->r, p->g, p->b, p->a};
  } else if (auto p = std::get_if<GameObject*>(&v)) {
    // The order matters: a dead pointer becomes Freed without being stored, so format and compare,
    // which call methods on the object of an Object value, do not receive it.
    if (!*p) out.kind = Val::Null;
    else if (!object_alive(w, *p)) out.kind = Val::Freed;
    else {
      out.kind = Val::Object;
      out.object = *p;
    }
  } else if (auto p = std::get_if<Component*>(&v)) {
    if (!*p) out.kind = Val::Null;
    else if (!component_alive(w, *p)) out.kind = Val::Freed;
    else {
      out.kind = Val::Component;
      out.component = *p;
    }
  } else if (auto p = std::get_if<Binding>(&v)) {
    out.kind = Val::Binding;
    out.binding = *p;
  }
  return out;
}

}  // namespace

// Walks the scene from its roots until the pointer turns up, so the cost grows with the number of
// objects. An object that hangs under no root counts as freed.
bool object_alive(const World& w, const GameObject* o) {
  if (!o) return false;
  for (GameObject* r : w.roots())
    if (contains_object(r, o)) return true;
  return false;
}

bool component_alive(const World& w, const Component* c) {
  // is_live must be asked before destroyed(), because destroyed() reads the component itself and
  // the pointer may be stale. Null gives false.
  return c && w.is_live(c) && !c->destroyed();
}

std::string object_path(const GameObject& o) { return "/" + o.path(); }

// Objects and components print their state, not their name or path. The pointer is followed for
// that, so a Val of those kinds must be formatted while its target still exists.
std::string format(const Val& v) {
  switch (v.kind) {
    case Val::Null: return "null";
    case Val::Freed: return "freed";
    case Val::Int: return std::to_string(v.i);
    case Val::Float: return format_float(v.f);
    case Val::Bool: return v.b ? "true" : "false";
    case Val::String: return quote(v.s);
    case Val::Vector: {
      std::string s;
      // Numbers are separated by single spaces without commas or brackets, the same
      // word-per-number shape that comparisons take.
      for (size_t i = 0; i < v.v.size(); ++i) {
        if (i) s += ' ';
        s += format_float(v.v[i]);
      }
      return s;
    }
    case Val::Object: return v.object->active_in_hierarchy() ? "active" : "inactive";
    case Val::Component: return v.component->is_active_and_enabled() ? "active" : "inactive";
    // For a list, i holds the number of elements, put there by read, so a whole list prints as its
    // length.
    case Val::List: return std::to_string(v.i);
    case Val::Binding: {
      const Binding& b = v.binding;
      std::string s = "binding ";
      s += b.target ? object_path(*b.target) : std::string("(no target)");
      s += ' ';
      // The component part is optional: with one the text reads "component.op", without it just
      // "op". An argument follows in quotes only when the binding has one.
      if (!b.component.empty()) s += b.component + ".";
      s += b.op;
      if (b.arg_kind != ArgKind::None) s += " " + quote(b.arg);
      return s;
    }
  }
  return "?";
}

// Tries three sources in turn: the instance the class has registered, the only live one in the
// scene, then the only one on an active object. If none of these settles it, returns null with an
// error.
Component* Resolver::instance_of(const ClassInfo& cls, std::string& error) {
  if (cls.registered_instance) {
    Component* c = cls.registered_instance();
    // A registered pointer is used only if it is alive and really of this class; otherwise the
    // scene scan below decides as if nothing were registered.
    if (c && component_alive(world_, c) && cls.is_instance(c)) return c;
  }
  std::vector<GameObject*> objects;
  for (GameObject* r : world_.roots()) collect_objects(r, objects);
  std::vector<Component*> all;
  for (GameObject* o : objects)
    for (auto& c : o->components())
      if (!c->destroyed() && cls.is_instance(c.get())) all.push_back(c.get());
  // A single instance is returned even when its object is inactive, so the console can reach
  // hidden objects by class name.
  if (all.size() == 1) return all[0];
  if (all.empty()) {
    error = "no live instance of " + cls.name;
    return nullptr;
  }
  // Several: one on an active object is the one a player sees (the others wait inactive).
  Component* active = nullptr;
  int active_count = 0;
  for (Component* c : all) {
    if (c->game_object().active_in_hierarchy()) {
      active = c;
      ++active_count;
    }
  }
  // With three instances and one on an active object, that one is chosen. With none or two active
  // there is no clear choice, and the error lists the paths of all three.
  if (active_count == 1) return active;
  std::vector<std::string> paths;
  for (Component* c : all) paths.push_back(object_path(c->game_object()));
  // At least two instances exist here, so paths[0] is there to build the example from, a path
  // followed by the class name.
  error = cls.name + " is ambiguous: " + std::to_string(all.size()) + " live instances (" +
          name_list(paths) + "); name one by path, e.g. " + paths[0] + "." + cls.name;
  return nullptr;
}

// Rewrites p from the start and as it goes, so after a false return p may hold a half-walked place
// and must not be used.
bool Resolver::resolve(const RefExpr& r, Place& p, std::string& error) {
  p = Place{};
  // Index of the first step still to be applied; it becomes 1 when a static field below has
  // already used up step 0.
  size_t first = 0;
  switch (r.head) {
    case RefExpr::Class: {
      const ClassInfo* cls = Registry::instance().find(r.head_name);
      if (!cls) {
        error = "unknown class '" + r.head_name + "' (an object is named with @" + r.head_name +
                " or /" + r.head_name + ")";
        return false;
      }
      // Static fields are read on the class itself: no live instance needed.
      if (!r.steps.empty() && r.steps[0].kind == RefStep::Dot) {
        const FieldAccess* f = cls->field(r.steps[0].name);
        if (f && f->is_static) {
          // component stays null on purpose: it marks the field as static, and the field accessors
          // are later called with that null owner.
          p.kind = Place::Field;
          p.owner_class = cls;
          p.field = f;
          first = 1;
          // Leaves the switch, not just the if, and so skips instance_of, which would fail for a
          // class with no live instance.
          break;
        }
      }
      Component* c = instance_of(*cls, error);
      if (!c) return false;
      p.kind = Place::Component;
      p.component = c;
      p.object = &c->game_object();
      break;
    }
    case RefExpr::Name:
      // The kind needs no setting here or in the tag and path cases, since a fresh Place is
      // already an Object.
      p.object = world_.find(r.head_name);
      if (!p.object) {
        error = "no active object named '" + r.head_name + "'";
        return false;
      }
      break;
    case RefExpr::Tag:
      p.object = world_.find_with_tag(r.head_name);
      if (!p.object) {
        error = "no active object tagged '" + r.head_name + "'";
        return false;
      }
      break;
    case RefExpr::Path:
      p.object = world_.find_path(r.head_name);
      if (!p.object) {
        // Name the first part that is missing, and what is there instead.
        std::string prefix = r.head_name;
        GameObject* found = nullptr;
        // Cuts the path back one part at a time until something exists. For "A/B/C" where only A
        // exists, prefix goes to "A/B", then "A", which is found. If no slash is left, found stays
        // null and the roots are listed instead.
        while (!found) {
          size_t slash = prefix.rfind('/');
          if (slash == std::string::npos) break;
          prefix.resize(slash);
          found = world_.find_path(prefix);
        }
        if (!found) {
          std::vector<std::string> names;
          for (GameObject* root : world_.roots()) names.push_back(root->name());
          error = "no object at '/" + r.head_name + "' (roots: " +
                  (names.empty() ? std::string("none") : name_list(names)) + ")";
        } else {
          // Continuing that example, the text after "A/" is "B/C", and cutting it at its first
          // slash leaves "B", the child that A lacks.
          std::string missing = r.head_name.substr(prefix.size() + 1);
          missing = missing.substr(0, missing.find('/'));
          error = "no object at '/" + r.head_name + "': '/" + prefix + "' has no child named '" +
                  missing + "' (" + children_of(*found) + ")";
        }
        return false;
      }
      break;
  }
  // Rebuilds the reference as text for error messages, with the head's own prefix. It grows only
  // after a step succeeds, so when ".size" fails in "@Car/Wheel.size" the message speaks of
  // "@Car/Wheel".
  std::string so_far;
  if (r.head == RefExpr::Class) so_far = r.head_name;
  else if (r.head == RefExpr::Name) so_far = "@" + r.head_name;
  else if (r.head == RefExpr::Tag) so_far = "#" + r.head_name;
  else so_far = "/" + r.head_name;
  if (first == 1) so_far += "." + r.steps[0].name;
  for (size_t i = first; i < r.steps.size(); ++i) {
    if (!step(p, r.steps[i], so_far, error)) return false;
    const RefStep& s = r.steps[i];
    if (s.kind == RefStep::Child) so_far += "/" + s.name;
    else if (s.kind == RefStep::ChildIndex) so_far += "/:" + std::to_string(s.index);
    else if (s.kind == RefStep::Dot) so_far += "." + s.name;
    else so_far += "[" + std::to_string(s.index) + "]";
  }
  return true;
}

// Succeeds without change for whole lists, plain values and places that already are objects or
// components, so callers must still check the kind afterwards. text serves only to word the
// errors.
bool Resolver::deref(Place& p, std::string& error, const std::string& text) {
  if (p.kind != Place::Field || (p.field->is_list && !p.indexed)) return true;
  if (p.field->kind != FieldKind::Object && p.field->kind != FieldKind::Component) return true;
  Val v;
  if (!read(p, v, error)) return false;
  if (v.kind == Val::Null) {
    error = "'" + text + "' is null";
    return false;
  }
  if (v.kind == Val::Freed) {
    error = "'" + text + "' points at a freed " +
            std::string(p.field->kind == FieldKind::Object ? "object" : "component");
    return false;
  }
  if (v.kind == Val::Object) {
    // Resetting p is possible here because v holds its own copy of the pointer; the error texts
    // above still needed p.field.
    p = Place{};
    p.kind = Place::Object;
    p.object = v.object;
  } else {
    p = Place{};
    p.kind = Place::Component;
    p.component = v.component;
    // A component place also carries its owning object, which lets step and resolve_object use
    // p.object for either kind.
    p.object = &v.component->game_object();
  }
  return true;
}

// The checks run in a fixed order: fields first, since a reference held in one must be followed,
// then places without parts, then the component's own fields, and last the steps that apply to an
// object.
bool Resolver::step(Place& p, const RefStep& s, const std::string& so_far, std::string& error) {
  if (p.kind == Place::Field) {
    if (p.field->is_list && !p.indexed) {
      if (s.kind != RefStep::Index) {
        error = "'" + so_far + "' is a list; pick an element with [index]";
        return false;
      }
      size_t n = p.field->size(p.component);
      // A list of 3 accepts 0 to 2. The place stays a Field and is only marked as indexed, so the
      // next step treats it like a single value.
      if (s.index >= n) {
        error = "'" + so_far + "[" + std::to_string(s.index) + "]' is out of range: the list has " +
                std::to_string(n) + " element" + (n == 1 ? "" : "s");
        return false;
      }
      p.indexed = true;
      p.index = s.index;
      return true;
    }
    if (p.field->kind != FieldKind::Object && p.field->kind != FieldKind::Component) {
      std::string kind = field_kind_name(p.field->kind);
      const char* article = kind[0] == 'i' || kind[0] == 'o' ? "an " : "a ";
      if (s.kind == RefStep::Index) error = "'" + so_far + "' is not a list";
      else error = "'" + so_far + "' holds " + article + kind + "; it has no parts";
      return false;
    }
    // Past this point the place is no longer a Field, so p.object is set; field places leave it
    // null.
    if (!deref(p, error, so_far)) return false;
  }
  if (p.kind == Place::Position || p.kind == Place::Euler) {
    error = "'" + so_far + "' is three numbers; it has no parts";
    return false;
  }
  // Only objects and components get this far, and neither takes an index. That is why the Index
  // case at the end has nothing to do.
  if (s.kind == RefStep::Index) {
    error = "'" + so_far + "' is not a list";
    return false;
  }
  if (p.kind == Place::Component && s.kind == RefStep::Dot) {
    const ClassInfo* cls = Registry::instance().of(*p.component);
    if (cls) {
      if (const FieldAccess* f = cls->field(s.name)) {
        // Saved before p is cleared, which would lose the component. A static field gets a null
        // owner even when reached through an instance.
        Component* owner = f->is_static ? nullptr : p.component;
        p = Place{};
        p.kind = Place::Field;
        p.component = owner;
        p.owner_class = cls;
        p.field = f;
        return true;
      }
    }
    // Not a field: a sibling component, or the object's transform.
    if (s.name != "position" && s.name != "euler" && !Registry::instance().find(s.name)) {
      error = "'" + so_far + "' (" + p.component->class_name() + ") has no field '" + s.name +
              "' (" + (cls ? fields_of(*cls) : std::string("its class is not registered")) + ")";
      return false;
    }
  }
  // From here on the step applies to an object.
  GameObject* o = p.object;
  switch (s.kind) {
    case RefStep::Child: {
      GameObject* ch = o->find_child(s.name);
      if (!ch) {
        error = "'" + so_far + "' has no child named '" + s.name + "' (" + children_of(*o) + ")";
        return false;
      }
      p = Place{};
      p.object = ch;
      return true;
    }
    case RefStep::ChildIndex: {
      GameObject* ch = o->child(s.index);
      if (!ch) {
        error = "'" + so_far + "' has " + std::to_string(o->child_count()) + " child" +
                (o->child_count() == 1 ? "" : "ren") + "; there is no child :" +
                std::to_string(s.index);
        return false;
      }
      p = Place{};
      p.object = ch;
      return true;
    }
    case RefStep::Dot: {
      if (s.name == "position" || s.name == "euler") {
        p = Place{};
        p.kind = s.name == "position" ? Place::Position : Place::Euler;
        p.object = o;
        return true;
      }
      const ClassInfo* cls = Registry::instance().find(s.name);
      // The look-up is made only for a registered class, so the error can tell an unknown class
      // from a known one that this object lacks.
      Component* c = cls ? o->get_component(s.name) : nullptr;
      if (!c) {
        error = "'" + so_far + "' has no " + (cls ? "" : "component class ") + "'" + s.name + "'" +
                (cls ? " component" : "") + " (" + components_of(*o) + ")";
        return false;
      }
      p = Place{};
      p.kind = Place::Component;
      p.component = c;
      p.object = o;
      return true;
    }
    case RefStep::Index: break;
  }
  return false;
}

// Any reference that ends at an object or component will do, including a field that holds one. A
// position or euler place is refused although it has an object behind it.
bool Resolver::resolve_object(const RefExpr& r, GameObject*& out, std::string& error) {
  Place p;
  if (!resolve(r, p, error)) return false;
  if (!deref(p, error, r.text)) return false;
  if (p.kind == Place::Object || p.kind == Place::Component) {
    out = p.object;
    return true;
  }
  error = "'" + r.text + "' is not an object";
  return false;
}

bool Resolver::read(const Place& p, Val& out, std::string& error) {
  out = Val{};
  switch (p.kind) {
    case Place::Object:
      out.kind = Val::Object;
      out.object = p.object;
      return true;
    case Place::Component:
      out.kind = Val::Component;
      out.component = p.component;
      return true;
    case Place::Position: {
      Vec3 v = p.object->position();
      out.kind = Val::Vector;
      out.v = {v.x, v.y, v.z};
      // Wider than the default 1e-4: with ~=, a coordinate of 10.0005 matches 10.
      out.tolerance = 1e-3f;
      return true;
    }
    case Place::Euler: {
      Vec3 v = p.object->euler_angles();
      out.kind = Val::Vector;
      out.v = {v.x, v.y, v.z};
      // Makes ~= compare modulo 360, so 359.9995 matches 0.
      out.angles = true;
      out.tolerance = 1e-3f;
      return true;
    }
    case Place::Field: {
      size_t n = p.field->size(p.component);
      if (p.field->is_list && !p.indexed) {
        out.kind = Val::List;
        out.i = static_cast<int64_t>(n);
        return true;
      }
      // step checked the index when the place was resolved; this checks it against the length the
      // list has now.
      if (p.indexed && p.index >= n) {
        error = "index " + std::to_string(p.index) + " is out of range: the list has " +
                std::to_string(n) + " elements";
        return false;
      }
      // For a field that is not a list, index is still 0. from_value checks a held pointer against
      // the world, so a dead target reads as Freed.
      out = from_value(world_, p.field->get(p.component, p.index));
      return true;
    }
  }
  return false;
}

}  // namespace engine::console
