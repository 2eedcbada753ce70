/*
 * Cuts the description of a strip of equal cells into one image description per button state.
 * ReadStatusImage walks the pairs once, gathering the drawing pairs into a base text and setting
 * the sizes, count, origin and state list aside. The grid is worked out only after the walk, so
 * the size keys may come in any order. ApplyStatusImage then gives each listed state the base text
 * plus its cell's source rectangle.
 */
#include "ui/render/status_image.h"

#include <algorithm>
#include <string>

#include "ui/resources/image_description.h"
#include "ui/resources/number_text.h"

namespace norui {
namespace {

struct Pair2 {
  int a = 0;
  int b = 0;
};

// Two numbers separated by any one character.
Pair2 ReadTwoNumbers(std::u16string_view text) {
  size_t pos = 0;
  Pair2 pair;
  pair.a = ReadDecimal(text, pos);
  if (pos < text.size()) {
    ++pos;
    pair.b = ReadDecimal(text, pos);
  }
  return pair;
}

std::u16string Number(long long value) {
  const std::string digits = std::to_string(value);
  return std::u16string(digits.begin(), digits.end());
}

bool CopiedWithSpace(std::u16string_view key) {
  return key == u"restype" || key == u"dest" || key == u"corner" || key == u"mask" || key == u"fade" ||
         key == u"hole" || key == u"xtiled" || key == u"ytiled";
}

// The statuslist entries: numbers separated by one character each; entries past the tenth are ignored.
void ReadStatusList(std::u16string_view text, std::array<int, tagStatusImage::kStates>& list) {
  size_t pos = 0;
  // For "0,2,1" the positions 0, 1 and 2 get the cells 0, 2 and 1; the rest keep the -1 filled in
  // by ReadStatusImage.
  for (size_t i = 0; pos < text.size(); ++i) {
    if (i > 0 && ++pos >= text.size()) break;  // the separator, unless it ends the text
    const int index = ReadDecimal(text, pos);
    if (i < list.size()) list[i] = index;
  }
}

}  // namespace

// With 4 columns, 20 by 10 cells and origin 0,0, cell 5 is column 1 of row 1 and gives
// source='20,10,40,20'. columns must not be 0 here.
std::u16string tagStatusImage::Cell(int e) const {
  const long long x = static_cast<long long>(e % columns) * cellWidth + originX;
  const long long y = static_cast<long long>(e / columns) * cellHeight + originY;
  return base + u" source='" + Number(x) + u"," + Number(y) + u"," + Number(x + cellWidth) + u"," +
         Number(y + cellHeight) + u"'";
}

tagStatusImage ReadStatusImage(std::u16string_view description) {
  tagStatusImage status;
  status.list.fill(-1);
  Pair2 size;
  Pair2 cell;
  int count = 0;
  ReadImageDescription(description, [&](std::u16string_view key, std::u16string_view value) {
    const auto pair = [&] { return std::u16string(key) + u"='" + std::u16string(value) + u"'"; };
    if (key == u"file" || key == u"res") {
      status.base += pair();
    } else if (CopiedWithSpace(key)) {
      status.base += u" " + pair();
    } else if (key == u"size") {
      size = ReadTwoNumbers(value);
    } else if (key == u"statussize") {
      cell = ReadTwoNumbers(value);
    } else if (key == u"statuscount") {
      count = ParseDecimal(value);
    } else if (key == u"source") {
      // Only left and top count; Cell writes its own right and bottom.
      const Pair2 origin = ReadTwoNumbers(value);
      status.originX = origin.a;
      status.originY = origin.b;
    } else if (key == u"statuslist") {
      ReadStatusList(value, status.list);
    }
  });
  // Returning early leaves cellCount at 0, so ApplyStatusImage changes no image.
  if (size.a < 1 || size.b < 1 || cell.a < 1 || cell.b < 1 || size.a / cell.a < 1) return status;
  status.cellWidth = cell.a;
  status.cellHeight = cell.b;
  status.columns = size.a / cell.a;
  // Cells run row by row; generation stops at the first cell whose row index exceeds the row count.
  const long long rows = size.b / cell.b;
  // An 80 by 20 strip of 20 by 10 cells has 4 columns and 2 rows, so the cap is 12 and a count of
  // 20 becomes 12.
  const long long cellsInRows = (rows + 1) * status.columns;
  status.cellCount = static_cast<int>(std::clamp<long long>(count, 0, cellsInRows));
  return status;
}

void ApplyStatusImage(const tagStatusImage& status, const std::array<std::u16string*, tagStatusImage::kStates>& images) {
  for (size_t i = 0; i < images.size(); ++i) {
    const int index = status.list[i];
    if (index < 0 || index >= status.cellCount || images[i] == nullptr) continue;
    *images[i] = status.Cell(index);
  }
}

}  // namespace norui
