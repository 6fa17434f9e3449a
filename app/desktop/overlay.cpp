/*
 * Draws a developer window with ImGui: timing figures above a console tab and a scene tree tab. An
 * entered command is not run here. draw() parks it in pending_, the front end collects it with
 * take_line() between frames, and whatever comes back through add_output() shows at the next draw
 * of the console.
 */
#include "app/desktop/overlay.h"

#include <imgui.h>

#include <algorithm>
#include <sstream>

#include "engine/core/game_object.h"
#include "engine/core/world.h"

namespace desktop {

// Moving from an optional leaves it engaged, so the reset() is what makes the next call return
// nothing.
std::optional<std::string> Overlay::take_line() {
  auto l = std::move(pending_);
  pending_.reset();
  return l;
}

// A final newline adds no blank line: "a\n\nb\n" gives "a", "" and "b". Beyond 500 lines the
// oldest go first.
void Overlay::add_output(const std::string& text) {
  std::istringstream in(text);
  std::string line;
  while (std::getline(in, line)) output_.push_back(line);
  while (output_.size() > 500) output_.pop_front();
  scroll_ = true;
}

// history_pos_ is -1 while no entry is recalled. With three entries, Up goes from -1 to 2, 1, 0
// and stays at 0; Down from 2 returns to -1, which leaves the field empty.
int Overlay::history_callback(void* data) {
  auto* d = static_cast<ImGuiInputTextCallbackData*>(data);
  auto* self = static_cast<Overlay*>(d->UserData);
  if (d->EventFlag != ImGuiInputTextFlags_CallbackHistory || self->history_.empty()) return 0;
  const int n = static_cast<int>(self->history_.size());
  int& pos = self->history_pos_;
  if (d->EventKey == ImGuiKey_UpArrow) pos = pos < 0 ? n - 1 : std::max(0, pos - 1);
  else if (d->EventKey == ImGuiKey_DownArrow) pos = pos < 0 ? -1 : (pos + 1 >= n ? -1 : pos + 1);
  d->DeleteChars(0, d->BufTextLen);
  if (pos >= 0) d->InsertChars(0, self->history_[pos].c_str());
  return 0;
}

void Overlay::tree(engine::GameObject& o) {
  const bool active = o.active_in_hierarchy();
  ImGui::PushStyleColor(ImGuiCol_Text, active ? ImVec4(0.9f, 1, 0.9f, 1) : ImVec4(0.55f, 0.55f, 0.6f, 1));
  ImGuiTreeNodeFlags f = o.child_count() == 0 ? ImGuiTreeNodeFlags_Leaf : 0;
  std::string label = o.name() + (o.active_self() ? "" : "  (inactive)");
  // The object's address is the node's ID, so siblings with equal names open and close separately.
  bool open = ImGui::TreeNodeEx(static_cast<void*>(&o), f, "%s", label.c_str());
  ImGui::PopStyleColor();
  if (open) {
    for (size_t i = 0; i < o.child_count(); ++i) tree(*o.child(i));
    ImGui::TreePop();
  }
}

void Overlay::draw(engine::World& world, const FrameStats& stats) {
  // Cleared before the visibility test, so a hidden overlay does not go on claiming the keyboard
  // or mouse.
  wants_keyboard_ = wants_mouse_ = false;
  if (!visible) return;
  frame_times_.push_back(stats.frame_ms);
  while (frame_times_.size() > 120) frame_times_.pop_front();
  // PlotLines reads a contiguous array, which a deque does not provide.
  std::vector<float> times(frame_times_.begin(), frame_times_.end());

  ImGui::SetNextWindowPos(ImVec2(10, 10), ImGuiCond_FirstUseEver);
  ImGui::SetNextWindowSize(ImVec2(560, 460), ImGuiCond_FirstUseEver);
  ImGui::SetNextWindowBgAlpha(0.88f);
  if (ImGui::Begin("Developer (F1)")) {
    ImGui::Text("frame %.2f ms   draw lists %.3f ms   submit %.2f ms", stats.frame_ms,
                stats.extract_ms, stats.draw_ms);
    ImGui::Text("draw calls %d   objects %d drawn %d   quality %d   scene %s", stats.draw_calls,
                stats.objects, stats.drawn, stats.quality, world.active_scene_name().c_str());
    ImGui::TextDisabled("%s", stats.gl.c_str());
    ImGui::PlotLines("##frames", times.data(), static_cast<int>(times.size()), 0, nullptr, 0,
                     33.3f, ImVec2(-1, 40));
    if (ImGui::BeginTabBar("tabs")) {
      if (ImGui::BeginTabItem("Console")) {
        const float footer = ImGui::GetFrameHeightWithSpacing();
        // The negative height stops the output short of the bottom, leaving one row for the input
        // field.
        ImGui::BeginChild("out", ImVec2(0, -footer), true);
        for (const std::string& l : output_) {
          bool bad = l.find("error") != std::string::npos || l.find("expected") != std::string::npos;
          if (bad) ImGui::PushStyleColor(ImGuiCol_Text, ImVec4(1, 0.5f, 0.45f, 1));
          ImGui::TextUnformatted(l.c_str());
          if (bad) ImGui::PopStyleColor();
        }
        // Must follow the output lines, since it scrolls to the current cursor position.
        if (scroll_) ImGui::SetScrollHereY(1.0f);
        scroll_ = false;
        ImGui::EndChild();
        // Focus goes to the next widget submitted, so this has to come before InputText.
        if (focus_) ImGui::SetKeyboardFocusHere();
        focus_ = false;
        ImGui::PushItemWidth(-1);
        if (ImGui::InputText("##line", input_, sizeof input_,
                             ImGuiInputTextFlags_EnterReturnsTrue |
                                 ImGuiInputTextFlags_CallbackHistory,
                             [](ImGuiInputTextCallbackData* d) { return history_callback(d); },
                             this)) {
          std::string line = input_;
          if (!line.empty()) {
            history_.push_back(line);
            pending_ = line;
            add_output("> " + line);
          }
          input_[0] = 0;
          history_pos_ = -1;
          // Enter ends editing in the field; this takes the focus back on the next draw.
          focus_ = true;
        }
        ImGui::PopItemWidth();
        ImGui::EndTabItem();
      }
      if (ImGui::BeginTabItem("Scene")) {
        ImGui::BeginChild("tree");
        for (engine::GameObject* r : world.roots()) tree(*r);
        ImGui::EndChild();
        ImGui::EndTabItem();
      }
      ImGui::EndTabBar();
    }
  }
  // ImGui requires End() even when Begin() returns false, unlike the tab calls above.
  ImGui::End();
  wants_keyboard_ = ImGui::GetIO().WantCaptureKeyboard;
  wants_mouse_ = ImGui::GetIO().WantCaptureMouse;
}

}  // namespace desktop
