#pragma once
// The push button, and with option='true' also the check box and radio button: a label with a state
// machine (hot, pushed, focused, disabled, checked, half-checked), images, icons, text colours and
// fonts per state, the status-image strip, option groups with a linked tab page, a cross-fade
// between the normal and hot look, and the mouse notifications ("lclick" and friends).
#include <array>
#include <cstdint>
#include <string>
#include <string_view>

#include "ui/core/label.h"
#include "ui/render/status_image.h"

namespace norui {

// State bits; the auxiliary state uses the same bits.
inline constexpr uint32_t kButtonFocused = 0x01;
inline constexpr uint32_t kButtonChecked = 0x02;
inline constexpr uint32_t kButtonDisabled = 0x04;
inline constexpr uint32_t kButtonHot = 0x08;
inline constexpr uint32_t kButtonPushed = 0x10;
inline constexpr uint32_t kButtonCaptured = 0x40;

// The paint mode in which the normal image stays under the hot image, also while fading.
inline constexpr int kButtonPaintNormal = 1;

class CUIButton : public CUILabel {
 public:
  // The state images; the first ten are also the positions of the status list.
  enum Image : int {
    kNormal, kHot, kPushed, kFocused, kDisabled,
    kChecked, kCheckedHot, kCheckedPushed, kCheckedFocused, kCheckedDisabled,
    kHalfChecked, kHalfCheckedHot, kHalfCheckedPushed, kHalfCheckedFocused, kHalfCheckedDisabled,
    kImageCount
  };
  enum Icon : int {
    kHotIcon, kPushedIcon, kFocusedIcon,
    kCheckedIcon, kCheckedHotIcon, kCheckedPushedIcon, kCheckedFocusedIcon, kCheckedDisabledIcon,
    kIconCount
  };
  enum TextColor : int {
    kHotColor, kPushedColor, kFocusedColor,
    kCheckedColor, kCheckedHotColor, kCheckedPushedColor, kCheckedFocusedColor, kCheckedDisabledColor,
    kColorCount
  };
  enum Font : int {
    kHotFont, kPushedFont, kFocusedFont,
    kCheckedFont, kCheckedHotFont, kCheckedPushedFont, kCheckedFocusedFont,
    kFontCount
  };

  CUIButton();
  // Leaves its option group.
  ~CUIButton() override;

  CUIControl* Clone() const override;
  std::u16string_view GetClass() const override;
  void* GetInterface(std::u16string_view name) override;
  // A tab stop while keyboard-enabled; wants the set-cursor event while enabled.
  uint32_t GetControlFlags() const override;
  // Sends "lclick"; an option is checked (a radio button) or toggled (a check box).
  bool Activate() override;
  // Joins the option group when attached with initialisation.
  void SetManager(CUIPaintManager* manager, CUIControl* parent, bool init) override;
  // Disabling keeps only the checked bit of the state.
  void SetEnabled(bool enabled) override;
  void DoEvent(UIEvent& event) override;
  void SetAttribute(std::u16string_view name, std::u16string_view value) override;
  platform::SIZE EstimateSize(platform::SIZE available, bool sizeChanged) override;
  void PaintStatusImage(platform::HDC hdc) override;
  void PaintImage(platform::HDC hdc) override;
  void PaintText(platform::HDC hdc) override;
  void PaintEffect(platform::HDC hdc, const platform::RECT& paint, int* handled) override;

  virtual const std::u16string& GetCheckedText() const;
  virtual void SetCheckedText(std::u16string_view text);
  virtual const std::u16string& GetStatusImage() const;
  // Cuts the status image into cells and hands them to the state images its list names.
  virtual void SetStatusImage(std::u16string_view description);
  virtual void ApplyStatusList();

