#pragma once
// The window shadow: a layered popup of the class "UIShadow", owned by a borderless window, a little
// larger than it, stacked right below it and filled with a nine-grid skin image. The owner window is
// subclassed so that the shadow follows its moves, resizes, activation, showing, hiding, minimising
// and maximising. Each paint manager embeds one; the window's shadow attributes reach it there.
#include <cstdint>
#include <map>
#include <string>
#include <string_view>

#include "platform/geometry.h"
#include "platform/messages.h"
#include "platform/window.h"

namespace norui {

class CUIPaintManager;

inline constexpr std::u16string_view kShadowClassName = u"UIShadow";

class CUIShadow {
 public:
  CUIShadow() = default;
  // A shadow that is still attached lets its owner go first, so that no message of the owner
  // reaches a destroyed object.
  virtual ~CUIShadow();
  CUIShadow(const CUIShadow&) = delete;
  CUIShadow& operator=(const CUIShadow&) = delete;

  // Registers the class "UIShadow" (an existing class counts as registered). The window classes of
  // this platform belong to the process, so no module instance goes with them.
  static bool RegisterShadowClass();

  // Creates the hidden shadow window, owned by the owner, and subclasses the owner. Nothing happens
  // before the class is registered, when the owner has a shadow already, when this shadow has a
  // window already, or without desktop composition (platform::IsCompositionEnabled): the shadow
  // is nothing but see-through pixels, which would show as a black frame.
  void AttachShadow(platform::HWND owner, CUIPaintManager* manager);
  // Gives the owner its previous procedure back and destroys the shadow window.
  void DetachShadow();
  static bool HasShadow(platform::HWND owner);

  void EnableShadow(bool on);
  void SetShadowImage(std::u16string_view image);
  void SetShadowActiveImage(std::u16string_view image);
  // How far the shadow reaches beyond each edge of the owner.
  void SetShadowBorder(int left, int top, int right, int bottom);
  void SetShadowActive(bool on);
  // A transparent shadow lets the mouse through; the window is made without, so the default takes
  // effect only through this call.
  void SetShadowTransparent(bool on);
  void SetShadowAlpha(int alpha);
  // The owner has painted for the first time: the shadow may show from now on.
  void SetShadowReady(bool on);
  bool CanShowShadow() const { return ready_ && enabled_; }

  // Shows the shadow (drawn now, or at the owner's next paint) when it may show, else hides it.
  void ShowShadow(bool show, bool drawNow);
  // Shows the shadow unless the owner is maximised or minimised, or the desktop draws its own
  // shadow (aero mode with composition).
  void RefreshShadowVisibility(platform::HWND owner, bool drawNow);
  // Draws the image around the owner's rectangle into the layered window.
  void UpdateShadow(platform::HWND owner);

  platform::HWND GetShadowWindow() const { return window_; }
  bool IsShadowEnabled() const { return enabled_; }
  bool IsShadowShown() const { return shown_; }
  bool IsShadowTransparent() const { return transparent_; }
  bool IsUpdatePending() const { return updatePending_; }
  int GetShadowAlpha() const { return alpha_; }
  platform::RECT GetShadowBorder() const { return border_; }

 private:
  static std::map<platform::HWND, CUIShadow*>& Owners();
  static platform::LRESULT ShadowWindowProc(platform::HWND hwnd, platform::UINT msg, platform::WPARAM wParam,
                                            platform::LPARAM lParam);
  static platform::LRESULT ShadowOwnerProc(platform::HWND hwnd, platform::UINT msg, platform::WPARAM wParam,
                                           platform::LPARAM lParam);
  platform::LRESULT OnOwnerMessage(platform::HWND owner, platform::UINT msg, platform::WPARAM wParam,
                                   platform::LPARAM lParam);
  // Moves the shadow to follow the owner's left-top corner and puts it right below the owner.
  void FollowOwner(platform::HWND owner, int x, int y);
  platform::HWND Owner() const;

  std::u16string image_;
  std::u16string activeImage_;
  CUIPaintManager* manager_ = nullptr;
  bool updatePending_ = false;
  bool shown_ = false;
  bool active_ = false;
  bool enabled_ = false;
  bool transparent_ = true;
  int alpha_ = 255;
  platform::RECT border_;
  uint16_t lastWidth_ = 0;
  uint16_t lastHeight_ = 0;
  platform::HWND window_ = nullptr;
  platform::WNDPROC previousProc_ = nullptr;
  bool ready_ = false;
};

}  // namespace norui
