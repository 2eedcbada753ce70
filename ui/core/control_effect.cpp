// The control's transition effect: progress towards a target, advanced by the control's own timer.
#include "ui/core/control.h"
#include "ui/render/ui_render.h"

namespace norui {

// When no effect is running, kind is left untouched.
bool CUIControl::GetEffect(int* kind) const {
  if (!effect_.running) return false;
  if (kind != nullptr) *kind = effect_.kind;
  return true;
}

void CUIControl::StartEffect(int kind, uint32_t duration, uint32_t flags, bool resetProgress) {
  StopEffect(false, resetProgress);
  effect_.startRect = item_;
  effect_.kind = kind;
  effect_.duration = duration;
  const double w = item_.right - item_.left;
  const double h = item_.bottom - item_.top;
  if (kind == 1 || kind == 2) {
    // Kinds 1 and 2 are drawn as opacity, so progress runs to 255 instead of a distance.
    effect_.targetX = effect_.targetY = 255;
  } else if ((kind >= 7 && kind <= 13) || (kind >= 25 && kind <= 27)) {
    effect_.targetX = w * 0.5;
    effect_.targetY = h * 0.5;
  } else if (kind >= 14 && kind <= 20) {
    constexpr float kZoom = 0.2f;
    effect_.targetX = w * kZoom;
    effect_.targetY = h * kZoom;
  } else {
    effect_.targetX = w;
    effect_.targetY = h;
  }
  // This also keeps a zero duration out of the divisions below and in StepEffect.
  if (w <= 0 || h <= 0 || duration == 0) return;
  // Taken only for an effect that runs: only stopping a running effect gives the snapshot back.
  if ((flags & kEffectSnapshot) != 0) effectSnapshot_ = CUIRender::SnapshotControl(this);
  // A target of 200 over a duration of 400 gives a step of 5, so 40 timer steps reach it.
  effect_.stepX = effect_.targetX * 10 / duration;
  effect_.stepY = effect_.targetY * 10 / duration;
  SetTimer(kEffectTimerId, kEffectTimerPeriod);
  effect_.running = true;
}

// The notification goes last, once timer, progress and snapshot are dealt with, so a handler that
// starts another effect finds this one already over.
void CUIControl::StopEffect(bool notify, bool resetProgress) {
  if (!effect_.running) return;
  effect_.running = false;
  KillTimer(kEffectTimerId);
  effect_.targetX = effect_.targetY = 0;
  effect_.stepX = effect_.stepY = 0;
  if (resetProgress) effect_.currentX = effect_.currentY = 0;
  if (effectSnapshot_ != nullptr) {
    platform::DeleteObject(effectSnapshot_);
    effectSnapshot_ = nullptr;
  }
  Invalidate();
  if (notify && manager_ != nullptr) SendNotify(u"effectfinish", static_cast<platform::WPARAM>(effect_.kind), 0);
}

void CUIControl::StepEffect() {
  effect_.stepX = effect_.targetX * 10 / effect_.duration;
  effect_.stepY = effect_.targetY * 10 / effect_.duration;
  effect_.currentX += effect_.stepX;
  effect_.currentY += effect_.stepY;
  Invalidate();
  // Only the timer ends here. The effect stays marked as running until the repaint requested above
  // lets PaintEffect finish it and send the notification.
  if (effect_.targetX <= effect_.currentX || effect_.targetY <= effect_.currentY) KillTimer(kEffectTimerId);
}

}  // namespace norui
