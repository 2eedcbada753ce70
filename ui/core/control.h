#pragma once
// The base of every visual element of the library: a rectangle inside one window, owned by its
// parent container, configured through named string attributes from the skin, laid out lazily by
// the window, fed input as UIEvent records and reporting through named notifications.
#include <cstdint>
#include <string>
#include <string_view>

#include "platform/device_context.h"
#include "platform/geometry.h"
#include "platform/region.h"
#include "ui/core/ui_delegate.h"
#include "ui/core/ui_event.h"

namespace norui {

class CUIPaintManager;

// Float alignment flags: horizontal group, then vertical group.
inline constexpr uint32_t kFloatAlignLeft = 0x01;
inline constexpr uint32_t kFloatAlignCenter = 0x02;
inline constexpr uint32_t kFloatAlignRight = 0x04;
inline constexpr uint32_t kFloatAlignStretch = 0x08;
inline constexpr uint32_t kFloatAlignTop = 0x10;
inline constexpr uint32_t kFloatAlignVCenter = 0x20;
inline constexpr uint32_t kFloatAlignBottom = 0x40;
inline constexpr uint32_t kFloatAlignVStretch = 0x80;

// The control's own timer that drives its transition effect.
inline constexpr int kEffectTimerId = 26;
inline constexpr uint32_t kEffectTimerPeriod = 10;
// StartEffect flags: bit 1 takes a snapshot of the control.
inline constexpr uint32_t kEffectSnapshot = 0x1;

class CUIControl {
 public:
  CUIControl();
  virtual ~CUIControl();
  CUIControl& operator=(const CUIControl&) = delete;

  // A new control of the same class with every attribute and state field copied; manager, parent,
  // event sources, tag, region, running effect and paint cache are not.
  virtual CUIControl* Clone() const;
  virtual std::u16string_view GetClass() const;
  // The object behind the named interface, or null. The base answers "Control".
  virtual void* GetInterface(std::u16string_view name);
  virtual uint32_t GetControlFlags() const;
  virtual bool Activate();

  virtual CUIPaintManager* GetManager() const;
  virtual void SetManager(CUIPaintManager* manager, CUIControl* parent, bool init);
  virtual CUIControl* GetParent() const;
  virtual bool IsPointWithin(platform::POINT point);

  virtual const std::u16string& GetID() const;
  virtual void SetID(std::u16string_view id);
  virtual const std::u16string& GetName() const;
  virtual void SetName(std::u16string_view name);
  virtual const std::u16string& GetText() const;
  virtual void SetText(std::u16string_view text);
  virtual void SetFont(std::u16string_view id);
  virtual const std::u16string& GetFont() const;
  virtual uint32_t GetTextStyle() const;
  virtual void SetTextStyle(uint32_t style);
  virtual uint32_t GetTextColor() const;
  virtual void SetTextColor(uint32_t colour);
  virtual void SetDisabledTextColor(uint32_t colour);
  virtual uint32_t GetDisabledTextColor() const;
  virtual void SetTextMargin(const platform::RECT& margin);
  virtual platform::RECT GetTextMargin() const;
  virtual bool IsShowHtml() const;
  virtual void SetShowHtml(bool on);
  virtual int GetGlowSize() const;
  virtual void SetGlowSize(int size);

  virtual uint32_t GetBkColor() const;
  virtual void SetBkColor(uint32_t colour);
  virtual const std::u16string& GetBkImage() const;
  virtual void SetBkImage(std::u16string_view image);
  virtual uint32_t GetForeColor() const;
  virtual void SetForeColor(uint32_t colour);
  virtual const std::u16string& GetForeImage() const;
  virtual void SetForeImage(std::u16string_view image);
  virtual uint32_t GetBorderColor() const;
  virtual void SetBorderColor(uint32_t colour);
  virtual uint32_t GetFocusBorderColor() const;
  virtual void SetFocusBorderColor(uint32_t colour);
  virtual bool IsColorHSL() const;
  virtual void SetColorHSL(bool on);
  virtual int GetBorderSize() const;
  virtual void SetBorderSize(int size);
  virtual platform::SIZE GetBorderRound() const;
  virtual void SetBorderRound(int cx, int cy);

  virtual const platform::RECT& GetPos() const;
  virtual void SetPos(const platform::RECT& rect);
  virtual int GetWidth() const;
  virtual int GetHeight() const;
  virtual int GetX() const;
  virtual int GetY() const;

