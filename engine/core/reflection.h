// Reflection: every component class registers its game name, a factory, its fields and its
// public operations. The scene loader, UI bindings, animation events, delayed calls, instantiate
// and the console all go through this registry.
//
// Registration sits next to the class, in its .cpp:
//
//   STUNT_REGISTER(GLPlayUI) {
//     c.field("levels", &GLPlayUI::levels);
//     c.op("OnPause", &GLPlayUI::OnPause);
//     c.static_field("isnextClick", &GLPlayUI::isnextClick);
//   }
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <typeindex>
#include <unordered_map>
#include <variant>
#include <vector>

#include "engine/core/math.h"

namespace engine {

class Component;
class GameObject;
class Routine;

enum class ArgKind { None, Int, Float, String, Bool };

/// A call bound in scene data: a button click, a slider change, an animation event.
/// The operation is looked up on the target's component of that class (or, with no class, on
/// the first component of the target that has the operation).
struct Binding {
  GameObject* target = nullptr;
  std::string component;  // registered class name, may be empty
  std::string op;
  ArgKind arg_kind = ArgKind::None;
  std::string arg;  // the argument in text form ("3", "0.5", "true", "name")
  bool operator==(const Binding&) const = default;
};

/// A value passed through reflection: a field's content, an operation's argument.
using Value = std::variant<std::monostate, int32_t, float, bool, std::string, Vec2, Vec3, Color,
                           GameObject*, Component*, Binding>;

enum class FieldKind { Int, Float, Bool, String, Vec2, Vec3, Color, Object, Component, Binding };

/// Return a readable name of a field kind ("int", "object", ...).
const char* field_kind_name(FieldKind k);

/// Maps objects and components of a copied subtree to their copies (used by instantiate).
struct RefRemap {
  std::unordered_map<const GameObject*, GameObject*> objects;
  std::unordered_map<const Component*, Component*> components;
  GameObject* map(GameObject* o) const {
    auto it = objects.find(o);
    return it == objects.end() ? o : it->second;
  }
  Component* map(Component* c) const {
    auto it = components.find(c);
    return it == components.end() ? c : it->second;
  }
};

/// Type-erased access to one field of a component class (or a static field of it).
class FieldAccess {
 public:
  virtual ~FieldAccess() = default;
  std::string name;
  FieldKind kind = FieldKind::Int;
  bool is_list = false;
  bool is_static = false;
  /// For component references: the referenced type's registered name, or "" for any component.
  std::string ref_class;

  /// Return whether a component may be stored in this (component-reference) field.
  virtual bool accepts(Component* c) const { (void)c; return false; }
  /// Read the value (for lists, element index).
  virtual Value get(const Component* owner, size_t index = 0) const = 0;
  /// Write the value (for lists, element index); false when the kind does not fit or the
  /// index is out of range.
  virtual bool set(Component* owner, const Value& v, size_t index = 0) const = 0;
  /// Return the length of a list field (1 for plain fields).
  virtual size_t size(const Component* owner) const { (void)owner; return 1; }
  /// Resize a list field (no effect on plain fields).
  virtual void resize(Component* owner, size_t n) const { (void)owner; (void)n; }
  /// Copy the field from src to dst, remapping references into a copied subtree.
  virtual void copy(Component* dst, const Component* src, const RefRemap& remap) const;
};

/// One public operation callable by name.
struct OpInfo {
  std::string name;
  ArgKind arg = ArgKind::None;
  std::function<void(Component&, const Value&)> call;
};

/// Everything the registry knows of one component class.
struct ClassInfo {
  std::string name;
  std::type_index type = typeid(void);
  std::function<std::unique_ptr<Component>()> factory;
  std::vector<std::unique_ptr<FieldAccess>> fields;  // declared order
  std::vector<OpInfo> ops;
  std::function<bool(const Component*)> is_instance;  // dynamic type test
  /// Self-registration field (static pointer), if the class has one.
  std::function<Component*()> registered_instance;
  /// Pairs of object fields (templates, container): the component copies the objects of the
  /// first field under the object of the second at run time. The scene check refuses a
  /// container that lies inside a template and a template that holds the component itself.
  std::vector<std::pair<std::string, std::string>> copies;
  /// Registered base class whose fields and operations this class takes over.
  std::type_index base_type = typeid(void);
  bool base_resolved = false;

