// Scene and prefab files to descriptions: reading, prefab expansion, overrides and the checks that can
// be made before any object exists.
#include <algorithm>
#include <cstring>

#include "engine/scene/scene_data.h"
#include "engine/scene/scene_values.h"

namespace engine::scene {

namespace {

constexpr size_t kMaxPrefabDepth = 16;
// Deeper trees are surely a mistake, and every pass over a tree recurses once per level.
constexpr int kMaxObjectDepth = 128;

// Keys are short: length and first letter rule out most before their bytes are compared.
inline bool key_is(std::string_view k, std::string_view want) {
  return k.size() == want.size() && (k.empty() || k[0] == want[0]) && k == want;
}
// The same against a literal: its length is known here, so the bytes are compared inline.
template <size_t N>
inline bool key_is(std::string_view k, const char (&want)[N]) {
  return k.size() == N - 1 && std::memcmp(k.data(), want, N - 1) == 0;
}

std::string key_error(const Json& j, std::initializer_list<std::string_view> keys) {
  for (auto it = j.begin(); it != j.end(); ++it) {
    bool ok = false;
    for (std::string_view k : keys) ok = ok || key_is(it.key(), k);
    if (!ok) return "unknown key '" + std::string(it.key()) + "'";
  }
  return {};
}

std::string object_path(const std::string& parent, const std::string& name) {
  std::string p;
  p.reserve(parent.size() + 1 + name.size());
  p.append(parent).append(1, '/').append(name);
  return p;
}

// Prefab paths are relative to the content folder and never leave it.
std::string check_prefab_path(const std::string& p) {
  if (p.empty()) return "prefab path is empty";
  if (p[0] == '/') return "prefab path '" + p + "' must be relative to the content folder";
  size_t i = 0;
  while (i <= p.size()) {
    size_t j = p.find('/', i);
    if (j == std::string::npos) j = p.size();
    std::string_view seg(p.data() + i, j - i);
    if (seg == "..") return "prefab path '" + p + "' must not leave the content folder";
    if (seg.empty()) return "prefab path '" + p + "' has an empty part";
    i = j + 1;
  }
  return {};
}

// An instance written in the scene file itself (so no outer file's overrides can reach into
// it) that names itself (so paths to it resolve without reading its file) and lies inactive in
// the hierarchy (so nothing of it wakes at load).
bool deferrable(const Json& j, const auto& ctx, bool on) {
  if (!on || ctx.scope != -1 || ctx.prefab_top || !ctx.root_name.empty()) return false;
  const Json& prefab = j["prefab"];
  if (!prefab.is_string() || !check_prefab_path(prefab.get<std::string>()).empty()) return false;
  auto name = j.find("name");
  if (name == j.end() || !name->is_string() || name->str().empty() ||
      name->str().find('/') != std::string_view::npos)
    return false;
  auto active = j.find("active");
  const bool off = active != j.end() && active->is_boolean() && !active->get<bool>();
  return ctx.inactive || off;
}

// A copier's templates field: the copier only copies them, which builds a stand-in first.
bool is_templates_field(const ClassInfo& cls, const FieldAccess& f) {
  for (const auto& [templates, container] : cls.copies)
    if (templates == f.name) return true;
  return false;
}

}  // namespace

bool Parser::deferred_instance(const Json& j, const Ctx& ctx, ObjectDesc& out) {
  out.name = j["name"].get<std::string>();
  std::string path = object_path(ctx.parent_path, out.name);
  if (std::string e = key_error(j, {"prefab", "name", "tag", "active", "position", "euler", "scale",
                                    "overrides", "components", "children"});
      !e.empty())
    return fail(ctx.file + ": " + path + ": " + e);
  out.id = scene_->object_count++;
  // The root's own values as far as the instance gives them; the rest waits for the build.
  if (!patch_object(j, Ctx{ctx.file, -1, path, ""}, path, true, out, /*values_only=*/true))
    return false;
  auto d = std::make_shared<DeferredPrefab>();
  d->instance = &j;
  d->doc = scene_->docs.empty() ? nullptr : scene_->docs.front();
  d->file = ctx.file;
  d->content_dir = content_dir_;
  d->parent_path = ctx.parent_path;
  d->depth = depth_;
  out.deferred = std::move(d);
  return true;
}

// The scene path a reference written at holder names: absolute, from the scene's roots (a
// relative path in a scene file), or from holder ("." and ".."). "" for a path relative to a
// prefab instance's root: no stand-in lies inside an instance.
static std::string scene_path_of(const std::string& ref, int scope, const std::string& holder) {
  std::vector<std::string_view> segs;
  bool from_holder = ref == "." || ref == ".." || ref.rfind("./", 0) == 0 || ref.rfind("../", 0) == 0;
  if (!from_holder && ref[0] != '/' && scope != -1) return {};
  std::string_view base = from_holder ? std::string_view(holder) : std::string_view();
  auto push = [&segs](std::string_view p) {
    size_t i = 0;
    while (i <= p.size()) {
      size_t j = p.find('/', i);
      if (j == std::string_view::npos) j = p.size();
      std::string_view seg = p.substr(i, j - i);
      if (seg == "..") {
        if (!segs.empty()) segs.pop_back();
      } else if (!seg.empty() && seg != ".") {
        segs.push_back(seg);
      }
      i = j + 1;
    }
  };
  push(base);
  push(ref);
  std::string out;
  for (std::string_view s : segs) out.append("/").append(s);
  return out;
}

// Whether an absolute path is in the form scene_path_of gives: no empty, "." or ".." part.
static bool clean_absolute(std::string_view p) {
  if (p.size() < 2 || p[0] != '/' || p.back() == '/') return false;
  for (size_t i = 1; i < p.size(); ++i) {
    if (p[i - 1] != '/') continue;
    if (p[i] == '/') return false;
    if (p[i] == '.' && (i + 1 == p.size() || p[i + 1] == '/' ||
                        (p[i + 1] == '.' && (i + 2 == p.size() || p[i + 2] == '/'))))
      return false;
  }
  return true;
}

// Whether a path starts at the holder (".") and has no ".." part.
static bool goes_down(std::string_view p) {
  if (p != "." && p.substr(0, 2) != "./") return false;
  for (size_t i = 0; i + 1 < p.size(); ++i)
    if (p[i] == '.' && p[i + 1] == '.' && (i == 0 || p[i - 1] == '/') &&
        (i + 2 == p.size() || p[i + 2] == '/'))
      return false;
  return true;
}

void Parser::note_references(const FieldAccess& f, const Json& v, const Ctx& ctx,
                             const std::string& holder) {
  if (f.kind != FieldKind::Object && f.kind != FieldKind::Component &&
      f.kind != FieldKind::Binding)
    return;
  auto one = [&](const Json& x) {
    const Json* p = &x;
    if (x.is_object()) {
      auto it = x.find(f.kind == FieldKind::Binding ? "target" : "object");
      if (it == x.end()) return;
      p = &*it;
    }
    if (!p->is_string() || p->str().empty()) return;
    // Most references are written as scene paths already: they are kept as written.
    if (clean_absolute(p->str())) {
      refs_.push_back(p->str());
      return;
    }
    // Inside a prefab's objects (which hold no stand-in) a path that only goes down from the
    // holder stays among them.
    if (ctx.scope != -1 && goes_down(p->str())) return;
    std::string sp = scene_path_of(p->get<std::string>(), ctx.scope, holder);
    if (!sp.empty()) refs_.push_back(made_refs_.emplace_back(std::move(sp)));
  };
  if (f.is_list && v.is_array())
    for (const Json& x : v) one(x);
  else
    one(v);
}

// path holds the list's parent path ("" for the roots) and is given back as it came.
bool Parser::expand_referenced(std::vector<ObjectDesc>& list, std::string& path,
                               const std::vector<std::string_view>& refs) {
  const size_t parent = path.size();
  // Whether a reference lies below path (refs is sorted: those are one run after path + "/").
  auto below = [&refs, &path] {
    path += '/';
    auto it = std::lower_bound(refs.begin(), refs.end(), std::string_view(path));
    const bool any = it != refs.end() && it->substr(0, path.size()) == path;
    path.pop_back();
    return any;
  };
  for (ObjectDesc& o : list) {
    path.resize(parent);
    path += '/';
    path += o.name;
    if (o.deferred) {
      const bool used =
          std::binary_search(refs.begin(), refs.end(), std::string_view(path)) || below();
      if (!used) continue;
      std::shared_ptr<DeferredPrefab> d = std::move(o.deferred);
      const int id = o.id;
      o = ObjectDesc{};
      depth_ = d->depth - 1;
      ++depth_;
      bool ok =
          prefab_instance(*d->instance, Ctx{d->file, -1, d->parent_path, "", false, true}, o, id);
      --depth_;
      if (!ok) return false;
      continue;
    }
    // A stand-in further down is used only through a reference below this object.
    if (!o.children.empty() && below() && !expand_referenced(o.children, path, refs)) {
      path.resize(parent);
      return false;
    }
  }
  path.resize(parent);
  return true;
}

bool Parser::expand_deferred(const DeferredPrefab& d, SceneDesc& out, std::string& err) {
  set_scene(out);
  last_file_ = nullptr;
  out.file = d.file;
  out.docs.push_back(d.doc);
  defer_ = false;
  depth_ = d.depth - 1;  // object() counts the instance's own level again
  ObjectDesc root;
  bool ok = false;
  try {
    ok = object(*d.instance, Ctx{d.file, -1, d.parent_path, "", false, true}, root, -1);
  } catch (const std::exception& e) {
    ok = fail(d.file + ": unreadable scene data: " + e.what());
  }
  if (!ok) {
    err = err_;
    return false;
  }
  out.roots.push_back(std::move(root));
  return true;
}

const std::string* Parser::file_name(const std::string& file) {
  auto& names = scene_->file_names;
  // A name handed out before is its own entry (entries never move).
  if (&file == last_file_) return last_file_;
  for (auto it = names.rbegin(); it != names.rend(); ++it)
    if (*it == file) return last_file_ = &*it;
  names.push_back(file);
  return last_file_ = &names.back();
}

bool Parser::fail(const std::string& msg) {
  err_ = msg;
  return false;
}

bool Parser::parse_scene_file(const std::string& path, SceneDesc& out, std::string& err,
                              const std::shared_ptr<const JsonDoc>& known) {
  std::string text;
  if (!read_file(path, text)) {
    err = path + ": cannot read the scene file";
    return false;
  }
  // The file as it was read before (at registration): its parsed values serve while it holds
  // the same text.
  if (known && known->text() == text) {
    files_read_.emplace_back(path, known);
    return check_scene_doc(known, path, out, err);
  }
  std::shared_ptr<const JsonDoc> doc = JsonDoc::parse(std::move(text), path, err);
  if (!doc) return false;
  files_read_.emplace_back(path, doc);
  return check_scene_doc(doc, path, out, err);
}

bool Parser::parse_scene_text(const std::string& text, const std::string& file, SceneDesc& out,
                              std::string& err) {
  return parse_scene_doc(text, file, out, err);
}

bool Parser::parse_scene_doc(std::string text, const std::string& file, SceneDesc& out,
                             std::string& err) {
  std::shared_ptr<const JsonDoc> doc = JsonDoc::parse(std::move(text), file, err);
  if (!doc) return false;
  return check_scene_doc(doc, file, out, err);
}

bool Parser::check_scene_doc(const std::shared_ptr<const JsonDoc>& doc, const std::string& file,
                             SceneDesc& out, std::string& err) {
  out.docs.push_back(doc);
  bool ok = false;
  try {
    ok = scene(doc->root(), file, out);
  } catch (const std::exception& e) {
    // Every access is checked first; this only guards against a slip turning into a crash.
    ok = fail(file + ": unreadable scene data: " + e.what());
  }
  if (!ok) err = err_;
  return ok;
}

bool Parser::parse_prefab(const std::string& prefab_path, SceneDesc& out, std::string& err) {
  set_scene(out);
  last_file_ = nullptr;
  std::shared_ptr<const JsonDoc> inst;
  if (!parse_json_text("{\"prefab\": " + json_quote(prefab_path) + "}", "spawn_prefab", inst, err))
    return false;
  out.docs.push_back(inst);
  ObjectDesc root;
  bool ok = false;
  try {
    ok = prefab_instance(inst->root(), Ctx{"spawn_prefab", -1, "", ""}, root, -1);
  } catch (const std::exception& e) {
    ok = fail(prefab_path + ": unreadable prefab data: " + e.what());
  }
  if (!ok) {
    err = err_;
    return false;
  }
  out.roots.push_back(std::move(root));
  return true;
}

bool Parser::scene(const Json& j, const std::string& file, SceneDesc& out) {
  set_scene(out);
  last_file_ = nullptr;
  out.file = file;
  if (!j.is_object()) return fail(file + ": a scene file holds an object {\"name\": ..., \"objects\": [...]}");
  if (std::string e = key_error(j, {"name", "sky", "materials", "objects"}); !e.empty())
    return fail(file + ": " + e);
  if (!j.contains("name") || !j["name"].is_string() || j["name"].get<std::string>().empty())
    return fail(file + ": the scene needs a \"name\" (a non-empty string)");
  out.name = j["name"].get<std::string>();
  if (j.contains("sky")) {
    if (!j["sky"].is_string()) return fail(file + ": \"sky\" must be a material name");
    out.sky = j["sky"].get<std::string>();
  }
  if (j.contains("materials") && !materials(j["materials"], file)) return false;
  if (j.contains("objects")) {
    const Json& objs = j["objects"];
    if (!objs.is_array()) return fail(file + ": \"objects\" must be a list");
    const std::string& named = *file_name(file);  // the values written in it point at this name
    for (size_t i = 0; i < objs.size(); ++i) {
      ObjectDesc o;
      if (!object(objs[i], Ctx{named, -1, "", ""}, o, -1)) return false;
      out.roots.push_back(std::move(o));
    }
  }
  if (defer_) {
    // A stand-in that a field refers to (or into) is needed at once: expand it after all.
    // (What the expanded ones refer to is not looked at again: the build expands any other
    // stand-in a reference needs.)
    std::vector<std::string_view> refs;
    refs.swap(refs_);
    std::sort(refs.begin(), refs.end());
    depth_ = 0;
    defer_ = false;
    std::string path;
    if (!expand_referenced(out.roots, path, refs)) return false;
  }
  return true;
}

bool Parser::materials(const Json& m, const std::string& file) {
  // The same list again with none other read since (the next wheel of a car) changes nothing.
  if (&m == last_materials_) return true;
  if (!m.is_object()) return fail(file + ": \"materials\" must map names to colours");
  for (auto it = m.begin(); it != m.end(); ++it) {
    Color c;
    if (!read_color(*it, c))
      return fail(file + ": material '" + std::string(it.key()) + "': expected [r, g, b], [r, g, b, a] or " +
                  "\"#rrggbb\", got " + describe(*it));
    // Every car declares the same materials: most names are found in the index.
    if (Color** known = material_index_.find(it.key())) {
      **known = c;
      continue;
    }
    auto m = scene_->materials.find(it.key());
    if (m == scene_->materials.end()) m = scene_->materials.emplace(std::string(it.key()), c).first;
    else m->second = c;
    // The map's nodes never move: the index keeps the key and the value where they are.
    material_index_.add(std::string_view(m->first), &m->second);
  }
  last_materials_ = &m;
  return true;
}

bool Parser::object(const Json& j, const Ctx& ctx, ObjectDesc& out, int forced_id) {
  if (!j.is_object())
    return fail(ctx.file + ": " + (ctx.parent_path.empty() ? "/" : ctx.parent_path) +
                ": expected an object, got " + describe(j));
  if (depth_ >= kMaxObjectDepth)
    return fail(ctx.file + ": " + ctx.parent_path + ": objects nested deeper than " +
                std::to_string(kMaxObjectDepth) + " levels");
  ++depth_;
  reach_ = std::max(reach_, depth_);
  bool ok = !j.contains("prefab")         ? plain_object(j, ctx, out, forced_id)
            : deferrable(j, ctx, defer_) ? deferred_instance(j, ctx, out)
                                         : prefab_instance(j, ctx, out, forced_id);
  --depth_;
  return ok;
}

bool Parser::plain_object(const Json& j, const Ctx& ctx, ObjectDesc& out, int forced_id) {
  auto where = [&] { return ctx.parent_path.empty() ? std::string("/") : ctx.parent_path; };
  const Json& jn = j["name"];
  if (!jn.is_string() || jn.str().empty())
    return fail(ctx.file + ": " + where() + ": an object needs a \"name\" (a non-empty string)");
  out.name = jn.str();
  if (out.name.find('/') != std::string::npos)
    return fail(ctx.file + ": " + where() + ": object name '" + out.name + "' must not hold '/'");
  // The object's path lives in the slot of its depth (no two objects of one depth are read at
  // once, and every use of it ends with this call); its room is reused by the next one.
  if (path_slots_.empty()) path_slots_.resize(kMaxObjectDepth + 2);
  std::string& path = path_slots_[static_cast<size_t>(depth_)];
  const std::string& last = ctx.root_name.empty() ? out.name : ctx.root_name;
  if (&ctx.parent_path == &path) {
    path = object_path(ctx.parent_path, last);
  } else {
    path.assign(ctx.parent_path).append(1, '/').append(last);
  }
  out.id = forced_id >= 0 ? forced_id : scene_->object_count++;
  Ctx inner{ctx.file, ctx.scope, path, "", false, ctx.inactive};
  // The walk over the keys refuses an unknown one before any value is looked at.
  return patch_object(j, inner, path, false, out, false,
                      ctx.prefab_top ? Keys::ObjectAndMaterials : Keys::Object);
}

bool Parser::patch_object(const Json& j, const Ctx& ctx, const std::string& path, bool is_patch,
                          ObjectDesc& out, bool values_only, Keys keys) {
  auto bad = [&](const std::string& what) { return fail(ctx.file + ": " + path + ": " + what); };
  // One walk over the keys; the values are then taken in a fixed order.
  const Json *name = nullptr, *tag = nullptr, *active = nullptr, *position = nullptr,
             *euler = nullptr, *scale = nullptr, *components = nullptr, *children = nullptr;
  std::string_view unknown;
  for (auto it = j.begin(); it != j.end(); ++it) {
    const std::string_view k = it.key();
    const Json* v = &*it;
    if (key_is(k, "name")) name = v;
    else if (key_is(k, "tag")) tag = v;
    else if (key_is(k, "active")) active = v;
    else if (key_is(k, "position")) position = v;
    else if (key_is(k, "euler")) euler = v;
    else if (key_is(k, "scale")) scale = v;
    else if (key_is(k, "components")) components = v;
    else if (key_is(k, "children")) children = v;
    else if (keys != Keys::Any && unknown.data() == nullptr &&
             !(keys == Keys::ObjectAndMaterials && key_is(k, "materials")))
      unknown = k;
  }
  if (unknown.data() != nullptr) return bad("unknown key '" + std::string(unknown) + "'");
  if (is_patch && name) {
    if (!name->is_string() || name->str().empty() ||
        name->str().find('/') != std::string_view::npos)
      return bad("\"name\" must be a non-empty string without '/'");
    out.name = name->str();
  }
  if (tag) {
    if (!tag->is_string()) return bad("\"tag\" must be a string, got " + describe(*tag));
    out.tag = tag->str();
  }
  if (active) {
    if (!active->is_boolean())
      return bad("\"active\" must be true or false, got " + describe(*active));
    out.active = active->boolean();
  }
  if (position && !read_vec3(*position, out.position))
    return bad("\"position\" must be [x, y, z], got " + describe(*position));
  if (euler && !read_vec3(*euler, out.euler))
    return bad("\"euler\" must be [x, y, z] in degrees, got " + describe(*euler));
  if (scale) {
    float s;
    if (read_float(*scale, s)) out.scale = {s, s, s};
    else if (!read_vec3(*scale, out.scale))
      return bad("\"scale\" must be [x, y, z] or one number, got " + describe(*scale));
  }
  if (values_only) return true;
  if (components) {
    const Json& cs = *components;
    if (!cs.is_array()) return bad("\"components\" must be a list");
    out.components.reserve(out.components.size() + cs.size());
    for (const Json& c : cs)
      if (!component(c, ctx, path, out, is_patch)) return false;
  }
  if (children) {
    const Json& ch = *children;
    if (!ch.is_array()) return bad("\"children\" must be a list");
    out.children.reserve(out.children.size() + ch.size());
    for (const Json& c : ch) {
      ObjectDesc child;
      if (!object(c, Ctx{ctx.file, ctx.scope, path, "", false, ctx.inactive || !out.active}, child,
                  -1))
        return false;
      out.children.push_back(std::move(child));
    }
  }
  return true;
}

const ClassInfo* Parser::find_class(std::string_view name, ClassEntry** entry) {
  if (ClassEntry* e = classes_.find(name)) {
    if (entry) *entry = e;
    return e->cls;
  }
  const ClassInfo* cls = Registry::instance().find(name);
  // The key is the class's own name: the registry holds it for the whole parse. An unknown
  // name is not kept (it fails the parse).
  if (!cls) return nullptr;
  ClassEntry& e = classes_.add(std::string_view(cls->name), ClassEntry{cls, nullptr});
  if (entry) *entry = &e;
  return cls;
}

Parser::FieldIndex& Parser::field_index(ClassEntry& entry) {
  if (entry.fields) return *entry.fields;
  entry.fields = std::make_unique<FieldIndex>();
  FieldIndex& index = *entry.fields;
  index.cls = entry.cls;
  index.by_name.reserve(entry.cls->fields.size());
  for (const auto& f : entry.cls->fields)
    if (!index.by_name.find(f->name)) index.by_name.add(std::string_view(f->name), f.get());
  return index;
}

const FieldAccess* Parser::FieldIndex::find(std::string_view name) {
  const FieldAccess* const* f = by_name.find(name);
  return f ? *f : nullptr;
}

namespace {

// The forms check_path accepts: not empty, not "/", no empty name between slashes.
bool path_ok(std::string_view p) {
  if (p.empty() || p.back() == '/') return false;
  const size_t start = p[0] == '/' ? 1 : 0;
  if (start == p.size()) return false;
  for (size_t k = start; k < p.size(); ++k)
    if (p[k] == '/' && (k == start || p[k - 1] == '/')) return false;
  return true;
}

}  // namespace

// True when check_value surely finds nothing wrong (without making a message); false sends the
// value to check_value, which says what is wrong.
bool Parser::value_ok(const FieldAccess& f, const Json& v) {
  if (f.is_static) return false;
  if (!f.is_list) return scalar_ok(f.kind, v);
  if (!v.is_array()) return false;
  for (const Json& x : v)
    if (!scalar_ok(f.kind, x)) return false;
  return true;
}

bool Parser::scalar_ok(FieldKind kind, const Json& v) {
  int32_t i;
  float fl;
  Vec2 v2;
  Vec3 v3;
  Color c;
  auto class_ok = [this](const Json& cn) {
    return cn.is_string() && (cn.str() == kObjectBindingClass || find_class(cn.str()) != nullptr);
  };
  switch (kind) {
    case FieldKind::Int: return read_int(v, i);
    case FieldKind::Float: return read_float(v, fl);
    case FieldKind::Bool: return v.is_boolean();
    case FieldKind::String: return v.is_string();
    case FieldKind::Vec2: return read_vec2(v, v2);
    case FieldKind::Vec3: return read_vec3(v, v3);
    case FieldKind::Color: return read_color(v, c);
    case FieldKind::Object: return v.is_null() || (v.is_string() && path_ok(v.str()));
    case FieldKind::Component: {
      if (v.is_null()) return true;
      if (v.is_string()) return path_ok(v.str());
      if (!v.is_object()) return false;
      const Json *object = nullptr, *component = nullptr;
      for (auto it = v.begin(); it != v.end(); ++it) {
        if (key_is(it.key(), "object")) object = &*it;
        else if (key_is(it.key(), "component")) component = &*it;
        else return false;
      }
      return object && object->is_string() && path_ok(object->str()) &&
             (!component || class_ok(*component));
    }
    case FieldKind::Binding: {
      if (v.is_null()) return true;
      if (!v.is_object()) return false;
      const Json *target = nullptr, *component = nullptr, *op = nullptr, *arg = nullptr;
      for (auto it = v.begin(); it != v.end(); ++it) {
        const std::string_view k = it.key();
        if (key_is(k, "target")) target = &*it;
        else if (key_is(k, "component")) component = &*it;
        else if (key_is(k, "op")) op = &*it;
        else if (key_is(k, "arg")) arg = &*it;
        else return false;
      }
      if (!op || !op->is_string() || op->str().empty()) return false;
      if (target && !target->is_null() && !(target->is_string() && path_ok(target->str())))
        return false;
      if (component && !class_ok(*component)) return false;
      return !arg || arg->is_number() || arg->is_string() || arg->is_boolean();
    }
  }
  return false;
}

bool Parser::component(const Json& j, const Ctx& ctx, const std::string& path, ObjectDesc& out,
                       bool is_patch) {
  auto bad = [&](const std::string& what) { return fail(ctx.file + ": " + path + ": " + what); };
  if (!j.is_object()) return bad("a component is {\"class\": ..., \"fields\": {...}}, got " + describe(j));
  // One walk over the keys.
  const Json *jclass = nullptr, *jenabled = nullptr, *jfields = nullptr, *jindex = nullptr,
             *jadd = nullptr;
  std::string_view unknown;
  for (auto it = j.begin(); it != j.end(); ++it) {
    const std::string_view k = it.key();
    const Json* v = &*it;
    if (key_is(k, "class")) jclass = v;
    else if (key_is(k, "fields")) jfields = v;
    else if (key_is(k, "enabled")) jenabled = v;
    else if (is_patch && key_is(k, "index")) jindex = v;
    else if (is_patch && key_is(k, "add")) jadd = v;
    else if (unknown.data() == nullptr) unknown = k;
  }
  if (!jclass || !jclass->is_string()) return bad("a component needs \"class\": a class name");
  const std::string_view name = jclass->str();
  if (unknown.data() != nullptr)
    return bad("component " + std::string(name) + ": unknown key '" + std::string(unknown) + "'");
  ClassEntry* entry = nullptr;
  const ClassInfo* cls = find_class(name, &entry);
  if (!cls) return bad("unknown component class '" + std::string(name) + "'");
  if (!cls->factory) return bad("component class '" + std::string(name) + "' cannot be created from data");
  if (jenabled && !jenabled->is_boolean())
    return bad("component " + std::string(name) + ": \"enabled\" must be true or false");

  ComponentDesc* target = nullptr;
  if (is_patch && !(jadd && jadd->is_boolean() && jadd->boolean())) {
    int32_t index = 0;
    const bool has_index = jindex != nullptr;
    if (has_index && (!read_int(*jindex, index) || index < 0))
      return bad("component " + std::string(name) + ": \"index\" must be a whole number from 0");
    int seen = 0;
    for (auto& c : out.components) {
      if (c.cls != cls) continue;
      if (seen++ == index) {
        target = &c;
        break;
      }
    }
    if (!target && has_index)
      return bad("component " + std::string(name) + " index " + std::to_string(index) +
                 ": the object has only " + std::to_string(seen) + " of that class");
  }
  if (!target) {
    ++scene_->component_count;
    out.components.push_back(ComponentDesc{cls, true, {}});
    target = &out.components.back();
  }
  if (jenabled) target->enabled = jenabled->boolean();
  if (jfields) return fields(*jfields, ctx, path, *target, field_index(*entry));
  return true;
}

bool Parser::fields(const Json& j, const Ctx& ctx, const std::string& path, ComponentDesc& out,
                    FieldIndex& index) {
  const std::string& cls = out.cls->name;
  if (!j.is_object())
    return fail(ctx.file + ": " + path + ": component " + cls + ": \"fields\" must be an object");
  const std::string* file = nullptr;
  out.fields.reserve(out.fields.size() + j.size());
  // Only a patch can write a field the component already has.
  const bool fresh = out.fields.empty();
  for (auto it = j.begin(); it != j.end(); ++it) {
    auto head = [&] {
      return ctx.file + ": " + path + ": field '" + std::string(it.key()) + "' of " + cls + ": ";
    };
    const FieldAccess* f = index.find(it.key());
    if (!f) return fail(head() + "no such field");
    if (!value_ok(*f, *it))
      if (std::string e = check_value(*f, *it); !e.empty()) return fail(head() + e);
    if (defer_ && !is_templates_field(*out.cls, *f)) note_references(*f, *it, ctx, path);
    if (!file) file = file_name(ctx.file);
    FieldValue v{f, &*it, file, ctx.scope};
    if (!fresh) {
      auto same = std::find_if(out.fields.begin(), out.fields.end(),
                               [f](const FieldValue& x) { return x.field == f; });
      if (same != out.fields.end()) {
        *same = v;
        continue;
      }
    }
    out.fields.push_back(v);
  }
  return true;
}

bool Parser::load_json(const std::string& rel, const std::string& display, const Json*& out,
                       std::string& why) {
  auto it = cache_.find(rel);
  if (it != cache_.end()) {
    out = &it->second->root();
    return true;
  }
  std::string text;
  if (!read_file(display, text)) {
    why = "cannot read prefab file '" + display + "'";
    return false;
  }
  std::shared_ptr<const JsonDoc> j = JsonDoc::parse(std::move(text), display, why);
  if (!j) return false;
  files_read_.emplace_back(display, j);
  out = &j->root();
  scene_->docs.push_back(j);
  cache_.emplace(rel, std::move(j));
  return true;
}

// The objects of a copied expansion get the ids a fresh expansion would give them: the root
// the one reserved for this instance, the others the next free ones, in the same order.
static void renumber(ObjectDesc& o, int old_root, int old_first, int count, int root, int first) {
  auto id = [&](int i) {
    if (i == old_root) return root;
    if (i >= old_first && i < old_first + count) return i - old_first + first;
    return i;
  };
  o.id = id(o.id);
  for (ComponentDesc& c : o.components)
    for (FieldValue& f : c.fields) f.scope = id(f.scope);
  for (ObjectDesc& ch : o.children) renumber(ch, old_root, old_first, count, root, first);
}

bool Parser::copy_expansion(const std::string& rel, int root_id, ObjectDesc& out) {
  auto it = expansions_.find(rel);
  if (it == expansions_.end()) return false;
  const Expansion& e = it->second;
  // A copy deeper in the tree than the first one must still meet the limits a fresh
  // expansion checks; one that would not is expanded again, to say so.
  const int stack = static_cast<int>(prefab_stack_.size());
  if (depth_ + e.reach - 1 >= kMaxObjectDepth) return false;
  if (e.nest > 0 && stack + e.nest - 1 >= static_cast<int>(kMaxPrefabDepth)) return false;
  out = e.desc;
  const int first = scene_->object_count;
  renumber(out, e.root, e.first, e.count, root_id, first);
  scene_->object_count += e.count;
  scene_->component_count += e.components;
  reach_ = std::max(reach_, depth_ + e.reach);
  nest_reach_ = std::max(nest_reach_, stack + e.nest);
  return true;
}

bool Parser::prefab_instance(const Json& j, const Ctx& ctx, ObjectDesc& out, int forced_id) {
  // Messages only: the paths are put together when one is needed.
  auto bad_here = [&](const std::string& what) {
    const std::string& where = ctx.parent_path.empty() ? std::string("/") : ctx.parent_path;
    return fail(ctx.file + ": " + where + ": " + what);
  };
  const Json& jprefab = j["prefab"];
  if (!jprefab.is_string()) return bad_here("\"prefab\" must be a path, got " + describe(jprefab));
  std::string rel = jprefab.get<std::string>();
  if (std::string e = check_prefab_path(rel); !e.empty()) return bad_here(e);
  std::string name;
  if (auto jname = j.find("name"); jname != j.end()) {
    if (!jname->is_string() || jname->str().empty() ||
        jname->str().find('/') != std::string_view::npos)
      return bad_here("prefab '" + rel + "': \"name\" must be a non-empty string without '/'");
    name = jname->str();
  }
  if (!ctx.root_name.empty()) name = ctx.root_name;  // an outer instance renames this one
  auto shown_path = [&] {
    return object_path(ctx.parent_path, name.empty() ? "(" + rel + ")" : name);
  };
  if (std::string e = key_error(j, {"prefab", "name", "tag", "active", "position", "euler", "scale",
                                    "overrides", "components", "children",
                                    ctx.prefab_top ? "materials" : "prefab"});
      !e.empty())
    return fail(ctx.file + ": " + shown_path() + ": " + e);

  if (std::find(prefab_stack_.begin(), prefab_stack_.end(), rel) != prefab_stack_.end()) {
    std::string chain;
    for (const auto& p : prefab_stack_) chain += p + " -> ";
    return fail(ctx.file + ": " + shown_path() + ": prefab includes itself: " + chain + rel);
  }
  if (prefab_stack_.size() >= kMaxPrefabDepth)
    return fail(ctx.file + ": " + shown_path() + ": prefabs nested deeper than " +
                std::to_string(kMaxPrefabDepth));

  // Named once for the whole parse: the values written in it point at this name.
  // (Kept by the path as written, which lives as long as the parse.)
  const std::string* shown_file = nullptr;
  if (const std::string** known = display_names_.find(jprefab.str())) {
    shown_file = *known;
  } else {
    shown_file = file_name(content_dir_.empty() ? rel : content_dir_ + "/" + rel);
    display_names_.add(jprefab.str(), shown_file);
  }
  const std::string& display = *shown_file;
  const Json* pj = nullptr;
  std::string why;
  if (!load_json(rel, display, pj, why)) {
    // A parse error already names the prefab file and position.
    if (why.rfind(display + ":", 0) == 0)
      return fail(why + " (included by " + ctx.file + ": " + shown_path() + ")");
    return fail(ctx.file + ": " + shown_path() + ": " + why);
  }
  if (!pj->is_object()) return fail(display + ": a prefab file holds one object");

  // The instance root is reserved first: relative paths inside the prefab start from it.
  int root_id = forced_id >= 0 ? forced_id : scene_->object_count++;
  if (auto m = pj->find("materials"); m != pj->end() && !materials(*m, display)) return false;
  prefab_stack_.push_back(rel);
  bool ok = copy_expansion(rel, root_id, out);
  if (!ok) {
    const int first = scene_->object_count, components = scene_->component_count;
    const size_t refs = refs_.size(), stack = prefab_stack_.size();
    const int reach = reach_, nest_reach = nest_reach_;
    reach_ = depth_;
    nest_reach_ = static_cast<int>(stack);
    Ctx top{display, root_id, ctx.parent_path, name, /*prefab_top=*/true};
    ok = object(*pj, top, out, root_id);
    // Kept for the file's later instances in this parse once it has a second one (most files
    // are used once): what it noted of references would depend on where the instance lies, so
    // an expansion that noted any is made again.
    if (ok && refs_.size() == refs && !seen_once_.insert(rel).second)
      expansions_[rel] = Expansion{out,          root_id,
                                   first,        scene_->object_count - first,
                                   scene_->component_count - components,
                                   reach_ - depth_, nest_reach_ - static_cast<int>(stack)};
    reach_ = std::max(reach, reach_);
    nest_reach_ = std::max(nest_reach, nest_reach_);
  }
  prefab_stack_.pop_back();
  if (!ok) {
    err_ += " (included by " + ctx.file + ": " + shown_path() + ")";
    return false;
  }
  if (!name.empty()) out.name = name;
  const std::string path = object_path(ctx.parent_path, out.name);

  // What the instance says about its own root, then the overrides; both are written in the
  // including file, and relative paths in them start from this instance's root.
  Ctx here{ctx.file, root_id, path, ""};
  if (!patch_object(j, here, path, true, out)) return false;
  auto jov = j.find("overrides");
  if (jov == j.end()) return true;
  const Json& ov = *jov;
  if (!ov.is_object())
    return fail(ctx.file + ": " + path + ": \"overrides\" must map object paths to patches");

  // Find every target before changing anything, so that a rename does not hide a later path.
  std::vector<std::pair<std::vector<size_t>, const Json*>> targets;
  for (auto it = ov.begin(); it != ov.end(); ++it) {
    std::vector<size_t> chain;
    const ObjectDesc* cur = &out;
    std::string key(it.key());
    std::string walked;
    size_t i = 0;
    while (i < key.size()) {
      size_t k = key.find('/', i);
      if (k == std::string::npos) k = key.size();
      std::string seg = key.substr(i, k - i);
      i = k + 1;
      if (seg.empty() || seg == ".") continue;
      auto found = std::find_if(cur->children.begin(), cur->children.end(),
                                [&](const ObjectDesc& c) { return c.name == seg; });
      if (found == cur->children.end())
        return fail(ctx.file + ": " + path + ": override '" + key + "': no object '" + seg +
                    "' under '" + (walked.empty() ? out.name : walked) + "'");
      chain.push_back(static_cast<size_t>(found - cur->children.begin()));
      cur = &*found;
      walked += (walked.empty() ? "" : "/") + seg;
    }
    if (!it->is_object())
      return fail(ctx.file + ": " + path + ": override '" + key + "' must be an object patch");
    if (std::string e = key_error(*it, {"name", "tag", "active", "position", "euler", "scale",
                                        "components", "children"});
        !e.empty())
      return fail(ctx.file + ": " + path + ": override '" + key + "': " + e);
    targets.emplace_back(std::move(chain), &*it);
  }
  for (auto& [chain, patch] : targets) {
    ObjectDesc* cur = &out;
    std::string tpath = path;
    for (size_t idx : chain) {
      cur = &cur->children[idx];
      tpath += "/" + cur->name;
    }
    if (!patch_object(*patch, here, tpath, true, *cur)) return false;
  }
  return true;
}

}  // namespace engine::scene
