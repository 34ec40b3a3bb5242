#pragma once

namespace quorvik {

// Text and background colours shared by the screens; components from 0 to 1.
struct ThemeRecord {
  double textcoinscolour1, textcoinscolour2, textcoinscolour3;           // the coin label
  double textnewlevelscolour1, textnewlevelscolour2, textnewlevelscolour3; // "no video yet" lines
  double textcancolour1, textcancolour2, textcancolour3;                 // hints under the grid
  double textextracolour1, textextracolour2, textextracolour3;           // the grid's swipe hint
  double textmaincolour1, textmaincolour2, textmaincolour3;              // the grid's placeholder
  double textwidgetbgcolour1, textwidgetbgcolour2, textwidgetbgcolour3,
      textwidgetbgcolour4;  // scroll area behind the category list and the grid (rgb, opacity)
};

// The one theme there is.
ThemeRecord themeg();

// The theme of a stored theme number: every number, stored or not, loads `themeg`.
ThemeRecord loadTheme(int themeNumber);

}  // namespace quorvik
