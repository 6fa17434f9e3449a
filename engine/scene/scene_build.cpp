// Scene descriptions to objects: create every object and component first, then apply field values, so that
// references can point anywhere in the scene.
#include <charconv>
#include <chrono>
#include <cstring>

#include "engine/core/game_object.h"
#include "engine/core/world.h"
#include "engine/render/render_data.h"
#include "engine/scene/scene_data.h"
#include "engine/scene/scene_values.h"

namespace engine::scene {

namespace {

// Compares bytes, not numbers: -0 and 0 are equal as floats but have different sign bits, so
// create() still writes a position of -0.
bool same_bits(const Vec3& a, const Vec3& b) { return std::memcmp(&a, &b, sizeof(Vec3)) == 0; }

// Declared ahead because the calls form a loop: create() captures a call to it, and its body goes
// through build_into(), which needs the complete Builder.
bool build_deferred_prefab(DeferredPrefab& d, GameObject& stand_in, const StandInRoot& was,
                           std::string& err);

class Builder {
 public:
  // The id table gets its full size here, with every entry null until its object is made. With an
  // object_count of 3, ids 0 to 2 have a slot.
  Builder(World& w, const SceneDesc& desc, bool scene_mode)
      : world_(w), desc_(desc), scene_mode_(scene_mode) {
    by_id_.assign(static_cast<size_t>(desc.object_count), nullptr);
  }

  /// Build into a stand-in (desc.roots[0] is its expansion) instead of making new roots.
  void build_into(GameObject& stand_in, const StandInRoot& was) {
    // Must be called before run(): a non-null into_ switches both the creation step and the roots
    // that absolute paths start from.
    into_ = &stand_in;
    was_ = was;
  }

  // Returns false at the first value that fails, with the message in err. Objects made by then
  // stay in the world, and new roots stay listed in roots; nothing is undone here.
  bool run(GameObject* parent, std::vector<GameObject*>& roots, std::string& err) {
    using clock = std::chrono::steady_clock;
    const auto t0 = clock::now();
    made_.reserve(static_cast<size_t>(desc_.component_count));
    world_.reserve_components(static_cast<size_t>(desc_.component_count));
    if (into_) {
      if (!desc_.roots.empty()) fill_stand_in(desc_.roots.front(), *into_);
    } else {
      for (const ObjectDesc& r : desc_.roots) {
        GameObject* o = create(r, parent);
        made_roots_.push_back(o);
        roots.push_back(o);
      }
    }
    const auto t1 = clock::now();
    create_s = std::chrono::duration<double>(t1 - t0).count();
    // The destructor writes the apply time on every way out of run(): success, an early return or
    // an exception thrown while a value is converted.
    struct Stamp {
      clock::time_point t;
      double& out;
      ~Stamp() { out = std::chrono::duration<double>(clock::now() - t).count(); }
    } stamp{t1, apply_s};
    for (const Made& m : made_)
      if (!apply(m)) {
        err = err_;
        return false;
      }
    // A separate pass, because a template or container may be an object whose own values are
    // applied later than those of the component that names it.
    for (const Made& m : made_)
      if (!check_copies(m)) {
        err = err_;
        return false;
      }
    return true;
  }

 private:
  // A component waiting for its values. desc points into the description; object is the
  // component's holder, kept for relative paths and messages.
  struct Made {
    const ComponentDesc* desc;
    Component* component;
    GameObject* object;
  };

  GameObject* create(const ObjectDesc& s, GameObject* parent) {
    GameObject* o = world_.create_object(s.name, parent);
    // An id of -1 means the object has none; the range test also keeps an id beyond object_count
    // from writing outside the table.
    if (s.id >= 0 && static_cast<size_t>(s.id) < by_id_.size()) by_id_[s.id] = o;
    if (s.tag != o->tag()) o->set_tag(s.tag);
    // Not live yet: only the flag changes; the core wakes the scene once it is built.
    o->set_active(s.active);
    // A new object already has the identity pose: only other values are set (compared bit for
    // bit, so that a -0 is still written).
    if (!same_bits(s.position, Vec3{})) o->set_local_position(s.position);
    if (!same_bits(s.euler, Vec3{})) o->set_local_euler_angles(s.euler);
    if (!same_bits(s.scale, Vec3{1, 1, 1})) o->set_local_scale(s.scale);
    // The root's values are read back from the object after being set, so fill_stand_in() later
    // compares like with like, the rotation as a quaternion, not as Euler angles.
    if (s.deferred) {
      // A stand-in: the rest is expanded and built the first time the game needs it.
      StandInRoot was{o->tag(), o->active_self(), o->local_position(), o->local_rotation(),
                      o->local_scale()};
      // The function may run long after this builder and its description are gone, so it holds its
      // own share of the deferred instance and a copy of the root's values.
      world_.defer_build(o, [d = s.deferred, was](GameObject& g, std::string& why) {
        return build_deferred_prefab(*d, g, was, why);
      });
      return o;
    }
    make_parts(s, o);
    return o;
  }

