#pragma once
// The column header of a list: a horizontal row of header items, one per column. The list copies
// the items' rectangles into its list info so that rows draw their texts per column.
#include <string_view>

#include "ui/core/container.h"

namespace norui {

class CUIListHeader : public CUIHorizontalLayout {
 public:
  CUIListHeader() = default;

  CUIControl* Clone() const override;
  std::u16string_view GetClass() const override;
  void* GetInterface(std::u16string_view name) override;
  // As wide as its items together, at least the available width; as high as its fixed height or,
  // without one, its highest item, at least the default font's height + 6.
  platform::SIZE EstimateSize(platform::SIZE available, bool sizeChanged) override;

 protected:
  CUIListHeader(const CUIListHeader& other) = default;
};

}  // namespace norui
