#pragma once
// Frame animations: numbered frames delivered one per tick of a timer of the owning control, with
// callbacks before each cycle, for each frame and after each cycle. An animated control derives
// from its control class and from this class, and hands the timer events of its animation ids to
// OnAnimationElapse.
#include <memory>
#include <vector>

namespace norui {

class CUIControl;

// The animation id (and timer id) of the animated controls' main animation. Ids 21, 24 and 26 are
// the scroll-bar, scrolling and effect timers of a control, so animations must not use them.
inline constexpr int kMainAnimationId = 70;

class CUIAnimation {
 public:
  // owner: the control whose timers drive the animations (the derived control itself); not owned.
  explicit CUIAnimation(CUIControl* owner);
  CUIAnimation(const CUIAnimation&) = delete;
  CUIAnimation& operator=(const CUIAnimation&) = delete;

  // Every tick that delivers a frame; frame runs backwards for a reversed animation.
  virtual void OnAnimationStep(int id, int frames, int frame);
  // Before the first frame of every cycle; first only for the very first cycle.
  virtual void OnAnimationStart(int id, bool first);
  // After the last frame of a cycle, and when one animation is stopped.
  virtual void OnAnimationStop(int id);

  // Starts the owner's timer id with elapse ms. False for elapse < 1, frames < 1, an id that is not
  // positive, an id already running, or a timer that does not start.
  bool StartAnimation(int id, int elapse, int frames, bool loop, bool reverse);
  // One animation, with OnAnimationStop; id 0 stops every animation without callbacks.
  void StopAnimation(int id);
  // The tick of the animation's timer.
  void OnAnimationElapse(int id);
  bool IsAnimationRunning(int id) const;
  bool IsAnimationPaused(int id) const;
  // The frame to show: -1 when not running; clamped to the frames of the cycle.
  int GetCurrentFrame(int id) const;
  // False for frames <= 0 or an animation that is not running.
  bool SetFrameCount(int id, int frames);
  // Paused animations keep their frame and their timer; ticks are ignored.
  void PauseAnimation(int id);
  void ResumeAnimation(int id);
  // Restarts the timer with the new period. False for elapse < 1, an animation that is not running
  // or a timer that does not start again.
  bool SetAnimationElapse(int id, int elapse);

 protected:
  // Stops every animation without callbacks. Not virtual: the object goes with its control.
  ~CUIAnimation();

 private:
  struct Record {
    int id = 0;
    int frames = 1;
    int current = 0;  // frames already delivered in this cycle
    bool reverse = false;
    bool loop = false;
    bool first = true;
    bool paused = false;
  };
  // Records are shared so that a tick can hold its record across callbacks that stop it.
  std::shared_ptr<Record> Find(int id) const;
  bool Holds(const Record* record) const;
  void Remove(const Record* record);

  CUIControl* owner_;
  std::vector<std::shared_ptr<Record>> animations_;
};

}  // namespace norui
