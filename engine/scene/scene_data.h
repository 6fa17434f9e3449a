// The checked form of a scene file with its prefabs expanded and overrides applied: what the
// build turns into objects. Internal to the scene loader.
#pragma once

#include <cstdint>
#include <cstring>
#include <deque>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "engine/core/math.h"
#include "engine/core/reflection.h"
#include "engine/scene/scene_json.h"

namespace engine::scene {

/// One field value as written, with what is needed to resolve and report it.
struct FieldValue {
  const FieldAccess* field = nullptr;
  const Json* value = nullptr;  // in one of the desc's documents
  /// The file the value was written in (for messages; held by the desc).
  const std::string* file = nullptr;
  /// Id of the prefab instance root that relative paths start from; -1: the scene's roots.
  int scope = -1;
};

struct ComponentDesc {
  const ClassInfo* cls = nullptr;
  bool enabled = true;
  std::vector<FieldValue> fields;  // one per field, in the order first written
};

struct SceneDesc;

/// The files a description was made from, each with its parse (which holds the text it was
/// read with): the description serves again while every file holds that text.
using FileTexts = std::vector<std::pair<std::string, std::shared_ptr<const JsonDoc>>>;

/// A prefab instance of a scene file that the parser left unexpanded: it names itself and lies
/// inactive in the hierarchy, so nothing but its root is needed until the game first uses it.
/// The build makes the root as a stand-in (World::defer_build) that expands and builds the rest
/// on first use, exactly as the scene load would have.
struct DeferredPrefab {
  const Json* instance = nullptr;  // the instance as written in the scene file
  std::shared_ptr<const JsonDoc> doc;  // which holds it
  std::string file;         // the scene file (for messages)
  std::string content_dir;
  std::string parent_path;  // object path of its parent ("" for a root)
  int depth = 0;            // object nesting at the instance
  // The checked expansion of its last build, with the text of every file it was made from: a
  // later build (the scene loaded again) reuses it while those files hold the same text.
  std::mutex mutex;
  std::shared_ptr<const SceneDesc> expanded;
  FileTexts files;
};

struct ObjectDesc {
  int id = -1;
  std::string name;
  std::string tag = "Untagged";
  bool active = true;
  Vec3 position{};
  Vec3 euler{};
  Vec3 scale{1, 1, 1};
  std::vector<ComponentDesc> components;
  std::vector<ObjectDesc> children;
  /// Set for a stand-in: the instance it expands into when first used (no components or
  /// children here).
  std::shared_ptr<DeferredPrefab> deferred;
};

struct SceneDesc {
  std::string name;
  std::string file;
  std::string sky;
  std::map<std::string, Color, std::less<>> materials;
  std::vector<ObjectDesc> roots;
  int object_count = 0;  // ids run 0..object_count-1
  int component_count = 0;  // components in roots (the build makes room for them at once)
  std::vector<std::shared_ptr<const JsonDoc>> docs;  // the parsed files the values point into
  std::deque<std::string> file_names;  // the files values were written in
};

/// A small table from names to values for the look-ups of one parse: open addressing over a
/// power-of-two array, hashed a word at a time (names are short, and the standard hash of a
/// string costs more than the few bytes it reads). The names' bytes belong to the caller.
template <class V>
class NameTable {
 public:
  /// Return the value of k, or null.
  V* find(std::string_view k) {
    if (slots_.empty()) return nullptr;
    for (size_t i = hash(k) & mask_;; i = (i + 1) & mask_) {
      Slot& s = slots_[i];
      if (!s.used) return nullptr;
      if (s.key.size() == k.size() && std::memcmp(s.key.data(), k.data(), k.size()) == 0)
        return &s.value;
    }
  }
  /// Add k (not in the table yet) and return its value.
  V& add(std::string_view k, V v) {
    if ((size_ + 1) * 2 > slots_.size()) grow();
    size_t i = hash(k) & mask_;
    while (slots_[i].used) i = (i + 1) & mask_;
    slots_[i] = Slot{k, std::move(v), true};
    ++size_;
    return slots_[i].value;
  }
  void reserve(size_t n) {
    while (slots_.size() < n * 2) grow();
  }

