// Test program that owns top-level windows on the Windows desktop.
//   window_owner [--class CLASS] [--windows N] [--ignore-close] [--modal]
// It creates N windows of CLASS, with --modal also a modal dialog in front of the first (which it
// disables, as a dialog box does), prints "ready" and the window handles in hex, and then
// "closed <handle>" for each window it destroys on WM_CLOSE ("ignored <handle>" with
// --ignore-close). It ends when its last window is gone or its input closes.
#include <windows.h>
// Needs <windows.h> before it.
#include <shellapi.h>

#include <cstdint>
#include <cstdio>
#include <string>
#include <thread>

namespace {

bool ignoreClose = false;
int windowsLeft = 0;

void Report(const char* what, HWND window) {
  std::printf("%s %llx\n", what, static_cast<unsigned long long>(reinterpret_cast<uintptr_t>(window)));
  std::fflush(stdout);
}

LRESULT CALLBACK OwnerProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_CLOSE) {
    if (ignoreClose) {
      Report("ignored", window);
    } else {
      DestroyWindow(window);
      Report("closed", window);
      if (--windowsLeft == 0) PostQuitMessage(0);
    }
    return 0;
  }
  return DefWindowProcW(window, message, wParam, lParam);
}

bool Register(const wchar_t* name) {
  WNDCLASSW windowClass{};
  windowClass.lpfnWndProc = OwnerProc;
  windowClass.hInstance = GetModuleHandleW(nullptr);
  windowClass.lpszClassName = name;
  return RegisterClassW(&windowClass) != 0;
}

}  // namespace

int main() {
  int argc = 0;
  wchar_t** argv = CommandLineToArgvW(GetCommandLineW(), &argc);
  std::wstring className = L"OwnerWindow";
  int count = 1;
  bool modal = false;
  for (int i = 1; argv && i < argc; ++i) {
    const std::wstring arg = argv[i];
    if (arg == L"--class" && i + 1 < argc) className = argv[++i];
    else if (arg == L"--windows" && i + 1 < argc) count = _wtoi(argv[++i]);
    else if (arg == L"--ignore-close") ignoreClose = true;
    else if (arg == L"--modal") modal = true;
    else return 2;
  }
  if (count < 1 || !Register(className.c_str()) || (modal && !Register(L"OwnerDialog"))) return 2;

  std::string ready = "ready";
  HWND first = nullptr;
  for (int i = 0; i < count; ++i) {
    const HWND window = CreateWindowExW(0, className.c_str(), L"owner", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 10, 10, 120,
                                        80, nullptr, nullptr, GetModuleHandleW(nullptr), nullptr);
    if (!window) return 2;
    if (!first) first = window;
    ++windowsLeft;
    char id[32];
    std::snprintf(id, sizeof id, " %llx", static_cast<unsigned long long>(reinterpret_cast<uintptr_t>(window)));
    ready += id;
  }
  if (modal) {
    if (!CreateWindowExW(WS_EX_DLGMODALFRAME, L"OwnerDialog", L"dialog", WS_POPUP | WS_CAPTION | WS_VISIBLE, 20, 20, 80,
                         60, first, nullptr, GetModuleHandleW(nullptr), nullptr)) {
      return 2;
    }
    EnableWindow(first, FALSE);
  }
  std::printf("%s\n", ready.c_str());
  std::fflush(stdout);

  // The end of the input ends the program, as the test's way to let it go.
  const DWORD loopThread = GetCurrentThreadId();
  std::thread([loopThread] {
    char buffer[256];
    DWORD n = 0;
    while (ReadFile(GetStdHandle(STD_INPUT_HANDLE), buffer, sizeof buffer, &n, nullptr) && n > 0) {
    }
    PostThreadMessageW(loopThread, WM_QUIT, 0, 0);
  }).detach();

  MSG message;
  while (GetMessageW(&message, nullptr, 0, 0) > 0) {
    TranslateMessage(&message);
    DispatchMessageW(&message);
  }
  return 0;
}
