#pragma once
// The static text control: the control base's text with an optional icon inside its rectangle and
// an optional text shadow. Buttons, progress bars and containers are labels too.
#include <cstdint>
#include <string>
#include <string_view>

#include "ui/core/control.h"

namespace norui {

// Icon align flags; none of 1/2 is left, none of 4/8 is top.
inline constexpr uint32_t kIconAlignCenter = 0x1;
inline constexpr uint32_t kIconAlignRight = 0x2;
inline constexpr uint32_t kIconAlignVCenter = 0x4;
inline constexpr uint32_t kIconAlignBottom = 0x8;

class CUILabel : public CUIControl {
 public:
  CUILabel();
  ~CUILabel() override;

  CUIControl* Clone() const override;
  std::u16string_view GetClass() const override;
  void* GetInterface(std::u16string_view name) override;
  void SetAttribute(std::u16string_view name, std::u16string_view value) override;
  void PaintImage(platform::HDC hdc) override;
  void PaintText(platform::HDC hdc) override;

  virtual void SetTextShadow(bool on);
  virtual bool IsTextShadow() const;
  virtual void SetTextShadowOffset(int left, int top, int right, int bottom);
  virtual platform::RECT GetTextShadowOffset() const;
  virtual void SetTextShadowColor(uint32_t argb);
  virtual uint32_t GetTextShadowColor() const;

  void SetIconImage(std::u16string_view image);
  const std::u16string& GetIconImage() const { return iconImage_; }
  void SetDisabledIconImage(std::u16string_view image);
  const std::u16string& GetDisabledIconImage() const { return disabledIconImage_; }
  void SetIconSize(int width, int height);
  void SetIconMargin(const platform::RECT& margin);
  void SetIconAlign(uint32_t align);
  uint32_t GetIconAlign() const { return iconAlign_; }
  // The icon's place inside the item rectangle; the whole item rectangle when that place is empty.
  platform::RECT GetIconRect() const;

 protected:
  CUILabel(const CUILabel& other) = default;

  std::u16string iconImage_;
  std::u16string disabledIconImage_;
  uint32_t iconAlign_ = kIconAlignVCenter;
  platform::SIZE iconSize_;
  platform::RECT iconMargin_;
  bool textShadow_ = false;
  platform::RECT textShadowOffset_;
  uint32_t textShadowColor_ = 0;
};

}  // namespace norui
