/*
 * Keeps a scroll bar's range and position and turns them into the rectangles of two buttons and a
 * thumb. Setters that change the range, the position or a button's visibility store the value and
 * run SetPos again through Relayout, so the rectangles that painting and mouse hits read stay in
 * step with the numbers. Markup values for these go through the same setters. With an owner, focus
 * and relayout requests go to that container and no scroll notification is sent; without one the
 * bar reports for itself. Set the range before the position, because the position is clamped to
 * the current range.
 */
#include "ui/core/scroll_bar.h"

#include <algorithm>

#include "platform/strings.h"
#include "ui/core/attribute_values.h"
#include "ui/core/container.h"
#include "ui/resources/number_text.h"

namespace norui {

using platform::EqualsIgnoreCaseAscii;
using platform::RECT;

namespace {

// A vertical bar's geometry is computed on this view of the rectangles; a horizontal bar swaps
// x and y on the way in and out, so one routine serves both.
RECT Swapped(const RECT& r) { return RECT{r.top, r.left, r.bottom, r.right}; }

}  // namespace

CUIScrollBar::CUIScrollBar() { fixedSize_.cx = 16; }

// Members missing from this list start from their defaults, so a new field that a clone should
// keep must be added here by hand.
CUIScrollBar::CUIScrollBar(const CUIScrollBar& other)
    : CUIControl(other),
      horizontal_(other.horizontal_),
      range_(other.range_),
      position_(other.position_),
      lineSize_(other.lineSize_),
      scrollSize_(other.scrollSize_),
      bkImages_(other.bkImages_),
      showButton1_(other.showButton1_),
      button1State_(other.button1State_),
      button1Images_(other.button1Images_),
      showButton2_(other.showButton2_),
      button2State_(other.button2State_),
      button2Images_(other.button2Images_),
      thumbState_(other.thumbState_),
      thumbImages_(other.thumbImages_),
      railImages_(other.railImages_) {}

CUIScrollBar::~CUIScrollBar() = default;

CUIControl* CUIScrollBar::Clone() const { return new CUIScrollBar(*this); }

std::u16string_view CUIScrollBar::GetClass() const { return u"UIScrollBar"; }

void* CUIScrollBar::GetInterface(std::u16string_view name) {
  if (EqualsIgnoreCaseAscii(name, u"ScrollBar")) return this;
  return CUIControl::GetInterface(name);
}

int CUIScrollBar::Thickness() const { return horizontal_ ? fixedSize_.cy : fixedSize_.cx; }

void CUIScrollBar::SetPos(const RECT& rect) {
  CUIControl::SetPos(rect);
  const RECT r = horizontal_ ? Swapped(item_) : item_;
  const int t = Thickness();
  const int h = r.bottom - r.top;
  const int track = h - (showButton1_ ? t : 0) - (showButton2_ ? t : 0);
  // A hidden button keeps an empty rectangle at its end of the bar, so b1.bottom and b2.top bound
  // the track whether or not the buttons show.
  RECT b1{r.left, r.top, r.left, r.top};
  RECT b2{r.left, r.bottom, r.left, r.bottom};
  RECT thumb{};
  // With h = 20, t = 16 and both buttons shown, the track is -12 and each button gets min(10, 16)
  // = 10. The thumb stays all zero, which the paint code takes as no thumb.
  if (t >= track) {
    // No room for a thumb: the buttons share the length.
    const int s = std::min(h / 2, t);
    if (showButton1_) b1 = RECT{r.left, r.top, r.left + t, r.top + s};
    if (showButton2_) b2 = RECT{r.left, r.bottom - s, r.left + t, r.bottom};
  } else {
    if (showButton1_) b1 = RECT{r.left, r.top, r.left + t, r.top + t};
    if (showButton2_) b2 = RECT{r.left, r.bottom - t, r.left + t, r.bottom};
    thumb.left = r.left;
    thumb.right = r.left + t;
    // The range is a divisor in the other branch, so zero is handled here: with nothing to scroll,
    // the thumb fills the track.
    if (range_ <= 0) {
      thumb.top = b1.bottom;
      thumb.bottom = b2.top;
    } else {
      // Wide products: a long bar over a large range cannot overflow.
      const int length = std::max(static_cast<int>(int64_t{h} * track / (int64_t{h} + range_)), 3 * t);
      // With r.top = 0, h = 200, t = 16, both buttons, range 200 and position 100, the track is
      // 168, the length 200 * 168 / 400 = 84, the top 84 * 100 / 200 + 16 = 58 and the bottom 142.
      thumb.top = static_cast<int>(int64_t{track - length} * position_ / range_) + b1.bottom;
      thumb.bottom = thumb.top + length;
      if (thumb.bottom > b2.top) {
        thumb.top -= thumb.bottom - b2.top;
        thumb.bottom = b2.top;
      }
    }
  }
  button1_ = horizontal_ ? Swapped(b1) : b1;
  button2_ = horizontal_ ? Swapped(b2) : b2;
  thumb_ = horizontal_ ? Swapped(thumb) : thumb;
}

void CUIScrollBar::SetVisible(bool visible) {
  if (visible == visible_) return;
  visible_ = visible;
  focused_ = false;
}

void CUIScrollBar::SetEnabled(bool enabled) {
  CUIControl::SetEnabled(enabled);
  // Clearing the captured bit also ends a thumb drag, since DoEvent moves the thumb only while
  // that bit is set.
  if (!IsEnabled()) button1State_ = button2State_ = thumbState_ = 0;
}

void CUIScrollBar::SetFocus() {
  if (owner_ != nullptr) {
    owner_->FocusContainer();
  } else {
    CUIControl::SetFocus();
  }
}

void CUIScrollBar::SetHorizontal(bool on) {
  if (horizontal_ == on) return;
  horizontal_ = on;
  // The default thickness is filled in only when the new direction has none; a size already set is
  // kept.
  if (on && fixedSize_.cy == 0) {
    fixedSize_ = platform::SIZE{0, 16};
  } else if (!on && fixedSize_.cx == 0) {
    fixedSize_ = platform::SIZE{16, 0};
  }
  if (owner_ != nullptr) {
    owner_->NeedUpdateContainer();
  } else {
    NeedParentUpdate();
  }
}

void CUIScrollBar::SetScrollRange(int range) {
  if (range_ == range) return;
  // A negative range becomes 0, which std::clamp in SetScrollPos relies on: its upper bound must
  // not lie below its lower one.
  range_ = std::max(0, range);
  position_ = std::min(position_, range_);
  Relayout();
}

void CUIScrollBar::SetScrollPos(int position) {
  if (position_ == position) return;
  position_ = std::clamp(position, 0, range_);
  Relayout();
}

void CUIScrollBar::SetShowButton1(bool on) {
  showButton1_ = on;
  Relayout();
}

void CUIScrollBar::SetShowButton2(bool on) {
  showButton2_ = on;
  Relayout();
}

void CUIScrollBar::SetAttribute(std::u16string_view name, std::u16string_view value) {
  struct ImageAttribute {
    const char16_t* name;
    std::u16string PartImages::*image;
  };
  static constexpr ImageAttribute kStates[] = {
      {u"normalimage", &PartImages::normal},
      {u"hotimage", &PartImages::hot},
      {u"pushedimage", &PartImages::pushed},
      {u"disabledimage", &PartImages::disabled},
  };
  const std::pair<std::u16string_view, PartImages*> parts[] = {
      {u"bk", &bkImages_}, {u"button1", &button1Images_}, {u"button2", &button2Images_},
      {u"thumb", &thumbImages_}, {u"rail", &railImages_},
  };
  for (const auto& [prefix, images] : parts) {
    // A name is split into part and state: "button1hotimage" matches the prefix "button1", and the
    // rest, "hotimage", selects button1Images_.hot. A name that matches a prefix but no state
    // falls through to the checks below.
    if (name.size() <= prefix.size() || !EqualsIgnoreCaseAscii(name.substr(0, prefix.size()), prefix)) continue;
    for (const ImageAttribute& state : kStates) {
      if (EqualsIgnoreCaseAscii(name.substr(prefix.size()), state.name)) {
        images->*state.image = std::u16string(value);
        Invalidate();
        return;
      }
    }
  }
  const auto is = [name](const char16_t* attribute) { return EqualsIgnoreCaseAscii(name, attribute); };
  if (is(u"hor")) {
    SetHorizontal(ParseBool(value));
  } else if (is(u"linesize")) {
    lineSize_ = ParseDecimal(value);
  } else if (is(u"scrollsize")) {
    scrollSize_ = ParseDecimal(value);
  } else if (is(u"range")) {
    SetScrollRange(ParseDecimal(value));
  } else if (is(u"value")) {
    SetScrollPos(ParseDecimal(value));
  } else if (is(u"showbutton1")) {
    SetShowButton1(ParseBool(value));
  } else if (is(u"showbutton2")) {
    SetShowButton2(ParseBool(value));
  } else {
    CUIControl::SetAttribute(name, value);
  }
}

void CUIScrollBar::SendScroll() {
  if (owner_ == nullptr && manager_ != nullptr) SendNotify(u"scroll");
}

}  // namespace norui
