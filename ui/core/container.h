#pragma once
// Containers: one implementation for every container class. They own their children, lay them out
// inside their rectangle (fill, horizontal, vertical or tile, chosen by the layout flags at run
// time), search and paint them. The classes below differ only in their initial layout flags.
#include <cstdint>
#include <string_view>
#include <vector>

#include "ui/core/label.h"

namespace norui {

class CUIScrollBar;

// Layout flags: the layout (tested in this order), then horizontal and vertical child alignment.
inline constexpr uint32_t kLayoutHorizontal = 0x001;
inline constexpr uint32_t kLayoutVertical = 0x002;
inline constexpr uint32_t kLayoutTile = 0x004;
inline constexpr uint32_t kLayoutLeft = 0x008;
inline constexpr uint32_t kLayoutCenter = 0x010;
inline constexpr uint32_t kLayoutRight = 0x020;
inline constexpr uint32_t kLayoutTop = 0x040;
inline constexpr uint32_t kLayoutVCenter = 0x080;
inline constexpr uint32_t kLayoutBottom = 0x100;

// The child-management view of a container, what GetInterface answers for "IContainer".
class IUIContainer {
 public:
  virtual CUIControl* GetItemAt(int index) const = 0;
  virtual int GetItemIndex(CUIControl* control) const = 0;
  virtual bool SetItemIndex(CUIControl* control, int index) = 0;
  virtual int GetCount() const = 0;
  virtual bool Add(CUIControl* control) = 0;
  virtual bool AddAt(CUIControl* control, int index) = 0;
  virtual bool Remove(CUIControl* control) = 0;
  virtual bool RemoveAt(int index) = 0;
  virtual void RemoveAll() = 0;

  // Scrolling. Positions and ranges are (horizontal, vertical), 0 for a bar absent or hidden.
  virtual platform::SIZE GetScrollPos() const = 0;
  virtual platform::SIZE GetScrollRange() const = 0;
  virtual void SetScrollPos(platform::SIZE position) = 0;
  virtual void LineUp() = 0;
  virtual void LineDown() = 0;
  virtual void StepUp() = 0;
  virtual void StepDown() = 0;
  virtual void PageUp() = 0;
  virtual void PageDown() = 0;
  virtual void HomeUp() = 0;
  virtual void EndDown() = 0;
  virtual void LineLeft() = 0;
  virtual void LineRight() = 0;
  virtual void StepLeft() = 0;
  virtual void StepRight() = 0;
  virtual void PageLeft() = 0;
  virtual void PageRight() = 0;
  virtual void HomeLeft() = 0;
  virtual void EndRight() = 0;

  // What an owned scroll bar asks of its container.
  virtual void FocusContainer() = 0;
  virtual void NeedUpdateContainer() = 0;
  virtual void ContainerDoEvent(UIEvent& event) = 0;
  // Stops the container's smooth scrolling when id is its timer.
  virtual void KillScrollTimer(int id) = 0;

 protected:
  ~IUIContainer() = default;
};

// The container view of a control, or null when it has none.
IUIContainer* AsContainer(CUIControl* control);

class CUIContainer : public IUIContainer, public CUILabel {
 public:
  CUIContainer();
  ~CUIContainer() override;

  // IUIContainer.
  CUIControl* GetItemAt(int index) const override;
  int GetItemIndex(CUIControl* control) const override;
  bool SetItemIndex(CUIControl* control, int index) override;
  int GetCount() const override;
  bool Add(CUIControl* control) override;
  bool AddAt(CUIControl* control, int index) override;
  bool Remove(CUIControl* control) override;
  bool RemoveAt(int index) override;
  void RemoveAll() override;

  // Top children: painted after all others and searched first; not owned through this list.
  virtual bool AddTop(CUIControl* control);
  virtual bool AddTopAt(CUIControl* control, int index);
  virtual bool RemoveTop(CUIControl* control);
  virtual void RemoveAllTop();
  virtual bool IsTop(CUIControl* control) const;
  virtual int GetTopCount() const;