  /// Return the field of that name, or null.
  const FieldAccess* field(std::string_view n) const;
  /// Return the operation of that name, or null.
  const OpInfo* op(std::string_view n) const;
};

/// The registry of every component class, by name and by C++ type.
class Registry {
 public:
  static Registry& instance();
  ClassInfo& add(std::string name, std::type_index type);
  /// Return the class of that game name, or null.
  const ClassInfo* find(std::string_view name) const;
  /// Return the class of that C++ type, or null.
  const ClassInfo* find(std::type_index type) const;
  /// Return the class of a component's dynamic type, or null.
  const ClassInfo* of(const Component& c) const;
  const std::vector<ClassInfo*>& all() const { return order_; }

 private:
  void resolve(ClassInfo& info) const;
  std::unordered_map<std::string, std::unique_ptr<ClassInfo>> by_name_;
  std::unordered_map<std::type_index, ClassInfo*> by_type_;
  std::vector<ClassInfo*> order_;
};

/// Bindings with this component name act on the target object itself; the only operation is
/// "SetActive" with a bool argument (show or hide the object).
inline constexpr std::string_view kObjectBindingClass = "GameObject";
inline constexpr std::string_view kObjectSetActiveOp = "SetActive";

/// Run a binding: call its operation on its target; false (and a logged error) when the target,
/// the component or the operation is missing.
bool run_binding(const Binding& b);
/// Run a binding with a value in place of its own argument (slider changes pass the new value).
bool run_binding(const Binding& b, const Value& arg);
/// Convert a binding's text argument to a value of its kind.
Value binding_arg(const Binding& b);

/// Convert an argument value to the wanted C++ type (numbers convert between int and float).
template <class T>
T value_as(const Value& v);

namespace detail {

template <class T>
struct FieldTraits;

#define STUNT_SCALAR_TRAIT(T, K)                                 \
  template <>                                                    \
  struct FieldTraits<T> {                                        \
    static constexpr FieldKind kind = FieldKind::K;              \
    static bool from(const Value& v, T& out) {                   \
      if (auto p = std::get_if<T>(&v)) { out = *p; return true; } \
      return false;                                              \
    }                                                            \
    static Value to(const T& x) { return x; }                    \
  };
STUNT_SCALAR_TRAIT(std::string, String)
STUNT_SCALAR_TRAIT(bool, Bool)
STUNT_SCALAR_TRAIT(Vec2, Vec2)
STUNT_SCALAR_TRAIT(Vec3, Vec3)
STUNT_SCALAR_TRAIT(Color, Color)
STUNT_SCALAR_TRAIT(Binding, Binding)
#undef STUNT_SCALAR_TRAIT

template <>
struct FieldTraits<int32_t> {
  static constexpr FieldKind kind = FieldKind::Int;
  static bool from(const Value& v, int32_t& out) {
    if (auto p = std::get_if<int32_t>(&v)) { out = *p; return true; }
    return false;
  }
  static Value to(int32_t x) { return x; }
};
template <>
struct FieldTraits<float> {
  static constexpr FieldKind kind = FieldKind::Float;
  static bool from(const Value& v, float& out) {
    if (auto p = std::get_if<float>(&v)) { out = *p; return true; }
    if (auto p = std::get_if<int32_t>(&v)) { out = static_cast<float>(*p); return true; }
    return false;
  }
  static Value to(float x) { return x; }
};
template <>
struct FieldTraits<GameObject*> {
  static constexpr FieldKind kind = FieldKind::Object;
  static bool from(const Value& v, GameObject*& out) {
    if (auto p = std::get_if<GameObject*>(&v)) { out = *p; return true; }
    if (std::holds_alternative<std::monostate>(v)) { out = nullptr; return true; }
    return false;
  }
  static Value to(GameObject* x) { return x; }
  static GameObject* remap(GameObject* x, const RefRemap& r) { return r.map(x); }
};

template <class T>
inline constexpr bool is_component_ptr_v =
    std::is_pointer_v<T> && std::is_base_of_v<Component, std::remove_pointer_t<T>>;

template <class T>
struct ComponentPtrTraits {
  using C = std::remove_pointer_t<T>;
  static bool from(const Value& v, T& out) {
    if (std::holds_alternative<std::monostate>(v)) { out = nullptr; return true; }
    if (auto p = std::get_if<Component*>(&v)) {
      if (*p == nullptr) { out = nullptr; return true; }
      if (auto t = dynamic_cast<C*>(*p)) { out = t; return true; }
    }
    return false;
  }
  static Value to(T x) { return static_cast<Component*>(x); }
};

template <class T>
struct is_vector : std::false_type {};
template <class T, class A>
struct is_vector<std::vector<T, A>> : std::true_type {
  using elem = T;
};

template <class E>
bool elem_from(const Value& v, E& out) {
  if constexpr (is_component_ptr_v<E>) return ComponentPtrTraits<E>::from(v, out);
  else return FieldTraits<E>::from(v, out);
}
template <class E>
Value elem_to(const E& x) {
  if constexpr (is_component_ptr_v<E>) return ComponentPtrTraits<E>::to(x);
  else return FieldTraits<E>::to(x);
}
template <class E>
E elem_remap(const E& x, const RefRemap& r) {
  if constexpr (is_component_ptr_v<E>) {
    if (!x) return x;
    Component* m = r.map(static_cast<Component*>(const_cast<std::remove_const_t<std::remove_pointer_t<E>>*>(x)));
    return dynamic_cast<E>(m);
  } else if constexpr (std::is_same_v<E, GameObject*>) {
    return r.map(x);
  } else if constexpr (std::is_same_v<E, Binding>) {
    Binding b = x;
    b.target = r.map(b.target);
    return b;
  } else {
    return x;
  }
}
template <class E>
constexpr FieldKind elem_kind() {
  if constexpr (is_component_ptr_v<E>) return FieldKind::Component;
  else return FieldTraits<E>::kind;
}

std::string class_name_of(std::type_index t);

// Access to a member (or a static, when Owner is void) of type M.
template <class M, class Getter>
class TypedField final : public FieldAccess {
 public:
  explicit TypedField(Getter g) : get_(std::move(g)) {
    if constexpr (is_vector<M>::value) {
      using E = typename is_vector<M>::elem;
      kind = elem_kind<E>();
      is_list = true;
      if constexpr (is_component_ptr_v<E>) ref_type_ = typeid(std::remove_pointer_t<E>);
    } else {
      kind = elem_kind<M>();
      if constexpr (is_component_ptr_v<M>) ref_type_ = typeid(std::remove_pointer_t<M>);
    }
  }
  bool accepts(Component* c) const override {
    if constexpr (is_vector<M>::value) {
      using E = typename is_vector<M>::elem;
      if constexpr (is_component_ptr_v<E>) return dynamic_cast<std::remove_pointer_t<E>*>(c) != nullptr;
      else return false;
    } else if constexpr (is_component_ptr_v<M>) {
      return dynamic_cast<std::remove_pointer_t<M>*>(c) != nullptr;
    } else {
      (void)c;
      return false;
    }
  }
  Value get(const Component* owner, size_t index) const override {
    M& m = get_(const_cast<Component*>(owner));
    if constexpr (is_vector<M>::value) {
      if (index >= m.size()) return std::monostate{};
      return elem_to(m[index]);
    } else {
      (void)index;
      return elem_to(m);
    }
  }
  bool set(Component* owner, const Value& v, size_t index) const override {
    M& m = get_(owner);
    if constexpr (is_vector<M>::value) {
      if (index >= m.size()) return false;
      typename is_vector<M>::elem e{};
      if (!elem_from(v, e)) return false;
      m[index] = e;
      return true;
    } else {
      (void)index;
      M e{};
      if (!elem_from(v, e)) return false;
      m = e;
      return true;
    }
  }
  size_t size(const Component* owner) const override {
    if constexpr (is_vector<M>::value) return get_(const_cast<Component*>(owner)).size();
    else { (void)owner; return 1; }
  }
  void resize(Component* owner, size_t n) const override {
    if constexpr (is_vector<M>::value) get_(owner).resize(n);
    else { (void)owner; (void)n; }
  }
  void copy(Component* dst, const Component* src, const RefRemap& r) const override {
    if (is_static) return;
    M& d = get_(dst);
    const M& s = get_(const_cast<Component*>(src));
    if constexpr (is_vector<M>::value) {
      d.clear();
      for (const auto& e : s) d.push_back(elem_remap(e, r));
    } else {
      d = elem_remap(s, r);
    }
  }
  std::type_index ref_type_ = typeid(void);