  // Attaches components in the order of the description, then descends into the children. made_
  // therefore lists a parent's components before those of its children, and values are applied in
  // that order.
  void make_parts(const ObjectDesc& s, GameObject* o) {
    o->reserve(s.components.size(), s.children.size());
    for (const ComponentDesc& cs : s.components) {
      Component* c = o->attach(cs.cls->factory());
      c->set_enabled(cs.enabled);
      // The address of cs stays good because the description is const and its vectors do not
      // change during the build.
      made_.push_back(Made{&cs, c, o});
    }
    for (const ObjectDesc& ch : s.children) create(ch, o);
  }

  // The stand-in's own values come from the expansion where the game has not changed them.
  void fill_stand_in(const ObjectDesc& s, GameObject& o) {
    if (s.id >= 0 && static_cast<size_t>(s.id) < by_id_.size()) by_id_[s.id] = &o;
    if (o.tag() == was_.tag) o.set_tag(s.tag);
    if (o.active_self() == was_.active) o.set_active(s.active);
    if (o.local_position() == was_.position) o.set_local_position(s.position);
    if (o.local_rotation() == was_.rotation) o.set_local_euler_angles(s.euler);
    if (o.local_scale() == was_.scale) o.set_local_scale(s.scale);
    make_parts(s, &o);
  }

  // Keeps the message in err_ and returns false, so a caller can record the failure and leave in
  // one statement; run() copies err_ out.
  bool fail(const std::string& msg) {
    err_ = msg;
    return false;
  }

  // Converts each written field and sets it on the component. Fields absent from the description
  // are not touched and keep what the factory gave them.
  bool apply(const Made& m) {
    // is_templates_field() reads this during convert(), so it must be set before the first field.
    current_cls_ = m.desc->cls;
    for (const FieldValue& fv : m.desc->fields) {
      const FieldAccess& f = *fv.field;
      // Only a failure needs the message's head (the object's path is a walk to the root).
      auto head = [&] {
        return *fv.file + ": /" + m.object->path() + ": field '" + f.name + "' of " +
               m.desc->cls->name + ": ";
      };
      if (f.is_list) {
        // The list takes the file's length before any item is set: three items give indices 0 to
        // 2, and an empty list in the file empties the field.
        f.resize(m.component, fv.value->size());
        for (size_t i = 0; i < fv.value->size(); ++i) {
          Value v;
          std::string why;
          if (!convert(f, (*fv.value)[i], fv, m.object, v, why))
            return fail(head() + "item " + std::to_string(i) + ": " + why);
          // Conversion can succeed and the field still refuse the value, for example a component
          // of another class, so the two failures carry different messages.
          if (!f.set(m.component, v, i))
            return fail(head() + "item " + std::to_string(i) + ": " + mismatch(f, v));
        }
      } else {
        Value v;
        std::string why;
        if (!convert(f, *fv.value, fv, m.object, v, why)) return fail(head() + why);
        if (!f.set(m.component, v, 0)) return fail(head() + mismatch(f, v));
      }
    }
    return true;
  }

