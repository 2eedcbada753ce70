#pragma once
// The list box: a vertical container of a column header and a scrolling body that holds the rows
// and, last, the page bar. The list routes children to the header or the body, keeps the shared
// drawing settings of its rows (the list info) and the selection, moves the selection with the
// keyboard and the wheel, scrolls the selected row into view and sends "itemselect".
#include <cstdint>
#include <string_view>

#include "ui/core/container.h"
#include "ui/extended/list_interfaces.h"

namespace norui {

class CUIListBody;
class CUIListHeader;
class CUIListPager;

class CUIList : public CUIVerticalLayout, public IUIList {
 public:
  // An empty header, and a body holding only the hidden page bar.
  CUIList();

  // CUIControl.
  // Copies the settings, the selection and the list info, and clones header and body.
  CUIControl* Clone() const override;
  std::u16string_view GetClass() const override;
  void* GetInterface(std::u16string_view name) override;
  // A tab stop.
  uint32_t GetControlFlags() const override;
  void SetPos(const platform::RECT& rect) override;
  void DoEvent(UIEvent& event) override;
  void SetAttribute(std::u16string_view name, std::u16string_view value) override;

  // IUIContainer: a header goes first among the list's own children, header items into the
  // header, everything else into the body before the page bar. Indexes are the rows' positions in
  // the body; the page bar is not counted.
  CUIControl* GetItemAt(int index) const override;
  int GetItemIndex(CUIControl* control) const override;
  bool SetItemIndex(CUIControl* control, int index) override;
  int GetCount() const override;
  bool Add(CUIControl* control) override;
  bool AddAt(CUIControl* control, int index) override;
  bool Remove(CUIControl* control) override;
  bool RemoveAt(int index) override;
  // Removes the rows; the page bar stays.
  void RemoveAll() override;
  // The selected row keeps its selection through the sort.
  bool SortItems(bool (*less)(CUIControl* a, CUIControl* b), void* data) override;

  // Scrolling is the body's: these and the scroll bars are forwarded to it.
  platform::SIZE GetScrollPos() const override;
  platform::SIZE GetScrollRange() const override;
  void SetScrollPos(platform::SIZE position) override;
  void LineUp() override;
  void LineDown() override;
  void StepUp() override;
  void StepDown() override;
  void PageUp() override;
  void PageDown() override;
  void HomeUp() override;
  void EndDown() override;
  void LineLeft() override;
  void LineRight() override;
  void StepLeft() override;
  void StepRight() override;
  void PageLeft() override;
  void PageRight() override;
  void HomeLeft() override;
  void EndRight() override;
  void EnableScrollBar(bool vertical, bool horizontal) override;
  CUIScrollBar* GetVerticalScrollBar() const override;
  CUIScrollBar* GetHorizontalScrollBar() const override;

  // IUIListOwner and IUIList.
  tagListInfo* GetListInfo() override { return &info_; }
  int GetCurSel() const override { return curSel_; }
  bool SelectItem(int index, bool takeFocus = false) override;
  CUIListHeader* GetHeader() const override { return header_; }
  CUIListBody* GetList() const override { return body_; }
  bool ExpandItem(int index, bool expand = true) override;
  int GetExpandedItem() const override { return expandedItem_; }

  CUIListPager* GetPager() const { return pager_; }
  bool IsScrollSelect() const { return scrollSelect_; }
  void SetScrollSelect(bool on) { scrollSelect_ = on; }
  bool IsMultiExpanding() const { return info_.multiExpand; }
  void SetMultiExpanding(bool on) { info_.multiExpand = on; }

  // The list's own part of an event that reaches it from a row or from the body: Enter, the
  // paging and navigation keys, and the wheel while it selects. True when the list took it.
  bool TakeEvent(UIEvent& event);
  // Moves the visible header items dx pixels to the left and takes their rectangles as the column
  // rectangles (a hidden header's items count as shown for this).
  void ShiftColumns(int dx);

 protected:
  // Header, body and page bar are set by Clone.
  CUIList(const CUIList& other);

 private:
  IUIListItem* RowAt(int index) const;
  // Gives the rows from the index on their positions as indexes.
  void Reindex(int from);
  // Selects the row a navigation key found; finding none leaves the selection as it is.
  void MoveSelection(int index, bool takeFocus);
  void RecountColumns();
  // Scrolls the body so that the row is inside its visible content.
  void EnsureVisible(CUIControl* row);
  bool SetItemAttribute(std::u16string_view name, std::u16string_view value);

  bool scrollSelect_ = false;
  int curSel_ = -1;
  int expandedItem_ = -1;
  CUIListBody* body_ = nullptr;
  CUIListHeader* header_ = nullptr;
  CUIListPager* pager_ = nullptr;
  tagListInfo info_;
};

}  // namespace norui
