#pragma once
// What the render engine asks of the window it draws for: the skin's images and fonts, the window
// flags that choose a drawing path, the mouse position and the default link and selection colours.
// The window's paint manager is the host; tests supply their own.
#include <cstdint>
#include <string_view>

#include "platform/font_handle.h"
#include "platform/geometry.h"
#include "platform/gdi_handles.h"

namespace norui {

class CUIResManager;
struct tagFontInfo;

class IUIRenderHost {
 public:
  virtual ~IUIRenderHost() = default;

  // The resource manager the window's images and colour bitmaps come from.
  virtual CUIResManager* GetResManager() = 0;

  // The font for an id (the empty id gives the window's default font), never null.
  virtual platform::HFONT GetFont(std::u16string_view id) = 0;
  // The record of a font handle (the default font's record for a handle the window does not know),
  // its text metrics filled.
  virtual tagFontInfo* GetFontInfo(platform::HFONT font) = 0;
  // A font of the window with exactly these properties, or null.
  virtual platform::HFONT FindFont(std::u16string_view face, int size, bool bold, bool underline, bool italic) = 0;
  // Adds a font to the window's fonts; null when it cannot be made.
  virtual platform::HFONT AddFont(std::u16string_view face, int size, bool bold, bool underline, bool italic) = 0;

  // Text through the high-quality path (`gdiplus`).
  virtual bool IsUseGdiplusText() const = 0;
  // A layered window with per-pixel alpha (`bktrans`).
  virtual bool IsBackgroundTransparent() const = 0;
  // Glass or blur behind the window is in effect (`aero` or `blur` set and the desktop composes).
  virtual bool IsGlassActive() const = 0;

  // The last mouse position in client coordinates; -1, -1 when outside.
  virtual platform::POINT GetMousePos() const = 0;
  virtual uint32_t GetDefaultLinkFontColor() const = 0;
  virtual uint32_t GetDefaultLinkHoverFontColor() const = 0;
  virtual uint32_t GetDefaultSelectedBkColor() const = 0;
};

}  // namespace norui
