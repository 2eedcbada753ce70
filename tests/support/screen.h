#pragma once
// The X display side of the end-to-end tests: finding a program's window, driving the mouse and the
// keyboard with xdotool, taking screenshots with ImageMagick's import and comparing them with
// reference images. PNG files are read with the UI library's image decoder (link norui).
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
// The pointer to a point of the window ("root": of the screen).
bool MoveMouse(const std::string& window, int x, int y);
// Wheel notches at a point of the window, towards the user (down) or away from them.
bool Wheel(const std::string& window, int x, int y, bool down, int notches = 1);
// Presses the left button at one point of the window, moves in steps to the other and releases.
bool Drag(const std::string& window, int fromX, int fromY, int toX, int toY);
// A key press and release, by its X key name ("Down", "Return"), to the window that has the focus.
bool PressKey(const std::string& key);
// The window's pixels now ("root": the whole screen); also written to path as PNG.
std::optional<Shot> TakeShot(const std::string& window, const std::filesystem::path& path);
// Takes shots until two in a row are equal (animations over) and returns the last.
std::optional<Shot> SteadyShot(const std::string& window, const std::filesystem::path& path, int timeoutMs = 20000);
std::optional<Shot> LoadPng(const std::filesystem::path& path);
// The reference image of a shot saved as shotFile. With VESK_WRITE_REFERENCES set in the
// environment the shot first becomes the reference, so that one run records a deliberate change.
std::optional<Shot> Reference(const std::filesystem::path& shotFile, const std::filesystem::path& referenceFile);
// The share of pixels whose colour channels differ by more than a small step (0..1).
double Difference(const Shot& a, const Shot& b);

}  // namespace e2e
