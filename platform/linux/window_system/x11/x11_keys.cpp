/*
 * Turns X11 key symbols into the pieces a Windows-style key message needs. One function gives the
 * virtual-key code, one the extended flag and one the typed UTF-16 text. They share no state and
 * call nothing of each other, so each result depends only on the arguments and the order of calls
 * is free.
 */
#include "platform/linux/window_system/x11/x11_keys.h"

#include <X11/keysym.h>

namespace platform {

// The contiguous runs are computed by offset, the rest looked up one by one. Punctuation is listed
// by its unshifted symbol, so XK_semicolon gives kVkOem1 but XK_colon gives 0.
UINT VirtualKeyFromKeySym(KeySym k) {
  // Lower case folds onto the upper-case code because 'a' is 0x61, which as a virtual key would be
  // numpad 1 (kVkNumpad0 + 1).
  if (k >= XK_a && k <= XK_z) return static_cast<UINT>('A' + (k - XK_a));
  if (k >= XK_A && k <= XK_Z) return static_cast<UINT>('A' + (k - XK_A));
  if (k >= XK_0 && k <= XK_9) return static_cast<UINT>('0' + (k - XK_0));
  if (k >= XK_F1 && k <= XK_F24) return static_cast<UINT>(kVkF1 + (k - XK_F1));
  if (k >= XK_KP_0 && k <= XK_KP_9) return static_cast<UINT>(kVkNumpad0 + (k - XK_KP_0));
  switch (k) {
    case XK_BackSpace: return kVkBack;
    case XK_Tab:
    case XK_ISO_Left_Tab: return kVkTab;
    case XK_Return:
    case XK_KP_Enter: return kVkReturn;
    case XK_Shift_L: return kVkLShift;
    case XK_Shift_R: return kVkRShift;
    case XK_Control_L: return kVkLControl;
    case XK_Control_R: return kVkRControl;
    case XK_Alt_L:
    case XK_Meta_L: return kVkLMenu;
    case XK_Alt_R:
    case XK_Meta_R:
    // The usual AltGr symbol; Windows reports that key as the right Alt.
    case XK_ISO_Level3_Shift: return kVkRMenu;
    case XK_Pause: return kVkPause;
    case XK_Caps_Lock: return kVkCapital;
    case XK_Escape: return kVkEscape;
    case XK_space: return kVkSpace;
    // Keypad navigation shares the code of the separate key, and IsExtendedKey tells the two
    // apart.
    case XK_Prior:
    case XK_KP_Prior: return kVkPrior;
    case XK_Next:
    case XK_KP_Next: return kVkNext;
    case XK_End:
    case XK_KP_End: return kVkEnd;
    case XK_Home:
    case XK_KP_Home: return kVkHome;
    case XK_Left:
    case XK_KP_Left: return kVkLeft;
    case XK_Up:
    case XK_KP_Up: return kVkUp;
    case XK_Right:
    case XK_KP_Right: return kVkRight;
    case XK_Down:
    case XK_KP_Down: return kVkDown;
    case XK_Print: return kVkSnapshot;
    case XK_Insert:
    case XK_KP_Insert: return kVkInsert;
    case XK_Delete:
    case XK_KP_Delete: return kVkDelete;
    case XK_Super_L: return kVkLWin;
    case XK_Super_R: return kVkRWin;
    case XK_Menu: return kVkApps;
    case XK_KP_Multiply: return kVkMultiply;
    case XK_KP_Add: return kVkAdd;
    case XK_KP_Separator: return kVkSeparator;
    case XK_KP_Subtract: return kVkSubtract;
    case XK_KP_Decimal: return kVkDecimal;
    case XK_KP_Divide: return kVkDivide;
    case XK_Num_Lock: return kVkNumLock;
    case XK_Scroll_Lock: return kVkScroll;
    case XK_semicolon: return kVkOem1;
    case XK_equal: return kVkOemPlus;
    case XK_comma: return kVkOemComma;
    case XK_minus: return kVkOemMinus;
    case XK_period: return kVkOemPeriod;
    case XK_slash: return kVkOem2;
    case XK_grave: return kVkOem3;
    case XK_bracketleft: return kVkOem4;
    case XK_backslash: return kVkOem5;
    case XK_bracketright: return kVkOem6;
    case XK_apostrophe: return kVkOem7;
    default: return 0;
  }
}

// Needs the original symbol, not the virtual key: XK_Home is extended and XK_KP_Home is not, yet
// both map to kVkHome.
bool IsExtendedKey(KeySym k) {
  switch (k) {
    case XK_Control_R:
    case XK_Alt_R:
    case XK_Insert:
    case XK_Delete:
    case XK_Home:
    case XK_End:
    case XK_Prior:
    case XK_Next:
    case XK_Left:
    case XK_Right:
    case XK_Up:
    case XK_Down:
    case XK_KP_Enter:
    case XK_KP_Divide:
    case XK_Num_Lock:
      return true;
    default:
      return false;
  }
}

std::u16string TextFromKey(KeySym typed, const char* bytes, int length) {
  // Symbols 0x01000000 + code point carry Unicode directly.
  if (typed >= 0x01000100 && typed <= 0x0110FFFF) {
    const uint32_t cp = static_cast<uint32_t>(typed - 0x01000000);
    if (cp < 0x10000) return std::u16string(1, static_cast<char16_t>(cp));
    const uint32_t v = cp - 0x10000;
    // A surrogate pair: U+1F600 leaves v = 0xF600, giving 0xD83D and 0xDE00.
    return std::u16string{static_cast<char16_t>(0xD800 + (v >> 10)), static_cast<char16_t>(0xDC00 + (v & 0x3FF))};
  }
  std::u16string text;
  // Without the unsigned char step, byte 0xE9 would sign-extend to 0xFFE9 where char is signed. A
  // zero length gives empty text.
  for (int i = 0; i < length; ++i) text.push_back(static_cast<char16_t>(static_cast<unsigned char>(bytes[i])));
  return text;
}

}  // namespace platform
