#pragma once
// A button that plays image strips: the main strip over its background, and overlays over its
// status image when the mouse enters, when it leaves and when the button is clicked.
#include <array>
#include <string_view>

#include "ui/controls/animation.h"
#include "ui/controls/button.h"
#include "ui/extended/frame_strip.h"

namespace norui {

// Animation ids of the button's strips besides the main one.
inline constexpr int kEnterAnimationId = 71;
inline constexpr int kLeaveAnimationId = 72;
inline constexpr int kClickAnimationId = 73;

class CUIAniButton : public CUIButton, public CUIAnimation {
 public:
  CUIAniButton();

  CUIControl* Clone() const override;
  std::u16string_view GetClass() const override;
  void* GetInterface(std::u16string_view name) override;
  // Unless checked, a click, an enter or a leave starts its strip (when it has more than one frame
  // and is not running yet); the button's own handling follows.
  void DoEvent(UIEvent& event) override;
  void SetAttribute(std::u16string_view name, std::u16string_view value) override;
  // The background image, then the current frame of the main strip while it runs.
  void PaintBkImage(platform::HDC hdc) override;
  // The status image, then, unless pushed, one overlay: the click frame, else the enter frame
  // (hot or entering), else the leave frame.
  void PaintStatusImage(platform::HDC hdc) override;

  void OnAnimationStart(int id, bool first) override;
  void OnAnimationStep(int id, int frames, int frame) override;
  void OnAnimationStop(int id) override;

  // Leaves a running main strip alone, otherwise starts it; true when it runs afterwards.
  bool Play();
  void SetAutoPlay(bool on);
  bool IsAutoPlay() const { return autoPlay_; }
  void SetAniImage(std::u16string_view image);
  // A changed count or period applies to the running main strip at once.
  void SetAniFrameCount(int frames);
  void SetAniFrameElapse(int elapse);
  // The strip of an animation id (70 to 73).
  const tagFrameStrip& GetStrip(int id) const { return strips_[Slot(id)]; }

 protected:
  CUIAniButton(const CUIAniButton& other);

 private:
  static size_t Slot(int id) { return static_cast<size_t>(id - kMainAnimationId); }
  static bool IsStripId(int id) { return id >= kMainAnimationId && id <= kClickAnimationId; }
  void StartStrip(int id);

  std::array<tagFrameStrip, 4> strips_;
  bool autoPlay_ = true;
};

}  // namespace norui