 private:
  Getter get_;
};

}  // namespace detail

/// Builder handed to a registration block.
template <class T>
class ClassBuilder {
 public:
  explicit ClassBuilder(ClassInfo& info) : info_(info) {}

  /// Register a member field.
  template <class M>
  ClassBuilder& field(std::string name, M T::*member) {
    auto getter = [member](Component* c) -> M& { return static_cast<T*>(c)->*member; };
    add_field<M>(std::move(name), getter, false);
    return *this;
  }
  /// Register a static (class-level) field; it needs no live instance.
  template <class M>
  ClassBuilder& static_field(std::string name, M* ptr) {
    auto getter = [ptr](Component*) -> M& { return *ptr; };
    add_field<M>(std::move(name), getter, true);
    return *this;
  }
  /// Register the class's self-registration field (a static pointer to an instance).
  template <class P>
  ClassBuilder& instance_field(std::string name, P** ptr) {
    info_.registered_instance = [ptr]() -> Component* { return static_cast<Component*>(*ptr); };
    return static_field(std::move(name), ptr);
  }
  /// Register an operation with no argument or one int/float/string/bool argument.
  /// An operation returning Routine is started as a routine of the component.
  template <class R, class... A>
  ClassBuilder& op(std::string name, R (T::*fn)(A...));
  /// Take over the fields and operations of a registered base class.
  template <class B>
  ClassBuilder& base();
  /// Declare that the objects of field `templates` are copied under the object of field
  /// `container` (see ClassInfo::copies).
  ClassBuilder& copies_into(std::string templates, std::string container) {
    info_.copies.emplace_back(std::move(templates), std::move(container));
    return *this;
  }

