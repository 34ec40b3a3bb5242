#include "app/theme.h"

namespace quorvik {

ThemeRecord themeg() {
  return ThemeRecord{
      1.0,  0.84, 0.20,        // coins: gold
      1.0,  1.0,  1.0,         // no-video lines: white
      1.0,  0.95, 0.55,        // grid hints: pale yellow
      0.85, 0.93, 1.0,         // swipe hint: pale blue
      1.0,  1.0,  1.0,         // placeholder heading: white
      0.05, 0.10, 0.25, 0.45,  // scroll area: translucent navy
  };
}

ThemeRecord loadTheme(int) { return themeg(); }

}  // namespace quorvik
