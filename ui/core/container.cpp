/*
 * Keeps an ordered list of child controls and passes manager, visibility, searches and events
 * between them, the two optional scroll bars and the label base. Children enter through AddAt and
 * leave through Remove or RemoveAll, where DestroyChild either disposes of them or detaches them
 * for further use, depending on autoDestroy_. The top list holds extra pointers that are searched
 * first and owns nothing, so a child has to leave it before it is destroyed. Changes that affect
 * the arrangement end in NeedUpdate or NeedUpdateRemeasure.
 */
#include "ui/core/container.h"

#include <algorithm>

#include "platform/strings.h"
#include "ui/core/attribute_values.h"
#include "ui/core/paint_manager.h"
#include "ui/core/scroll_bar.h"
#include "ui/resources/number_text.h"

namespace norui {

using platform::EqualsIgnoreCaseAscii;
using platform::RECT;
using platform::SIZE;

// The void pointer may only be cast to IUIContainer because GetInterface converts to that base
// before it returns.
IUIContainer* AsContainer(CUIControl* control) {
  if (control == nullptr) return nullptr;
  return static_cast<IUIContainer*>(control->GetInterface(u"IContainer"));
}

CUIContainer::CUIContainer() = default;

// Copies settings and scroll bars but neither the children nor the top list. Clone adds copies of
// the children afterwards through CloneChildren, and the copy starts with no top entries.
CUIContainer::CUIContainer(const CUIContainer& other)
    : IUIContainer(),
      CUILabel(other),
      inset_(other.inset_),
      childPadding_(other.childPadding_),
      autoDestroy_(other.autoDestroy_),
      delayedDestroy_(other.delayedDestroy_),
      mouseChild_(other.mouseChild_),
      layout_(other.layout_),
      itemSize_(other.itemSize_),
      columns_(other.columns_),
      sepImm_(other.sepImm_),
      sepWidth_(other.sepWidth_),
      sepHeight_(other.sepHeight_),
      scrollAnimation_(other.scrollAnimation_) {
  // Each bar is cloned and given the new container as owner, as two containers sharing one bar
  // would both release it.
  for (auto [mine, theirs] : {std::pair{&verticalScrollBar_, other.verticalScrollBar_},
                              std::pair{&horizontalScrollBar_, other.horizontalScrollBar_}}) {
    if (theirs == nullptr) continue;
    *mine = static_cast<CUIScrollBar*>(theirs->Clone());
    (*mine)->SetOwner(this);
  }
}

CUIContainer::~CUIContainer() {
  // Runs while manager_ and the other members still exist, since disposal of the children and bars
  // depends on them.
  RemoveAll();
  ReleaseScrollBar(verticalScrollBar_);
  ReleaseScrollBar(horizontalScrollBar_);
}

CUIControl* CUIContainer::Clone() const { return CloneChildren(new CUIContainer(*this)); }

CUIControl* CUIContainer::CloneChildren(CUIContainer* clone) const {
  for (const CUIControl* child : items_) clone->Add(child->Clone());
  return clone;
}

std::u16string_view CUIContainer::GetClass() const { return u"UIContainer"; }

void* CUIContainer::GetInterface(std::u16string_view name) {
  if (EqualsIgnoreCaseAscii(name, u"IContainer") || EqualsIgnoreCaseAscii(name, u"Container")) {
    // Converted to the IUIContainer base first: with several bases its address can differ from
    // that of this, and a void pointer cannot be adjusted later.
    return static_cast<IUIContainer*>(this);
  }
  return CUILabel::GetInterface(name);
}

// The container's own operations work on its own children, also in a container (the list) whose
// interface routes them elsewhere: hence the qualified calls.
CUIControl* CUIContainer::GetItemAt(int index) const {
  if (index < 0 || index >= CUIContainer::GetCount()) return nullptr;
  return items_[static_cast<size_t>(index)];
}

int CUIContainer::GetItemIndex(CUIControl* control) const {
  const auto found = std::find(items_.begin(), items_.end(), control);
  return found == items_.end() ? -1 : static_cast<int>(found - items_.begin());
}

// The index is the final position, counted after the control has been taken out. With A, B, C, D,
// moving A to 2 erases it first and inserts it into B, C, D, which gives B, C, A, D.
bool CUIContainer::SetItemIndex(CUIControl* control, int index) {
  const int at = CUIContainer::GetItemIndex(control);
  if (at < 0 || index < 0 || index >= CUIContainer::GetCount()) return false;
  NeedUpdate();
  items_.erase(items_.begin() + at);
  items_.insert(items_.begin() + index, control);
  return true;
}

int CUIContainer::GetCount() const { return static_cast<int>(items_.size()); }

// Not through the virtual AddAt: a derived container's Add and AddAt each do their own part.
bool CUIContainer::Add(CUIControl* control) { return CUIContainer::AddAt(control, CUIContainer::GetCount()); }

bool CUIContainer::AddAt(CUIControl* control, int index) {
  // An index equal to the count is valid and appends.
  if (control == nullptr || index < 0 || index > CUIContainer::GetCount()) return false;
  // Without a manager the child is only stored; SetManager hands the manager down to it later.
  if (manager_ != nullptr) manager_->InitControls(control, this);
  if (IsVisible()) {
    NeedUpdate();
  } else {
    // A hidden container needs no new layout, but the child has to take over the hidden state.
    control->SetInternVisible(false);
  }
  items_.insert(items_.begin() + index, control);
  return true;
}

void CUIContainer::DestroyChild(CUIControl* control) {
  if (autoDestroy_) {
    Dispose(control);
  } else {
    DetachChild(control);
  }
}

// Without a manager the control is deleted on the spot. Otherwise the manager gets it, either for
// delayed cleanup or for destruction now, as delayedDestroy_ says.
void CUIContainer::Dispose(CUIControl* control) {
  if (manager_ == nullptr) {
    delete control;
  } else if (delayedDestroy_) {
    manager_->AddDelayedCleanup(control);
  } else {
    manager_->DestroyControl(control);
  }
}

// Releases a child that lives on outside the container. The order matters: effects, focus and the
// manager's records are dealt with while the subtree still has its manager, and SetManager cuts
// that link last.
void CUIContainer::DetachChild(CUIControl* control) {
  // Stopped while its timers can still be killed: a detached control has none.
  control->FindControl(
      [](CUIControl* each, void*) -> CUIControl* {
        each->StopEffect(false, true);
        // Null means "not found", which keeps the search going to the next control.
        return nullptr;
      },
      nullptr, FindAll);
  if (manager_ != nullptr) {
    // The focus may sit deep inside the removed subtree, so the walk climbs from the focused
    // control and clears the focus if it meets the removed one.
    for (CUIControl* p = manager_->GetFocus(); p != nullptr; p = p->GetParent()) {
      if (p == control) {
        manager_->SetFocus(nullptr);
        break;
      }
    }
    manager_->ReapSubtree(control);
  }
  control->SetManager(nullptr, nullptr, false);
}

bool CUIContainer::Remove(CUIControl* control) {
  const int at = CUIContainer::GetItemIndex(control);
  if (control == nullptr || at < 0) return false;
  // The control leaves both lists before it is destroyed, so neither list holds a pointer to a
  // dead control when code run by the destruction looks at them.
  RemoveTop(control);
  items_.erase(items_.begin() + at);
  DestroyChild(control);
  NeedUpdate();
  return true;
}

// A bad index makes GetItemAt return null, which Remove turns down with false.
bool CUIContainer::RemoveAt(int index) { return Remove(GetItemAt(index)); }

void CUIContainer::RemoveAll() {
  topItems_.clear();
  std::vector<CUIControl*> removed;
  // Swapping the list out leaves the container already empty while its children are destroyed, and
  // the loop runs over a vector that nothing else can change.
  removed.swap(items_);
  for (CUIControl* control : removed) DestroyChild(control);
  NeedUpdate();
}

bool CUIContainer::AddTop(CUIControl* control) { return AddTopAt(control, GetTopCount()); }

bool CUIContainer::AddTopAt(CUIControl* control, int index) {
  // Refuses a control that is already listed, so RemoveTop, which erases a single entry, leaves
  // none behind.
  if (control == nullptr || IsTop(control) || index < 0 || index > GetTopCount()) return false;
  topItems_.insert(topItems_.begin() + index, control);
  return true;
}

bool CUIContainer::RemoveTop(CUIControl* control) {
  const auto found = std::find(topItems_.begin(), topItems_.end(), control);
  if (found == topItems_.end()) return false;
  topItems_.erase(found);
  return true;
}

void CUIContainer::RemoveAllTop() { topItems_.clear(); }

bool CUIContainer::IsTop(CUIControl* control) const {
  return std::find(topItems_.begin(), topItems_.end(), control) != topItems_.end();
}

int CUIContainer::GetTopCount() const { return static_cast<int>(topItems_.size()); }

void CUIContainer::ReleaseScrollBar(CUIScrollBar*& bar) {
  if (bar == nullptr) return;
  // The owner is cleared first because a bar queued for delayed cleanup can outlive this
  // container. The reference parameter then lets the member itself be set to null.
  bar->SetOwner(nullptr);
  Dispose(bar);
  bar = nullptr;
}

void CUIContainer::FocusContainer() {
  if (manager_ != nullptr) manager_->SetFocus(this);
}

void CUIContainer::NeedUpdateContainer() { NeedUpdate(); }

void CUIContainer::ContainerDoEvent(UIEvent& event) { DoEvent(event); }

// Returns the index of a visible, enabled list item at or next to index, or -1. A forward search
// gives up at the end, while a backward one that finds nothing starts again forward from 0: if
// only item 3 of 5 is selectable, going back from 2 still returns 3.
int CUIContainer::FindSelectable(int index, bool forward) const {
  const int count = GetCount();
  if (count == 0) return -1;
  // Through GetItemAt, so that a container routing its items elsewhere (the list) is searched
  // over those.
  const auto selectable = [this](int i) {
    CUIControl* item = GetItemAt(i);
    return item->GetInterface(u"IListItem") != nullptr && item->IsVisible() && item->IsEnabled();
  };
  // Clamping needs at least one item, hence the early return for an empty container. An index of
  // -1 is treated as 0.
  index = std::clamp(index, 0, count - 1);
  if (forward) {
    for (int i = index; i < count; ++i) {
      if (selectable(i)) return i;
    }
    return -1;
  }
  for (int i = index; i >= 0; --i) {
    if (selectable(i)) return i;
  }
  return FindSelectable(0, true);
}

bool CUIContainer::SortItems(bool (*less)(CUIControl* a, CUIControl* b), void*) {
  // The comparison must be a strict ordering that returns false for equal items. std::sort is not
  // stable, so equal items may change places.
  std::sort(items_.begin(), items_.end(), less);
  NeedUpdate();
  return true;
}

RECT CUIContainer::GetInset() const { return inset_; }
void CUIContainer::SetInset(const RECT& inset) {
  inset_ = inset;
  NeedUpdate();
}
int CUIContainer::GetChildPadding() const { return childPadding_; }
void CUIContainer::SetChildPadding(int padding) {
  childPadding_ = padding;
  NeedUpdate();
}
bool CUIContainer::IsAutoDestroy() const { return autoDestroy_; }
void CUIContainer::SetAutoDestroy(bool on) { autoDestroy_ = on; }
bool CUIContainer::IsDelayedDestroy() const { return delayedDestroy_; }
void CUIContainer::SetDelayedDestroy(bool on) { delayedDestroy_ = on; }
bool CUIContainer::IsMouseChildEnabled() const { return mouseChild_; }
void CUIContainer::SetMouseChildEnabled(bool on) { mouseChild_ = on; }
uint32_t CUIContainer::GetLayout() const { return layout_; }
void CUIContainer::SetLayout(uint32_t flags) {
  if (layout_ == flags) return;
  layout_ = flags;
  NeedUpdateRemeasure();
}
SIZE CUIContainer::GetItemSize() const { return itemSize_; }
void CUIContainer::SetItemSize(int cx, int cy) {
  if (itemSize_.cx == cx && itemSize_.cy == cy) return;
  itemSize_ = SIZE{cx, cy};
  NeedUpdate();
}
int CUIContainer::GetColumns() const { return columns_; }
void CUIContainer::SetColumns(int columns) {
  // Zero and negative counts are ignored and the previous number stays.
  if (columns <= 0) return;
  columns_ = columns;
  NeedUpdate();
}

// Children and bars get this container as their parent, whatever parent it receives itself. A null
// manager therefore reaches the whole subtree while the links inside it stay intact.
void CUIContainer::SetManager(CUIPaintManager* manager, CUIControl* parent, bool init) {
  for (CUIControl* child : items_) child->SetManager(manager, this, init);
  if (verticalScrollBar_ != nullptr) verticalScrollBar_->SetManager(manager, this, init);
  if (horizontalScrollBar_ != nullptr) horizontalScrollBar_->SetManager(manager, this, init);
  CUILabel::SetManager(manager, parent, init);
}

void CUIContainer::SetVisible(bool visible) {
  if (visible == visible_) return;
  CUILabel::SetVisible(visible);
  // Children follow IsVisible() and not the argument, because the container can still be hidden by
  // the state set through SetInternVisible.
  for (CUIControl* child : items_) child->SetInternVisible(IsVisible());
}

void CUIContainer::SetInternVisible(bool visible) {
  CUILabel::SetInternVisible(visible);
  for (CUIControl* child : items_) child->SetInternVisible(IsVisible());
}

void CUIContainer::SetMouseEnabled(bool enabled) {
  if (verticalScrollBar_ != nullptr) verticalScrollBar_->SetMouseEnabled(enabled);
  if (horizontalScrollBar_ != nullptr) horizontalScrollBar_->SetMouseEnabled(enabled);
  CUILabel::SetMouseEnabled(enabled);
}

RECT CUIContainer::ContentRect() const {
  return RECT{item_.left + inset_.left, item_.top + inset_.top, item_.right - inset_.right,
              item_.bottom - inset_.bottom};
}

// Asks the scroll bars first, then the children, then the container itself, or itself before the
// children with FindMeFirst. The first control that is found and accepted ends the search. With
// FindHitTest, data must point to a POINT; without it the pointer is never read here.
CUIControl* CUIContainer::FindControl(FindControlProc proc, void* data, uint32_t flags) {
  if ((flags & FindVisible) && !IsVisible()) return nullptr;
  if ((flags & FindEnabled) && !IsEnabled()) return nullptr;
  const auto* point = static_cast<const platform::POINT*>(data);
  if (flags & FindHitTest) {
    if (!platform::PtInRect(item_, *point)) return nullptr;
  }
  for (CUIScrollBar* bar : {verticalScrollBar_, horizontalScrollBar_}) {
    if (bar == nullptr) continue;
    if (CUIControl* found = bar->FindControl(proc, data, flags)) return found;
  }
  // With mouse children off, a hit goes to the container itself; its scroll bars were asked above
  // and still react.
  if ((flags & FindHitTest) && !mouseChild_) return CUILabel::FindControl(proc, data, flags);
  if (flags & FindMeFirst) {
    if (CUIControl* me = CUILabel::FindControl(proc, data, flags)) return me;
  }
  const RECT content = VisibleContentRect();
  // A child can reach beyond the visible content, so a hit outside that area counts only for
  // floating controls. A rejected hit does not end the loop; the next child is tried.
  const auto accept = [&](CUIControl* found) {
    return !(flags & FindHitTest) || found->IsFloat() || platform::PtInRect(content, *point);
  };
  if (flags & FindTopFirst) {
    // Both lists are walked backwards, so of two overlapping children the later one wins.
    for (auto it = topItems_.rbegin(); it != topItems_.rend(); ++it) {
      if (CUIControl* found = (*it)->FindControl(proc, data, flags); found != nullptr && accept(found)) return found;
    }
    for (auto it = items_.rbegin(); it != items_.rend(); ++it) {
      if (CUIControl* found = (*it)->FindControl(proc, data, flags); found != nullptr && accept(found)) return found;
    }
  } else {
    for (CUIControl* child : items_) {
      if (CUIControl* found = child->FindControl(proc, data, flags); found != nullptr && accept(found)) return found;
    }
  }
  // The container was already asked before its children and must not be offered to proc twice.
  if (flags & FindMeFirst) return nullptr;
  return CUILabel::FindControl(proc, data, flags);
}

// Offers an event to the scrolling code, then to the separator code if a separator size is set,
// and last to the label. With the mouse disabled, mouse events go to the parent instead, or to the
// label if there is none. Focus events only update focused_ and stop here.
void CUIContainer::DoEvent(UIEvent& event) {
  if (!mouseEnabled_ && event.kind >= kMouseEventFirst && event.kind <= kMouseEventLast) {
    if (parent_ != nullptr) {
      parent_->DoEvent(event);
    } else {
      CUILabel::DoEvent(event);
    }
    return;
  }
  if (event.kind == EventSetFocus) {
    focused_ = true;
    return;
  }
  if (event.kind == EventKillFocus) {
    focused_ = false;
    return;
  }
  if (ScrollEvent(event)) return;
  if ((sepWidth_ != 0 || sepHeight_ != 0) && SeparatorEvent(event)) return;
  CUILabel::DoEvent(event);
}

void CUIContainer::SetAttribute(std::u16string_view name, std::u16string_view value) {
  const auto is = [name](const char16_t* attribute) { return EqualsIgnoreCaseAscii(name, attribute); };
  if (is(u"padding")) {
    // Taken as the container's inset, so this name never reaches the label's own attributes.
    SetInset(ParseRect(value));
  } else if (is(u"mousechild")) {
    SetMouseChildEnabled(ParseBool(value));
  } else if (is(u"scrollbarani")) {
    SetScrollAnimation(ParseBool(value));
  } else if (is(u"vscrollbar")) {
    // EnableScrollBar takes the state of both bars, so the other one is passed as it stands now.
    EnableScrollBar(ParseBool(value), horizontalScrollBar_ != nullptr);
  } else if (is(u"vscrollbarstyle")) {
    // A style turns its bar on first, since the next line needs a bar to apply the list to.
    EnableScrollBar(true, horizontalScrollBar_ != nullptr);
    verticalScrollBar_->ApplyAttributeList(value);
  } else if (is(u"hscrollbar")) {
    EnableScrollBar(verticalScrollBar_ != nullptr, ParseBool(value));
  } else if (is(u"hscrollbarstyle")) {
    EnableScrollBar(verticalScrollBar_ != nullptr, true);
    horizontalScrollBar_->ApplyAttributeList(value);
  } else if (is(u"childdistance")) {
    SetChildPadding(ParseDecimal(value));
  } else if (is(u"layout")) {
    // Each direction or alignment keyword clears the others of its group, and groups not named
    // keep their bits because the list is applied to the current layout. From horizontal and
    // centred, "ver,right" gives vertical and right; "null" first drops all bits.
    static constexpr KeywordFlags kLayoutKeywords[] = {
        {u"null", ~0u, 0},
        {u"hor", kLayoutVertical | kLayoutTile, kLayoutHorizontal},
        {u"ver", kLayoutHorizontal | kLayoutTile, kLayoutVertical},
        {u"tile", kLayoutHorizontal | kLayoutVertical, kLayoutTile},
        {u"left", kLayoutCenter | kLayoutRight, kLayoutLeft},
        {u"center", kLayoutLeft | kLayoutRight, kLayoutCenter},
        {u"right", kLayoutLeft | kLayoutCenter, kLayoutRight},
        {u"top", kLayoutVCenter | kLayoutBottom, kLayoutTop},
        {u"vcenter", kLayoutTop | kLayoutBottom, kLayoutVCenter},
        {u"bottom", kLayoutTop | kLayoutVCenter, kLayoutBottom},
    };
    SetLayout(ApplyKeywordFlags(layout_, value, kLayoutKeywords));
  } else if (is(u"sepwidth")) {
    SetSepWidth(ParseDecimal(value));
  } else if (is(u"sepheight")) {
    SetSepHeight(ParseDecimal(value));
  } else if (is(u"sepimm")) {
    SetSepImmMode(ParseBool(value));
  } else if (is(u"itemsize")) {
    const SIZE s = ParseSize(value);
    SetItemSize(s.cx, s.cy);
  } else if (is(u"columns")) {
    SetColumns(ParseDecimal(value));
  } else {
    CUILabel::SetAttribute(name, value);
  }
}

}  // namespace norui
