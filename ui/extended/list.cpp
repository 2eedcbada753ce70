/*
 * Presents a header, a body and a page bar as one list: header and body are children of the layout
 * itself, while rows and the page bar are children of the body. Add and Remove sort controls by
 * kind into the right part, and item counts leave the page bar out. Inserting, moving and removing
 * rows renumbers the rows that shift and corrects curSel_. Keys, and the wheel when scrollSelect_
 * is on, go through TakeEvent to SelectItem, while SetPos lays out the parts before shifting the
 * columns.
 */
#include "ui/extended/list.h"

#include <algorithm>

#include "platform/strings.h"
#include "ui/core/scroll_bar.h"
#include "ui/extended/list_body.h"
#include "ui/extended/list_header.h"
#include "ui/extended/list_pager.h"

namespace norui {

using platform::EqualsIgnoreCaseAscii;
using platform::RECT;

namespace {

IUIListItem* AsRow(CUIControl* control) {
  return control != nullptr ? static_cast<IUIListItem*>(control->GetInterface(u"IListItem")) : nullptr;
}

bool IsHeader(CUIControl* control) { return control->GetInterface(u"ListHeader") != nullptr; }

bool IsHeaderItem(CUIControl* control) { return control->GetClass().find(u"UIListHeaderItem") != std::u16string_view::npos; }

}  // namespace

CUIList::CUIList() {
  header_ = new CUIListHeader();
  body_ = new CUIListBody(this);
  pager_ = new CUIListPager(this);
  pager_->SetVisible(false);
  body_->Add(pager_);
  CUIVerticalLayout::Add(header_);
  // The base Add is named because the list's own Add would try to put the body into itself as a
  // row.
  CUIVerticalLayout::Add(body_);
}

CUIList::CUIList(const CUIList& other)
    : CUIVerticalLayout(other),
      IUIList(),
      scrollSelect_(other.scrollSelect_),
      curSel_(other.curSel_),
      expandedItem_(other.expandedItem_),
      info_(other.info_) {}

CUIControl* CUIList::Clone() const {
  // The copy constructor carries over settings only, so the header and the body are cloned and
  // attached here.
  auto* clone = new CUIList(*this);
  if (header_ != nullptr) {
    clone->header_ = static_cast<CUIListHeader*>(header_->Clone());
    clone->CUIVerticalLayout::Add(clone->header_);
  }
  if (body_ != nullptr) {
    clone->body_ = static_cast<CUIListBody*>(body_->Clone());
    clone->body_->SetOwner(clone);
    clone->CUIVerticalLayout::Add(clone->body_);
    // The body's own count is used because it includes the page bar; copied rows and the page bar
    // must answer to the clone, not to the original list.
    for (int i = 0; i < clone->body_->GetCount(); ++i) {
      CUIControl* child = clone->body_->GetItemAt(i);
      if (IUIListItem* row = AsRow(child)) row->SetOwner(clone);
      if (auto* pager = static_cast<CUIListPager*>(child->GetInterface(u"ListPager")); pager != nullptr && pager_ != nullptr) {
        clone->pager_ = pager;
        pager->SetOwner(clone);
      }
    }
  }
  return clone;
}

std::u16string_view CUIList::GetClass() const { return u"UIList"; }

void* CUIList::GetInterface(std::u16string_view name) {
  if (EqualsIgnoreCaseAscii(name, u"List")) return this;
  if (EqualsIgnoreCaseAscii(name, u"IList")) return static_cast<IUIList*>(this);
  if (EqualsIgnoreCaseAscii(name, u"IListOwner")) return static_cast<IUIListOwner*>(this);
  return CUIVerticalLayout::GetInterface(name);
}

uint32_t CUIList::GetControlFlags() const { return kControlFlagTabStop; }

IUIListItem* CUIList::RowAt(int index) const { return AsRow(GetItemAt(index)); }

void CUIList::Reindex(int from) {
  for (int i = std::max(from, 0); i < GetCount(); ++i) {
    if (IUIListItem* row = RowAt(i)) row->SetIndex(i);
  }
}

void CUIList::RecountColumns() {
  // Columns past kListMaxColumns are left out of the count.
  info_.columns = header_ != nullptr ? std::min(header_->GetCount(), kListMaxColumns) : 0;
}

CUIControl* CUIList::GetItemAt(int index) const { return body_ != nullptr ? body_->GetItemAt(index) : nullptr; }

int CUIList::GetItemIndex(CUIControl* control) const { return body_ != nullptr ? body_->GetItemIndex(control) : -1; }

int CUIList::GetCount() const {
  if (body_ == nullptr) return 0;
  // Eleven body children with the page bar among them make ten items.
  return body_->GetCount() - (pager_ != nullptr ? 1 : 0);
}

bool CUIList::SetItemIndex(CUIControl* control, int index) {
  const int from = GetItemIndex(control);
  if (from < 0 || index < 0 || index >= GetCount()) return false;
  // Held by pointer, since its index changes when another row passes it. Moving row 1 to 4 shifts
  // rows 2 to 4 down by one index and leaves the rest alone, so only 1 to 4 are renumbered.
  CUIControl* selected = GetItemAt(curSel_);
  if (!body_->SetItemIndex(control, index)) return false;
  for (int i = std::min(from, index); i <= std::max(from, index); ++i) {
    if (IUIListItem* row = RowAt(i)) row->SetIndex(i);
  }
  if (selected != nullptr) curSel_ = GetItemIndex(selected);
  return true;
}

bool CUIList::Add(CUIControl* control) {
  if (control == nullptr) return false;
  if (IsHeader(control)) return AddAt(control, 0);
  if (IsHeaderItem(control)) return header_ != nullptr && AddAt(control, header_->GetCount());
  if (body_ == nullptr) return false;
  const int index = GetCount();
  if (IUIListItem* row = AsRow(control)) {
    row->SetOwner(this);
    row->SetIndex(index);
  }
  // Before the page bar, which stays the body's last child.
  return body_->AddAt(control, index);
}

bool CUIList::AddAt(CUIControl* control, int index) {
  if (control == nullptr) return false;
  if (IsHeader(control)) {
    // An empty header, such as the one from the constructor, gives way to the new one. The base
    // Remove is named because the list's own would also clear header_ and recount.
    if (control != header_ && header_ != nullptr && header_->GetCount() == 0) {
      CUIVerticalLayout::Remove(header_);
      header_ = static_cast<CUIListHeader*>(control->GetInterface(u"ListHeader"));
    }
    const bool added = CUIVerticalLayout::AddAt(control, 0);
    RecountColumns();
    return added;
  }
  if (IsHeaderItem(control)) {
    if (header_ == nullptr) return false;
    const bool added = header_->AddAt(control, std::clamp(index, 0, header_->GetCount()));
    RecountColumns();
    return added;
  }
  if (body_ == nullptr) return false;
  if (control->GetClass().find(u"UIListPager") != std::u16string_view::npos) return body_->Add(control);
  if (index < 0 || index > GetCount() || !body_->AddAt(control, index)) return false;
  if (IUIListItem* row = AsRow(control)) {
    row->SetOwner(this);
    row->SetIndex(index);
  }
  Reindex(index + 1);
  // Inserting at 2 with row 4 selected keeps the same row selected, now at 5.
  if (curSel_ >= index) ++curSel_;
  return true;
}

bool CUIList::Remove(CUIControl* control) {
  if (control == nullptr) return false;
  if (IsHeader(control)) {
    const bool current = control == header_;
    if (!CUIVerticalLayout::Remove(control)) return false;
    if (current) header_ = nullptr;
    RecountColumns();
    return true;
  }
  if (IsHeaderItem(control)) {
    IUIContainer* owner = AsContainer(control->GetParent());
    if (owner == nullptr || !owner->Remove(control)) return false;
    RecountColumns();
    return true;
  }
  const int index = GetItemIndex(control);
  if (index < 0) return false;
  // Cleared before renumbering, as GetCount would otherwise still subtract a page bar that is
  // gone.
  if (control == pager_) pager_ = nullptr;
  body_->Remove(control);
  Reindex(index);
  if (index == curSel_) {
    // Reset first: the following row has already moved into this index, so SelectItem would
    // otherwise take it for the selected one and return early, or deselect it.
    curSel_ = -1;
    SelectItem(FindSelectable(index, false), false);
  } else if (index < curSel_) {
    --curSel_;
  }
  return true;
}

bool CUIList::RemoveAt(int index) { return Remove(GetItemAt(index)); }

void CUIList::RemoveAll() {
  curSel_ = -1;
  expandedItem_ = -1;
  if (body_ == nullptr) return;
  // Runs backwards so that a removal does not shift the children still to be visited; the header
  // and the page bar stay.
  for (int i = body_->GetCount() - 1; i >= 0; --i) {
    if (body_->GetItemAt(i) != pager_) body_->RemoveAt(i);
  }
}

bool CUIList::SortItems(bool (*less)(CUIControl* a, CUIControl* b), void* data) {
  if (body_ == nullptr) return false;
  // Sorting moves rows, so the selection is followed by pointer and its index looked up
  // afterwards.
  CUIControl* selected = GetItemAt(curSel_);
  const bool sorted = body_->SortItems(less, data);
  if (selected != nullptr) curSel_ = GetItemIndex(selected);
  return sorted;
}

bool CUIList::SelectItem(int index, bool takeFocus) {
  if (index == curSel_) return true;
  const int previous = curSel_;
  // The old selection goes before the new index is checked. With a row selected, a negative index,
  // a disabled row or a child that is no row therefore leaves nothing selected and returns false
  // without "itemselect".
  if (IUIListItem* old = RowAt(curSel_)) old->Select(false);
  curSel_ = -1;
  if (index < 0) return false;
  CUIControl* control = GetItemAt(index);
  IUIListItem* row = AsRow(control);
  if (row == nullptr || !control->IsEnabled()) return false;
  // Already set while the row's Select runs, and taken back if the row refuses.
  curSel_ = index;
  if (!row->Select(true)) {
    curSel_ = -1;
    return false;
  }
  EnsureVisible(control);
  if (takeFocus) control->SetFocus();
  SendNotify(u"itemselect", static_cast<platform::WPARAM>(curSel_), previous);
  return true;
}

bool CUIList::ExpandItem(int index, bool expand) {
  // Without multiExpand the row in expandedItem_ closes before another opens: with row 2 expanded,
  // expanding row 5 collapses 2 first.
  if (expandedItem_ >= 0 && !info_.multiExpand) {
    if (IUIListItem* row = RowAt(expandedItem_)) row->Expand(false);
    expandedItem_ = -1;
  }
  if (!expand) return true;
  CUIControl* control = GetItemAt(index);
  IUIListItem* row = AsRow(control);
  if (row == nullptr || !control->IsVisible()) return false;
  expandedItem_ = index;
  if (!row->IsExpanded() && !row->Expand(true)) {
    expandedItem_ = -1;
    return false;
  }
  NeedUpdate();
  return true;
}

void CUIList::MoveSelection(int index, bool takeFocus) {
  // A negative index means the search found no row; passing it on would make SelectItem clear the
  // current selection.
  if (index >= 0) SelectItem(index, takeFocus);
}

bool CUIList::TakeEvent(UIEvent& event) {
  if (event.kind == EventKeyDown) {
    switch (event.key) {
      case platform::kVkReturn:
        // The key counts as handled even when nothing is selected.
        if (CUIControl* selected = GetItemAt(curSel_)) selected->Activate();
        return true;
      case platform::kVkPrior:
        PageUp();
        return true;
      case platform::kVkNext:
        PageDown();
        return true;
      case platform::kVkEnd:
        // From the last row back to the last selectable one.
        MoveSelection(FindSelectable(GetCount() - 1, false), true);
        return true;
      case platform::kVkHome:
        MoveSelection(FindSelectable(0, false), true);
        return true;
      case platform::kVkUp:
        MoveSelection(FindSelectable(curSel_ - 1, false), false);
        return true;
      case platform::kVkDown:
        MoveSelection(FindSelectable(curSel_ + 1, true), false);
        return true;
      default:
        return false;
    }
  }
  // With scrollSelect_ the wheel moves the selection instead of scrolling, and is used up even
  // when no further row is found.
  if (event.kind == EventScrollWheel && scrollSelect_) {
    if (event.wParam == 1) {
      MoveSelection(FindSelectable(curSel_ + 1, true), true);
    } else {
      MoveSelection(FindSelectable(curSel_ - 1, false), true);
    }
    return true;
  }
  return false;
}

void CUIList::DoEvent(UIEvent& event) {
  // Only mouse events are handed up; keys still work on a list whose mouse input is off.
  if (!IsMouseEnabled() && event.kind >= kMouseEventFirst && event.kind <= kMouseEventLast) {
    if (parent_ != nullptr) {
      parent_->DoEvent(event);
    } else {
      CUIControl::DoEvent(event);
    }
    return;
  }
  if (TakeEvent(event)) return;
  if (event.kind == EventScrollWheel) {
    // A body that can scroll takes the wheel itself: it reaches the list only from elsewhere.
    for (const CUIScrollBar* bar : {GetVerticalScrollBar(), GetHorizontalScrollBar()}) {
      if (bar != nullptr && bar->IsVisible() && bar->IsEnabled()) return;
    }
  }
  CUIVerticalLayout::DoEvent(event);
}

void CUIList::SetPos(const RECT& rect) {
  CUIVerticalLayout::SetPos(rect);
  if (header_ == nullptr) return;
  // Counted afresh before the columns are shifted, so that a change made on the header itself is
  // picked up.
  RecountColumns();
  // A hidden header still gives the columns: it is laid out at no height with its items shown
  // for the time of the layout (ShiftColumns hides them again).
  if (!header_->IsVisible()) {
    for (int i = 0; i < header_->GetCount(); ++i) header_->GetItemAt(i)->SetInternVisible(true);
    header_->SetPos(RECT{item_.left, 0, item_.right, 0});
  }
  // Comes last, so that the columns start from the positions just laid out; a negative scroll
  // offset or a missing body counts as 0.
  ShiftColumns(body_ != nullptr ? std::max(0, static_cast<int>(body_->GetScrollPos().cx)) : 0);
}

}  // namespace norui
