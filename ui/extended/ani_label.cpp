/*
 * Drives one image strip as the animation kMainAnimationId and paints its current frame over the
 * label's background. Timer events reach the animation through DoEvent, a step only invalidates,
 * and the paint that follows asks for the current frame. Visibility changes pause and resume that
 * same animation, with pausedByHiding_ telling hiding's pause from one the application asked for.
 */
#include "ui/extended/ani_label.h"

#include "platform/strings.h"
#include "ui/core/attribute_values.h"

namespace norui {

using platform::EqualsIgnoreCaseAscii;

CUIAniLabel::CUIAniLabel() : CUIAnimation(this) {
  // Replaces the strip's defaults of no loop and 10 ms per frame; the frame count stays 0 until it
  // is set.
  strip_.loop = true;
  strip_.elapse = 30;
}

// The animation itself stays with the original.
CUIAniLabel::CUIAniLabel(const CUIAniLabel& other)
    : CUILabel(other),
      CUIAnimation(this),
      strip_(other.strip_),
      autoPlay_(other.autoPlay_),
      pausedByHiding_(other.pausedByHiding_) {}

CUIControl* CUIAniLabel::Clone() const { return new CUIAniLabel(*this); }

std::u16string_view CUIAniLabel::GetClass() const { return u"UIAniLabel"; }

void* CUIAniLabel::GetInterface(std::u16string_view name) {
  if (EqualsIgnoreCaseAscii(name, u"AniLabel")) return this;
  return CUILabel::GetInterface(name);
}

void CUIAniLabel::SetAttribute(std::u16string_view name, std::u16string_view value) {
  // Taken before SetFrameStripAttribute, which knows this name too but would only store the image,
  // without a repaint or autoplay.
  if (EqualsIgnoreCaseAscii(name, u"ani_image")) {
    SetAniImage(value);
  } else if (EqualsIgnoreCaseAscii(name, u"ani_autoplay")) {
    autoPlay_ = ParseBool(value);
  } else if (!SetFrameStripAttribute(strip_, u"ani_", name, value)) {
    CUILabel::SetAttribute(name, value);
  }
}

void CUIAniLabel::DoEvent(UIEvent& event) {
  if (event.kind == EventTimer && event.wParam == static_cast<platform::WPARAM>(kMainAnimationId)) {
    OnAnimationElapse(kMainAnimationId);
  }
  CUILabel::DoEvent(event);
}

void CUIAniLabel::PaintBkImage(platform::HDC hdc) {
  CUILabel::PaintBkImage(hdc);
  if (IsAnimationRunning(kMainAnimationId)) DrawFrameStrip(*this, hdc, strip_, GetCurrentFrame(kMainAnimationId));
}

void CUIAniLabel::SetVisible(bool visible) {
  // The base goes first, because FollowVisibility reads the outcome from IsVisible.
  CUILabel::SetVisible(visible);
  FollowVisibility();
}

void CUIAniLabel::SetInternVisible(bool visible) {
  CUILabel::SetInternVisible(visible);
  FollowVisibility();
}

void CUIAniLabel::FollowVisibility() {
  if (!autoPlay_ || !IsAnimationRunning(kMainAnimationId)) return;
  if (!IsVisible()) {
    // A pause of the application's own is not hiding's to undo later.
    if (IsAnimationPaused(kMainAnimationId)) return;
    PauseAnimation(kMainAnimationId);
    pausedByHiding_ = true;
  } else if (pausedByHiding_) {
    pausedByHiding_ = false;
    ResumeAnimation(kMainAnimationId);
  }
}

void CUIAniLabel::OnAnimationStep(int, int, int) { Invalidate(); }

void CUIAniLabel::OnAnimationStop(int id) { SendNotify(u"animatiofinish", static_cast<platform::WPARAM>(id)); }

bool CUIAniLabel::Play() {
  if (IsAnimationRunning(kMainAnimationId)) {
    ResumeAnimation(kMainAnimationId);
    return true;
  }
  // Repainted at once, so that the first frame shows before the first tick.
  if (!StartAnimation(kMainAnimationId, strip_.elapse, strip_.frames, strip_.loop, false)) return false;
  Invalidate();
  return true;
}

bool CUIAniLabel::Pause() {
  // An explicit pause takes over from hiding, so showing the label again leaves it paused.
  pausedByHiding_ = false;
  if (!IsAnimationRunning(kMainAnimationId)) return false;
  PauseAnimation(kMainAnimationId);
  return true;
}

bool CUIAniLabel::Resume() {
  pausedByHiding_ = false;
  if (!IsAnimationPaused(kMainAnimationId)) return false;
  ResumeAnimation(kMainAnimationId);
  return true;
}

void CUIAniLabel::SetAutoPlay(bool on) {
  autoPlay_ = on;
  if (on) Play();
}

void CUIAniLabel::SetAniImage(std::u16string_view image) {
  strip_.image = image;
  Invalidate();
  // When the strip is already running, Play only resumes it; the new image still shows at the next
  // paint, because PaintBkImage reads strip_ afresh.
  if (autoPlay_) Play();
}

void CUIAniLabel::SetAniFrameCount(int frames) {
  if (frames == strip_.frames) return;
  strip_.frames = frames;
  // strip_ keeps the count for the next start, while this call passes it to the animation that may
  // be running now.
  SetFrameCount(kMainAnimationId, frames);
}

void CUIAniLabel::SetAniFrameElapse(int elapse) {
  if (elapse == strip_.elapse) return;
  strip_.elapse = elapse;
  SetAnimationElapse(kMainAnimationId, elapse);
}

}  // namespace norui
