// Bad scene and prefab files: each fails the load with a message naming the file, the object
// and the field, and leaves the running scene alone.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <unistd.h>

#include "engine/core/log.h"
#include "engine/scene/scene_loader.h"
#include "tests/scene/scene_probe.h"

using namespace engine;
namespace fs = std::filesystem;

namespace {

// Drives a table of bad scene files through the loader and checks that each one fails with a
// useful message. Small builder functions paste JSON snippets into whole scene texts, and cases()
// collects these as rows with the message pieces each must produce. For each row the BadFiles
// fixture writes the files to a scratch folder and loads a good scene first, so the test can see
// both the error text and the survival of what was running. The plain tests after it cover
// registration and reloading, where files are rewritten between steps and the order of writing,
// registering and loading is the point.
struct BadCase {
  // Becomes the suffix of the test name and part of the scratch folder's name, so it must be
  // unique and hold just letters, digits and underscores, as googletest demands of parameter
  // names.
  const char* name;
  std::string scene;                          // text of scenes/bad.json
  std::map<std::string, std::string> files;   // more files under the content folder
  // Each piece is searched for on its own, so their order here does not matter. Keep them short
  // enough to survive a rewording of the message.
  std::vector<std::string> expected;          // pieces the message must hold
};

// Builds a scene with a single root object. The components text goes unchecked between the list
// brackets: several entries need their own commas, and an empty string gives an empty list.
std::string obj(const std::string& components, const std::string& name = "A") {
  return R"({"name": "Bad", "objects": [{"name": ")" + name + R"(", "components": [)" +
         components + "]}]}";
}
// The fields text is pasted in raw, without the outer braces, so a row can also plant something
// that is not JSON, such as NaN. The object keeps the default name, which is why rows built with
// this expect "/A" in the message.
std::string probe_fields(const std::string& fields) {
  return obj(R"({"class": "ScnProbe", "fields": {)" + fields + "}}");
}
// Opens all the objects first and then closes them: nested(2) gives an object "n" whose only child
// is another "n" with no children. The text is well-formed at any depth, so a failure comes from
// the depth limit and not from the syntax.
std::string nested(int levels) {
  std::string s = R"({"name": "Bad", "objects": [)";
  for (int i = 0; i < levels; ++i) s += R"({"name": "n", "children": [)";
  for (int i = 0; i < levels; ++i) s += "]}";
  return s + "]}";
}
// The first half of a real content file, as a disk that filled up mid-write leaves it.
std::string half_of(const char* path) {
  // The path is relative to the working directory, so the tests have to run from the folder that
  // holds content/.
  std::ifstream in(path, std::ios::binary);
  std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  // Integer division rounds down, so a text of 101 bytes keeps its first 50. The cut leaves the
  // outermost brace unclosed, which makes the rest malformed.
  return text.substr(0, text.size() / 2);
}
// A level container inside its own template, or a template holding the controller that copies it.
std::string copier(const std::string& container, bool controller_inside) {
  // The template path is fixed to /Levels/L1; the container path and the place of this object are
  // what differ between the rows.
  std::string ctl = R"({"name": "Ctl", "components": [{"class": "ScnCopier", "fields": {"templates": ["/Levels/L1"], "container": ")" +
                    container + R"("}}]})";
  // There are two objects called Holder, one inside the template L1 and one at the root, and the
  // container path picks between them. With controller_inside false, Ctl becomes the last root and
  // is reported as /Ctl; with true it sits beside the inner Holder and is reported as
  // /Levels/L1/Ctl.
  return R"({"name": "Bad", "objects": [{"name": "Levels", "active": false, "children": [{"name": "L1", "children": [{"name": "Holder"})" +
         std::string(controller_inside ? ", " + ctl : "") + "]}]}, {\"name\": \"Holder\"}" +
         std::string(controller_inside ? "" : ", " + ctl) + "]}";
}
// A valid list inside a list: deep_list(3) gives [[[]]]. The row that uses 200000 levels expects
// the value to be shortened in the message, not printed whole.
std::string deep_list(int levels) { return std::string(levels, '[') + std::string(levels, ']'); }