  // A component that copies templates under a container at run time must not copy a template
  // into itself (the copy would copy its own copy) nor copy one that holds the component (every
  // copy would build the copy again).
  bool check_copies(const Made& m) {
    const ClassInfo* info = m.desc->cls;
    if (info->copies.empty()) return true;
    for (const auto& [templates_name, container_name] : info->copies) {
      // The copies list holds field names, so both are looked up in the class; a pair that is not
      // two object fields is skipped.
      const FieldAccess* tf = info->field(templates_name);
      const FieldAccess* cf = info->field(container_name);
      if (!tf || !cf || tf->kind != FieldKind::Object || cf->kind != FieldKind::Object) continue;
      // The message names the file that wrote the templates field, which may be a prefab, and
      // falls back to the description's own file when the field was not written.
      std::string file = desc_.file;
      for (const FieldValue& fv : m.desc->fields)
        if (fv.field == tf) file = *fv.file;
      std::string head = file + ": /" + m.object->path() + ": field '" + templates_name + "' of " +
                         info->name + ": ";
      // The values are read from the component, not from the description, so references the
      // component holds by default are checked too.
      Value cv = cf->get(m.component);
      GameObject* container = std::holds_alternative<GameObject*>(cv) ? std::get<GameObject*>(cv) : nullptr;
      for (size_t i = 0, n = tf->size(m.component); i < n; ++i) {
        Value tv = tf->get(m.component, i);
        GameObject* t = std::holds_alternative<GameObject*>(tv) ? std::get<GameObject*>(tv) : nullptr;
        if (!t) continue;
        std::string item = tf->is_list ? "item " + std::to_string(i) + ": " : std::string();
        // Example: with the template '/A' and the container '/A/B', each copy of A would be put
        // inside the A being copied.
        if (container && container->is_descendant_of(t))
          return fail(head + item + "'/" + t->path() + "' holds its own container '" + container_name +
                      "' ('/" + container->path() + "'): a copy cannot go inside what it copies");
        if (m.object->is_descendant_of(t))
          return fail(head + item + "'/" + t->path() + "' holds this " + info->name +
                      ", which would build a copy of it in every copy");
      }
    }
    return true;
  }

  // A component reference is reported with the class it found and the class the field wants; other
  // values with only the field's kind.
  static std::string mismatch(const FieldAccess& f, const Value& v) {
    if (f.kind == FieldKind::Component && std::holds_alternative<Component*>(v)) {
      Component* c = std::get<Component*>(v);
      return "a " + c->class_name() + " does not fit this field" +
             (f.ref_class.empty() ? std::string() : " (wants " + f.ref_class + ")");
    }
    return "the value does not fit a " + std::string(field_kind_name(f.kind)) + " field";
  }

  // The roots absolute paths start from, in lookup order (fixed while the values are applied).
  const std::vector<GameObject*>& roots_for_paths() {
    if (!path_roots_.empty()) return path_roots_;
    std::vector<GameObject*>& out = path_roots_;
    if (into_) {
      out = world_.path_roots_of(*into_);
      return out;
    }
    // The roots just made stand for the scene here; a build outside scene mode looks through the
    // world's non-persistent roots instead. Persistent roots follow in both cases, so a scene root
    // hides a persistent one of the same name.
    if (scene_mode_) {
      out = made_roots_;
    } else {
      for (GameObject* r : world_.roots())
        if (!world_.is_persistent(r)) out.push_back(r);
    }
    for (GameObject* r : world_.roots())
      if (world_.is_persistent(r)) out.push_back(r);
    return out;
  }
  std::vector<GameObject*> path_roots_;

  // Walks a path to an object, or returns null with the reason in why. '/A/B' starts at the root
  // named A. './B' and '../B' start at the holder. 'B' starts at the prefab instance given by
  // scope, or, with no such instance, names a root itself.
  GameObject* resolve(const std::string& path, int scope, GameObject* holder, std::string& why) {
    // The segments are views into path, so they are good only during this call; the vector is a
    // member so that its storage is reused from path to path.
    segs_.clear();
    bool absolute = !path.empty() && path[0] == '/';
    // The test is <= so that an empty path still gives one empty segment, which lets the code
    // below read segs[0]. 'A/B' gives 'A' with i moving to 2, then 'B' with i moving to 4, past
    // the size of 3.
    for (size_t i = absolute ? 1 : 0; i <= path.size();) {
      size_t j = path.find('/', i);
      if (j == std::string::npos) j = path.size();
      segs_.push_back(std::string_view(path).substr(i, j - i));
      i = j + 1;
    }
    const std::vector<std::string_view>& segs = segs_;
    GameObject* cur = nullptr;
    size_t next = 0;
    // Only the first segment decides this: 'B/..' does not start at the holder, though its '..'
    // still steps up in the walk below.
    bool from_holder = !absolute && !segs.empty() && (segs[0] == "." || segs[0] == "..");
    if (from_holder) {
      cur = holder;
    } else if (!absolute && scope >= 0 && static_cast<size_t>(scope) < by_id_.size() &&
               by_id_[scope]) {
      cur = by_id_[scope];
    } else {
      for (GameObject* r : roots_for_paths()) {
        if (r->name() == segs[0]) {
          cur = r;
          break;
        }
      }
      if (!cur) {
        why = "no object at '" + path + "' (no root named '" + std::string(segs[0]) + "')";
        return nullptr;
      }
      // The first segment was used up in choosing the root. From a holder or an instance the walk
      // begins at segment 0 instead.
      next = 1;
    }
    for (size_t i = next; i < segs.size(); ++i) {
      const std::string_view s = segs[i];
      if (s == ".") continue;
      // The walk may climb out of the object it started from, as '..' goes to the parent; at a
      // root there is none and the path fails.
      GameObject* step = s == ".." ? cur->parent() : cur->find_child(s);
      if (!step) {
        why = "no object at '" + path + "' ('" + cur->name() + "' has " +
              (s == ".." ? std::string("no parent") : "no child '" + std::string(s) + "'") + ")";
        return nullptr;
      }
      cur = step;
    }
    return cur;
  }

