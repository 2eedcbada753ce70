/*
 * Plays the part of a display in memory. The window layer writes one record per window through the
 * WindowBackend overrides, and the functions in the offscreen namespace read those records back.
 * Input runs the other way: a NativeInput is built, the backend's cursor is moved if the event has
 * a position, and OnNativeInput passes it to the window layer. mutex_ guards the records and the
 * cursor and is released before the window layer is called. When another backend is active,
 * Instance() gives null, and these functions do nothing or return an empty value.
 */
#include <algorithm>
#include <atomic>
#include <map>
#include <mutex>
#include <optional>

#include "platform/linux/window_system/headless/offscreen.h"
#include "platform/linux/window_system/window_backend.h"
#include "platform/region.h"

namespace platform {
namespace {

constexpr SIZE kScreen{1024, 768};
constexpr RECT kWorkArea{0, 0, 1024, 728};

struct Native {
  std::u16string className;
  std::u16string title;
  RECT rect;
  bool shown = false;
  bool minimized = false;
  bool topmost = false;
  bool grabbed = false;
  bool inputTransparent = false;
  uint8_t opacity = 255;
  uintptr_t cursor = 0;
  // No value means the window has no shape of its own and shows its whole rectangle. An empty list
  // is different: it is a shape that covers nothing, so PresentedFrame returns only zero pixels.
  std::optional<std::vector<RECT>> shape;
  offscreen::Frame frame;
};

class OffscreenBackend : public WindowBackend {
 public:
  std::string Name() const override { return "offscreen"; }

