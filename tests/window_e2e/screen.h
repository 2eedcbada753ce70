#pragma once
// The X display side of the end-to-end tests: finding the upgrader's window, clicking it with
// xdotool, taking screenshots with ImageMagick's import and comparing them with reference images.
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace e2e {

struct Shot {
  int width = 0;
  int height = 0;
  std::vector<uint32_t> pixels;  // 0x00RRGGBB
  bool operator==(const Shot& other) const = default;
  uint32_t At(int x, int y) const { return pixels[static_cast<size_t>(y) * width + x]; }
};

// The X window id of the first window of the class, waiting up to timeoutMs.
std::optional<std::string> FindWindow(const std::string& className, int timeoutMs);
bool IsViewable(const std::string& className, const std::string& window);
struct Box {
  int x = 0, y = 0, width = 0, height = 0;
};
// Where the window is on the screen.
std::optional<Box> Geometry(const std::string& window);
// A left click at a point of the window.
bool Click(const std::string& window, int x, int y);
// The window's pixels now ("root": the whole screen); also written to path as PNG.
std::optional<Shot> TakeShot(const std::string& window, const std::filesystem::path& path);
// Takes shots until two in a row are equal (animations over) and returns the last.
std::optional<Shot> SteadyShot(const std::string& window, const std::filesystem::path& path, int timeoutMs = 20000);
std::optional<Shot> LoadPng(const std::filesystem::path& path);
// The share of pixels whose colour channels differ by more than a small step (0..1).
double Difference(const Shot& a, const Shot& b);

}  // namespace e2e
