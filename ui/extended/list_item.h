#pragma once
// The list row template: a control (a label, or a container holding other controls) that is also a
// row of a list. It keeps its index, owner, selection, hot and pressed state and per-column texts,
// draws itself with its list's shared settings and reports "itemclick", "itemrclick" and
// "itemactive".
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "ui/core/container.h"
#include "ui/core/label.h"
#include "ui/extended/list_interfaces.h"

namespace norui {

// Row state bits.
inline constexpr uint32_t kListItemHot = 0x08;
inline constexpr uint32_t kListItemPushed = 0x10;
inline constexpr uint32_t kListItemCaptured = 0x40;

// GetControlFlags of a row: nothing the window acts on.
inline constexpr uint32_t kListItemControlFlags = 0x4;

template <class Base>
class CUIListItemImpl : public Base, public IUIListItem {
 public:
  CUIListItemImpl() = default;

  // CUIControl.
  CUIControl* Clone() const override;
  std::u16string_view GetClass() const override;
  void* GetInterface(std::u16string_view name) override;
  uint32_t GetControlFlags() const override;
  // The base's activation, then "itemactive".
  bool Activate() override;
  // Hiding the selected row clears the list's selection.
  void SetVisible(bool visible) override;
  // Disabling clears the hot and pressed state.
  void SetEnabled(bool enabled) override;
  void DoEvent(UIEvent& event) override;
  // Only the part inside the parent container's content area and every ancestor is repainted.
  void Invalidate() override;
  void PaintBkImage(platform::HDC hdc) override;
  void PaintForeImage(platform::HDC hdc) override;
  void PaintText(platform::HDC hdc) override;

  // IUIListItem.
  using Base::GetText;
  using Base::SetText;
  int GetIndex() const override { return index_; }
  void SetIndex(int index) override { index_ = index; }
  IUIListOwner* GetOwner() const override { return owner_; }
  void SetOwner(CUIControl* owner) override;
  bool IsSelected() const override { return selected_; }
  // Selecting needs an enabled row and tells the owner; deselecting always succeeds.
  bool Select(bool on = true) override;
  bool IsExpanded() const override { return false; }
  bool Expand(bool) override { return false; }
  const std::u16string& GetText(int column) const override;
  void SetText(int column, std::u16string_view text) override;
  void DrawItemText(platform::HDC hdc, const platform::RECT& rect) override;

  // The row's background: colour, state image, or the separating line.
  void DrawItemBk(platform::HDC hdc, const platform::RECT& rect);
  uint32_t GetItemState() const { return state_; }

 protected:
  // A copy keeps index, selection and texts; it has no owner and no hot or pressed state.
  CUIListItemImpl(const CUIListItemImpl& other);

 private:
  bool IsAlternate(const tagListInfo& info) const { return info.altRows && index_ % 2 == 1; }

  int index_ = -1;
  IUIListOwner* owner_ = nullptr;
  bool selected_ = false;
  uint32_t state_ = 0;
  std::vector<std::u16string> texts_;
};

// The rows the library makes: "ListLabelItem" and "ListContainerItem" in markup.
using CUIListLabelItem = CUIListItemImpl<CUILabel>;
using CUIListContainerItem = CUIListItemImpl<CUIContainer>;

extern template class CUIListItemImpl<CUILabel>;
extern template class CUIListItemImpl<CUIContainer>;

}  // namespace norui