  virtual platform::RECT GetMargin() const;
  virtual void SetMargin(const platform::RECT& margin);
  virtual platform::SIZE GetFixedXY() const;
  virtual void SetFixedXY(int x, int y);
  virtual int GetFixedWidth() const;
  virtual void SetFixedWidth(int cx);
  virtual int GetFixedHeight() const;
  virtual void SetFixedHeight(int cy);
  virtual void SetFixedSize(int cx, int cy);
  virtual platform::SIZE GetFixedSize() const;
  virtual int GetMinWidth() const;
  virtual void SetMinWidth(int cx);
  virtual int GetMaxWidth() const;
  virtual void SetMaxWidth(int cx);
  virtual int GetMinHeight() const;
  virtual void SetMinHeight(int cy);
  virtual int GetMaxHeight() const;
  virtual void SetMaxHeight(int cy);
  virtual void SetFloatMargin(const platform::RECT& margin);
  virtual platform::RECT GetFloatMargin() const;
  virtual uint32_t GetFloatAlign() const;
  virtual void SetFloatAlign(uint32_t align);
  virtual bool IsAutoWidth() const;
  virtual void SetAutoWidth(bool on);
  virtual bool IsAutoHeight() const;
  virtual void SetAutoHeight(bool on);
  virtual int GetAuxState() const;
  virtual void SetAuxState(int state);

  virtual const std::u16string& GetToolTip() const;
  virtual void SetToolTip(std::u16string_view text);
  virtual uint16_t GetCursor() const;
  virtual void SetCursor(uint16_t id);
  virtual char16_t GetShortcut() const;
  virtual void SetShortcut(char16_t ch);
  virtual bool IsContextMenuUsed() const;
  virtual void SetContextMenuUsed(bool on);
  virtual const std::u16string& GetUserData() const;
  virtual void SetUserData(std::u16string_view text);
  virtual uintptr_t GetTag() const;
  virtual void SetTag(uintptr_t tag);

  virtual bool IsVisible() const;
  virtual void SetVisible(bool visible);
  virtual void SetInternVisible(bool visible);
  virtual bool IsEnabled() const;
  virtual void SetEnabled(bool enabled);
  virtual bool IsMouseEnabled() const;
  virtual void SetMouseEnabled(bool enabled);
  virtual bool IsKeyboardEnabled() const;
  virtual void SetKeyboardEnabled(bool enabled);
  virtual bool IsFocused() const;
  // Asks the window to make this control its focus control.
  virtual void SetFocus();
  virtual bool IsFloat() const;
  virtual void SetFloat(bool on);
  virtual bool IsRgn() const;
  virtual void SetRgn(bool on);
  virtual const std::u16string& GetRgnImage() const;
  virtual void SetRgnImage(std::u16string_view image);

  virtual bool GetEffect(int* kind) const;
  virtual void StartEffect(int kind, uint32_t duration, uint32_t flags, bool resetProgress);
  virtual void StopEffect(bool notify, bool resetProgress);

  virtual CUIControl* FindControl(FindControlProc proc, void* data, uint32_t flags);

  virtual void Init();
  virtual void DoInit();
  virtual void Event(UIEvent& event);
  virtual void DoEvent(UIEvent& event);

  virtual void SetAttribute(std::u16string_view name, std::u16string_view value);
  virtual void ApplyAttributeList(std::u16string_view list);

  virtual platform::SIZE EstimateSize(platform::SIZE available, bool sizeChanged);

  // Draws the control's layers clipped to the intersection of paint and the item rectangle.
  virtual void DoPaint(platform::HDC hdc, const platform::RECT& paint, int paintMode);
  // True when an effect frame was drawn instead of the layers.
  virtual bool PaintEffectCheck(platform::HDC hdc, const platform::RECT& paint, int paintMode);
  virtual bool AfterPaint(platform::HDC hdc, const platform::RECT& paint, int paintMode);
  virtual void PaintBkColor(platform::HDC hdc);
  virtual void PaintBkImage(platform::HDC hdc);
  virtual void PaintStatusImage(platform::HDC hdc);
  virtual void PaintForeColor(platform::HDC hdc);
  virtual void PaintForeImage(platform::HDC hdc);
  virtual void PaintImage(platform::HDC hdc);
  virtual void PaintText(platform::HDC hdc);
  virtual void PaintChildren(platform::HDC hdc);
  virtual void PaintBorder(platform::HDC hdc);
  virtual void DoPostPaint(platform::HDC hdc, const platform::RECT& paint, int paintMode);
  virtual void PaintEffect(platform::HDC hdc, const platform::RECT& paint, int* handled);
  // Draws an image description into the item rectangle, clipped to the paint rectangle.
  virtual bool DrawImage(platform::HDC hdc, std::u16string_view description, std::u16string_view modifier = {});