  bool CreateNative(HWND hwnd, const NativeWindowSpec& spec) override {
    std::lock_guard lock(mutex_);
    // The index operator creates the record on first use. For a handle that is still present it
    // returns the old record, and fields not assigned here keep their values.
    Native& n = natives_[hwnd];
    n.className = spec.className;
    n.title = spec.title;
    n.rect = spec.rect;
    n.topmost = (spec.exStyle & kWsExTopmost) != 0;
    return true;
  }
  void DestroyNative(HWND hwnd) override {
    std::lock_guard lock(mutex_);
    natives_.erase(hwnd);
  }
  void Show(HWND hwnd, bool activate, bool) override {
    {
      std::lock_guard lock(mutex_);
      Native* n = Find(hwnd);
      if (!n) return;
      n->shown = true;
      n->minimized = false;
    }
    // The lock's scope has ended by now. mutex_ is not recursive, so a focus handler that came
    // back into this backend on the same thread would otherwise block on it.
    if (activate) OnNativeFocus(hwnd, true);
  }
  void Hide(HWND hwnd) override {
    std::lock_guard lock(mutex_);
    if (Native* n = Find(hwnd)) n->shown = false;
  }
  void Minimize(HWND hwnd) override {
    std::lock_guard lock(mutex_);
    // shown stays as it was, because the two flags are independent; IsShown combines them, and
    // Show clears this one again.
    if (Native* n = Find(hwnd)) n->minimized = true;
  }
  void SetGeometry(HWND hwnd, const RECT& rect) override {
    std::lock_guard lock(mutex_);
    if (Native* n = Find(hwnd)) n->rect = rect;
  }
  void Raise(HWND hwnd, bool topmost) override {
    std::lock_guard lock(mutex_);
    if (Native* n = Find(hwnd)) n->topmost = topmost;
  }
  // The layer's own stacking order (EnumWindows) is the offscreen desktop's.
  void PlaceBelow(HWND, HWND) override {}
  void Activate(HWND hwnd) override {
    {
      std::lock_guard lock(mutex_);
      if (!Find(hwnd)) return;
    }
    OnNativeFocus(hwnd, true);
  }
  void SetTitle(HWND hwnd, const std::u16string& title) override {
    std::lock_guard lock(mutex_);
    if (Native* n = Find(hwnd)) n->title = title;
  }
  void SetCursorShape(HWND hwnd, uintptr_t cursorId) override {
    std::lock_guard lock(mutex_);
    if (Native* n = Find(hwnd)) n->cursor = cursorId;
  }
  void SetShape(HWND hwnd, const std::vector<RECT>* rects) override {
    std::lock_guard lock(mutex_);
    Native* n = Find(hwnd);
    if (!n) return;
    if (rects) {
      // The rectangles are copied, so the caller's vector need not outlive the call.
      n->shape = *rects;
    } else {
      n->shape.reset();
    }
  }
  void SetInputTransparent(HWND hwnd, bool transparent) override {
    std::lock_guard lock(mutex_);
    if (Native* n = Find(hwnd)) n->inputTransparent = transparent;
  }
  void Present(HWND hwnd, const uint32_t* pixels, int32_t width, int32_t height, const RECT& area,
               bool perPixelAlpha) override {
    std::lock_guard lock(mutex_);
    Native* n = Find(hwnd);
    if (!n) return;
    offscreen::Frame& f = n->frame;
    // A new size drops the old picture and starts from zeros. Pixels outside area then read as 0
    // until a later call covers them; at an unchanged size they keep what was shown before.
    if (f.width != width || f.height != height) {
      f.width = width;
      f.height = height;
      f.pixels.assign(static_cast<size_t>(width) * static_cast<size_t>(height), 0);
    }
    f.perPixelAlpha = perPixelAlpha;
    ++f.presentCount;
    // The alpha byte of an opaque window is forced to 255, so 0x00123456 is stored as 0xFF123456.
    // With per-pixel alpha the mask is 0 and changes nothing.
    const uint32_t opaque = perPixelAlpha ? 0 : 0xFF000000u;
    // area is clipped to the picture, which keeps the index in range. The source is a full picture
    // with rows of width values, not just the area: at width 100, the pixel at x 5, y 2 has index
    // 205 in both buffers.
    for (int32_t y = std::max(0, area.top); y < std::min(height, area.bottom); ++y) {
      for (int32_t x = std::max(0, area.left); x < std::min(width, area.right); ++x) {
        const size_t i = static_cast<size_t>(y) * static_cast<size_t>(width) + static_cast<size_t>(x);
        f.pixels[i] = pixels[i] | opaque;
      }
    }
  }
  void SetOpacity(HWND hwnd, uint8_t alpha) override {
    std::lock_guard lock(mutex_);
    if (Native* n = Find(hwnd)) n->opacity = alpha;
  }
  void GrabPointer(HWND hwnd, bool grab) override {
    std::lock_guard lock(mutex_);
    if (Native* n = Find(hwnd)) n->grabbed = grab;
  }

  bool CompositionEnabled() override { return composition_.load(); }
  SIZE ScreenSize() override { return kScreen; }
  RECT WorkArea() override { return kWorkArea; }
  POINT CursorPos() override {
    std::lock_guard lock(mutex_);
    return cursor_;
  }
  // There is no descriptor to wait for, since injected input arrives by direct call. For the same
  // reason DispatchEvents has nothing to do.
  int EventFd() override { return -1; }
  void DispatchEvents() override {}

  // For the test interface.
  void SetComposition(bool on) { composition_.store(on); }
  void SetCursor(POINT p) {
    std::lock_guard lock(mutex_);
    cursor_ = p;
  }
  // Runs f on the window's record under the lock and returns its result. An unknown window gives a
  // value-initialized result instead, such as false, 0 or an empty Frame. f must not call a method
  // of this backend that takes the lock again.
  template <typename F>
  auto With(HWND hwnd, F f) -> decltype(f(std::declval<const Native&>())) {
    std::lock_guard lock(mutex_);
    const Native* n = Find(hwnd);
    return n ? f(*n) : decltype(f(std::declval<const Native&>())){};
  }

