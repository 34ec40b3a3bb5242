#pragma once
// Basic value types of the engine layer: colours, points, boxes and the content-area metrics.
#include <string>

namespace engine {

// The content area every screen lays itself out in, in content points.
inline constexpr float kContentWidth = 640.0f;
inline constexpr float kContentHeight = 960.0f;

// The font name that means "the device's system font" (resolved to fonts/system.ttf under the
// asset root, else DejaVu Sans).
inline constexpr const char* kSystemFont = "native.systemFont";
inline constexpr const char* kSystemFontBold = "native.systemFontBold";

// Colour components from 0 to 1.
struct Color {
  float r = 1, g = 1, b = 1, a = 1;
};

struct Point {
  float x = 0, y = 0;
};

// Axis-aligned box in content points: left/top corner plus size.
struct Box {
  float x = 0, y = 0, width = 0, height = 0;
  float centerX() const { return x + width / 2; }
  float centerY() const { return y + height / 2; }
  bool contains(float px, float py) const {
    return px >= x && px <= x + width && py >= y && py <= y + height;
  }
};

// Letterbox metrics of a window: one scale for both axes, the 640 x 960 area centred. The
// visible screen runs from (left, top) to (right, bottom) in content coordinates; left and top are
// 0 or negative, right is 640 - left and bottom 960 - top.
struct Metrics {
  float contentWidth = kContentWidth;   // _W
  float contentHeight = kContentHeight; // _H
  float top = 0, left = 0, right = kContentWidth, bottom = kContentHeight;
  float actualWidth = kContentWidth;    // visible width in content points (right - left)
  float actualHeight = kContentHeight;  // visible height in content points (bottom - top)
  float safeTop = 0;                    // top of the safe area (no notch on desktop: == top)
  float scale = 1;                      // window pixels per content point
  float offsetX = 0, offsetY = 0;       // window pixel of content point (0, 0)
  int pixelWidth = 640, pixelHeight = 960;
};

// Pure function so the arithmetic is testable without a window.
Metrics computeLetterbox(int windowPixelWidth, int windowPixelHeight);

}  // namespace engine