  platform::SIZE GetScrollPos() const override;
  platform::SIZE GetScrollRange() const override;
  void SetScrollPos(platform::SIZE position) override;
  void LineUp() override;
  void LineDown() override;
  void StepUp() override;
  void StepDown() override;
  void PageUp() override;
  void PageDown() override;
  void HomeUp() override;
  void EndDown() override;
  void LineLeft() override;
  void LineRight() override;
  void StepLeft() override;
  void StepRight() override;
  void PageLeft() override;
  void PageRight() override;
  void HomeLeft() override;
  void EndRight() override;

  void FocusContainer() override;
  void NeedUpdateContainer() override;
  void ContainerDoEvent(UIEvent& event) override;
  void KillScrollTimer(int id) override;
  // The nearest selectable list item at or after (forward) or at or before the index, or -1.
  virtual int FindSelectable(int index, bool forward) const;
  virtual bool SortItems(bool (*less)(CUIControl* a, CUIControl* b), void* data);

  virtual platform::RECT GetInset() const;
  virtual void SetInset(const platform::RECT& inset);
  virtual int GetChildPadding() const;
  virtual void SetChildPadding(int padding);
  virtual bool IsAutoDestroy() const;
  virtual void SetAutoDestroy(bool on);
  virtual bool IsDelayedDestroy() const;
  virtual void SetDelayedDestroy(bool on);
  virtual bool IsMouseChildEnabled() const;
  virtual void SetMouseChildEnabled(bool on);
  virtual uint32_t GetLayout() const;
  virtual void SetLayout(uint32_t flags);
  virtual platform::SIZE GetItemSize() const;
  virtual void SetItemSize(int cx, int cy);
  virtual int GetColumns() const;
  virtual void SetColumns(int columns);
  // Separators: a positive width (height) makes the right (bottom) edge draggable, a negative one
  // the left (top) edge. In immediate mode a drag resizes live, otherwise a preview is drawn.
  virtual int GetSepWidth() const;
  virtual void SetSepWidth(int width);
  virtual int GetSepHeight() const;
  virtual void SetSepHeight(int height);
  virtual bool IsSepImmMode() const;
  virtual void SetSepImmMode(bool on);
  // Wheel scrolling is smoothed over a few timer steps while on.
  virtual void SetScrollAnimation(bool on);
  virtual bool IsScrollAnimation() const;

  // Creates or deletes the owned scroll bars; a new bar gets the named style of its direction.
  virtual void EnableScrollBar(bool vertical, bool horizontal);
  virtual CUIScrollBar* GetVerticalScrollBar() const;
  virtual CUIScrollBar* GetHorizontalScrollBar() const;
  // Shows, hides, places and ranges the bars for content of the required size in rect (the
  // content rectangle already reduced by the visible bars); lays out again when that changes.
  virtual void ProcessScrollBar(platform::RECT rect, int cxRequired, int cyRequired);

  // CUIControl.
  CUIControl* Clone() const override;
  std::u16string_view GetClass() const override;
  void* GetInterface(std::u16string_view name) override;
  uint32_t GetControlFlags() const override;
  void SetManager(CUIPaintManager* manager, CUIControl* parent, bool init) override;
  void SetPos(const platform::RECT& rect) override;
  void SetVisible(bool visible) override;
  void SetInternVisible(bool visible) override;
  void SetMouseEnabled(bool enabled) override;
  CUIControl* FindControl(FindControlProc proc, void* data, uint32_t flags) override;
  void DoEvent(UIEvent& event) override;
  void SetAttribute(std::u16string_view name, std::u16string_view value) override;
  void PaintChildren(platform::HDC hdc) override;
  // Draws the separator's drag preview.
  void DoPostPaint(platform::HDC hdc, const platform::RECT& paint, int paintMode) override;

