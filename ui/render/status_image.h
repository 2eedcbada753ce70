#pragma once
// The status image of a button (`statusimage`): an image description of a strip of equal cells,
// cut into one description per cell, and the list that says which cell each button state uses.
#include <array>
#include <string>
#include <string_view>

namespace norui {

struct tagStatusImage {
  // Positions of the status list: the state images a cell can become.
  static constexpr int kStates = 10;

  // The description's `file`, `res` and drawing pairs; `source`, the status keys and unknown keys
  // are left out.
  std::u16string base;
  // Cells generated: `statuscount`, ending early at the first cell whose row lies past the strip's
  // row count; 0 when the sizes give no whole cell.
  int cellCount = 0;
  int cellWidth = 0;
  int cellHeight = 0;
  int columns = 0;
  int originX = 0;  // the grid's top-left in the image (`source` left and top)
  int originY = 0;
  // For each state position the cell index given, or -1 for none.
  std::array<int, kStates> list;

  // Cell e (0 <= e < cellCount): the base text followed by the cell's source.
  std::u16string Cell(int e) const;
};

tagStatusImage ReadStatusImage(std::u16string_view description);

// Sets the state images (normal, hot, pushed, focused, disabled, then the checked five) that the
// status list names a cell for; a negative or out-of-range entry leaves that image as it is.
void ApplyStatusImage(const tagStatusImage& status, const std::array<std::u16string*, tagStatusImage::kStates>& images);

}  // namespace norui