  // Images, icons, colours (0: not set) and fonts of the states; setters invalidate.
  virtual const std::u16string& GetStateImage(Image which) const;
  virtual void SetStateImage(Image which, std::u16string_view description);
  virtual const std::u16string& GetStateIcon(Icon which) const;
  virtual void SetStateIcon(Icon which, std::u16string_view description);
  virtual uint32_t GetStateTextColor(TextColor which) const;
  // Invalidates only on a change.
  virtual void SetStateTextColor(TextColor which, uint32_t colour);
  virtual const std::u16string& GetStateFont(Font which) const;
  // A font id equal, without case, to the stored one is ignored.
  virtual void SetStateFont(Font which, std::u16string_view id);

  const std::u16string& GetNormalImage() const { return GetStateImage(kNormal); }
  void SetNormalImage(std::u16string_view d) { SetStateImage(kNormal, d); }
  const std::u16string& GetHotImage() const { return GetStateImage(kHot); }
  void SetHotImage(std::u16string_view d) { SetStateImage(kHot, d); }
  const std::u16string& GetPushedImage() const { return GetStateImage(kPushed); }
  void SetPushedImage(std::u16string_view d) { SetStateImage(kPushed, d); }
  const std::u16string& GetFocusedImage() const { return GetStateImage(kFocused); }
  void SetFocusedImage(std::u16string_view d) { SetStateImage(kFocused, d); }
  const std::u16string& GetDisabledImage() const { return GetStateImage(kDisabled); }
  void SetDisabledImage(std::u16string_view d) { SetStateImage(kDisabled, d); }
  const std::u16string& GetCheckedImage() const { return GetStateImage(kChecked); }
  void SetCheckedImage(std::u16string_view d) { SetStateImage(kChecked, d); }
  const std::u16string& GetCheckedHotImage() const { return GetStateImage(kCheckedHot); }
  void SetCheckedHotImage(std::u16string_view d) { SetStateImage(kCheckedHot, d); }
  const std::u16string& GetCheckedPushedImage() const { return GetStateImage(kCheckedPushed); }
  void SetCheckedPushedImage(std::u16string_view d) { SetStateImage(kCheckedPushed, d); }
  const std::u16string& GetCheckedFocusedImage() const { return GetStateImage(kCheckedFocused); }
  void SetCheckedFocusedImage(std::u16string_view d) { SetStateImage(kCheckedFocused, d); }
  const std::u16string& GetCheckedDisabledImage() const { return GetStateImage(kCheckedDisabled); }
  void SetCheckedDisabledImage(std::u16string_view d) { SetStateImage(kCheckedDisabled, d); }
  const std::u16string& GetHalfCheckedImage() const { return GetStateImage(kHalfChecked); }
  void SetHalfCheckedImage(std::u16string_view d) { SetStateImage(kHalfChecked, d); }
  const std::u16string& GetHalfCheckedHotImage() const { return GetStateImage(kHalfCheckedHot); }
  void SetHalfCheckedHotImage(std::u16string_view d) { SetStateImage(kHalfCheckedHot, d); }
  const std::u16string& GetHalfCheckedPushedImage() const { return GetStateImage(kHalfCheckedPushed); }
  void SetHalfCheckedPushedImage(std::u16string_view d) { SetStateImage(kHalfCheckedPushed, d); }
  const std::u16string& GetHalfCheckedFocusedImage() const { return GetStateImage(kHalfCheckedFocused); }
  void SetHalfCheckedFocusedImage(std::u16string_view d) { SetStateImage(kHalfCheckedFocused, d); }
  const std::u16string& GetHalfCheckedDisabledImage() const { return GetStateImage(kHalfCheckedDisabled); }
  void SetHalfCheckedDisabledImage(std::u16string_view d) { SetStateImage(kHalfCheckedDisabled, d); }
  const std::u16string& GetHotIconImage() const { return GetStateIcon(kHotIcon); }
  void SetHotIconImage(std::u16string_view d) { SetStateIcon(kHotIcon, d); }
  const std::u16string& GetPushedIconImage() const { return GetStateIcon(kPushedIcon); }
  void SetPushedIconImage(std::u16string_view d) { SetStateIcon(kPushedIcon, d); }
  const std::u16string& GetFocusedIconImage() const { return GetStateIcon(kFocusedIcon); }
  void SetFocusedIconImage(std::u16string_view d) { SetStateIcon(kFocusedIcon, d); }
  const std::u16string& GetCheckedIconImage() const { return GetStateIcon(kCheckedIcon); }
  void SetCheckedIconImage(std::u16string_view d) { SetStateIcon(kCheckedIcon, d); }
  const std::u16string& GetCheckedHotIconImage() const { return GetStateIcon(kCheckedHotIcon); }
  void SetCheckedHotIconImage(std::u16string_view d) { SetStateIcon(kCheckedHotIcon, d); }
  const std::u16string& GetCheckedPushedIconImage() const { return GetStateIcon(kCheckedPushedIcon); }
  void SetCheckedPushedIconImage(std::u16string_view d) { SetStateIcon(kCheckedPushedIcon, d); }
  const std::u16string& GetCheckedFocusedIconImage() const { return GetStateIcon(kCheckedFocusedIcon); }
  void SetCheckedFocusedIconImage(std::u16string_view d) { SetStateIcon(kCheckedFocusedIcon, d); }
  const std::u16string& GetCheckedDisabledIconImage() const { return GetStateIcon(kCheckedDisabledIcon); }
  void SetCheckedDisabledIconImage(std::u16string_view d) { SetStateIcon(kCheckedDisabledIcon, d); }
  uint32_t GetHotTextColor() const { return GetStateTextColor(kHotColor); }
  void SetHotTextColor(uint32_t c) { SetStateTextColor(kHotColor, c); }
  uint32_t GetPushedTextColor() const { return GetStateTextColor(kPushedColor); }
  void SetPushedTextColor(uint32_t c) { SetStateTextColor(kPushedColor, c); }
  uint32_t GetFocusedTextColor() const { return GetStateTextColor(kFocusedColor); }
  void SetFocusedTextColor(uint32_t c) { SetStateTextColor(kFocusedColor, c); }
  uint32_t GetCheckedHotTextColor() const { return GetStateTextColor(kCheckedHotColor); }
  void SetCheckedHotTextColor(uint32_t c) { SetStateTextColor(kCheckedHotColor, c); }
  uint32_t GetCheckedPushedTextColor() const { return GetStateTextColor(kCheckedPushedColor); }
  void SetCheckedPushedTextColor(uint32_t c) { SetStateTextColor(kCheckedPushedColor, c); }
  uint32_t GetCheckedFocusedTextColor() const { return GetStateTextColor(kCheckedFocusedColor); }
  void SetCheckedFocusedTextColor(uint32_t c) { SetStateTextColor(kCheckedFocusedColor, c); }
  uint32_t GetCheckedDisabledTextColor() const { return GetStateTextColor(kCheckedDisabledColor); }
  void SetCheckedDisabledTextColor(uint32_t c) { SetStateTextColor(kCheckedDisabledColor, c); }
  void SetCheckedTextColor(uint32_t c) { SetStateTextColor(kCheckedColor, c); }
  const std::u16string& GetHotFont() const { return GetStateFont(kHotFont); }
  void SetHotFont(std::u16string_view id) { SetStateFont(kHotFont, id); }
  const std::u16string& GetPushedFont() const { return GetStateFont(kPushedFont); }
  void SetPushedFont(std::u16string_view id) { SetStateFont(kPushedFont, id); }
  const std::u16string& GetFocusedFont() const { return GetStateFont(kFocusedFont); }
  void SetFocusedFont(std::u16string_view id) { SetStateFont(kFocusedFont, id); }
  const std::u16string& GetCheckedFont() const { return GetStateFont(kCheckedFont); }
  void SetCheckedFont(std::u16string_view id) { SetStateFont(kCheckedFont, id); }
  const std::u16string& GetCheckedHotFont() const { return GetStateFont(kCheckedHotFont); }
  void SetCheckedHotFont(std::u16string_view id) { SetStateFont(kCheckedHotFont, id); }
  const std::u16string& GetCheckedPushedFont() const { return GetStateFont(kCheckedPushedFont); }
  void SetCheckedPushedFont(std::u16string_view id) { SetStateFont(kCheckedPushedFont, id); }
  const std::u16string& GetCheckedFocusedFont() const { return GetStateFont(kCheckedFocusedFont); }
  void SetCheckedFocusedFont(std::u16string_view id) { SetStateFont(kCheckedFocusedFont, id); }
  // The text colour (stored as the checked colour) while no checked colour is set.
  uint32_t GetCheckedTextColor();