 protected:
  // Copies the label part and the container's settings; children are added by CloneChildren.
  CUIContainer(const CUIContainer& other);
  CUIControl* CloneChildren(CUIContainer* clone) const;
  // Deletes a removed child, or with auto destroy off hands it back detached from the window.
  void DestroyChild(CUIControl* control);
  // Deletes a child or scroll bar: through the window's delayed cleanup when asked for, else once
  // the window's current dispatch has returned.
  void Dispose(CUIControl* control);
  // The child leaves the window whole: no focus, timers, effect, name entry, parent or manager.
  void DetachChild(CUIControl* control);
  platform::RECT ContentRect() const;
  // The content rectangle less the visible scroll bars.
  platform::RECT VisibleContentRect() const;
  bool IsVerticalBarVisible() const;
  bool IsHorizontalBarVisible() const;

  std::vector<CUIControl*> items_;
  std::vector<CUIControl*> topItems_;
  platform::RECT inset_;
  int childPadding_ = 0;
  bool autoDestroy_ = true;
  bool delayedDestroy_ = true;
  bool mouseChild_ = true;
  uint32_t layout_ = 0;
  platform::SIZE itemSize_;
  int columns_ = 0;
  // Set while the container lays itself out again after showing a scroll bar.
  bool showingScrollBar_ = false;
  CUIScrollBar* verticalScrollBar_ = nullptr;
  CUIScrollBar* horizontalScrollBar_ = nullptr;

 private:
  // Each places the children in the content rectangle (already less the visible scroll bars),
  // shifted by the scroll position, then processes the scroll bars. A line is a horizontal or a
  // vertical layout.
  void LayoutLine(bool vertical, const platform::RECT& content, platform::SIZE scroll, platform::SIZE range);
  void LayoutTile(const platform::RECT& content, platform::SIZE scroll, platform::SIZE range);
  bool IsDragging() const { return (buttonState_ & kSeparatorDragging) != 0; }
  // The draggable strip of the width (horizontal) or height separator on the rectangle.
  platform::RECT SeparatorStrip(bool horizontal, const platform::RECT& r) const;
  // Handles the separator's part of an event; true when the event ends there.
  bool SeparatorEvent(UIEvent& event);
  void DragSeparator(platform::POINT mouse);
  // Handles the scroll bars' keys, wheel and smoothing timer; true when the event ends there.
  bool ScrollEvent(UIEvent& event);
  void WheelSmoothly(bool towardUser);
  void SmoothScrollStep();
  // Ends the smoothed wheel: no velocity left, timer killed.
  void StopSmoothScroll();
  // The vertical step of a line (the bar's scroll size) or an arrow (its line size), plus the font height.
  int VerticalStep(bool line) const;
  // Deletes (or hands to the delayed cleanup) a bar released by the container.
  void ReleaseScrollBar(CUIScrollBar*& bar);
  // Lays the container out again with the showing-scroll-bar flag set.
  void RelayoutShowingBar();

  static constexpr uint32_t kSeparatorDragging = 0x40;
  bool sepImm_ = false;
  bool sepDragHorizontal_ = false;
  int sepWidth_ = 0;
  int sepHeight_ = 0;
  uint32_t buttonState_ = 0;
  platform::POINT lastMouse_;
  platform::RECT newPos_;
  bool scrollAnimation_ = true;
  int scrollVelocity_ = 0;
  int scrollStepsTotal_ = 0;
  int scrollStepsLeft_ = 0;
};

class CUIHorizontalLayout : public CUIContainer {
 public:
  CUIHorizontalLayout() { layout_ = kLayoutHorizontal; }
  CUIControl* Clone() const override { return CloneChildren(new CUIHorizontalLayout(*this)); }

 protected:
  CUIHorizontalLayout(const CUIHorizontalLayout& other) = default;
};

class CUIVerticalLayout : public CUIContainer {
 public:
  CUIVerticalLayout() { layout_ = kLayoutVertical; }
  CUIControl* Clone() const override { return CloneChildren(new CUIVerticalLayout(*this)); }

 protected:
  CUIVerticalLayout(const CUIVerticalLayout& other) = default;
};

class CUITileLayout : public CUIContainer {
 public:
  CUITileLayout() { layout_ = kLayoutTile; }
  CUIControl* Clone() const override { return CloneChildren(new CUITileLayout(*this)); }

 protected:
  CUITileLayout(const CUITileLayout& other) = default;
};

}  // namespace norui
