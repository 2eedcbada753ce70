#pragma once
// The scrolling part of a list: a vertical layout holding the rows and, as its last child, the
// page bar. It refreshes the list's column rectangles from the header before placing the rows and
// hands every event to its list first.
#include <string_view>

#include "ui/core/container.h"

namespace norui {

class CUIList;

class CUIListBody : public CUIVerticalLayout {
 public:
  explicit CUIListBody(CUIList* owner) : owner_(owner) {}

  CUIControl* Clone() const override;
  CUIList* GetOwner() const { return owner_; }
  void SetOwner(CUIList* owner) { owner_ = owner; }

  void SetPos(const platform::RECT& rect) override;
  // The header's columns follow a horizontal scroll.
  void SetScrollPos(platform::SIZE position) override;
  // The rows are as wide as the header's columns together, not as the widest row.
  void ProcessScrollBar(platform::RECT rect, int cxRequired, int cyRequired) override;
  // The list takes its keys and the selecting wheel; everything else is the body's.
  void DoEvent(UIEvent& event) override;
  // Sorts the rows among the positions they hold; other children (the page bar) stay in place.
  bool SortItems(bool (*less)(CUIControl* a, CUIControl* b), void* data) override;

 protected:
  // The copy has the same owner until the list that clones it takes it over.
  CUIListBody(const CUIListBody& other) = default;

 private:
  // Copies the header items' rectangles into the list info and sizes the cells of column rows.
  void RefreshColumns();

  CUIList* owner_ = nullptr;
};

}  // namespace norui
