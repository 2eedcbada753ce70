/*
 * Builds a page bar from child buttons and keeps the current page and group in step with them.
 * SetPageCount works out the groups and opens the first one; ShowGroup relabels the same ten
 * buttons for the chosen group and passes its first page to SelectPage, which records the page and
 * has the owner list send the notification. Clicks and check changes come back through
 * OnButtonNotify into those same two methods. The buttons are found by child position, so the
 * children must be in place before AdoptButtons runs.
 */
#include "ui/extended/list_pager.h"

#include <string>

#include "platform/strings.h"
#include "ui/controls/button.h"
#include "ui/extended/list.h"
#include "ui/resources/number_text.h"

namespace norui {

using platform::EqualsIgnoreCaseAscii;

namespace {

// Children in order: the spacer, the previous button, the page buttons, the next button.
constexpr size_t kPrevIndex = 1;
constexpr size_t kFirstPageIndex = 2;
constexpr size_t kNextIndex = kFirstPageIndex + kListPagesPerGroup;

CUIButton* MakeButton(std::u16string_view name) {
  auto* button = new CUIButton();
  button->SetName(name);
  button->SetVisible(false);
  return button;
}

std::u16string Number(int n) { return platform::Utf8ToUtf16(std::to_string(n)); }

}  // namespace

// The order of the Add calls has to match the index constants above, because AdoptButtons looks
// the buttons up by position. The buttons start hidden and are shown by ShowGroup once there are
// pages.
CUIListPager::CUIListPager(CUIList* owner) : owner_(owner) {
  Add(new CUIControl());
  CUIButton* prev = MakeButton(u"prevbtn");
  prev->SetEnabled(false);
  Add(prev);
  for (int i = 0; i < kListPagesPerGroup; ++i) {
    CUIButton* page = MakeButton(u"pagebtn");
    page->SetOption(true);
    Add(page);
  }
  CUIButton* next = MakeButton(u"nextbtn");
  next->SetEnabled(false);
  Add(next);
  AdoptButtons();
}

CUIListPager::CUIListPager(const CUIListPager& other)
    : CUIHorizontalLayout(other),
      owner_(other.owner_),
      pageCount_(other.pageCount_),
      curPage_(other.curPage_),
      groupCount_(other.groupCount_),
      curGroup_(other.curGroup_) {}

CUIControl* CUIListPager::Clone() const {
  auto* clone = new CUIListPager(*this);
  // The copy constructor leaves the button pointers null, so the children have to be cloned first
  // and then looked up among the clone's own items; otherwise the clone would have no buttons to
  // update or listen to.
  CloneChildren(clone);
  clone->AdoptButtons();
  return clone;
}

void CUIListPager::AdoptButtons() {
  const auto button = [this](size_t i) {
    // A missing child, or one that does not answer to "Button", gives null, which is why the other
    // methods test each button before using it.
    return i < items_.size() ? static_cast<CUIButton*>(items_[i]->GetInterface(u"Button")) : nullptr;
  };
  // Each pager's page buttons form a group of their own.
  static int pagers = 0;
  // The counter grows on each call, so a clone gets a group name different from its source's, and
  // checking a page in one pager does not involve the other's buttons.
  const std::u16string group = u"pagebtn_group_" + Number(++pagers);
  prev_ = button(kPrevIndex);
  next_ = button(kNextIndex);
  for (size_t i = 0; i < pages_.size(); ++i) {
    pages_[i] = button(kFirstPageIndex + i);
    if (pages_[i] != nullptr) pages_[i]->SetGroup(group);
  }
  const auto listen = [this](CUIButton* b) {
    if (b != nullptr) b->OnNotify += MakeDelegate(this, &CUIListPager::OnButtonNotify);
  };
  listen(prev_);
  listen(next_);
  for (CUIButton* page : pages_) listen(page);
}

std::u16string_view CUIListPager::GetClass() const { return u"UIListPager"; }

void* CUIListPager::GetInterface(std::u16string_view name) {
  if (EqualsIgnoreCaseAscii(name, u"ListPager")) return this;
  return CUIHorizontalLayout::GetInterface(name);
}

void CUIListPager::SetAttribute(std::u16string_view name, std::u16string_view value) {
  if (EqualsIgnoreCaseAscii(name, u"prevbtnattr")) {
    if (prev_ != nullptr) prev_->ApplyAttributeList(value);
  } else if (EqualsIgnoreCaseAscii(name, u"nextbtnattr")) {
    if (next_ != nullptr) next_->ApplyAttributeList(value);
  } else if (EqualsIgnoreCaseAscii(name, u"pagebtnattr")) {
    for (CUIButton* page : pages_) {
      if (page != nullptr) page->ApplyAttributeList(value);
    }
  } else {
    CUIHorizontalLayout::SetAttribute(name, value);
  }
}

CUIButton* CUIListPager::GetPageButton(int i) const {
  return i >= 0 && i < kListPagesPerGroup ? pages_[static_cast<size_t>(i)] : nullptr;
}

void CUIListPager::SetPageCount(int pages) {
  pageCount_ = pages > 0 ? pages : 0;
  // Rounds up: 23 pages give (23 + 9) / 10 = 3 groups.
  groupCount_ = (pageCount_ + kListPagesPerGroup - 1) / kListPagesPerGroup;
  curGroup_ = -1;
  // Forgetting the current page lets ShowGroup(0) select page 0 even if it was current before;
  // SelectPage would otherwise return early without checking the button or notifying the owner.
  curPage_ = -1;
  if (groupCount_ == 0) {
    for (CUIButton* page : pages_) {
      if (page != nullptr) page->SetVisible(false);
    }
    if (prev_ != nullptr) prev_->SetVisible(false);
    if (next_ != nullptr) next_->SetVisible(false);
    return;
  }
  ShowGroup(0);
}

bool CUIListPager::ShowGroup(int group) {
  if (group < 0 || group >= groupCount_) return false;
  curGroup_ = group;
  const int first = group * kListPagesPerGroup;
  // The last group may be partly filled: with 23 pages, group 2 starts at page 20 and shows 3
  // buttons, labelled 21 to 23. The other seven are labelled too but stay hidden.
  const int inGroup = group == groupCount_ - 1 ? pageCount_ - first : kListPagesPerGroup;
  for (int i = 0; i < kListPagesPerGroup; ++i) {
    CUIButton* page = pages_[static_cast<size_t>(i)];
    if (page == nullptr) continue;
    page->SetText(Number(first + i + 1));
    page->SetVisible(i < inGroup);
  }
  const bool several = groupCount_ >= 2;
  if (prev_ != nullptr) {
    prev_->SetVisible(several);
    prev_->SetEnabled(group > 0);
  }
  if (next_ != nullptr) {
    next_->SetVisible(several);
    next_->SetEnabled(group < groupCount_ - 1);
  }
  SelectPage(first);
  return true;
}

bool CUIListPager::SelectPage(int page) {
  // Pages are numbered 0..count - 1: a page number equal to the count names no page.
  if (page < 0 || page >= pageCount_ || page == curPage_) return false;
  // The page is stored before the button is checked and the owner told, so a check notification
  // arriving for this same page meets the current-page test above and ends there. Page 23 uses
  // button 23 % 10 = 3.
  curPage_ = page;
  if (CUIButton* button = pages_[static_cast<size_t>(page % kListPagesPerGroup)]) button->SetCheck(true, false);
  if (owner_ != nullptr) owner_->SendNotify(u"pagechanged", static_cast<platform::WPARAM>(page));
  return true;
}

bool CUIListPager::OnButtonNotify(void* param) {
  const auto* notification = static_cast<const UINotification*>(param);
  if (notification->type == u"lclick") {
    // No range check is needed here: ShowGroup refuses a group before the first or after the last
    // and changes nothing.
    if (notification->sender == prev_) ShowGroup(curGroup_ - 1);
    if (notification->sender == next_) ShowGroup(curGroup_ + 1);
  } else if (notification->type == u"checkchanged") {
    for (CUIButton* page : pages_) {
      // The label is the link back to the page: it counts from 1, so a button reading "24" selects
      // page 23.
      if (page != nullptr && notification->sender == page) SelectPage(ParseDecimal(page->GetText()) - 1);
    }
  }
  return true;
}

}  // namespace norui
