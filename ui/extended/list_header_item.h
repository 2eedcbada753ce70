#pragma once
// A column of a list header: a button whose edge strip (the separator) can be dragged to make the
// column wider or narrower; the list's rows follow while dragging (drag fast) or on release.
#include <cstdint>
#include <string>
#include <string_view>

#include "ui/controls/button.h"

namespace norui {

class CUIListHeaderItem : public CUIButton {
 public:
  CUIListHeaderItem();

  CUIControl* Clone() const override;
  std::u16string_view GetClass() const override;
  void* GetInterface(std::u16string_view name) override;
  // Asks for the set-cursor event while enabled with a separator; never a tab stop.
  uint32_t GetControlFlags() const override;
  void DoEvent(UIEvent& event) override;
  void SetAttribute(std::u16string_view name, std::u16string_view value) override;
  // Without a fixed height: the fixed width and the default font's height + 14.
  platform::SIZE EstimateSize(platform::SIZE available, bool sizeChanged) override;
  // The status image leaves a right-edge separator free; the separator image is drawn over it.
  void PaintStatusImage(platform::HDC hdc) override;

  bool IsDragable() const { return dragable_; }
  // Switching dragging off also lets go of the mouse.
  void SetDragable(bool on);
  bool IsDragFast() const { return dragFast_; }
  void SetDragFast(bool on) { dragFast_ = on; }
  // Positive: a strip of that width at the right edge; negative: at the left edge.
  int GetSepWidth() const { return sepWidth_; }
  void SetSepWidth(int width) { sepWidth_ = width; }
  const std::u16string& GetSepImage() const { return sepImage_; }
  void SetSepImage(std::u16string_view image);
  bool IsDragging() const { return (dragState_ & kDragging) != 0; }
  // The separator strip inside the item rectangle.
  platform::RECT GetThumbRect() const;

 protected:
  // A copy is not dragging.
  CUIListHeaderItem(const CUIListHeaderItem& other);

 private:
  // Lays out the list that holds the header, or the header when there is none.
  void LayOutList();
  void Drag(platform::POINT mouse);

  static constexpr uint32_t kDragging = 0x40;
  uint32_t dragState_ = 0;
  platform::POINT lastMouse_;
  bool dragable_ = true;
  bool dragFast_ = true;
  int sepWidth_ = 4;
  std::u16string sepImage_;
};

}  // namespace norui