  virtual void SetMemCache(bool on);
  virtual bool IsMemCache() const;
  virtual void MarkMemCacheDirty();
  virtual void PrepareMemCache(platform::HDC hdc);
  virtual void ReleaseMemCache();

  // Asks the window to repaint the part of the control that its ancestors leave visible.
  virtual void Invalidate();
  void NeedUpdate();
  void NeedParentUpdate();
  void NeedUpdateRemeasure();
  void NeedParentUpdateRemeasure();
  bool IsUpdateNeeded() const { return updateNeeded_; }
  bool IsSizeChanged() const { return sizeChanged_; }
  // The colour shifted by the application's hue, saturation and lightness when the control follows it.
  uint32_t GetAdjustColor(uint32_t colour) const;
  bool SetTimer(int id, uint32_t elapse);
  bool KillTimer(int id);
  void SendNotify(std::u16string_view type, platform::WPARAM wParam = 0, platform::LPARAM lParam = 0,
                  bool async = false);

  // Delegates raised at init, destruction, position change, every input event and every
  // notification this control sends.
  UIEventSource OnInit;
  UIEventSource OnDestroy;
  UIEventSource OnSize;
  UIEventSource OnEvent;
  UIEventSource OnNotify;

 protected:
  // Copies what Clone copies.
  CUIControl(const CUIControl& other);

  // The effect's progress, kept for the frames drawn at paint time.
  struct EffectState {
    bool running = false;
    int kind = -1;
    uint32_t duration = 300;
    double targetX = 0, targetY = 0;
    double stepX = 0, stepY = 0;
    double currentX = 0, currentY = 0;
    platform::RECT startRect;
  };
  void StepEffect();
  void DeleteRegion();
  // The layers in their order, under the item's clip.
  void PaintLayers(platform::HDC hdc);
  // One frame of the effect from its snapshot; nothing without a snapshot.
  void DrawEffectFrame(platform::HDC hdc, const EffectState& effect);
  // The automatic size of a text in a font: the fixed size unless the text is measured.
  platform::SIZE EstimateTextSize(platform::SIZE available, bool sizeChanged, std::u16string_view text,
                                  std::u16string_view font);
  // The place of a floating control inside its parent's rectangle.
  platform::RECT PlaceFloat(const platform::RECT& parentRect) const;

  CUIPaintManager* manager_ = nullptr;
  CUIControl* parent_ = nullptr;
  std::u16string name_;
  std::u16string id_;
  bool updateNeeded_ = true;
  bool forceRemeasure_ = true;
  bool contextMenuUsed_ = false;
  platform::RECT item_;
  platform::RECT margin_;
  platform::SIZE fixedXY_;
  platform::SIZE fixedSize_;
  platform::SIZE minSize_;
  platform::SIZE maxSize_{9999, 9999};
  bool visible_ = true;
  bool internVisible_ = true;
  bool enabled_ = true;
  bool regionHitTest_ = false;
  bool regionDirty_ = false;
  platform::HRGN region_ = nullptr;
  std::u16string regionImage_;
  platform::RECT regionOrigin_;
  bool mouseEnabled_ = true;
  bool keyboardEnabled_ = true;
  bool focused_ = false;
  bool float_ = false;
  bool inOnSize_ = false;
  bool sizeChanged_ = false;
  uint32_t floatAlign_ = 0;
  platform::RECT floatMargin_;
  std::u16string font_;
  std::u16string text_;
  uint32_t textColor_ = 0;
  uint32_t disabledTextColor_ = 0;
  uint32_t textStyle_ = platform::kDtVCenter | platform::kDtSingleLine;
  platform::RECT textMargin_;
  bool showHtml_ = false;
  int glowSize_ = 0;
  bool autoWidth_ = false;
  bool autoHeight_ = false;
  int auxState_ = -1;
  std::u16string toolTip_;
  uint16_t cursor_ = 0;
  char16_t shortcut_ = 0;
  std::u16string userData_;
  uintptr_t tag_ = 0;
  uint32_t bkColor_ = 0;
  std::u16string bkImage_;
  uint32_t foreColor_ = 0;
  std::u16string foreImage_;
  uint32_t borderColor_ = 0;
  uint32_t focusBorderColor_ = 0;
  bool colorHSL_ = false;
  int borderSize_ = 0;
  platform::SIZE borderRound_;
  platform::RECT paintRect_;
  int paintMode_ = 0;
  EffectState effect_;
  platform::HBITMAP effectSnapshot_ = nullptr;
  bool memCache_ = false;
  bool memCacheDirty_ = true;
  platform::HDC cacheDC_ = nullptr;
  platform::HBITMAP cacheBitmap_ = nullptr;
};

}  // namespace norui
