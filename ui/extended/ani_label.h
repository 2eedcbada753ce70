#pragma once
// A label that plays an image strip as a looping animation over its background image; it pauses
// while hidden.
#include <string>
#include <string_view>

#include "ui/controls/animation.h"
#include "ui/core/label.h"
#include "ui/extended/frame_strip.h"

namespace norui {

class CUIAniLabel : public CUILabel, public CUIAnimation {
 public:
  CUIAniLabel();

  CUIControl* Clone() const override;
  std::u16string_view GetClass() const override;
  void* GetInterface(std::u16string_view name) override;
  void DoEvent(UIEvent& event) override;
  // ani_image plays when autoplay is on; the other "ani_" attributes only store, so the frame
  // count and period must come before the image for autoplay to start.
  void SetAttribute(std::u16string_view name, std::u16string_view value) override;
  // The background image, then the current frame while the animation exists.
  void PaintBkImage(platform::HDC hdc) override;
  // With autoplay, hiding pauses the animation and showing again resumes what hiding paused.
  void SetVisible(bool visible) override;
  void SetInternVisible(bool visible) override;

  void OnAnimationStep(int id, int frames, int frame) override;
  void OnAnimationStop(int id) override;

  // Resumes the running animation or starts it; true when it runs afterwards.
  bool Play();
  // False when there is no animation; Resume also when it is not paused.
  bool Pause();
  bool Resume();
  void SetAutoPlay(bool on);
  bool IsAutoPlay() const { return autoPlay_; }
  void SetAniImage(std::u16string_view image);
  // A changed count or period applies to the running animation at once.
  void SetAniFrameCount(int frames);
  void SetAniFrameElapse(int elapse);
  const tagFrameStrip& GetStrip() const { return strip_; }

 protected:
  CUIAniLabel(const CUIAniLabel& other);

 private:
  void FollowVisibility();

  tagFrameStrip strip_;
  bool autoPlay_ = true;
  bool pausedByHiding_ = false;
};

}  // namespace norui
