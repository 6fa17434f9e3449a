/*
 * Turns a snapshot's UI commands into ImGui draw-list geometry worked out from their rectangles,
 * colours and fills. draw_ui() takes the commands with a negative depth and passes them by kind to
 * image(), slider(), speed_lines() or text(); draw_world_texts() takes the texts with a depth of
 * zero or more and records that depth per vertex. Commands go in snapshot order, so later ones lie
 * on top. Nothing is kept between calls, but an ImGui context must be current for the colours and
 * the fallback font.
 */
#include "engine/render/gl/ui_draw.h"

#include <imgui.h>

#include <algorithm>
#include <cmath>

#include "engine/render/frame_snapshot.h"

namespace engine {

namespace {

// `k` scales the brightness and `alpha` the opacity. The clamp matters because k may exceed 1: a
// channel of 0.8 with k = 1.4 gives 1.12, cut to 1. ImGui multiplies its style's global alpha in
// as well.
ImU32 rgba(const Color& c, float k = 1.0f, float alpha = 1.0f) {
  return ImGui::GetColorU32(ImVec4(clamp01(c.r * k), clamp01(c.g * k), clamp01(c.b * k),
                                   clamp01(c.a * alpha)));
}

// The ten points lie 36 degrees apart and alternate between the full radius and 0.45 of it. Screen
// y grows downwards, so starting at -kPi / 2 puts the first tip at the top.
void star(ImDrawList& l, ImVec2 c, float r, ImU32 col, bool outline, float thick) {
  ImVec2 pts[10];
  for (int i = 0; i < 10; ++i) {
    float a = -kPi / 2 + i * kPi / 5;
    float rr = (i % 2) ? r * 0.45f : r;
    pts[i] = ImVec2(c.x + rr * std::cos(a), c.y + rr * std::sin(a));
  }
  if (outline) {
    l.AddPolyline(pts, 10, col, ImDrawFlags_Closed, thick);
    return;
  }
  // A fan of triangles; their own edge smoothing would show as seams inside the star.
  const ImDrawListFlags flags = l.Flags;
  l.Flags &= ~ImDrawListFlags_AntiAliasedFill;
  for (int i = 0; i < 10; ++i) l.AddTriangleFilled(c, pts[i], pts[(i + 1) % 10], col);
  // The flags belong to the whole list, so shapes added later need the old value back.
  l.Flags = flags;
}

// Two circles over a triangle that points down. With r = 20 the circles have radius 10.5, 10 to
// either side and 6 above the centre; the triangle runs from 3 above the centre to a tip 19 below
// it.
void heart(ImDrawList& l, ImVec2 c, float r, ImU32 col) {
  float q = r * 0.5f;
  l.AddCircleFilled(ImVec2(c.x - q, c.y - q * 0.6f), q * 1.05f, col, 20);
  l.AddCircleFilled(ImVec2(c.x + q, c.y - q * 0.6f), q * 1.05f, col, 20);
  l.AddTriangleFilled(ImVec2(c.x - r * 1.0f, c.y - q * 0.3f), ImVec2(c.x + r * 1.0f, c.y - q * 0.3f),
                      ImVec2(c.x, c.y + r * 0.95f), col);
}

// The radial fill of a round picture: clockwise from the top.
void pie(ImDrawList& l, ImVec2 c, float r, float fill, ImU32 col) {
  if (fill >= 0.999f) {
    l.AddCircleFilled(c, r, col, 40);
    return;
  }
  if (fill <= 0.001f) return;
  // Starting the path at the centre makes the outline a wedge, not a segment cut off by a chord. A
  // fill of 0.25 sweeps from the top to angle 0, which is the right-hand side.
  l.PathLineTo(c);
  l.PathArcTo(c, r, -kPi / 2, -kPi / 2 + fill * 2 * kPi, 40);
  l.PathFillConvex(col);
}

void image(ImDrawList& l, const UiCommand& u, float scale, float screen_w, float screen_h) {
  ImVec2 a(u.x0, u.y0), b(u.x1, u.y1);
  const float w = u.x1 - u.x0, h = u.y1 - u.y0;
  if (w <= 0 || h <= 0) return;
  ImVec2 c((u.x0 + u.x1) * 0.5f, (u.y0 + u.y1) * 0.5f);
  const float r = std::min(w, h) * 0.5f;
  const ImU32 col = rgba(u.color);
  const ImU32 edge = rgba(u.color, 0.6f);
  // A partial fill that is not radial shows the shape's left part by clipping: a box from 100 to
  // 300 with fill 0.25 is cut at 150. A radial fill is left to the shape itself, and only Circle
  // and Glow use it.
  const bool clip = !u.radial && u.fill < 0.999f;
  if (clip) {
    // Returns before the push, so every clip rectangle pushed here meets its pop at the end.
    if (u.fill <= 0.001f) return;
    l.PushClipRect(a, ImVec2(u.x0 + w * u.fill, u.y1), true);
  }
  switch (u.shape) {
    case UiShape::None: break;
    case UiShape::Rect: l.AddRectFilled(a, b, col); break;
    case UiShape::Rounded: {
      // The corner follows the box until the scaled cap: at scale 1 a shorter side of 40 gives r =
      // 20 and a corner of 10, while a side of 100 would give 25 and is held at 14.
      float round = std::min(r * 0.5f, 14.0f * scale);
      l.AddRectFilled(a, b, col, round);
      l.AddRect(a, b, edge, round, 0, std::max(1.0f, 2.0f * scale));
      break;
    }
    case UiShape::Panel: {
      // A panel that fills the window is a backdrop: square, without a frame.
      if (u.x0 <= 0.5f && u.y0 <= 0.5f && u.x1 >= screen_w - 0.5f && u.y1 >= screen_h - 0.5f) {
        l.AddRectFilled(a, b, col);
        break;
      }
      float round = std::min(r * 0.3f, 18.0f * scale);
      l.AddRectFilled(a, b, col, round);
      l.AddRect(a, b, rgba(u.color, 1.4f), round, 0, std::max(1.0f, 3.0f * scale));
      break;
    }
    case UiShape::Circle: pie(l, c, r, u.radial ? u.fill : 1, col); break;
    case UiShape::Ring:
      l.AddCircle(c, r * 0.92f, col, 40, std::max(2.0f, r * 0.12f));
      l.AddCircleFilled(c, r * 0.35f, rgba(u.color, 1, 0.8f), 24);
      break;
    case UiShape::Glow:
      l.AddCircleFilled(c, r, rgba(u.color, 1, 0.35f), 40);
      pie(l, c, r * 0.65f, u.fill, rgba(u.color, 1, 0.7f));
      break;
    case UiShape::Wheel:
      l.AddCircle(c, r * 0.85f, col, 48, std::max(3.0f, r * 0.16f));
      l.AddLine(ImVec2(c.x - r * 0.85f, c.y), ImVec2(c.x + r * 0.85f, c.y), col,
                std::max(2.0f, r * 0.12f));
      l.AddLine(c, ImVec2(c.x, c.y + r * 0.85f), col, std::max(2.0f, r * 0.12f));
      l.AddCircleFilled(c, r * 0.2f, col, 20);
      break;
    case UiShape::Star: star(l, c, r, col, false, 1); break;
    case UiShape::StarOutline: star(l, c, r * 0.95f, col, true, std::max(1.5f, r * 0.1f)); break;
    case UiShape::Heart: heart(l, c, r * 0.9f, col); break;
    case UiShape::ArrowLeft:
    case UiShape::ArrowRight: {
      // The sign mirrors the triangle about the centre, so one set of offsets serves both arrows.
      float s = u.shape == UiShape::ArrowLeft ? -1.0f : 1.0f;
      l.AddRectFilled(a, b, rgba(u.color, 1, 0.25f), r * 0.3f);
      l.AddTriangleFilled(ImVec2(c.x + s * r * 0.6f, c.y), ImVec2(c.x - s * r * 0.45f, c.y - r * 0.6f),
                          ImVec2(c.x - s * r * 0.45f, c.y + r * 0.6f), col);
      break;
    }
    case UiShape::Pedal: {
      l.AddRectFilled(a, b, col, r * 0.25f);
      for (int i = 1; i <= 3; ++i) {
        float y = u.y0 + h * i / 4.0f;
        l.AddLine(ImVec2(u.x0 + w * 0.2f, y), ImVec2(u.x1 - w * 0.2f, y), edge,
                  std::max(1.0f, h * 0.04f));
      }
      break;
    }
    case UiShape::Lines:
      // Width and height scale the direction separately, so the rays follow the box's proportions.
      // They end at 0.7 of its size from the centre, past the edge at 0.5, unless a clip cuts
      // them. The `i % 3` term makes the spacing uneven.
      for (int i = 0; i < 24; ++i) {
        float ang = i * 2 * kPi / 24 + 0.13f * (i % 3);
        ImVec2 d(std::cos(ang), std::sin(ang));
        l.AddLine(ImVec2(c.x + d.x * w * 0.32f, c.y + d.y * h * 0.32f),
                  ImVec2(c.x + d.x * w * 0.7f, c.y + d.y * h * 0.7f), col, 2.0f * scale);
      }
      break;
  }
  if (clip) l.PopClipRect();
}

void slider(ImDrawList& l, const UiCommand& u, float scale) {
  const float h = u.y1 - u.y0, w = u.x1 - u.x0;
  if (w <= 0 || h <= 0) return;
  const float cy = (u.y0 + u.y1) * 0.5f, th = std::max(4.0f, h * 0.3f);
  l.AddRectFilled(ImVec2(u.x0, cy - th / 2), ImVec2(u.x1, cy + th / 2),
                  IM_COL32(40, 44, 52, 230), th / 2);
  // The value is clamped, so the knob's centre stays on the track; at either end half the knob
  // reaches past the box.
  const float x = u.x0 + w * clamp01(u.value);
  l.AddRectFilled(ImVec2(u.x0, cy - th / 2), ImVec2(x, cy + th / 2), rgba(u.color), th / 2);
  l.AddCircleFilled(ImVec2(x, cy), std::max(th, h * 0.45f), IM_COL32(245, 245, 250, 255), 24);
  l.AddCircle(ImVec2(x, cy), std::max(th, h * 0.45f), rgba(u.color, 0.7f), 24, 2 * scale);
}

void speed_lines(ImDrawList& l, const UiCommand& u) {
  const ImVec2 c((u.x0 + u.x1) * 0.5f, (u.y0 + u.y1) * 0.5f);
  const float rx = (u.x1 - u.x0) * 0.5f, ry = (u.y1 - u.y0) * 0.5f;
  const ImU32 col = rgba(u.color);
  // Angle, inner end and thickness vary with i modulo 5, 4 and 3, which looks irregular yet is the
  // same on every call, so the lines do not flicker. The inner ends lie between 0.55 and 0.85 of
  // the half size.
  for (int i = 0; i < 36; ++i) {
    float ang = i * 2 * kPi / 36 + 0.07f * (i % 5);
    float inner = 0.55f + 0.1f * (i % 4);
    ImVec2 d(std::cos(ang), std::sin(ang));
    l.AddLine(ImVec2(c.x + d.x * rx * inner, c.y + d.y * ry * inner),
              ImVec2(c.x + d.x * rx * 1.1f, c.y + d.y * ry * 1.1f), col, 2.0f + (i % 3));
  }
}

void text(ImDrawList& l, const UiCommand& u, ImFont* font) {
  if (!font) font = ImGui::GetFont();
  const float size = std::max(1.0f, u.font_px);
  const float width = std::max(1.0f, u.x1 - u.x0);
  const char* s = u.text.c_str();
  const char* end = s + u.text.size();
  // Break into lines that fit the box, then place each by the alignment, the block centred
  // vertically in the box.
  struct Line {
    const char* b;
    const char* e;
    float w;
  };
  // A fixed store that needs no allocation; text beyond the 32nd line is not drawn.
  Line lines[32];
  int n = 0;
  const float scale = size / font->FontSize;
  while (s < end && n < 32) {
    const char* nl = std::find(s, end, '\n');
    const char* brk = font->CalcWordWrapPositionA(scale, s, nl, width);
    // Forces progress when the wrap returns the start itself. On an empty line the next check
    // pulls the break back to the newline, so "a\n\nb" gives three lines, the middle one empty.
    if (brk == s) brk = s + 1;
    if (brk > nl) brk = nl;
    const char* le = brk;
    while (le > s && le[-1] == ' ') --le;
    lines[n++] = {s, le, font->CalcTextSizeA(size, FLT_MAX, 0, s, le).x};
    s = brk;
    while (s < end && *s == ' ') ++s;
    if (s < end && *s == '\n') ++s;
  }
  const float line_h = size;
  // An empty text counts as one line, so a caret in an empty field is still centred. Two lines of
  // size 20 in a box from 0 to 100 start at 30.
  const float top = (u.y0 + u.y1) * 0.5f - line_h * std::max(n, 1) * 0.5f;
  const ImU32 col = rgba(u.color);
  auto line_x = [&](int i) {
    // Index 0 is asked for even when there are no lines, to place the caret, so a missing line
    // counts as zero wide.
    const float w = i < n ? lines[i].w : 0.0f;
    return u.align < 0 ? u.x0 : (u.align > 0 ? u.x1 - w : (u.x0 + u.x1 - w) * 0.5f);
  };
  // A selected field's text lies on a highlight, which the first key replaces.
  if (u.selected)
    for (int i = 0; i < n; ++i)
      l.AddRectFilled(ImVec2(line_x(i) - 2, top + line_h * i),
                      ImVec2(line_x(i) + lines[i].w + 2, top + line_h * (i + 1)),
                      IM_COL32(70, 130, 255, 110));
  float y = top;
  for (int i = 0; i < n; ++i, y += line_h)
    l.AddText(font, size, ImVec2(std::floor(line_x(i)), std::floor(y)), col, lines[i].b, lines[i].e);
  if (u.caret < 0) return;
  // The caret: after `caret` characters, on the line that holds that place.
  const char* at = u.text.c_str();
  // The caret counts characters while the text is UTF-8, so the bytes that continue a character
  // (binary 10xxxxxx) are stepped over with it.
  for (int k = 0; k < u.caret && at < end; ++k) {
    ++at;
    while (at < end && (static_cast<unsigned char>(*at) & 0xC0) == 0x80) ++at;
  }
  // Finds the first line whose end is not before the caret. With "ab cd" broken after "ab", caret
  // 2 stays at the end of the first line and caret 3 goes to the start of the second.
  int li = 0;
  while (li + 1 < n && at > lines[li].e) ++li;
  float cx = line_x(li);
  if (li < n) cx += font->CalcTextSizeA(size, FLT_MAX, 0, lines[li].b, std::clamp(at, lines[li].b, lines[li].e)).x;
  const float cy = top + line_h * li;
  l.AddLine(ImVec2(std::floor(cx) + 1, cy + line_h * 0.1f), ImVec2(std::floor(cx) + 1, cy + line_h * 0.95f),
            col, std::max(2.0f, size * 0.06f));
}

}  // namespace

void draw_ui(const FrameSnapshot& s, ImDrawList& list, ImFont* font) {
  for (const UiCommand& u : s.ui) {
    if (u.depth >= 0) continue;  // a world text: draw_world_texts
    switch (u.kind) {
      case UiCommand::Kind::Image:
        image(list, u, s.ui_scale, static_cast<float>(s.width), static_cast<float>(s.height));
        break;
      case UiCommand::Kind::SliderTrack: slider(list, u, s.ui_scale); break;
      case UiCommand::Kind::SpeedLines: speed_lines(list, u); break;
      case UiCommand::Kind::Text: text(list, u, font); break;
    }
  }
}

// Needs an empty list: vertices already in it would take the first text's depth.
void draw_world_texts(const FrameSnapshot& s, ImDrawList& list, ImFont* font,
                      std::vector<float>& depth) {
  depth.clear();
  for (const UiCommand& u : s.ui) {
    if (u.depth < 0 || u.kind != UiCommand::Kind::Text) continue;
    text(list, u, font);
    // The resize fills only the new places, so each text keeps its own depth. If the first text
    // ends at 80 vertices and the second at 200, entries 80 to 199 get the second one's depth. It
    // must follow text(), which adds the vertices.
    depth.resize(static_cast<size_t>(list.VtxBuffer.Size), u.depth);
  }
}

}  // namespace engine