// To add a case, add a row; the test body needs no change. The number rows sit right at the
// limits: 2147483648 is one above the largest 32-bit int and -2147483649 one below the smallest.
// 1e39 fits a double but not a float, whose largest value is about 3.4e38, so the message names
// the field. 1e400 does not even fit a double, so the expected message speaks of a number overflow
// instead.
const std::vector<BadCase>& cases() {
  // Built once, on the first call, and handed out by reference afterwards. Rows that expect a line
  // number depend on the newlines in their text: in malformed_json the doubled comma stands after
  // three of them, hence "bad.json:4:". The row of raw bytes passes its length of 12 explicitly,
  // because a string made from the bare literal would end at the first zero byte.
  static const std::vector<BadCase> list = {
      {"malformed_json", "{\n  \"name\": \"Bad\",\n  \"objects\": [\n    {\"name\": \"A\",, }\n  ]\n}",
       {}, {"bad.json:4:", "malformed JSON"}},
      {"not_an_object", "[1, 2]", {}, {"bad.json", "\"name\""}},
      {"no_scene_name", R"({"objects": []})", {}, {"bad.json", "needs a \"name\""}},
      {"unknown_scene_key", R"({"name": "Bad", "objets": []})", {}, {"bad.json", "unknown key 'objets'"}},
      {"object_without_name", R"({"name": "Bad", "objects": [{"tag": "x"}]})", {},
       {"bad.json", "needs a \"name\""}},
      {"unknown_object_key", R"({"name": "Bad", "objects": [{"name": "A", "postion": [0, 0, 0]}]})", {},
       {"bad.json", "/A", "unknown key 'postion'"}},
      {"bad_transform", R"({"name": "Bad", "objects": [{"name": "A", "position": [0, 0]}]})", {},
       {"bad.json", "/A", "\"position\""}},
      {"unknown_class",
       R"({"name": "Bad", "objects": [{"name": "A", "children": [{"name": "B", "components": [{"class": "NoSuchThing"}]}]}]})",
       {}, {"bad.json", "/A/B", "unknown component class 'NoSuchThing'"}},
      {"unknown_field", probe_fields(R"("cuont": 1)"), {},
       {"bad.json", "/A", "field 'cuont' of ScnProbe", "no such field"}},
      {"string_for_int", probe_fields(R"("count": "three")"), {},
       {"bad.json", "/A", "field 'count' of ScnProbe", "whole number", "\"three\""}},
      {"fraction_for_int", probe_fields(R"("count": 2.5)"), {}, {"field 'count'", "whole number"}},
      {"int_out_of_range", probe_fields(R"("count": 4294967296)"), {}, {"field 'count'", "32-bit"}},
      {"short_vector", probe_fields(R"("offset": [1, 2])"), {}, {"field 'offset'", "[x, y, z]"}},
      {"bad_colour", probe_fields(R"("tint": "#12345")"), {}, {"field 'tint'", "#rrggbb"}},
      {"bad_list_item", probe_fields(R"("numbers": [1, "x"])"), {}, {"field 'numbers'", "item 1"}},
      {"list_for_plain", probe_fields(R"("label": ["a"])"), {}, {"field 'label'", "expected a string"}},
      {"class_level_field", probe_fields(R"("shared": 3)"), {}, {"field 'shared'", "class-level"}},
      {"unresolved_reference", probe_fields(R"("target": "/A/Missing")"), {},
       {"bad.json", "/A", "field 'target' of ScnProbe", "'/A/Missing'", "no child 'Missing'"}},
      {"unresolved_root", probe_fields(R"("target": "/Nowhere")"), {},
       {"field 'target'", "no root named 'Nowhere'"}},
      {"unresolved_list_reference", probe_fields(R"("items": ["/A", "/B"])"), {},
       {"field 'items'", "item 1", "'/B'"}},
      {"empty_reference", probe_fields(R"("target": "")"), {}, {"field 'target'", "empty path"}},
      {"parent_of_root", probe_fields(R"("target": "../..")"), {}, {"field 'target'", "no parent"}},
      {"component_does_not_fit", probe_fields(R"("mesh": "/A")"), {},
       {"field 'mesh' of ScnProbe", "'/A' has no component that fits"}},
      {"named_component_missing", probe_fields(R"("any": {"object": "/A", "component": "MeshRenderer"})"),
       {}, {"field 'any'", "no MeshRenderer"}},
      {"binding_without_op", probe_fields(R"("on_click": {"target": "/A"})"), {},
       {"field 'on_click'", "\"op\""}},
      {"binding_unknown_op", probe_fields(R"("on_click": {"op": "Nope"})"), {},
       {"bad.json", "/A", "field 'on_click' of ScnProbe", "operation 'Nope'"}},
      {"binding_arg_kind", probe_fields(R"("on_click": {"op": "Add", "arg": "three"})"), {},
       {"field 'on_click'", "takes a whole number"}},
      {"binding_arg_to_no_arg_op", probe_fields(R"("on_click": {"op": "Ping", "arg": 1})"), {},
       {"field 'on_click'", "takes no argument"}},
      {"object_binding_unknown_op",
       probe_fields(R"("on_click": {"component": "GameObject", "op": "Destroy", "arg": true})"), {},
       {"field 'on_click'", "only the operation 'SetActive'"}},
      {"object_binding_without_bool",
       probe_fields(R"("on_click": {"component": "GameObject", "op": "SetActive", "arg": 1})"), {},
       {"field 'on_click'", "'SetActive' takes true or false"}},
      {"binding_bad_target", probe_fields(R"("events": [{"target": "/Gone", "op": "Ping"}])"), {},
       {"field 'events'", "item 0", "'/Gone'"}},
      {"truncated", R"({"name": "Bad", "objects": [{"name": "A", "components": [{"class": "Sc)", {},
       {"bad.json:1:", "malformed JSON"}},
      {"truncated_game_scene", half_of("content/scenes/GameMode.json"), {},
       {"bad.json:", "malformed JSON"}},
      {"empty_file", "", {}, {"bad.json", "malformed JSON"}},
      {"binary_garbage", std::string("\x89PNG\r\n\x1a\n\0\0\xff\xfe", 12), {},
       {"bad.json", "malformed JSON"}},
      {"nan_literal", probe_fields(R"("speed": NaN)"), {}, {"bad.json", "malformed JSON"}},
      {"float_beyond_range", probe_fields(R"("speed": 1e400)"), {}, {"bad.json", "number overflow", "'1e400'"}},
      {"float_beyond_float_range", probe_fields(R"("speed": 1e39)"), {}, {"field 'speed'", "got 1e+39"}},
      {"vector_beyond_range", probe_fields(R"("offset": [0, -1e400, 0])"), {}, {"bad.json", "number overflow", "'-1e400'"}},
      {"int_at_2_pow_31", probe_fields(R"("count": 2147483648)"), {}, {"field 'count'", "32-bit"}},
      {"int_below_range", probe_fields(R"("count": -2147483649)"), {}, {"field 'count'", "32-bit"}},
      {"int_beyond_float_range", probe_fields(R"("count": 1e400)"), {}, {"bad.json", "number overflow"}},
      {"objects_not_a_list", R"({"name": "Bad", "objects": {"name": "A"}})", {}, {"bad.json", "\"objects\" must be a list"}},
      {"name_not_a_string", R"({"name": 5, "objects": []})", {}, {"bad.json", "needs a \"name\" (a non-empty string)"}},
      {"prefab_includes_itself", R"({"name": "Bad", "objects": [{"prefab": "prefabs/a.json"}]})",
       {{"prefabs/a.json", R"({"name": "A", "children": [{"prefab": "prefabs/a.json"}]})"}},
       {"includes itself", "prefabs/a.json -> prefabs/a.json"}},
      {"too_deep", nested(5000), {}, {"bad.json", "nested deeper than 128"}},
      {"deep_value", probe_fields(R"("count": )" + deep_list(200000)), {},
       {"field 'count'", "got a list [[[...]]]"}},
      {"missing_prefab", R"({"name": "Bad", "objects": [{"prefab": "prefabs/none.json", "name": "P"}]})",
       {}, {"bad.json", "/P", "cannot read prefab file", "prefabs/none.json"}},
      {"prefab_leaves_content", R"({"name": "Bad", "objects": [{"prefab": "../secret.json"}]})", {},
       {"bad.json", "must not leave the content folder"}},
      {"prefab_cycle", R"({"name": "Bad", "objects": [{"prefab": "prefabs/a.json"}]})",
       {{"prefabs/a.json", R"({"name": "A", "children": [{"prefab": "prefabs/b.json"}]})"},
        {"prefabs/b.json", R"({"prefab": "prefabs/a.json"})"}},
       {"includes itself", "prefabs/a.json -> prefabs/b.json -> prefabs/a.json"}},
      {"error_inside_prefab", R"({"name": "Bad", "objects": [{"prefab": "prefabs/p.json", "name": "Car"}]})",
       {{"prefabs/p.json",
         R"({"name": "P", "children": [{"name": "Body", "components": [{"class": "ScnProbe", "fields": {"speed": "fast"}}]}]})"}},
       {"prefabs/p.json: /Car/Body: field 'speed' of ScnProbe", "included by", "bad.json: /Car"}},
      {"malformed_prefab", R"({"name": "Bad", "objects": [{"prefab": "prefabs/p.json"}]})",
       {{"prefabs/p.json", "{\"name\": \"P\",\n  oops}"}}, {"prefabs/p.json:2:", "malformed JSON", "bad.json"}},
      {"unresolved_in_prefab", R"({"name": "Bad", "objects": [{"prefab": "prefabs/p.json", "name": "Car"}]})",
       {{"prefabs/p.json",
         R"({"name": "P", "components": [{"class": "ScnProbe", "fields": {"target": "Engine"}}]})"}},
       {"prefabs/p.json: /Car: field 'target' of ScnProbe", "'Engine'"}},
      {"override_path_missing",
       R"({"name": "Bad", "objects": [{"prefab": "prefabs/p.json", "name": "Car", "overrides": {"Body/Nope": {"active": false}}}]})",
       {{"prefabs/p.json", R"({"name": "P", "children": [{"name": "Body"}]})"}},
       {"bad.json", "/Car", "override 'Body/Nope'", "no object 'Nope' under 'Body'"}},
      {"override_component_index",
       R"({"name": "Bad", "objects": [{"prefab": "prefabs/p.json", "overrides": {".": {"components": [{"class": "ScnProbe", "index": 1}]}}}]})",
       {{"prefabs/p.json", R"({"name": "P", "components": [{"class": "ScnProbe"}]})"}},
       {"bad.json", "/P", "index 1", "only 1"}},
      {"copy_into_itself", copier("/Levels/L1/Holder", false), {},
       {"bad.json", "/Ctl", "field 'templates' of ScnCopier", "item 0", "'/Levels/L1' holds its own container"}},
      {"template_holds_its_copier", copier("/Holder", true), {},
       {"bad.json", "/Levels/L1/Ctl", "field 'templates' of ScnCopier", "holds this ScnCopier"}},
  };
  return list;
}

// googletest makes a new fixture for every row, so each case has its own World and folder and no
// failed load can colour the next one.
class BadFiles : public ::testing::TestWithParam<BadCase> {
 protected:
  void SetUp() override {
    // The process id and the case name together keep test processes running side by side out of
    // each other's folders.
    dir_ = fs::temp_directory_path() / ("stunt_scene_" + std::to_string(getpid()) + "_" + GetParam().name);
    // A run that was killed may have left a folder of the same name. Its files must go, since a
    // row like missing_prefab relies on a file not being there.
    fs::remove_all(dir_);
    write("scenes/bad.json", GetParam().scene);
    for (const auto& [path, text] : GetParam().files) write(path, text);
    std::string err;
    // Loaded before the bad file so that there is a running scene to lose. If this fails, the
    // fatal assertion keeps the test body from running.
    ASSERT_TRUE(load_scene_text_for_test(w, R"({"name": "Good", "objects": [{"name": "Keep"}]})", err)) << err;
  }
  void TearDown() override { fs::remove_all(dir_); }
  // Creates the parent folders on demand, so a row may name any relative path. The stream is a
  // temporary that closes at the end of its statement, so the file is complete before the loader
  // opens it.
  void write(const std::string& rel, const std::string& text) {
    fs::create_directories((dir_ / rel).parent_path());
    std::ofstream(dir_ / rel) << text;
  }
  fs::path dir_;
  World w;
};

TEST_P(BadFiles, FailWithAMessageNamingFileObjectAndField) {
  std::string err;
  EXPECT_FALSE(load_scene_file_for_test(w, (dir_ / "scenes/bad.json").string(), err));
  // EXPECT and not ASSERT: one run then lists every missing piece, along with the full message.
  for (const std::string& piece : GetParam().expected)
    EXPECT_NE(err.find(piece), std::string::npos) << "missing '" << piece << "' in: " << err;
  // The running scene is untouched.
  EXPECT_EQ(w.active_scene_name(), "Good");
  EXPECT_NE(w.find_path("Keep"), nullptr);
  // The good scene has no ScnProbe, and many of the bad ones do, so one found here would be a
  // leftover of a partly built scene.
  EXPECT_EQ(w.find_components<scenetest::ScnProbe>().size(), 0u);
}

// The generator names each test after its row, for example
// Table/BadFiles.FailWithAMessageNamingFileObjectAndField/too_deep, so a single case can be picked
// with a filter.
INSTANTIATE_TEST_SUITE_P(Table, BadFiles, ::testing::ValuesIn(cases()),
                         [](const auto& info) { return std::string(info.param.name); });

// Three files compete here: one good, one cut short, and one that claims the name of the first.
// The prefixes a_, b_ and c_ put the twin last in name order, and the test expects the earlier
// file to win.
TEST(BadFilesRegistration, ABrokenFileIsRegisteredUnderItsStemAndReportsOnLoad) {
  fs::path dir = fs::temp_directory_path() / ("stunt_scene_reg_" + std::to_string(getpid()));
  fs::remove_all(dir);
  fs::create_directories(dir / "scenes");
  std::ofstream(dir / "scenes/a_menu.json") << R"({"name": "MM", "objects": []})";
  std::ofstream(dir / "scenes/b_broken.json") << R"({"name": "Oops", "objects": [)";
  std::ofstream(dir / "scenes/c_twin.json") << R"({"name": "MM", "objects": [{"name": "Twin"}]})";
  World w;
  // The log is shared by the whole process, so the search must start at its present end; an
  // "already used" line from an earlier test would otherwise count.
  size_t log_from = Log::instance().lines().size();
  // One of the three files counts: the broken one gets an entry but is not counted, and the twin
  // is turned away.
  EXPECT_EQ(register_scene_files(w, dir.string()), 1);
  EXPECT_TRUE(w.has_scene("MM"));
  // The text does contain a name, "Oops", but it cannot be parsed, so the file's stem stands in
  // for it.
  EXPECT_TRUE(w.has_scene("b_broken"));
  bool said_twin = false;
  for (size_t i = log_from; i < Log::instance().lines().size(); ++i)
    said_twin = said_twin || Log::instance().lines()[i].find("already used") != std::string::npos;
  EXPECT_TRUE(said_twin);
  std::string err;
  EXPECT_FALSE(w.load_scene_now("b_broken", &err));
  EXPECT_NE(err.find("b_broken.json:1:"), std::string::npos) << err;
  ASSERT_TRUE(w.load_scene_now("MM", &err)) << err;
  EXPECT_EQ(w.find_path("Twin"), nullptr);  // the first file keeps the name
  fs::remove_all(dir);
}

}  // namespace

