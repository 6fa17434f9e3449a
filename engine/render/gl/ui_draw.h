// The game's UI commands of a FrameSnapshot turned into Dear ImGui draw-list calls: generated
// shapes for sprite names, fills, slider looks, speed lines and text in the game's font.
#pragma once

#include <vector>

struct ImDrawList;
struct ImFont;

namespace engine {

struct FrameSnapshot;

/// Append the snapshot's screen UI to a draw list, text in `font` (ImGui's built-in one when
/// null).
void draw_ui(const FrameSnapshot& s, ImDrawList& list, ImFont* font);
/// Append the snapshot's world texts to a draw list and the depth of each vertex it added.
void draw_world_texts(const FrameSnapshot& s, ImDrawList& list, ImFont* font,
                      std::vector<float>& depth);

}  // namespace engine
