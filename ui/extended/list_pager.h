#pragma once
// The page bar of a list, kept as the last child of the list's body: a spacer, a previous-group
// button, ten page buttons (option buttons of one group) and a next-group button. Pages come in
// groups of ten; choosing a page sends "pagechanged" from the list with the page number.
#include <array>
#include <string>
#include <string_view>

#include "ui/core/container.h"

namespace norui {

class CUIButton;
class CUIList;

inline constexpr int kListPagesPerGroup = 10;

class CUIListPager : public CUIHorizontalLayout {
 public:
  explicit CUIListPager(CUIList* owner);

  CUIControl* Clone() const override;
  std::u16string_view GetClass() const override;
  void* GetInterface(std::u16string_view name) override;
  // prevbtnattr, nextbtnattr and pagebtnattr apply an attribute list to those buttons.
  void SetAttribute(std::u16string_view name, std::u16string_view value) override;

  CUIList* GetOwner() const { return owner_; }
  void SetOwner(CUIList* owner) { owner_ = owner; }
  // Sets the number of pages (negative counts as none); the groups are the pages by tens, rounded
  // up. The first group is shown when there are pages.
  void SetPageCount(int pages);
  int GetPageCount() const { return pageCount_; }
  int GetGroupCount() const { return groupCount_; }
  int GetCurPage() const { return curPage_; }
  int GetCurGroup() const { return curGroup_; }
  // Shows the page buttons of a group and selects its first page; false outside 0..groups - 1.
  bool ShowGroup(int group);
  // Checks the page's button and sends "pagechanged"; false outside 0..pages - 1 and for the
  // current page.
  bool SelectPage(int page);

  CUIButton* GetPrevButton() const { return prev_; }
  CUIButton* GetNextButton() const { return next_; }
  CUIButton* GetPageButton(int i) const;

 protected:
  // The copy gets its buttons from the cloned children (AdoptButtons).
  CUIListPager(const CUIListPager& other);

 private:
  // Finds the buttons among the children, listens to them and names the page group anew.
  void AdoptButtons();
  bool OnButtonNotify(void* param);

  CUIList* owner_ = nullptr;
  int pageCount_ = 0;
  int curPage_ = -1;
  int groupCount_ = 0;
  int curGroup_ = -1;
  CUIButton* prev_ = nullptr;
  CUIButton* next_ = nullptr;
  std::array<CUIButton*, kListPagesPerGroup> pages_{};
};

}  // namespace norui