TEST(SceneReload, AChangedPrefabIsReadAgainAndABrokenOneFailsTheReload) {
  fs::path dir = fs::temp_directory_path() / ("stunt_scene_reload_" + std::to_string(getpid()));
  fs::remove_all(dir);
  fs::create_directories(dir / "scenes");
  fs::create_directories(dir / "prefabs");
  std::ofstream(dir / "scenes/s.json") << R"({"name": "S", "objects": [{"prefab": "prefabs/p.json"}]})";
  // The count is pasted in as raw JSON: 11 becomes a number, while a value with its own quotes
  // becomes a string.
  auto write_prefab = [&](const std::string& count) {
    std::ofstream(dir / "prefabs/p.json")
        << R"({"name": "P", "components": [{"class": "ScnProbe", "fields": {"count": )" << count << "}}]}";
  };
  // A single World lives through all the loads below, so anything kept from one load is there to
  // be wrongly reused by the next.
  World w;
  ASSERT_EQ(register_scene_files(w, dir.string()), 1);
  std::string err;
  // The same size each time: only the text tells the files apart.
  for (const char* count : {"11", "22", "22", "33"}) {
    // The repeated "22" writes identical text, which covers a reload where nothing has changed;
    // the step to "33" then shows that a change is still noticed afterwards.
    write_prefab(count);
    ASSERT_TRUE(w.load_scene_now("S", &err)) << err;
    auto probes = w.find_components<scenetest::ScnProbe>();
    // Exactly one probe also shows that the reload replaced the old scene and did not add to it.
    ASSERT_EQ(probes.size(), 1u);
    EXPECT_EQ(probes[0]->count, std::stoi(count));
  }
  // Valid JSON, but a string where a whole number belongs. The scene file itself is unchanged, so
  // the failure has to come from reading the prefab again.
  write_prefab("\"x\"");
  EXPECT_FALSE(w.load_scene_now("S", &err));
  EXPECT_NE(err.find("field 'count'"), std::string::npos) << err;
  fs::remove_all(dir);
}

