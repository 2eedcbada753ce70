/*
 * Drives an X display by running command-line tools as child processes and reading their exit
 * status and output. A failed command comes back as false or nullopt. The window id that
 * FindWindow returns is handed as text to the input and screenshot calls. A shot travels through a
 * PNG file on disk that LoadPng decodes into packed pixels, so fresh shots and stored references
 * reach Difference in the same form.
 */
#include "tests/support/screen.h"

#include <stb/stb_image.h>

#include <chrono>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <thread>
#include <utility>

#include "tests/support/subprocess.h"

namespace e2e {
namespace {

namespace fs = std::filesystem;
using testsupport::RunAndCapture;

// Text rendering may differ by a shade at glyph edges between runs of the font machinery.
constexpr int kChannelStep = 40;

// The X server turns a few new connections away when they come quickly; a command that could not
// connect did nothing, so it is run again. Other failures fail every try.
std::pair<int, std::string> RunX(const std::vector<std::string>& argv, int timeoutMs = 10000) {
  // When all five tries fail, the caller gets the last result. A command that runs into its limit
  // each time can hold the test for five times timeoutMs plus half a second.
  std::pair<int, std::string> result;
  for (int attempt = 0; attempt < 5; ++attempt) {
    result = RunAndCapture(argv, {}, timeoutMs);
    if (result.first == 0) break;
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
  }
  return result;
}

std::string Trim(std::string text) {
  while (!text.empty() && (text.back() == '\n' || text.back() == ' ')) text.pop_back();
  return text;
}

}  // namespace

std::optional<std::string> FindWindow(const std::string& className, int timeoutMs) {
  // Only the sleeps are counted, not the time the searches take. A timeoutMs of 0 still searches
  // once, and 250 searches three times (0, 100, 200).
  for (int waited = 0; waited <= timeoutMs; waited += 100) {
    // xdotool reads the name as a regular expression; the anchors keep "app" from matching
    // "app-helper".
    auto [status, out] = RunAndCapture({"xdotool", "search", "--classname", "^" + className + "$"}, {}, 10000);
    out = Trim(out);
    // xdotool prints one id a line. With a single line find gives npos, and substr then takes the
    // whole text.
    if (status == 0 && !out.empty()) return out.substr(0, out.find('\n'));
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
  }
  return std::nullopt;
}

bool IsViewable(const std::string& className, const std::string& window) {
  // Asks once, without waiting or retrying; a caller that expects the window to appear has to
  // poll.
  const auto [status, out] =
      RunAndCapture({"xdotool", "search", "--onlyvisible", "--classname", "^" + className + "$"}, {}, 10000);
  return status == 0 && out.find(window) != std::string::npos;
}

std::optional<Box> Geometry(const std::string& window) {
  const auto [status, out] = RunX({"xdotool", "getwindowgeometry", "--shell", window});
  if (status != 0) return std::nullopt;
  Box box;
  // The --shell form prints KEY=value lines. For "WIDTH=640" the offset skips the key and the
  // equals sign, and atoi stops at the line end; a missing key reads as 0.
  const auto value = [&out](const std::string& key) {
    const size_t at = out.find(key + "=");
    return at == std::string::npos ? 0 : std::atoi(out.c_str() + at + key.size() + 1);
  };
  box.x = value("X");
  box.y = value("Y");
  box.width = value("WIDTH");
  box.height = value("HEIGHT");
  return box;
}

bool Click(const std::string& window, int x, int y) {
  // Move and click go in one xdotool call, so they run in order.
  const auto [status, out] =
      RunX({"xdotool", "mousemove", "--window", window, std::to_string(x), std::to_string(y), "click", "1"});
  return status == 0;
}

bool MoveMouse(const std::string& window, int x, int y) {
  std::vector<std::string> command{"xdotool", "mousemove"};
  // "root" is not a window id; without --window xdotool takes the coordinates as those of the
  // screen.
  if (window != "root") command.insert(command.end(), {"--window", window});
  command.insert(command.end(), {std::to_string(x), std::to_string(y)});
  return RunX(command).first == 0;
}

bool Wheel(const std::string& window, int x, int y, bool down, int notches) {
  // X reports the wheel as button 4 (up) and button 5 (down). At 100 ms a notch, about 100 notches
  // would use up RunX's default limit of 10 seconds.
  return RunX({"xdotool", "mousemove", "--window", window, std::to_string(x), std::to_string(y), "click", "--repeat",
               std::to_string(notches), "--delay", "100", down ? "5" : "4"})
             .first == 0;
}

bool Drag(const std::string& window, int fromX, int fromY, int toX, int toY) {
  std::vector<std::string> command{"xdotool", "mousemove", "--window", window, std::to_string(fromX),
                                   std::to_string(fromY), "sleep", "0.2", "mousedown", "1"};
  // A few steps, each given time, as a hand would move.
  constexpr int kSteps = 4;
  // Multiplying before dividing makes the last step land exactly on the target: from 10 to 20 the
  // pointer goes to 12, 15, 17 and 20.
  for (int step = 1; step <= kSteps; ++step) {
    command.insert(command.end(), {"sleep", "0.1", "mousemove", "--window", window,
                                   std::to_string(fromX + (toX - fromX) * step / kSteps),
                                   std::to_string(fromY + (toY - fromY) * step / kSteps)});
  }
  command.insert(command.end(), {"sleep", "0.2", "mouseup", "1"});
  return RunX(command, 20000).first == 0;
}

bool PressKey(const std::string& key) { return RunX({"xdotool", "key", key}).first == 0; }

std::optional<Shot> LoadPng(const fs::path& path) {
  // A file that cannot be opened gives no bytes, which the decoder refuses, so it ends as nullopt
  // too.
  std::ifstream in(path, std::ios::binary);
  const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  int w = 0, h = 0, channels = 0;
  // The final 4 asks for RGBA whatever the file holds, which is what the stride of 4 below relies
  // on.
  stbi_uc* rgba = stbi_load_from_memory(reinterpret_cast<const stbi_uc*>(bytes.data()), static_cast<int>(bytes.size()),
                                        &w, &h, &channels, 4);
  if (rgba == nullptr) return std::nullopt;
  Shot shot;
  shot.width = w;
  shot.height = h;
  shot.pixels.resize(static_cast<size_t>(w) * h);
  for (size_t i = 0; i < shot.pixels.size(); ++i) {
    const stbi_uc* p = rgba + i * 4;
    // Alpha is dropped: bytes 0x12, 0x34, 0x56 become 0x00123456.
    shot.pixels[i] = (uint32_t{p[0]} << 16) | (uint32_t{p[1]} << 8) | p[2];
  }
  stbi_image_free(rgba);
  return shot;
}

std::optional<Shot> Reference(const fs::path& shotFile, const fs::path& referenceFile) {
  if (std::getenv("VESK_WRITE_REFERENCES") != nullptr) {
    std::error_code error;
    fs::create_directories(referenceFile.parent_path(), error);
    // This call sets error afresh; a folder that could not be made shows up here as a failed copy.
    fs::copy_file(shotFile, referenceFile, fs::copy_options::overwrite_existing, error);
    if (error) return std::nullopt;
  }
  return LoadPng(referenceFile);
}

std::optional<Shot> TakeShot(const std::string& window, const fs::path& path) {
  // Unlike the command failures, a folder that cannot be made throws from this overload.
  fs::create_directories(path.parent_path());
  const auto [status, out] = RunX({"import", "-window", window, path.string()}, 20000);
  if (status != 0) return std::nullopt;
  return LoadPng(path);
}

std::optional<Shot> SteadyShot(const std::string& window, const fs::path& path, int timeoutMs) {
  std::optional<Shot> last;
  for (int waited = 0; waited <= timeoutMs; waited += 300) {
    std::optional<Shot> now = TakeShot(window, path);
    // Equality is exact, with no tolerance. A failed shot clears last, so both shots must succeed
    // in a row, and a timeoutMs under 300 allows one shot and gives nullopt.
    if (now && last && *now == *last) return now;
    last = std::move(now);
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
  }
  return std::nullopt;
}

double Difference(const Shot& a, const Shot& b) {
  // Images of different sizes count as wholly different; refusing empty ones also avoids dividing
  // by zero.
  if (a.width != b.width || a.height != b.height || a.pixels.empty()) return 1.0;
  size_t differing = 0;
  for (size_t i = 0; i < a.pixels.size(); ++i) {
    for (int shift = 0; shift < 24; shift += 8) {
      const int ca = static_cast<int>((a.pixels[i] >> shift) & 0xFF);
      const int cb = static_cast<int>((b.pixels[i] >> shift) & 0xFF);
      // A step of exactly 40 still passes: 0x10 against 0x38 is equal enough, 0x10 against 0x39 is
      // not. The break counts a pixel once however many channels differ.
      if (std::abs(ca - cb) > kChannelStep) {
        ++differing;
        break;
      }
    }
  }
  return static_cast<double>(differing) / static_cast<double>(a.pixels.size());
}

}  // namespace e2e
