/*
 * Measures the column header for the list's layout and for the body's horizontal scroll range,
 * which takes its width from EstimateSize.
 */
#include "ui/extended/list_header.h"

#include <algorithm>

#include "platform/strings.h"
#include "ui/core/paint_manager.h"

namespace norui {

using platform::SIZE;

CUIControl* CUIListHeader::Clone() const { return CloneChildren(new CUIListHeader(*this)); }

std::u16string_view CUIListHeader::GetClass() const { return u"UIListHeader"; }

void* CUIListHeader::GetInterface(std::u16string_view name) {
  if (platform::EqualsIgnoreCaseAscii(name, u"ListHeader")) return this;
  return CUIHorizontalLayout::GetInterface(name);
}

SIZE CUIListHeader::EstimateSize(SIZE available, bool sizeChanged) {
  SIZE size{0, fixedSize_.cy};
  // Without a manager there is no font to measure and the height stays 0. With a font height of 16
  // the floor is 22, but an item without a fixed height asks for 30 and wins.
  if (size.cy == 0 && manager_ != nullptr) {
    for (CUIControl* item : items_) size.cy = std::max(size.cy, item->EstimateSize(available, sizeChanged).cy);
    size.cy = std::max(size.cy, static_cast<int32_t>(manager_->GetDefaultFontInfo()->metrics.tmHeight + 6));
  }
  for (CUIControl* item : items_) size.cx += item->EstimateSize(available, sizeChanged).cx;
  size.cx = std::max(size.cx, available.cx);
  return size;
}

}  // namespace norui
