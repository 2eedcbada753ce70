#pragma once
// What the parts of a list share: the drawing settings every row of one list reads (the list
// info), the interfaces through which rows reach their list and the list reaches its rows.
#include <array>
#include <cstdint>
#include <string>
#include <string_view>

#include "platform/device_context.h"
#include "platform/geometry.h"
#include "ui/core/ui_event.h"

namespace norui {

class CUIControl;
class CUIListBody;
class CUIListHeader;

// Columns beyond this many header items get no rectangle and draw no text.
inline constexpr int kListMaxColumns = 32;

// How every row of one list draws itself; colours are 0xAARRGGBB, 0 means none.
struct tagListInfo {
  int columns = 0;
  std::array<platform::RECT, kListMaxColumns> columnRects{};
  std::u16string font;  // empty: the window's default font
  uint32_t textStyle = platform::kDtVCenter | platform::kDtSingleLine;
  platform::RECT textMargin;
  uint32_t textColor = 0xFF000000;
  uint32_t bkColor = 0;
  std::u16string bkImage;
  std::u16string foreImage;
  uint32_t altTextColor = 0xFF000000;
  uint32_t altBkColor = 0;
  std::u16string altBkImage;
  bool altRows = false;
  uint32_t selectedTextColor = 0xFF000000;
  uint32_t selectedBkColor = 0xFFC1E3FF;
  std::u16string selectedImage;
  uint32_t hotTextColor = 0xFF000000;
  uint32_t hotBkColor = 0xFFE9F5FF;
  std::u16string hotImage;
  uint32_t disabledTextColor = 0xFFCCCCCC;
  uint32_t disabledBkColor = 0xFFFFFFFF;
  std::u16string disabledImage;
  uint32_t lineColor = 0;
  bool showHtml = false;
  bool multiExpand = false;
};

// What a row needs of the control that holds it (GetInterface "IListOwner").
class IUIListOwner {
 public:
  virtual tagListInfo* GetListInfo() = 0;
  virtual int GetCurSel() const = 0;
  virtual bool SelectItem(int index, bool takeFocus = false) = 0;
  virtual void DoEvent(UIEvent& event) = 0;

 protected:
  ~IUIListOwner() = default;
};

// The list view of a list control (GetInterface "IList").
class IUIList : public IUIListOwner {
 public:
  virtual CUIListHeader* GetHeader() const = 0;
  virtual CUIListBody* GetList() const = 0;
  virtual bool ExpandItem(int index, bool expand = true) = 0;
  virtual int GetExpandedItem() const = 0;

 protected:
  ~IUIList() = default;
};

// The row view of a list row (GetInterface "IListItem").
class IUIListItem {
 public:
  virtual int GetIndex() const = 0;
  virtual void SetIndex(int index) = 0;
  virtual IUIListOwner* GetOwner() const = 0;
  // Takes the control's list-owner view; null or a control without one leaves the row ownerless.
  virtual void SetOwner(CUIControl* owner) = 0;
  virtual bool IsSelected() const = 0;
  virtual bool Select(bool on = true) = 0;
  virtual bool IsExpanded() const = 0;
  virtual bool Expand(bool on = true) = 0;
  // The row's text of a column, or the control's own text when the row has none for it.
  virtual const std::u16string& GetText(int column) const = 0;
  virtual void SetText(int column, std::u16string_view text) = 0;
  virtual void DrawItemText(platform::HDC hdc, const platform::RECT& rect) = 0;

 protected:
  ~IUIListItem() = default;
};

// A row made of cells, one per column, that follow the header's column widths
// (GetInterface "ListColumnItem").
class IUIListColumnItem {
 public:
  virtual void SetColumnWidth(int column, int width) = 0;

 protected:
  ~IUIListColumnItem() = default;
};

}  // namespace norui