  virtual bool IsOption() const { return option_; }
  // Switching the option off unchecks the button.
  virtual void SetOption(bool on);
  virtual const std::u16string& GetGroup() const { return group_; }
  virtual void SetGroup(std::u16string_view name);
  virtual const std::u16string& GetPanel() const { return panel_; }
  virtual void SetPanel(std::u16string_view name);
  // Only an option is ever checked.
  virtual bool IsChecked() const;
  virtual void SetCheck(bool checked, bool notify = true);
  virtual bool IsHalfChecked() const { return halfChecked_; }
  virtual void SetHalfChecked(bool on);
  virtual bool IsFade() const { return fade_; }
  virtual void SetFade(bool on) { fade_ = on; }
  virtual void SetFadeSpeed(uint32_t ms);
  virtual void SetFadeInSpeed(uint32_t ms) { fadeInSpeed_ = ms; }
  virtual uint32_t GetFadeInSpeed() const { return fadeInSpeed_; }
  virtual void SetFadeOutSpeed(uint32_t ms) { fadeOutSpeed_ = ms; }
  virtual uint32_t GetFadeOutSpeed() const { return fadeOutSpeed_; }
  virtual int GetPaintMode() const { return paintNormalMode_; }
  virtual void SetPaintMode(int mode) { paintNormalMode_ = mode; }

