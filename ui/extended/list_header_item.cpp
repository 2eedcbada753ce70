/*
 * Lets the user resize a column by dragging the separator strip of its header item. DoEvent starts
 * a drag when the button goes down on the strip, Drag turns each mouse move into a new fixed
 * width, and the release ends it with a layout of the whole list. Events that the separator does
 * not use go on to the button, which keeps its normal click and hover behaviour. The strip's
 * rectangle, from GetThumbRect, serves both the hit test and the painting of the separator image.
 */
#include "ui/extended/list_header_item.h"

#include <string>

#include "platform/strings.h"
#include "platform/window.h"
#include "ui/core/attribute_values.h"
#include "ui/core/paint_manager.h"
#include "ui/resources/number_text.h"

namespace norui {

using platform::EqualsIgnoreCaseAscii;
using platform::RECT;
using platform::SIZE;

namespace {

void ShowSizeCursor() { platform::SetCursor(platform::LoadCursorW(platform::kIdcSizeWe)); }

std::u16string DestModifier(const RECT& r) {
  std::string text = "dest='" + std::to_string(r.left) + "," + std::to_string(r.top) + "," +
                     std::to_string(r.right) + "," + std::to_string(r.bottom) + "'";
  return platform::Utf8ToUtf16(text);
}

}  // namespace

CUIListHeaderItem::CUIListHeaderItem() {
  textStyle_ = platform::kDtSingleLine | platform::kDtVCenter | platform::kDtCenter;
  textMargin_ = RECT{2, 0, 2, 0};
  minSize_.cx = 16;
}

// The drag state and the last mouse position are left at their defaults, so cloning in the middle
// of a drag gives an idle item.
CUIListHeaderItem::CUIListHeaderItem(const CUIListHeaderItem& other)
    : CUIButton(other),
      dragable_(other.dragable_),
      dragFast_(other.dragFast_),
      sepWidth_(other.sepWidth_),
      sepImage_(other.sepImage_) {}

CUIControl* CUIListHeaderItem::Clone() const { return new CUIListHeaderItem(*this); }

std::u16string_view CUIListHeaderItem::GetClass() const { return u"UIListHeaderItem"; }

void* CUIListHeaderItem::GetInterface(std::u16string_view name) {
  if (EqualsIgnoreCaseAscii(name, u"ListHeaderItem")) return this;
  return CUIButton::GetInterface(name);
}

uint32_t CUIListHeaderItem::GetControlFlags() const {
  return IsEnabled() && sepWidth_ != 0 ? kControlFlagSetCursor : 0;
}

void CUIListHeaderItem::SetDragable(bool on) {
  dragable_ = on;
  if (!on) SetStateFlag(kButtonCaptured, false);
}

void CUIListHeaderItem::SetSepImage(std::u16string_view image) {
  sepImage_ = image;
  Invalidate();
}

// For an item from 100 to 200, a width of 4 gives the strip 196 to 200 and a width of -4 gives 100
// to 104; subtracting the negative width moves the right edge inwards. Zero gives an empty strip,
// which no point hits.
RECT CUIListHeaderItem::GetThumbRect() const {
  if (sepWidth_ >= 0) return RECT{item_.right - sepWidth_, item_.top, item_.right, item_.bottom};
  return RECT{item_.left, item_.top, item_.left - sepWidth_, item_.bottom};
}

// The rows take their column rectangles from the header during the list's layout, so the list is
// laid out where there is one; laying out the header alone would leave the rows behind.
void CUIListHeaderItem::LayOutList() {
  CUIControl* header = GetParent();
  CUIControl* list = header != nullptr ? header->GetParent() : nullptr;
  if (list != nullptr && list->GetInterface(u"List") != nullptr) {
    list->NeedUpdate();
  } else if (header != nullptr) {
    header->NeedUpdate();
  }
}

void CUIListHeaderItem::Drag(platform::POINT mouse) {
  // The width the drag has reached: the fixed width once the first move set it, since the item's
  // rectangle follows only at the next layout.
  const int width = fixedSize_.cx != 0 ? fixedSize_.cx : item_.right - item_.left;
  const int dx = mouse.x - lastMouse_.x;
  // A left-edge separator grows the column when the mouse goes left: from width 100, a dx of -10
  // gives 110. At the right edge the same move gives 90.
  const int newWidth = sepWidth_ >= 0 ? width + dx : width - dx;
  // The minimum itself is refused and the maximum accepted: with a minimum of 16, 17 is the
  // narrowest width a drag reaches. Returning before lastMouse_ is updated keeps the refused
  // distance in the next dx, so the edge does not drift away from the mouse.
  if (newWidth <= GetMinWidth() || newWidth > GetMaxWidth()) return;
  lastMouse_ = mouse;
  SetFixedWidth(newWidth);
  if (dragFast_) {
    LayOutList();
  } else if (CUIControl* header = GetParent()) {
    header->NeedUpdate();
  }
}

void CUIListHeaderItem::DoEvent(UIEvent& event) {
  const bool mouseEvent = event.kind >= kMouseEventFirst && event.kind <= kMouseEventLast;
  if (IsMouseEnabled() || !mouseEvent) {
    if (IsEnabled() && dragable_) {
      const bool onSeparator = platform::PtInRect(GetThumbRect(), event.mouse);
      switch (event.kind) {
        case EventMouseEnter:
          if (onSeparator) {
            ShowSizeCursor();
            return;
          }
          break;
        case EventSetCursor:
          // The hot look belongs to the button part, so it goes off while the mouse is over the
          // separator.
          SetStateFlag(kButtonHot, !onSeparator);
          Invalidate();
          if (onSeparator) {
            ShowSizeCursor();
            return;
          }
          break;
        case EventButtonDown:
        // A double click stands in for the second press of a quick pair, so it has to start a drag
        // too.
        case EventDoubleClick:
          if (onSeparator) {
            dragState_ |= kDragging;
            lastMouse_ = event.mouse;
            return;
          }
          break;
        case EventMouseMove:
          // Tests the drag and not the strip, since the mouse runs ahead of the strip until the
          // next layout.
          if (IsDragging()) {
            Drag(event.mouse);
            return;
          }
          break;
        case EventButtonUp:
          if (IsDragging()) {
            dragState_ &= ~kDragging;
            // Needed for slow dragging, where the moves laid out only the header. Returning here
            // keeps the release from the button, so a drag does not end as a click.
            LayOutList();
            return;
          }
          break;
        default:
          break;
      }
    }
  }
  CUIButton::DoEvent(event);
}

void CUIListHeaderItem::SetAttribute(std::u16string_view name, std::u16string_view value) {
  const auto is = [name](const char16_t* attribute) { return EqualsIgnoreCaseAscii(name, attribute); };
  if (is(u"dragable")) {
    SetDragable(ParseBool(value));
  } else if (is(u"sepwidth")) {
    SetSepWidth(ParseDecimal(value));
  } else if (is(u"sepimage")) {
    SetSepImage(value);
  } else if (is(u"dragfast")) {
    SetDragFast(ParseBool(value));
  } else {
    CUIButton::SetAttribute(name, value);
  }
}

SIZE CUIListHeaderItem::EstimateSize(SIZE available, bool sizeChanged) {
  if (fixedSize_.cy != 0) return CUIButton::EstimateSize(available, sizeChanged);
  const int fontHeight = manager_ != nullptr ? manager_->GetDefaultFontInfo()->metrics.tmHeight : 0;
  return SIZE{fixedSize_.cx, fontHeight + 14};
}

void CUIListHeaderItem::PaintStatusImage(platform::HDC hdc) {
  if (sepWidth_ > 0) {
    // The state images are drawn into the item rectangle: narrow it for their time.
    const RECT item = item_;
    item_.right -= sepWidth_;
    CUIButton::PaintStatusImage(hdc);
    item_ = item;
  } else {
    CUIButton::PaintStatusImage(hdc);
  }
  if (sepImage_.empty()) return;
  const RECT thumb = GetThumbRect();
  const RECT dest{thumb.left - item_.left, thumb.top - item_.top, thumb.right - item_.left, thumb.bottom - item_.top};
  // The image is placed relative to the item: an item from 100 to 200, 30 high, with a separator
  // of 4 gives dest='96,0,100,30'. An image that fails is forgotten, so later paints do not try it
  // again.
  if (!DrawImage(hdc, sepImage_, DestModifier(dest))) sepImage_.clear();
}

}  // namespace norui
