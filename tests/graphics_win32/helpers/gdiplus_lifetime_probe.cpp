// A program that uses GDI+ through the platform layer at the edges of its life: its first drawing
// calls come from several threads at once, and a static object made before any drawing paints in its
// destructor, after the layer shut GDI+ down at exit. Prints "drawn <threads that drew>" and then
// "late <1 if the late call drew, else 0>"; a crash shows in the exit code.
#include <cstdio>
#include <memory>
#include <thread>
#include <vector>

#include "platform/device_context.h"
#include "platform/graphics.h"

namespace {

// Draws a line across a bitmap of its own and says whether it landed.
bool DrawOnce() {
  std::unique_ptr<platform::Bitmap> bitmap = platform::Bitmap::Create(8, 1);
  platform::HDC dc = platform::CreateCompatibleDC(nullptr);
  if (!bitmap || !dc) return false;
  platform::HBITMAP old = platform::SelectObject(dc, bitmap.get());
  const bool drawn = platform::DrawLine(dc, platform::GraphicsPen{}, 0, 0, 7, 0) && bitmap->pixel(3, 0) == 0xFF000000u;
  platform::SelectObject(dc, old);
  platform::DeleteDC(dc);
  return drawn;
}

struct LatePainter {
  ~LatePainter() {
    std::printf("late %d\n", DrawOnce() ? 1 : 0);
    std::fflush(stdout);
  }
};

LatePainter g_latePainter;

}  // namespace

int main() {
  constexpr int kThreads = 8;
  std::vector<char> drawn(kThreads, 0);
  std::vector<std::thread> threads;
  for (int i = 0; i < kThreads; ++i) threads.emplace_back([&drawn, i] { drawn[static_cast<size_t>(i)] = DrawOnce(); });
  for (std::thread& t : threads) t.join();
  int count = 0;
  for (char d : drawn) count += d;
  std::printf("drawn %d\n", count);
  return std::fflush(stdout) == 0 ? 0 : 1;
}