  // Whether the hot state looks different from the normal one.
  bool HasHotLook() const;
  uint32_t GetState() const { return state_; }

 protected:
  CUIButton(const CUIButton& other) = default;
  // Sets or clears state bits, for derived controls that take over part of the input.
  void SetStateFlag(uint32_t bits, bool on) { state_ = on ? (state_ | bits) : (state_ & ~bits); }

 private:
  // Draws the image when set; a failing image is cleared. True when drawn.
  bool DrawStateImage(platform::HDC hdc, std::u16string& image, std::u16string_view modifier = {});
  // The status chain: disabled, pushed, hot (over the base in paint-normal mode), focused, base.
  void PaintChain(platform::HDC hdc, uint32_t state, Image disabled, Image pushed, Image hot, Image focused, Image base,
                  bool paintNormal);
  // The text and font of the current state.
  const std::u16string& StateText() const;
  const std::u16string& StateFont() const;
  bool IsFocusedState() const { return (state_ & kButtonFocused) != 0 || IsFocused(); }

  bool checked_ = false;
  bool halfChecked_ = false;
  bool option_ = false;
  bool fade_ = false;
  uint32_t fadeInSpeed_ = 160;
  uint32_t fadeOutSpeed_ = 160;
  uint32_t state_ = 0;
  int paintNormalMode_ = 0;
  std::u16string checkedText_;
  std::array<uint32_t, kColorCount> colors_{};
  std::u16string statusImage_;
  std::array<std::u16string, kImageCount> images_;
  std::array<std::u16string, kIconCount> icons_;
  std::array<std::u16string, kFontCount> fonts_;
  std::u16string group_;
  std::u16string panel_;
  tagStatusImage status_;
};

}  // namespace norui