  // A stand-in that a reference needs whole is built now; its failure fails the load.
  bool built(GameObject& o, std::string& why) {
    std::string e;
    if (world_.build_deferred(o, &e)) return true;
    why = "'/" + o.path() + "' could not be built: " + e;
    return false;
  }

  // Classes named in references and bindings, looked up once a build.
  const ClassInfo* find_class(std::string_view name) {
    // The table stores only views of its keys, and name may belong to a short-lived string, hence
    // the registry's own name as the key.
    if (const ClassInfo** c = classes_.find(name)) return *c;
    const ClassInfo* c = Registry::instance().find(name);
    // Keyed by the registry's own name (an unknown one is not kept: the check refuses it).
    if (c) classes_.add(std::string_view(c->name), c);
    return c;
  }
  NameTable<const ClassInfo*> classes_;

  // Tells whether the field is named as the templates side of a copies pair of the class being
  // applied; convert() leaves such targets unbuilt.
  bool is_templates_field(const FieldAccess& f) const {
    for (const auto& [templates, container] : current_cls_->copies)
      if (templates == f.name) return true;
    return false;
  }

  // Turns the JSON value into the type the field's kind calls for. Numbers, vectors and colours
  // come straight from the JSON; objects, components and bindings go through resolve() and can
  // fail with the reason in why.
  bool convert(const FieldAccess& f, const Json& j, const FieldValue& fv, GameObject* holder,
               Value& out, std::string& why) {
    switch (f.kind) {
      case FieldKind::Int: {
        int32_t i = 0;
        read_int(j, i);
        out = i;
        return true;
      }
      case FieldKind::Float: {
        float x = 0;
        read_float(j, x);
        out = x;
        return true;
      }
      case FieldKind::Bool: out = j.get<bool>(); return true;
      case FieldKind::String: out = j.get<std::string>(); return true;
      case FieldKind::Vec2: {
        Vec2 v;
        read_vec2(j, v);
        out = v;
        return true;
      }
      case FieldKind::Vec3: {
        Vec3 v;
        read_vec3(j, v);
        out = v;
        return true;
      }
      case FieldKind::Color: {
        Color c;
        read_color(j, c);
        out = c;
        return true;
      }
      case FieldKind::Object: {
        // A null in the file clears the reference and succeeds, whereas a path that leads nowhere
        // fails the build.
        if (j.is_null()) {
          out = static_cast<GameObject*>(nullptr);
          return true;
        }
        GameObject* o = resolve(j.get<std::string>(), fv.scope, holder, why);
        out = o;
        // Code holding a reference may look inside at once; only a copier's templates wait
        // (copying one builds it first).
        if (o && world_.is_deferred(*o) && !is_templates_field(f) && !built(*o, why)) return false;
        return o != nullptr;
      }
      case FieldKind::Component: return component_ref(f, j, fv, holder, out, why);
      case FieldKind::Binding: return binding(j, fv, holder, out, why);
    }
    why = "unsupported field kind";
    return false;
  }

