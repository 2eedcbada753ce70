#pragma once
// A tab layout that slides between its pages: the new page and the previous one move side by side
// until the new page reaches its place.
#include <string_view>

#include "ui/controls/animation.h"
#include "ui/core/tab_layout.h"

namespace norui {

class CUIAniTabLayout : public CUITabLayout, public CUIAnimation {
 public:
  CUIAniTabLayout();

  CUIControl* Clone() const override;
  std::u16string_view GetClass() const override;
  void* GetInterface(std::u16string_view name) override;
  // With the slide on: shows the new page beside the previous one and starts the slide; the
  // previous page stays visible until the slide ends.
  bool SelectItem(int index) override;
  // Places the pages as the tab layout does, then again at the slide's current frame.
  void SetPos(const platform::RECT& rect) override;
  void DoEvent(UIEvent& event) override;
  void SetAttribute(std::u16string_view name, std::u16string_view value) override;

  virtual void SetSlideAnimation(bool on);
  virtual bool IsSlideAnimation() const;
  virtual void SetSlideVertical(bool on);
  virtual bool IsSlideVertical() const;

  void OnAnimationStep(int id, int frames, int frame) override;
  // Hides the previous page, focuses the new one, lays the layout out again and sends "animatiofinish".
  void OnAnimationStop(int id) override;

 protected:
  CUIAniTabLayout(const CUIAniTabLayout& other);

 private:
  void StartSlide();
  // Both pages at frame f of n: the new page at the slide rectangle moved by u - t, the previous one
  // by t + u, with u = t * f / n.
  void PlaceSlide(int frame, int frames);

  bool slide_ = true;
  bool vertical_ = false;
  bool backwards_ = true;  // the new page comes from the left (top)
  int framePeriod_ = 15;
  int frameCount_ = 5;
  platform::RECT slideRect_;  // the new page's place when the slide started
};

}  // namespace norui
