/*
 * Adds four frame strips to a button: a main one over the background, and enter, leave and click
 * strips over the status image. The strips_ array holds their settings, while CUIAnimation keeps
 * the running state under the same ids. DoEvent starts strips from mouse events and passes their
 * timer ticks to the animation, whose callbacks invalidate the button; painting then asks for the
 * current frame. The main strip is started by Play, directly or through autoplay.
 */
#include "ui/extended/ani_button.h"

#include "platform/strings.h"
#include "ui/core/attribute_values.h"

namespace norui {

using platform::EqualsIgnoreCaseAscii;

namespace {

// The attribute prefixes of the strips, in animation id order.
constexpr std::u16string_view kPrefixes[] = {u"ani_", u"ani_enter", u"ani_leave", u"ani_click"};

}  // namespace

CUIAniButton::CUIAniButton() : CUIAnimation(this) {
  // The main strip repeats until stopped; the other three keep the default settings of
  // tagFrameStrip.
  strips_[Slot(kMainAnimationId)].loop = true;
  strips_[Slot(kMainAnimationId)].elapse = 30;
}

// Running strips stay with the original.
CUIAniButton::CUIAniButton(const CUIAniButton& other)
    : CUIButton(other), CUIAnimation(this), strips_(other.strips_), autoPlay_(other.autoPlay_) {}

CUIControl* CUIAniButton::Clone() const { return new CUIAniButton(*this); }

std::u16string_view CUIAniButton::GetClass() const { return u"UIAniButton"; }

void* CUIAniButton::GetInterface(std::u16string_view name) {
  if (EqualsIgnoreCaseAscii(name, u"AniButton")) return this;
  return CUIButton::GetInterface(name);
}

void CUIAniButton::SetAttribute(std::u16string_view name, std::u16string_view value) {
  if (EqualsIgnoreCaseAscii(name, u"ani_image")) return SetAniImage(value);
  if (EqualsIgnoreCaseAscii(name, u"ani_autoplay")) {
    // Only stores the flag. Through attributes, play begins when ani_image is set while the flag
    // is on, so the order of the two matters.
    autoPlay_ = ParseBool(value);
    return;
  }
  // Strip i belongs to prefix i, so the array and kPrefixes must keep the same order. A name that
  // no strip accepts goes on to the button.
  for (size_t i = 0; i < strips_.size(); ++i) {
    if (SetFrameStripAttribute(strips_[i], kPrefixes[i], name, value)) {
      Invalidate();
      return;
    }
  }
  CUIButton::SetAttribute(name, value);
}

void CUIAniButton::DoEvent(UIEvent& event) {
  if (event.kind == EventTimer && IsStripId(static_cast<int>(event.wParam))) {
    OnAnimationElapse(static_cast<int>(event.wParam));
  } else if (!IsChecked()) {
    // Tested before the base class handles the event, while the state still shows that the press
    // began on this button. A release outside its rectangle starts no click strip.
    if (event.kind == EventButtonUp && (GetState() & kButtonCaptured) != 0 && platform::PtInRect(item_, event.mouse)) {
      StartStrip(kClickAnimationId);
    } else if (event.kind == EventMouseEnter && IsEnabled()) {
      StartStrip(kEnterAnimationId);
    } else if (event.kind == EventMouseLeave && IsEnabled()) {
      StartStrip(kLeaveAnimationId);
    }
  }
  // The hot state is sampled on both sides of the base call, because that call may change it.
  const bool wasHot = (GetState() & kButtonHot) != 0;
  CUIButton::DoEvent(event);
  // The last enter frame shows while the button is hot, also when the button has no hot look of
  // its own that would repaint it.
  if (wasHot != ((GetState() & kButtonHot) != 0) && strips_[Slot(kEnterAnimationId)].frames > 1) Invalidate();
}

// Started strips are repainted at once: their first frame shows before the first tick.
void CUIAniButton::StartStrip(int id) {
  const tagFrameStrip& strip = strips_[Slot(id)];
  // A strip needs at least two frames to animate, and one that is running is not started over.
  if (strip.frames > 1 && !IsAnimationRunning(id) && StartAnimation(id, strip.elapse, strip.frames, strip.loop, false)) {
    Invalidate();
  }
}

void CUIAniButton::PaintBkImage(platform::HDC hdc) {
  // The base class paints first, so that the frame lies on top of the ordinary background.
  CUIButton::PaintBkImage(hdc);
  if (IsAnimationRunning(kMainAnimationId)) {
    DrawFrameStrip(*this, hdc, strips_[Slot(kMainAnimationId)], GetCurrentFrame(kMainAnimationId));
  }
}

void CUIAniButton::PaintStatusImage(platform::HDC hdc) {
  CUIButton::PaintStatusImage(hdc);
  // The order of the tests sets the priority: a pushed button shows no strip, then click comes
  // before enter and enter before leave. If the mouse leaves while the enter strip still runs,
  // that strip is shown to its end before the leave strip appears.
  if ((GetState() & kButtonPushed) != 0) return;
  if (IsAnimationRunning(kClickAnimationId)) {
    DrawFrameStrip(*this, hdc, strips_[Slot(kClickAnimationId)], GetCurrentFrame(kClickAnimationId));
  } else if (!IsChecked() && ((GetState() & kButtonHot) != 0 || IsAnimationRunning(kEnterAnimationId))) {
    // Once the enter strip has ended, its last frame stays while the mouse is over the button.
    const tagFrameStrip& enter = strips_[Slot(kEnterAnimationId)];
    // Frames count from 0, so an enter strip of 8 frames rests on frame 7.
    const int frame = IsAnimationRunning(kEnterAnimationId) ? GetCurrentFrame(kEnterAnimationId) : enter.frames - 1;
    DrawFrameStrip(*this, hdc, enter, frame);
  } else if (IsAnimationRunning(kLeaveAnimationId)) {
    DrawFrameStrip(*this, hdc, strips_[Slot(kLeaveAnimationId)], GetCurrentFrame(kLeaveAnimationId));
  }
}

void CUIAniButton::OnAnimationStart(int, bool) { Invalidate(); }

void CUIAniButton::OnAnimationStep(int, int, int) { Invalidate(); }

void CUIAniButton::OnAnimationStop(int id) {
  Invalidate();
  // Listeners tell the strips apart by the id in wParam.
  SendNotify(u"animatiofinish", static_cast<platform::WPARAM>(id));
}

bool CUIAniButton::Play() {
  // A running strip counts as success and keeps its current frame.
  if (IsAnimationRunning(kMainAnimationId)) return true;
  const tagFrameStrip& strip = strips_[Slot(kMainAnimationId)];
  if (!StartAnimation(kMainAnimationId, strip.elapse, strip.frames, strip.loop, false)) return false;
  Invalidate();
  return true;
}

void CUIAniButton::SetAutoPlay(bool on) {
  autoPlay_ = on;
  // Turning autoplay off leaves a running strip going.
  if (on) Play();
}

void CUIAniButton::SetAniImage(std::u16string_view image) {
  strips_[Slot(kMainAnimationId)].image = image;
  Invalidate();
  if (autoPlay_) Play();
}

void CUIAniButton::SetAniFrameCount(int frames) {
  tagFrameStrip& strip = strips_[Slot(kMainAnimationId)];
  if (frames == strip.frames) return;
  strip.frames = frames;
  // The strip keeps the count for later starts; this call hands it to the animation as well.
  SetFrameCount(kMainAnimationId, frames);
}

void CUIAniButton::SetAniFrameElapse(int elapse) {
  tagFrameStrip& strip = strips_[Slot(kMainAnimationId)];
  if (elapse == strip.elapse) return;
  strip.elapse = elapse;
  // As with the frame count, the new value goes both to the stored strip and to the animation.
  SetAnimationElapse(kMainAnimationId, elapse);
}

}  // namespace norui
