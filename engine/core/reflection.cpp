/*
 * Lets callers reach component classes, their fields and their operations by name or C++ type. The
 * registry owns each ClassInfo under its name and also points to it by type and in registration
 * order. A lookup through find first merges the base class's fields and operations into the entry,
 * while the list from all() is handed out without that step. run_binding builds on these lookups:
 * it turns the text argument into a Value, picks a component of the target and calls the
 * operation, or logs an error and returns false.
 */
#include "engine/core/reflection.h"

#include <cstdlib>

#include "engine/core/component.h"
#include "engine/core/game_object.h"
#include "engine/core/log.h"

namespace engine {

const char* field_kind_name(FieldKind k) {
  switch (k) {
    case FieldKind::Int: return "int";
    case FieldKind::Float: return "float";
    case FieldKind::Bool: return "bool";
    case FieldKind::String: return "string";
    case FieldKind::Vec2: return "vector2";
    case FieldKind::Vec3: return "vector3";
    case FieldKind::Color: return "colour";
    case FieldKind::Object: return "object reference";
    case FieldKind::Component: return "component reference";
    case FieldKind::Binding: return "binding";
  }
  return "?";
}

// Copies element by element and ignores the remap, so references keep their old targets;
// TypedField overrides this to remap them. The resize must come first, since a list's set refuses
// an index past the end.
void FieldAccess::copy(Component* dst, const Component* src, const RefRemap&) const {
  if (is_static) return;
  size_t n = size(src);
  resize(dst, n);
  for (size_t i = 0; i < n; ++i) set(dst, get(src, i), i);
}

const FieldAccess* ClassInfo::field(std::string_view n) const {
  for (const auto& f : fields)
    if (f->name == n) return f.get();
  return nullptr;
}

const OpInfo* ClassInfo::op(std::string_view n) const {
  for (const auto& o : ops)
    if (o.name == n) return &o;
  return nullptr;
}

Registry& Registry::instance() {
  // Built on first use, so registrations that run during static initialisation in other source
  // files find it ready.
  static Registry r;
  return r;
}

ClassInfo& Registry::add(std::string name, std::type_index type) {
  auto info = std::make_unique<ClassInfo>();
  info->name = name;
  info->type = type;
  ClassInfo* raw = info.get();
  auto old = by_name_.find(name);
  if (old != by_name_.end()) {
    // A second registration of one name replaces the first (kept out of order_ twice).
    for (auto& p : order_)
      if (p == old->second.get()) p = raw;
  } else {
    order_.push_back(raw);
  }
  // This assignment frees an earlier ClassInfo of the same name, so its pointer in order_ has to
  // be replaced before it.
  by_name_[name] = std::move(info);
  by_type_[type] = raw;
  return *raw;
}

namespace {
// Forwards to a base class's field descriptor (a T object is read through its base).
struct ForwardField final : FieldAccess {
  const FieldAccess* inner = nullptr;
  bool accepts(Component* c) const override { return inner->accepts(c); }
  Value get(const Component* o, size_t i) const override { return inner->get(o, i); }
  bool set(Component* o, const Value& v, size_t i) const override { return inner->set(o, v, i); }
  size_t size(const Component* o) const override { return inner->size(o); }
  void resize(Component* o, size_t n) const override { inner->resize(o, n); }
  void copy(Component* d, const Component* s, const RefRemap& r) const override {
    inner->copy(d, s, r);
  }
};
}  // namespace

void Registry::resolve(ClassInfo& info) const {
  if (info.base_resolved) return;
  info.base_resolved = true;
  if (info.base_type == typeid(void)) return;
  auto it = by_type_.find(info.base_type);
  if (it == by_type_.end()) return;
  ClassInfo& base = *it->second;
  // The base is resolved first, so its list already holds what it took over from its own base.
  resolve(base);
  std::vector<std::unique_ptr<FieldAccess>> fields;
  for (const auto& f : base.fields) {
    // A field the class declares itself wins: base fields a, b and own fields b, c give a, b, c,
    // with b the class's own.
    if (info.field(f->name)) continue;
    auto fw = std::make_unique<ForwardField>();
    fw->inner = f.get();
    fw->name = f->name;
    fw->kind = f->kind;
    fw->is_list = f->is_list;
    fw->is_static = f->is_static;
    fw->ref_class = f->ref_class;
    fields.push_back(std::move(fw));
  }
  for (auto& f : info.fields) fields.push_back(std::move(f));
  info.fields = std::move(fields);
  for (const auto& o : base.ops)
    if (!info.op(o.name)) info.ops.push_back(o);
  if (!info.registered_instance) info.registered_instance = base.registered_instance;
}

const ClassInfo* Registry::find(std::string_view name) const {
  auto it = by_name_.find(std::string(name));
  if (it == by_name_.end()) return nullptr;
  resolve(*it->second);
  return it->second.get();
}

const ClassInfo* Registry::find(std::type_index type) const {
  auto it = by_type_.find(type);
  if (it == by_type_.end()) return nullptr;
  resolve(*it->second);
  return it->second;
}

// typeid on the reference gives the dynamic type, so a subclass is found only under its own
// registration.
const ClassInfo* Registry::of(const Component& c) const { return find(typeid(c)); }

Value binding_arg(const Binding& b) {
  switch (b.arg_kind) {
    case ArgKind::None: return std::monostate{};
    case ArgKind::String: return b.arg;
    case ArgKind::Bool: return b.arg == "true" || b.arg == "1";
    case ArgKind::Int: {
      char* end = nullptr;
      // strtol stops at the first character that does not fit: "12abc" gives 12 and empty text
      // gives 0.
      long v = std::strtol(b.arg.c_str(), &end, 10);
      return static_cast<int32_t>(v);
    }
    case ArgKind::Float: return std::strtof(b.arg.c_str(), nullptr);
  }
  return std::monostate{};
}

static bool run_binding_impl(const Binding& b, const Value& arg) {
  if (!b.target) {
    log_error("binding '" + b.op + "': no target object");
    return false;
  }
  if (b.component == kObjectBindingClass) {
    if (b.op != kObjectSetActiveOp) {
      log_error("binding: objects have no operation '" + b.op + "' (only SetActive)");
      return false;
    }
    b.target->set_active(value_as<bool>(arg));
    return true;
  }
  for (auto& c : b.target->components()) {
    const ClassInfo* info = Registry::instance().of(*c);
    if (!info || c->destroyed()) continue;
    // An empty class name lets every component through; otherwise the name must be the component's
    // own class or one it derives from.
    if (!b.component.empty() && info->name != b.component &&
        !(Registry::instance().find(b.component) &&
          Registry::instance().find(b.component)->is_instance(c.get())))
      continue;
    if (const OpInfo* o = info->op(b.op)) {
      o->call(*c, arg);
      return true;
    }
    // With a class name only the first matching component is tried; without one the search goes on
    // to the next.
    if (!b.component.empty()) break;
  }
  log_error("binding: '" + b.target->name() + "' has no " +
            (b.component.empty() ? std::string("component") : b.component) +
            " with operation '" + b.op + "'");
  return false;
}

bool run_binding(const Binding& b) { return run_binding_impl(b, binding_arg(b)); }

bool run_binding(const Binding& b, const Value& arg) {
  // The binding's own argument wins: with Int "3" bound, a passed 0.5 is ignored and the operation
  // gets 3.
  return run_binding_impl(b, b.arg_kind == ArgKind::None ? arg : binding_arg(b));
}

namespace detail {
std::string class_name_of(std::type_index t) {
  // Component references may name a class registered later; the name is looked up lazily by
  // the scene loader through accepts(), so an unregistered type simply has no name here.
  const ClassInfo* info = Registry::instance().find(t);
  return info ? info->name : std::string();
}
}  // namespace detail

}  // namespace engine
