#pragma once
// The scroll bar: a background, two arrow buttons, a thumb and a grip ("rail") drawn on the thumb.
// Owned by a container it moves the container's content; standalone in markup it keeps its own
// position and reports changes with the "scroll" notification.
#include <cstdint>
#include <string>
#include <string_view>

#include "ui/core/control.h"

namespace norui {

class IUIContainer;

// The timer that repeats an arrow or page step while the button is held.
inline constexpr int kScrollRepeatTimerId = 21;
inline constexpr uint32_t kScrollRepeatPeriod = 30;
// Ticks of the repeat timer between the press and the first repeated step.
inline constexpr int kScrollRepeatDelayTicks = 6;

// State bits of the three parts.
inline constexpr uint32_t kScrollPartDisabled = 0x04;
inline constexpr uint32_t kScrollPartHot = 0x08;
inline constexpr uint32_t kScrollPartPushed = 0x10;
inline constexpr uint32_t kScrollPartCaptured = 0x40;

// Drawn around a part that has no image.
inline constexpr uint32_t kScrollFrameColor = 0xFF85E4FF;

class CUIScrollBar : public CUIControl {
 public:
  // The images of one part, by state.
  struct PartImages {
    std::u16string normal;
    std::u16string hot;
    std::u16string pushed;
    std::u16string disabled;
  };

  CUIScrollBar();
  ~CUIScrollBar() override;

  // Copies range, position, sizes, flags and images; not the owner nor the rectangles.
  CUIControl* Clone() const override;
  std::u16string_view GetClass() const override;
  void* GetInterface(std::u16string_view name) override;
  void SetPos(const platform::RECT& rect) override;
  // Does not ask the parent to re-lay out: the owner manages its bars.
  void SetVisible(bool visible) override;
  void SetEnabled(bool enabled) override;
  void SetFocus() override;
  void DoEvent(UIEvent& event) override;
  void SetAttribute(std::u16string_view name, std::u16string_view value) override;
  void DoPaint(platform::HDC hdc, const platform::RECT& paint, int paintMode) override;

  IUIContainer* GetOwner() const { return owner_; }
  void SetOwner(IUIContainer* owner) { owner_ = owner; }
  bool IsHorizontal() const { return horizontal_; }
  void SetHorizontal(bool on);
  int GetScrollRange() const { return range_; }
  void SetScrollRange(int range);
  int GetScrollPos() const { return position_; }
  void SetScrollPos(int position);
  int GetLineSize() const { return lineSize_; }
  int GetScrollSize() const { return scrollSize_; }
  bool IsShowButton1() const { return showButton1_; }
  void SetShowButton1(bool on);
  bool IsShowButton2() const { return showButton2_; }
  void SetShowButton2(bool on);

  // The parts' rectangles and states as the last SetPos and input left them.
  const platform::RECT& GetButton1Rect() const { return button1_; }
  const platform::RECT& GetButton2Rect() const { return button2_; }
  const platform::RECT& GetThumbRect() const { return thumb_; }
  uint32_t GetButton1State() const { return button1State_; }
  uint32_t GetButton2State() const { return button2State_; }
  uint32_t GetThumbState() const { return thumbState_; }

  void PaintBk(platform::HDC hdc);
  void PaintButton1(platform::HDC hdc);
  void PaintButton2(platform::HDC hdc);
  void PaintThumb(platform::HDC hdc);
  void PaintRail(platform::HDC hdc);

 protected:
  CUIScrollBar(const CUIScrollBar& other);

 private:
  // The thickness: the fixed width of a vertical bar, the fixed height of a horizontal one.
  int Thickness() const;
  // Re-lays out the parts at the current item rectangle.
  void Relayout() { SetPos(item_); }
  // One arrow step: toward the start for button 1, toward the end for button 2.
  void ArrowStep(bool toEnd);
  // One page step toward the point; false when the point is on the thumb.
  bool PageStepToward(platform::POINT point);
  void DragThumb(platform::POINT mouse);
  void OnButtonDown(const UIEvent& event);
  void OnButtonUp();
  void OnRepeatTimer();
  // The image of the state (disabled, else pushed, else hot), else the normal one; false when
  // none draws. An image that fails is cleared so it is not tried again.
  bool DrawPart(platform::HDC hdc, PartImages& images, uint32_t state, const platform::RECT* dest);
  // The part's rectangle relative to the item's left-top, as a dest modifier.
  std::u16string& DestModifier(const platform::RECT& part);
  void SendScroll();

  bool horizontal_ = false;
  int range_ = 0;
  int position_ = 0;
  int lineSize_ = 16;
  int scrollSize_ = 16;
  IUIContainer* owner_ = nullptr;
  platform::POINT dragStart_;
  int dragStartPosition_ = 0;
  int dragDelta_ = 0;
  int repeatCount_ = 0;
  PartImages bkImages_;
  bool showButton1_ = true;
  platform::RECT button1_;
  uint32_t button1State_ = 0;
  PartImages button1Images_;
  bool showButton2_ = true;
  platform::RECT button2_;
  uint32_t button2State_ = 0;
  PartImages button2Images_;
  platform::RECT thumb_;
  uint32_t thumbState_ = 0;
  PartImages thumbImages_;
  PartImages railImages_;
  std::u16string modifier_;
};

}  // namespace norui
