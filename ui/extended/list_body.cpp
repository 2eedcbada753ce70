/*
 * Keeps the rows of a list in step with its header. Layout first copies the header items'
 * rectangles into the shared list info and then places the rows; a horizontal scroll passes its
 * distance to the list, which shifts the columns. Events and the header are reached through the
 * owner, and without one the body acts as a plain vertical layout.
 */
#include "ui/extended/list_body.h"

#include <algorithm>
#include <vector>

#include "ui/extended/list.h"
#include "ui/extended/list_header.h"
#include "ui/extended/list_interfaces.h"

namespace norui {

using platform::RECT;

CUIControl* CUIListBody::Clone() const { return CloneChildren(new CUIListBody(*this)); }

void CUIListBody::RefreshColumns() {
  if (owner_ == nullptr) return;
  CUIListHeader* header = owner_->GetHeader();
  if (header == nullptr || header->GetCount() == 0) return;
  tagListInfo* info = owner_->GetListInfo();
  info->columns = std::min(header->GetCount(), kListMaxColumns);
  // These are the header items' current rectangles, so the header has to be placed before the
  // body.
  for (int i = 0; i < info->columns; ++i) info->columnRects[static_cast<size_t>(i)] = header->GetItemAt(i)->GetPos();
  for (CUIControl* child : items_) {
    if (!child->IsVisible()) continue;
    auto* cells = static_cast<IUIListColumnItem*>(child->GetInterface(u"ListColumnItem"));
    if (cells == nullptr) continue;
    for (int i = 0; i < info->columns; ++i) cells->SetColumnWidth(i, header->GetItemAt(i)->GetFixedWidth());
  }
}

void CUIListBody::SetPos(const RECT& rect) {
  RefreshColumns();
  CUIVerticalLayout::SetPos(rect);
}

void CUIListBody::SetScrollPos(platform::SIZE position) {
  const int before = GetScrollPos().cx;
  CUIVerticalLayout::SetScrollPos(position);
  // Measured from the position really reached, so a request the layout cuts short moves the
  // columns no further than the rows.
  const int dx = GetScrollPos().cx - before;
  if (dx != 0 && owner_ != nullptr) owner_->ShiftColumns(dx);
}

void CUIListBody::ProcessScrollBar(RECT rect, int, int cyRequired) {
  int cxRequired = 0;
  CUIListHeader* header = owner_ != nullptr ? owner_->GetHeader() : nullptr;
  if (header != nullptr && header->GetCount() > 0) {
    const platform::SIZE available{rect.right - rect.left, rect.bottom - rect.top};
    // With 300 available, items of 3 x 120 give 360 and items of 2 x 100 give 300, the header's
    // lower limit.
    cxRequired = std::max(0, static_cast<int>(header->EstimateSize(available, false).cx));
  }
  CUIVerticalLayout::ProcessScrollBar(rect, cxRequired, cyRequired);
}

void CUIListBody::DoEvent(UIEvent& event) {
  if (owner_ != nullptr && owner_->TakeEvent(event)) return;
  CUIVerticalLayout::DoEvent(event);
}

// Equal rows keep their order. With children C, A and the page bar, the rows hold positions 0 and
// 1: A gets index 0, C gets 1, and the page bar stays at 2.
bool CUIListBody::SortItems(bool (*less)(CUIControl* a, CUIControl* b), void*) {
  std::vector<size_t> positions;
  std::vector<CUIControl*> rows;
  for (size_t i = 0; i < items_.size(); ++i) {
    if (items_[i]->GetInterface(u"IListItem") == nullptr) continue;
    positions.push_back(i);
    rows.push_back(items_[i]);
  }
  std::stable_sort(rows.begin(), rows.end(), less);
  for (size_t k = 0; k < rows.size(); ++k) {
    items_[positions[k]] = rows[k];
    static_cast<IUIListItem*>(rows[k]->GetInterface(u"IListItem"))->SetIndex(static_cast<int>(positions[k]));
  }
  NeedUpdate();
  return true;
}

}  // namespace norui
