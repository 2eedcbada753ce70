/*
 * Runs frame animations on the timers of an owning control, with one record per running id.
 * StartAnimation sets the timer and stores the record, and each call of OnAnimationElapse moves it
 * one frame on, calling the start, step and stop hooks. Those hooks may stop or restart
 * animations, so the code holds records by shared pointer and checks after a hook whether its
 * record is still listed.
 */
#include "ui/controls/animation.h"

#include <algorithm>

#include "ui/core/control.h"

namespace norui {

CUIAnimation::CUIAnimation(CUIControl* owner) : owner_(owner) {}

// Kills the timers that are left, so the owner must still exist at this point.
CUIAnimation::~CUIAnimation() { StopAnimation(0); }

void CUIAnimation::OnAnimationStep(int, int, int) {}
void CUIAnimation::OnAnimationStart(int, bool) {}
void CUIAnimation::OnAnimationStop(int) {}

std::shared_ptr<CUIAnimation::Record> CUIAnimation::Find(int id) const {
  for (const std::shared_ptr<Record>& record : animations_) {
    if (record->id == id) return record;
  }
  return nullptr;
}

// Compares the record and not its id: a hook may stop an id and start it again, and the new record
// must not be advanced by the old one's elapse.
bool CUIAnimation::Holds(const Record* record) const {
  return std::any_of(animations_.begin(), animations_.end(),
                     [record](const std::shared_ptr<Record>& held) { return held.get() == record; });
}

void CUIAnimation::Remove(const Record* record) {
  std::erase_if(animations_, [record](const std::shared_ptr<Record>& held) { return held.get() == record; });
}

bool CUIAnimation::StartAnimation(int id, int elapse, int frames, bool loop, bool reverse) {
  if (elapse < 1 || frames < 1 || Find(id) != nullptr) return false;
  // The timer id doubles as the record's "started" mark, so it must be positive; refusing it here
  // keeps a timer from running for a record that is then thrown away.
  if (id < 1) return false;
  if (!owner_->SetTimer(id, static_cast<uint32_t>(elapse))) return false;
  auto record = std::make_shared<Record>();
  record->id = id;
  record->frames = frames;
  record->reverse = reverse;
  record->loop = loop;
  animations_.push_back(std::move(record));
  return true;
}

// An id of 0 stops everything without calling OnAnimationStop; a single id gets the call.
void CUIAnimation::StopAnimation(int id) {
  if (id == 0) {
    for (const std::shared_ptr<Record>& record : animations_) owner_->KillTimer(record->id);
    animations_.clear();
    return;
  }
  const std::shared_ptr<Record> record = Find(id);
  if (record == nullptr) return;
  owner_->KillTimer(id);
  // Gone before the callback: a callback that stops or restarts the same id must not find it.
  Remove(record.get());
  OnAnimationStop(id);
}

void CUIAnimation::OnAnimationElapse(int id) {
  const std::shared_ptr<Record> record = Find(id);
  if (record == nullptr || record->paused) return;
  // Each callback may stop this animation (or all of them); the held record tells.
  if (record->current == 0) {
    OnAnimationStart(id, record->first);
    record->first = false;
    if (!Holds(record.get())) return;
  }
  // With 3 frames the steps are 0, 1, 2, or 2, 1, 0 in reverse.
  OnAnimationStep(id, record->frames, record->reverse ? record->frames - 1 - record->current : record->current);
  if (!Holds(record.get())) return;
  record->current += 1;
  if (record->current < record->frames) return;
  if (record->loop) {
    record->current = 0;
  } else {
    // Removed before the hook below, so that OnAnimationStop can start the same id again. A
    // looping animation keeps its record and calls that hook after each pass.
    owner_->KillTimer(id);
    Remove(record.get());
  }
  OnAnimationStop(id);
}

bool CUIAnimation::IsAnimationRunning(int id) const { return Find(id) != nullptr; }

bool CUIAnimation::IsAnimationPaused(int id) const {
  const std::shared_ptr<Record> record = Find(id);
  return record != nullptr && record->paused;
}

int CUIAnimation::GetCurrentFrame(int id) const {
  const std::shared_ptr<Record> record = Find(id);
  if (record == nullptr) return -1;
  // The count may have been lowered below the current position: at 7 with 5 frames this gives 4,
  // and the reverse case gives 0.
  if (!record->reverse) return std::min(record->current, record->frames - 1);
  return record->current < record->frames ? record->frames - 1 - record->current : 0;
}

bool CUIAnimation::SetFrameCount(int id, int frames) {
  const std::shared_ptr<Record> record = Find(id);
  if (frames <= 0 || record == nullptr) return false;
  record->frames = frames;
  return true;
}

// The timer keeps running; OnAnimationElapse ignores its ticks, so resuming goes on from the same
// frame.
void CUIAnimation::PauseAnimation(int id) {
  if (const std::shared_ptr<Record> record = Find(id)) record->paused = true;
}

void CUIAnimation::ResumeAnimation(int id) {
  if (const std::shared_ptr<Record> record = Find(id)) record->paused = false;
}

bool CUIAnimation::SetAnimationElapse(int id, int elapse) {
  if (elapse < 1 || Find(id) == nullptr) return false;
  // Only the timer is replaced; the record keeps its frame position and its paused state.
  owner_->KillTimer(id);
  return owner_->SetTimer(id, static_cast<uint32_t>(elapse));
}

}  // namespace norui