// Registration keeps its parse of a scene file for the first load: a file changed in between is
// parsed anew, a file broken in between fails that load with its own message.
TEST(SceneReload, ASceneFileChangedAfterRegistrationIsParsedAnew) {
  fs::path dir = fs::temp_directory_path() / ("stunt_scene_regedit_" + std::to_string(getpid()));
  fs::remove_all(dir);
  fs::create_directories(dir / "scenes");
  // As raw JSON again, so the caller can also break the file's syntax through the count.
  auto write_scene = [&](const std::string& count) {
    std::ofstream(dir / "scenes/s.json")
        << R"({"name": "S", "objects": [{"name": "O", "components": [{"class": "ScnProbe", "fields": {"count": )"
        << count << "}}]}]}";
  };
  std::string err;
  {
    // Each block makes a World of its own, because only the first load after registration is of
    // interest. The order is fixed: write, register, rewrite, load.
    write_scene("11");
    World w;
    ASSERT_EQ(register_scene_files(w, dir.string()), 1);
    write_scene("22");  // the same size: only the text tells them apart
    ASSERT_TRUE(w.load_scene_now("S", &err)) << err;
    auto probes = w.find_components<scenetest::ScnProbe>();
    ASSERT_EQ(probes.size(), 1u);
    // A value of 11 here would mean the load had used the parse from registration.
    EXPECT_EQ(probes[0]->count, 22);
  }
  {
    write_scene("11");
    World w;
    ASSERT_EQ(register_scene_files(w, dir.string()), 1);
    // The list is never closed, so the parser meets a brace where a comma or bracket must follow.
    // Registration saw a good file, so this error can only come from reading it again.
    write_scene("[1");
    EXPECT_FALSE(w.load_scene_now("S", &err));
    EXPECT_NE(err.find("s.json:1:"), std::string::npos) << err;
  }
  {
    // Unchanged: the kept parse builds the scene the file describes.
    write_scene("33");
    World w;
    ASSERT_EQ(register_scene_files(w, dir.string()), 1);
    ASSERT_TRUE(w.load_scene_now("S", &err)) << err;
    auto probes = w.find_components<scenetest::ScnProbe>();
    ASSERT_EQ(probes.size(), 1u);
    EXPECT_EQ(probes[0]->count, 33);
  }
  fs::remove_all(dir);
}