 private:
  template <class M, class G>
  void add_field(std::string name, G getter, bool is_static) {
    auto f = std::make_unique<detail::TypedField<M, G>>(getter);
    f->name = std::move(name);
    f->is_static = is_static;
    if (f->ref_type_ != typeid(void)) f->ref_class = detail::class_name_of(f->ref_type_);
    info_.fields.push_back(std::move(f));
  }
  ClassInfo& info_;
};

/// Register class T under its game name; the block fills the builder.
template <class T>
bool register_class(std::string name, void (*fill)(ClassBuilder<T>&)) {
  ClassInfo& info = Registry::instance().add(std::move(name), typeid(T));
  if constexpr (std::is_default_constructible_v<T> && !std::is_abstract_v<T>) {
    info.factory = [] { return std::unique_ptr<Component>(new T()); };
  }
  info.is_instance = [](const Component* c) { return dynamic_cast<const T*>(c) != nullptr; };
  ClassBuilder<T> b(info);
  if (fill) fill(b);
  return true;
}

#define STUNT_REGISTER_AS(Type, Name)                                              \
  static void stunt_fill_##Type(::engine::ClassBuilder<Type>& c);                  \
  [[maybe_unused]] static const bool stunt_registered_##Type =                     \
      ::engine::register_class<Type>(Name, &stunt_fill_##Type);                    \
  static void stunt_fill_##Type([[maybe_unused]] ::engine::ClassBuilder<Type>& c)

/// Register a component class under its own C++ name.
#define STUNT_REGISTER(Type) STUNT_REGISTER_AS(Type, #Type)

}  // namespace engine

#include "engine/core/reflection_impl.h"
