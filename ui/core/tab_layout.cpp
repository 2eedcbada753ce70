/*
 * Keeps a container's children as pages with one selected at curSel_, where -1 means none. Adding,
 * removing and selecting pages keep that index in step with the child list and switch visibility
 * to match. SetPos then sizes the selected page within its margins, while visible floating pages
 * get the whole content rectangle. Of these paths, only SelectItem sends tabselect.
 */
#include "ui/core/tab_layout.h"

#include <algorithm>

#include "platform/strings.h"
#include "ui/resources/number_text.h"

namespace norui {

using platform::RECT;
using platform::SIZE;

CUITabLayout::CUITabLayout() = default;

// A clone selects its pages again as they are added.
CUITabLayout::CUITabLayout(const CUITabLayout& other) : CUIContainer(other) {}

CUIControl* CUITabLayout::Clone() const { return CloneChildren(new CUITabLayout(*this)); }

std::u16string_view CUITabLayout::GetClass() const { return u"UITabLayout"; }

void* CUITabLayout::GetInterface(std::u16string_view name) {
  if (platform::EqualsIgnoreCaseAscii(name, u"TabLayout")) return this;
  return CUIContainer::GetInterface(name);
}

bool CUITabLayout::Add(CUIControl* control) {
  if (!CUIContainer::Add(control)) return false;
  // A child added hidden leaves curSel_ at -1, so the next visible one can still become the
  // selection.
  if (curSel_ == -1 && control->IsVisible()) {
    curSel_ = GetItemIndex(control);
  } else {
    control->SetVisible(false);
  }
  return true;
}

bool CUITabLayout::AddAt(CUIControl* control, int index) {
  if (!CUIContainer::AddAt(control, index)) return false;
  if (curSel_ == -1 && control->IsVisible()) {
    curSel_ = GetItemIndex(control);
    return true;
  }
  control->SetVisible(false);
  // Keeps the same page selected: with curSel_ 2, an insert at index 1 moves it to 3.
  if (curSel_ >= index) curSel_ += 1;
  return true;
}

bool CUITabLayout::Remove(CUIControl* control) {
  // Read before the base class takes the child out of the list, since its old position decides how
  // curSel_ changes.
  const int index = GetItemIndex(control);
  if (!CUIContainer::Remove(control)) return false;
  if (index == curSel_) {
    if (GetCount() > 0) {
      curSel_ = 0;
      GetItemAt(0)->SetVisible(true);
    } else {
      curSel_ = -1;
    }
    NeedParentUpdate();
  } else if (index < curSel_) {
    curSel_ -= 1;
  }
  return true;
}

void CUITabLayout::RemoveAll() {
  curSel_ = -1;
  CUIContainer::RemoveAll();
  NeedParentUpdate();
}

int CUITabLayout::GetCurSel() const { return curSel_; }

CUIControl* CUITabLayout::GetCurSelItem() const { return GetItemAt(curSel_); }

bool CUITabLayout::SelectItemOf(CUIControl* control) {
  const int index = GetItemIndex(control);
  return index >= 0 && SelectItem(index);
}

bool CUITabLayout::SelectItem(int index) {
  if (index < 0 || index >= GetCount()) return false;
  if (index == curSel_) return true;
  oldSel_ = curSel_;
  curSel_ = index;
  for (int i = 0; i < GetCount(); ++i) {
    CUIControl* page = GetItemAt(i);
    if (i == index) {
      page->SetVisible(true);
      // SetPos skips hidden pages and lays out the one at curSel_, so both the index and the
      // visibility must be set before this call.
      SetPos(item_);
    } else {
      page->SetVisible(false);
    }
  }
  SendNotify(u"tabselect", static_cast<platform::WPARAM>(curSel_), static_cast<platform::LPARAM>(oldSel_));
  return true;
}

void CUITabLayout::SetPos(const RECT& rect) {
  CUIControl::SetPos(rect);
  const RECT content = ContentRect();
  for (int i = 0; i < GetCount(); ++i) {
    CUIControl* page = GetItemAt(i);
    if (!page->IsVisible()) continue;
    if (page->IsFloat()) {
      page->SetPos(content);
      continue;
    }
    if (i != curSel_) continue;
    const RECT m = page->GetMargin();
    const RECT area{content.left + m.left, content.top + m.top, content.right - m.right, content.bottom - m.bottom};
    SIZE sz = page->EstimateSize(SIZE{area.right - area.left, area.bottom - area.top}, sizeChanged_);
    // An estimate of 0 means the page takes the room left: content 200 wide with margins of 10 on
    // each side gives 180.
    if (sz.cx == 0) sz.cx = std::max(0, static_cast<int>(area.right - area.left));
    if (sz.cy == 0) sz.cy = std::max(0, static_cast<int>(area.bottom - area.top));
    // The maximum is applied last and wins over a larger minimum: 180 with minimum 200 and maximum
    // 150 ends as 150.
    sz.cx = std::min(std::max(sz.cx, page->GetMinWidth()), page->GetMaxWidth());
    sz.cy = std::min(std::max(sz.cy, page->GetMinHeight()), page->GetMaxHeight());
    page->SetPos(RECT{area.left, area.top, area.left + sz.cx, area.top + sz.cy});
  }
}

void CUITabLayout::SetAttribute(std::u16string_view name, std::u16string_view value) {
  // An index outside the pages added so far changes nothing, so the pages have to exist before
  // this attribute is applied.
  if (platform::EqualsIgnoreCaseAscii(name, u"selectedid")) SelectItem(ParseDecimal(value));
  CUIContainer::SetAttribute(name, value);
}

}  // namespace norui
