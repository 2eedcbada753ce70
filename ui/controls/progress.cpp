/*
 * Paints a label's foreground image over a share of the label's rectangle that follows a value
 * between a minimum and a maximum. The setters only store their field and call Invalidate; the
 * bounds are not checked against one another until PaintForeImage, which repairs and stores them
 * before it works out the fill. Minimum, maximum and value can therefore be set in any order, and
 * a getter may return an out-of-range number until the next paint.
 */
#include "ui/controls/progress.h"

#include "platform/strings.h"
#include "ui/core/attribute_values.h"
#include "ui/resources/number_text.h"

#include <climits>
#include <cstdint>
#include <string>

namespace norui {

using platform::EqualsIgnoreCaseAscii;

CUIProgress::CUIProgress() { textStyle_ = platform::kDtSingleLine | platform::kDtCenter; }
CUIProgress::~CUIProgress() = default;

CUIControl* CUIProgress::Clone() const { return new CUIProgress(*this); }

std::u16string_view CUIProgress::GetClass() const { return u"UIProgress"; }

void* CUIProgress::GetInterface(std::u16string_view name) {
  if (EqualsIgnoreCaseAscii(name, u"Progress")) return this;
  return CUILabel::GetInterface(name);
}

void CUIProgress::SetAttribute(std::u16string_view name, std::u16string_view value) {
  if (EqualsIgnoreCaseAscii(name, u"hor")) {
    SetHorizontal(ParseBool(value));
  } else if (EqualsIgnoreCaseAscii(name, u"min")) {
    SetMinValue(ParseDecimal(value));
  } else if (EqualsIgnoreCaseAscii(name, u"max")) {
    SetMaxValue(ParseDecimal(value));
  } else if (EqualsIgnoreCaseAscii(name, u"value")) {
    SetValue(ParseDecimal(value));
  } else if (EqualsIgnoreCaseAscii(name, u"isstretchfore")) {
    SetStretchForeImage(ParseBool(value));
  } else {
    CUILabel::SetAttribute(name, value);
  }
}

void CUIProgress::PaintForeImage(platform::HDC hdc) {
  // The repairs are stored. A range at the top of int keeps its maximum and moves its minimum down.
  if (min_ >= max_) {
    if (min_ == INT_MAX) min_ = INT_MAX - 1;
    max_ = min_ + 1;
  }
  if (value_ > max_) value_ = max_;
  if (value_ < min_) value_ = min_;
  // Wide products: a large range or size cannot overflow.
  const int64_t w = item_.right - item_.left;
  const int64_t h = item_.bottom - item_.top;
  const int64_t range = int64_t{max_} - min_;
  platform::RECT fill{0, 0, static_cast<int32_t>(w), static_cast<int32_t>(h)};
  if (horizontal_) {
    // The fill grows from the left: a width of 200, a range of 0 to 100 and a value of 25 give 200
    // * 25 / 100 = 50. The repair above leaves a range of at least 1, so the division cannot hit
    // zero.
    fill.right = static_cast<int32_t>(w * (int64_t{value_} - min_) / range);
  } else {
    // The fill grows from the bottom: a height of 80 with value 25 of 100 gives a top of 80 * 75 /
    // 100 = 60, leaving the lowest 20 rows.
    fill.top = static_cast<int32_t>(h * (int64_t{max_} - value_) / range);
  }
  if (foreImage_.empty()) return;
  std::u16string box = platform::Utf8ToUtf16(std::to_string(fill.left));
  for (const int32_t n : {fill.top, fill.right, fill.bottom}) box.append(u",").append(platform::Utf8ToUtf16(std::to_string(n)));
  std::u16string modifier = u"dest='";
  modifier.append(box).append(u"'");
  if (!stretchFore_) modifier.append(u" source='").append(box).append(u"'");
  // A failed draw forgets the image, so later paints stop at the empty check until a new one is
  // set.
  if (!DrawImage(hdc, foreImage_, modifier)) foreImage_.clear();
}

void CUIProgress::SetHorizontal(bool on) {
  if (horizontal_ == on) return;
  horizontal_ = on;
  Invalidate();
}

void CUIProgress::SetStretchForeImage(bool on) {
  if (stretchFore_ == on) return;
  stretchFore_ = on;
  Invalidate();
}

void CUIProgress::SetMinValue(int value) {
  min_ = value;
  Invalidate();
}

void CUIProgress::SetMaxValue(int value) {
  max_ = value;
  Invalidate();
}

void CUIProgress::SetValue(int value) {
  value_ = value;
  Invalidate();
}

}  // namespace norui
