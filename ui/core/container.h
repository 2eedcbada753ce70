#pragma once
// Containers: one implementation for every container class. They own their children, lay them out
// inside their rectangle (fill, horizontal, vertical or tile, chosen by the layout flags at run
// time), search and paint them. The classes below differ only in their initial layout flags.
#include <cstdint>
#include <string_view>
#include <vector>

#include "ui/controls/label.h"

namespace norui {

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

  virtual void FocusContainer();
  virtual void NeedUpdateContainer();
  virtual void ContainerDoEvent(UIEvent& event);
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

  // CUIControl.
  CUIControl* Clone() const override;
  std::u16string_view GetClass() const override;
  void* GetInterface(std::u16string_view name) override;
  uint32_t GetControlFlags() const override;
  void SetManager(CUIPaintManager* manager, CUIControl* parent, bool init) override;
  void SetPos(const platform::RECT& rect) override;
  void SetVisible(bool visible) override;
  void SetInternVisible(bool visible) override;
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
  // Deletes a removed child, through the window's delayed cleanup when asked for.
  void DestroyChild(CUIControl* control);
  platform::RECT ContentRect() const;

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

 private:
  void LayoutHorizontal(const platform::RECT& content);
  void LayoutVertical(const platform::RECT& content);
  void LayoutTile(const platform::RECT& content);
  bool IsDragging() const { return (buttonState_ & kSeparatorDragging) != 0; }
  // The draggable strip of the width (horizontal) or height separator on the rectangle.
  platform::RECT SeparatorStrip(bool horizontal, const platform::RECT& r) const;
  // Handles the separator's part of an event; true when the event ends there.
  bool SeparatorEvent(UIEvent& event);
  void DragSeparator(platform::POINT mouse);

  static constexpr uint32_t kSeparatorDragging = 0x40;
  bool sepImm_ = false;
  bool sepDragHorizontal_ = false;
  int sepWidth_ = 0;
  int sepHeight_ = 0;
  uint32_t buttonState_ = 0;
  platform::POINT lastMouse_;
  platform::RECT newPos_;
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