 private:
  struct Slot {
    std::string_view key;
    V value{};
    bool used = false;
  };
  // Eight bytes at a time, then the rest; each word mixed in by a multiply.
  static size_t hash(std::string_view k) {
    uint64_t h = k.size() * 0x9e3779b97f4a7c15ULL;
    const char* p = k.data();
    size_t n = k.size();
    for (; n >= 8; p += 8, n -= 8) {
      uint64_t w;
      std::memcpy(&w, p, 8);
      h = (h ^ w) * 0xff51afd7ed558ccdULL;
      h ^= h >> 32;
    }
    uint64_t w = 0;
    for (size_t i = 0; i < n; ++i)
      w |= static_cast<uint64_t>(static_cast<unsigned char>(p[i])) << (8 * i);
    h = (h ^ w) * 0xff51afd7ed558ccdULL;
    return static_cast<size_t>(h ^ (h >> 29));
  }
  void grow() {
    std::vector<Slot> old;
    old.swap(slots_);
    slots_.resize(old.empty() ? 16 : old.size() * 2);
    mask_ = slots_.size() - 1;
    size_ = 0;
    for (Slot& s : old)
      if (s.used) add(s.key, std::move(s.value));
  }
  std::vector<Slot> slots_;
  size_t mask_ = 0;
  size_t size_ = 0;
};

/// Reads scene and prefab files and turns them into descriptions. Never throws.
class Parser {
 public:
  explicit Parser(std::string content_dir) : content_dir_(std::move(content_dir)) {}

  /// Leave the prefab instances of a scene file that name themselves and lie inactive in the
  /// hierarchy unexpanded (ObjectDesc::deferred); scene loads do, checks of every file do not.
  void defer_inactive_prefabs(bool on) { defer_ = on; }
  /// Expand and check a deferred instance into out (its root is out.roots[0], id 0).
  bool expand_deferred(const DeferredPrefab& d, SceneDesc& out, std::string& err);

  /// Read and check a scene file; known, when given, is the file parsed earlier, whose values
  /// are taken while the file holds the same text.
  bool parse_scene_file(const std::string& path, SceneDesc& out, std::string& err,
                        const std::shared_ptr<const JsonDoc>& known = nullptr);
  /// Check scene JSON text; file names the text in messages.
  bool parse_scene_text(const std::string& text, const std::string& file, SceneDesc& out,
                        std::string& err);
  /// Expand a prefab (path relative to the content folder) into one object desc.
  bool parse_prefab(const std::string& prefab_path, SceneDesc& out, std::string& err);
  /// Return every file read so far with the text it held (the scene file first).
  const FileTexts& files_read() const { return files_read_; }
  /// Hand over files_read() (the parser is done).
  FileTexts take_files_read() { return std::move(files_read_); }

 private:
  // The fields of one class by name.
  struct FieldIndex {
    const ClassInfo* cls = nullptr;
    NameTable<const FieldAccess*> by_name;
    const FieldAccess* find(std::string_view name);
  };
  // A class found by name, with its fields' index (made on first need).
  struct ClassEntry {
    const ClassInfo* cls = nullptr;
    std::unique_ptr<FieldIndex> fields;
  };
  // Lives only while its object is read: the strings belong to the callers.
  struct Ctx {
    const std::string& file;  // the file being read (for messages)
    int scope = -1;    // prefab instance root id for relative paths; -1: the scene's roots
    const std::string& parent_path;  // object path of the parent ("" for roots)
    const std::string& root_name;    // the name an including instance gives this object, if any
    bool prefab_top = false;  // the top object of a prefab file (it may declare materials)
    bool inactive = false;    // an ancestor is inactive
  };
  bool parse_scene_doc(std::string text, const std::string& file, SceneDesc& out,
                       std::string& err);
  bool check_scene_doc(const std::shared_ptr<const JsonDoc>& doc, const std::string& file,
                       SceneDesc& out, std::string& err);
  bool deferred_instance(const Json& j, const Ctx& ctx, ObjectDesc& out);
  void note_references(const FieldAccess& f, const Json& v, const Ctx& ctx,
                       const std::string& holder);
  bool expand_referenced(std::vector<ObjectDesc>& list, std::string& path,
                         const std::vector<std::string_view>& refs);
  bool scene(const Json& j, const std::string& file, SceneDesc& out);
  bool materials(const Json& m, const std::string& file);
  bool object(const Json& j, const Ctx& ctx, ObjectDesc& out, int forced_id);
  bool plain_object(const Json& j, const Ctx& ctx, ObjectDesc& out, int forced_id);
  bool prefab_instance(const Json& j, const Ctx& ctx, ObjectDesc& out, int forced_id);
  // Which keys patch_object accepts besides the ones it reads (Any: it does not check).
  enum class Keys { Any, Object, ObjectAndMaterials };
  bool patch_object(const Json& j, const Ctx& ctx, const std::string& path, bool is_patch,
                    ObjectDesc& out, bool values_only = false, Keys keys = Keys::Any);
  bool component(const Json& j, const Ctx& ctx, const std::string& path, ObjectDesc& out,
                 bool is_patch);
  bool fields(const Json& j, const Ctx& ctx, const std::string& path, ComponentDesc& out,
              FieldIndex& index);
  // The class of that name (null when there is none) and its entry in classes_.
  const ClassInfo* find_class(std::string_view name, ClassEntry** entry = nullptr);
  FieldIndex& field_index(ClassEntry& entry);
  bool value_ok(const FieldAccess& f, const Json& v);
  bool scalar_ok(FieldKind kind, const Json& v);
  bool load_json(const std::string& rel, const std::string& display, const Json*& out,
                 std::string& why);
  bool fail(const std::string& msg);
  // The desc being filled; the material index and the expansions belong to it.
  void set_scene(SceneDesc& out) {
    if (scene_ != &out) {
      material_index_ = {};
      expansions_.clear();
      seen_once_.clear();
      display_names_ = {};
      last_materials_ = nullptr;
    }
    scene_ = &out;
  }
  // Fill out with a copy of rel's kept expansion (true), if there is one that fits here.
  bool copy_expansion(const std::string& rel, int root_id, ObjectDesc& out);
  const std::string* file_name(const std::string& file);