  // Takes either a path string or an object with a path and an optional class name. The result is
  // the first component on the target that is of that class, if one is named, and that the field
  // accepts.
  bool component_ref(const FieldAccess& f, const Json& j, const FieldValue& fv,
                     GameObject* holder, Value& out, std::string& why) {
    if (j.is_null()) {
      out = static_cast<Component*>(nullptr);
      return true;
    }
    std::string path = j.is_string() ? j.get<std::string>() : j["object"].get<std::string>();
    const ClassInfo* want = nullptr;
    if (j.is_object())
      if (auto c = j.find("component"); c != j.end()) want = find_class(c->str());
    GameObject* o = resolve(path, fv.scope, holder, why);
    if (!o || !built(*o, why)) return false;
    for (auto& c : o->components()) {
      if (want && !want->is_instance(c.get())) continue;
      if (!f.accepts(c.get())) continue;
      out = c.get();
      return true;
    }
    why = "'" + path + "' has no " + (want ? want->name : std::string("component")) +
          " that fits this field" + (f.ref_class.empty() ? "" : " (wants " + f.ref_class + ")");
    return false;
  }

  // Fills a binding and checks it against the target's components now, so that a wrong operation
  // or argument fails the load with a message. The argument is kept as text next to its kind.
  bool binding(const Json& j, const FieldValue& fv, GameObject* holder, Value& out,
               std::string& why) {
    Binding b;
    if (j.is_null()) {
      out = b;
      return true;
    }
    // Without a target in the file, the binding acts on the object that holds the component.
    b.target = holder;
    // One walk over the keys (the check let only these through).
    const Json *jtarget = nullptr, *jcomponent = nullptr, *jop = nullptr, *jarg = nullptr;
    for (auto it = j.begin(); it != j.end(); ++it) {
      const std::string_view k = it.key();
      if (k == "target") jtarget = &*it;
      else if (k == "component") jcomponent = &*it;
      else if (k == "op") jop = &*it;
      else if (k == "arg") jarg = &*it;
    }
    if (jtarget && jtarget->is_string()) {
      b.target = resolve(jtarget->get<std::string>(), fv.scope, holder, why);
      if (!b.target || !built(*b.target, why)) return false;
    }
    if (jop) b.op = jop->str();
    if (jcomponent) b.component = jcomponent->str();
    // The object itself is no component and has no class info to search, so its single operation
    // is checked by hand and returns before the lookup below.
    if (b.component == kObjectBindingClass) {
      // Show or hide the target object itself.
      if (b.op != kObjectSetActiveOp) {
        why = "binding: objects have only the operation 'SetActive', not '" + b.op + "'";
        return false;
      }
      if (!jarg || !jarg->is_boolean()) {
        why = "binding: 'SetActive' takes true or false";
        return false;
      }
      b.arg_kind = ArgKind::Bool;
      b.arg = jarg->boolean() ? "true" : "false";
      out = b;
      return true;
    }
    const ClassInfo* want = b.component.empty() ? nullptr : find_class(b.component);
    // The same lookup the call makes later: with a class named, its first instance only.
    const OpInfo* op = nullptr;
    for (auto& c : b.target->components()) {
      const ClassInfo* info = Registry::instance().of(*c);
      if (!info) continue;
      if (want && !want->is_instance(c.get())) continue;
      op = info->op(b.op);
      // With a class named, the search ends at its first instance even if that lacks the
      // operation. With none named, it goes on to the first component that has it.
      if (op || want) break;
    }
    if (!op) {
      why = "binding: '/" + b.target->path() + "' has no " + (want ? want->name : std::string("component")) +
            " with operation '" + b.op + "'";
      return false;
    }
    // With no argument written, the kind is None, whatever kind the operation declares.
    if (!jarg) {
      b.arg_kind = ArgKind::None;
      out = b;
      return true;
    }
    const Json& a = *jarg;
    // The operation's declaration, not the JSON type, picks the kind: the number 2 is stored as
    // '2' for either an Int or a Float operation, but is refused for a String one.
    b.arg_kind = op->arg;
    switch (op->arg) {
      case ArgKind::None:
        why = "binding: operation '" + b.op + "' takes no argument";
        return false;
      case ArgKind::Int: {
        int32_t i;
        if (!read_int(a, i)) {
          why = "binding: operation '" + b.op + "' takes a whole number, got " + describe(a);
          return false;
        }
        b.arg = std::to_string(i);
        break;
      }
      case ArgKind::Float: {
        float x;
        if (!read_float(a, x)) {
          why = "binding: operation '" + b.op + "' takes a number, got " + describe(a);
          return false;
        }
        char buf[32];
        // Given no format, to_chars writes the shortest text that reads back as the same float,
        // whatever the locale: 0.1f becomes '0.1'. It adds no terminating zero, so the string is
        // cut at r.ptr.
        auto r = std::to_chars(buf, buf + sizeof buf, x);
        b.arg.assign(buf, r.ptr);
        break;
      }
      case ArgKind::Bool:
        if (!a.is_boolean()) {
          why = "binding: operation '" + b.op + "' takes true or false, got " + describe(a);
          return false;
        }
        b.arg = a.get<bool>() ? "true" : "false";
        break;
      case ArgKind::String:
        if (!a.is_string()) {
          why = "binding: operation '" + b.op + "' takes a string, got " + describe(a);
          return false;
        }
        b.arg = a.get<std::string>();
        break;
    }
    out = b;
    return true;
  }