 private:
  // Callers hold mutex_ and use the pointer only while they do, because DestroyNative erases the
  // record it points to.
  Native* Find(HWND hwnd) {
    const auto it = natives_.find(hwnd);
    return it == natives_.end() ? nullptr : &it->second;
  }

  std::mutex mutex_;
  std::map<HWND, Native> natives_;
  POINT cursor_;
  std::atomic<bool> composition_{true};
};

OffscreenBackend* Instance() { return dynamic_cast<OffscreenBackend*>(&Backend()); }

// Takes the window's top left corner as the client origin: with the window at 100, 50, the client
// point 10, 20 becomes 110, 70. If the rectangle cannot be had, the point is returned unchanged.
POINT ScreenPoint(HWND hwnd, POINT client) {
  RECT rect;
  if (GetWindowRect(hwnd, &rect)) {
    client.x += rect.left;
    client.y += rect.top;
  }
  return client;
}

void Inject(HWND hwnd, NativeInput input) {
  if (OffscreenBackend* b = Instance()) {
    // Key and leave events are built without a position, so taking the cursor from them would make
    // it jump. For the others it is set before OnNativeInput, so that a handler asking for the
    // cursor finds it at the event's point.
    if (input.kind != NativeInput::Kind::kKeyDown && input.kind != NativeInput::Kind::kKeyUp &&
        input.kind != NativeInput::Kind::kLeave) {
      b->SetCursor(input.screen);
    }
    OnNativeInput(hwnd, input);
  }
}

NativeInput Mouse(NativeInput::Kind kind, HWND hwnd, POINT client, int button, uint32_t time) {
  NativeInput in;
  in.kind = kind;
  in.screen = ScreenPoint(hwnd, client);
  in.button = button;
  in.time = time;
  return in;
}

}  // namespace

std::unique_ptr<WindowBackend> CreateOffscreenBackend() { return std::make_unique<OffscreenBackend>(); }

namespace offscreen {

bool IsActive() { return Instance() != nullptr; }

void MoveMouse(HWND hwnd, POINT client, uint32_t time) {
  Inject(hwnd, Mouse(NativeInput::Kind::kMotion, hwnd, client, 0, time));
}

void PressButton(HWND hwnd, POINT client, int button, uint32_t time) {
  Inject(hwnd, Mouse(NativeInput::Kind::kButtonDown, hwnd, client, button, time));
}

void ReleaseButton(HWND hwnd, POINT client, int button, uint32_t time) {
  Inject(hwnd, Mouse(NativeInput::Kind::kButtonUp, hwnd, client, button, time));
}

void TurnWheel(HWND hwnd, POINT client, int delta) {
  NativeInput in = Mouse(NativeInput::Kind::kWheel, hwnd, client, 0, 0);
  in.wheelDelta = delta;
  Inject(hwnd, in);
}

void LeaveWindow(HWND hwnd) {
  NativeInput in;
  in.kind = NativeInput::Kind::kLeave;
  Inject(hwnd, in);
}

void PressKey(HWND hwnd, UINT virtualKey, std::u16string text, int scanCode) {
  NativeInput in;
  in.kind = NativeInput::Kind::kKeyDown;
  in.virtualKey = virtualKey;
  // A negative scan code selects the key code instead. Only the low eight bits are kept, so 0x11C
  // becomes 0x1C.
  in.scanCode = static_cast<uint8_t>(scanCode < 0 ? virtualKey : static_cast<UINT>(scanCode));
  in.text = std::move(text);
  Inject(hwnd, in);
}

void ReleaseKey(HWND hwnd, UINT virtualKey, int scanCode) {
  NativeInput in;
  in.kind = NativeInput::Kind::kKeyUp;
  in.virtualKey = virtualKey;
  in.scanCode = static_cast<uint8_t>(scanCode < 0 ? virtualKey : static_cast<UINT>(scanCode));
  Inject(hwnd, in);
}

void RequestClose(HWND hwnd) {
  if (IsActive()) OnNativeCloseRequest(hwnd);
}

void SetFocused(HWND hwnd, bool focused) {
  if (IsActive()) OnNativeFocus(hwnd, focused);
}

void MoveByUser(HWND hwnd, const RECT& windowRect) {
  if (OffscreenBackend* b = Instance()) {
    // The backend's record changes before the report, so both sides agree on the rectangle when
    // the window layer reacts.
    b->SetGeometry(hwnd, windowRect);
    OnNativeGeometry(hwnd, windowRect);
  }
}

Frame PresentedFrame(HWND hwnd) {
  OffscreenBackend* b = Instance();
  if (!b) return Frame{};
  return b->With(hwnd, [](const Native& n) {
    // The shape is applied to a copy. The stored pixels stay whole, so a part hidden by one shape
    // can be read again after the shape changes.
    Frame f = n.frame;
    if (n.shape && !f.pixels.empty()) {
      HRGN shape = CreateRectRgn(0, 0, 0, 0);
      for (const RECT& r : *n.shape) {
        HRGN part = CreateRectRgnIndirect(r);
        // CombineRgn writes the union into shape, which begins empty, so each part can be deleted
        // straight away.
        CombineRgn(shape, shape, part, kRgnOr);
        DeleteObject(part);
      }
      for (int32_t y = 0; y < f.height; ++y) {
        for (int32_t x = 0; x < f.width; ++x) {
          if (!PtInRegion(shape, x, y)) f.pixels[static_cast<size_t>(y) * static_cast<size_t>(f.width) + static_cast<size_t>(x)] = 0;
        }
      }
      DeleteObject(shape);
    }
    return f;
  });
}

uint32_t PresentedPixel(HWND hwnd, int32_t x, int32_t y) {
  // Copies the complete frame for a single pixel, so PresentedFrame is the better choice for
  // reading many. An unknown window has a frame of 0 × 0, which the range check turns into 0.
  const Frame f = PresentedFrame(hwnd);
  if (x < 0 || y < 0 || x >= f.width || y >= f.height) return 0;
  return f.pixels[static_cast<size_t>(y) * static_cast<size_t>(f.width) + static_cast<size_t>(x)];
}

bool IsShown(HWND hwnd) {
  OffscreenBackend* b = Instance();
  return b && b->With(hwnd, [](const Native& n) { return n.shown && !n.minimized; });
}

bool IsMinimizedWindow(HWND hwnd) {
  OffscreenBackend* b = Instance();
  return b && b->With(hwnd, [](const Native& n) { return n.minimized; });
}

uint8_t Opacity(HWND hwnd) {
  OffscreenBackend* b = Instance();
  return b ? b->With(hwnd, [](const Native& n) { return n.opacity; }) : uint8_t{0};
}

void SetCompositionEnabled(bool on) {
  OffscreenBackend* b = Instance();
  if (!b || b->CompositionEnabled() == on) return;
  // The state changes before the messages go out, so a window that asks about composition while
  // handling one gets the new answer.
  b->SetComposition(on);
  for (HWND hwnd : EnumWindows()) SendMessageW(hwnd, kWmDwmCompositionChanged, 0, 0);
}

bool IsInputTransparent(HWND hwnd) {
  OffscreenBackend* b = Instance();
  return b && b->With(hwnd, [](const Native& n) { return n.inputTransparent; });
}

uintptr_t CursorShape(HWND hwnd) {
  OffscreenBackend* b = Instance();
  return b ? b->With(hwnd, [](const Native& n) { return n.cursor; }) : uintptr_t{0};
}

bool PointerGrabbed(HWND hwnd) {
  OffscreenBackend* b = Instance();
  return b && b->With(hwnd, [](const Native& n) { return n.grabbed; });
}

bool IsTopmost(HWND hwnd) {
  OffscreenBackend* b = Instance();
  return b && b->With(hwnd, [](const Native& n) { return n.topmost; });
}

}  // namespace offscreen
}  // namespace platform