  std::string content_dir_;
  FileTexts files_read_;
  SceneDesc* scene_ = nullptr;
  std::vector<std::string> prefab_stack_;
  std::map<std::string, std::shared_ptr<const JsonDoc>> cache_;
  std::string err_;
  int depth_ = 0;
  bool defer_ = false;
  // Scene paths that fields refer to (normalised, "/A/B"), but for a copier's templates: a
  // stand-in at or above one of them is expanded after all. They point into the parsed files,
  // or into made_refs_ for those written in another form.
  std::vector<std::string_view> refs_;
  std::deque<std::string> made_refs_;
  // The name file_name gave last (an entry of scene_->file_names).
  const std::string* last_file_ = nullptr;
  // Classes and fields looked up by name during this parse (the registry does not change
  // meanwhile; the keys are the registry's own names).
  NameTable<ClassEntry> classes_;
  // scene_->materials by name (the map's own keys and values).
  NameTable<Color*> material_index_;
  const Json* last_materials_ = nullptr;  // the list materials() read last, whole
  // A prefab file's first expansion in this parse (before its instance's own values and
  // overrides), copied for its later instances: a file holds the same text throughout a parse,
  // so it expands to the same objects but for their ids. With the ids it took (the root, then
  // count more from first), its components, and how far it reached below the depth and the
  // prefab nesting it was expanded at (a copy must stay within the same limits).
  struct Expansion {
    ObjectDesc desc;
    int root = -1, first = 0, count = 0, components = 0;
    int reach = 0, nest = 0;
  };
  std::unordered_map<std::string, Expansion> expansions_;
  std::unordered_set<std::string> seen_once_;  // files expanded once so far
  // The name file_name gave each prefab path (as written) in this desc.
  NameTable<const std::string*> display_names_;
  std::vector<std::string> path_slots_;  // object paths by depth (plain_object)
  int reach_ = 0;       // the deepest object nesting seen
  int nest_reach_ = 0;  // the deepest prefab nesting seen
};

/// Parse a file's text into JSON; false with "FILE:LINE:COL: malformed JSON: ..." on failure.
bool parse_json_text(const std::string& text, const std::string& file,
                     std::shared_ptr<const JsonDoc>& out, std::string& err);
/// Read a whole file; false when it cannot be read.
bool read_file(const std::string& path, std::string& out);
/// Add the seconds of one deferred build to deferred_build_timings().
void add_deferred_timings(double parse, double build, double resolve);
/// Return whether every file still holds the text given with it.
bool files_unchanged(const FileTexts& files);

/// Check a value's form against a field's kind without resolving references; "" when fine.
std::string check_value(const FieldAccess& f, const Json& v);

}  // namespace engine::scene

namespace engine {
class GameObject;
class World;
}  // namespace engine

namespace engine::scene {

/// Turn a desc into objects (not woken). In scene mode the roots join the scene being built and
/// absolute paths start at its roots, then the persistent ones; otherwise the roots go under
/// parent (or the active scene) and absolute paths start at the world's roots. The made roots
/// are appended to roots. False with the error when a value cannot be applied.
/// Seconds spent creating objects and components, and applying values and references.
struct BuildTimings {
  double create = 0;
  double apply = 0;
};
bool build_desc(World& world, const SceneDesc& desc, bool scene_mode, GameObject* parent,
                std::vector<GameObject*>& roots, std::string& err, BuildTimings* timings = nullptr);

/// What a stand-in's root was given when it was made: its deferred build sets a value from the
/// expansion only where the object still holds this one (the game's own changes win).
struct StandInRoot {
  std::string tag;
  bool active = true;
  Vec3 position{};
  Quat rotation{};
  Vec3 scale{1, 1, 1};
};
/// Build an expanded deferred instance (desc.roots[0]) into its stand-in: the root's values,
/// components and children, then the field values and references (absolute paths start at the
/// stand-in's scene's roots, then the persistent ones). Nothing is woken.
bool build_into(World& world, const SceneDesc& desc, GameObject& stand_in, const StandInRoot& was,
                std::string& err, BuildTimings* timings = nullptr);

}  // namespace engine::scene