 public:
  // Seconds spent in each half of run(), read by run_builder() afterwards; both stay 0 if creation
  // throws.
  double create_s = 0, apply_s = 0;

 private:
  World& world_;
  const SceneDesc& desc_;
  bool scene_mode_;
  std::vector<GameObject*> by_id_;
  std::vector<GameObject*> made_roots_;
  std::vector<Made> made_;
  std::string err_;
  GameObject* into_ = nullptr;
  StandInRoot was_;
  const ClassInfo* current_cls_ = nullptr;  // of the component whose values are applied
  std::vector<std::string_view> segs_;       // of the path being resolved
};

}  // namespace

namespace {
bool build_deferred_prefab(DeferredPrefab& d, GameObject& stand_in, const StandInRoot& was,
                           std::string& err) {
  const auto t0 = std::chrono::steady_clock::now();
  std::shared_ptr<const SceneDesc> desc;
  {
    // The lock covers only the test and the taking of a share. The build runs without it, and desc
    // keeps the expansion alive even if another one replaces it meanwhile.
    std::lock_guard<std::mutex> lock(d.mutex);
    if (d.expanded && files_unchanged(d.files)) desc = d.expanded;
  }
  if (!desc) {
    auto fresh = std::make_shared<SceneDesc>();
    Parser p(d.content_dir);
    if (!p.expand_deferred(d, *fresh, err)) return false;
    // The expansion and the file texts it came from are stored under one lock, so a later check
    // never compares one expansion with the files of another.
    std::lock_guard<std::mutex> lock(d.mutex);
    d.expanded = fresh;
    d.files = p.take_files_read();
    desc = std::move(fresh);
  }
  const double parse = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
  BuildTimings bt;
  const bool ok = build_into(stand_in.world(), *desc, stand_in, was, err, &bt);
  add_deferred_timings(parse, bt.create, bt.apply);
  return ok;
}
}  // namespace

namespace {
// Runs a builder over its description: a value the checks let through but the build cannot take
// is the file's fault. Once built, the description's own colours of materials are declared; a
// colour set by the game earlier in this run still wins.
bool run_builder(Builder& b, const SceneDesc& desc, GameObject* parent,
                 std::vector<GameObject*>& roots, std::string& err, BuildTimings* timings) {
  bool ok = false;
  try {
    ok = b.run(parent, roots, err);
  } catch (const std::exception& e) {
    err = desc.file + ": unreadable scene data: " + e.what();
    ok = false;
  }
  // Filled in on failure too, with whatever the builder had measured by then.
  if (timings) *timings = BuildTimings{b.create_s, b.apply_s};
  // Materials are declared only after a complete build, so a failed one leaves the declared
  // colours alone.
  if (!ok) return false;
  for (const auto& [name, c] : desc.materials) Materials::declare(name, c);
  return true;
}
}  // namespace

bool build_into(World& world, const SceneDesc& desc, GameObject& stand_in, const StandInRoot& was,
                std::string& err, BuildTimings* timings) {
  Builder b(world, desc, true);
  b.build_into(stand_in, was);
  std::vector<GameObject*> roots;
  return run_builder(b, desc, nullptr, roots, err, timings);
}

bool build_desc(World& world, const SceneDesc& desc, bool scene_mode, GameObject* parent,
                std::vector<GameObject*>& roots, std::string& err, BuildTimings* timings) {
  Builder b(world, desc, scene_mode);
  if (!run_builder(b, desc, parent, roots, err, timings)) return false;
  // Only a scene sets the sky, and only once it has been built, so neither a prefab nor a failed
  // load changes the current one.
  if (scene_mode) world.service<Sky>().set_material(desc.sky);
  return true;
}

}  // namespace engine::scene
