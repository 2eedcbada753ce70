// Runs the upgrader's whole job like `upgrade`, prints each change of the window's pages and texts,
// and answers the pages as a user would: update, install now, or close.
#include <cstdio>
#include <string>
#include <string_view>

#include "app/command_line.h"
#include "app/update_app.h"
#include "platform/message_queue.h"
#include "platform/program_arguments.h"
#include "platform/strings.h"

namespace {

struct Answer {
  std::string_view change;  // a line of the window's change report
  std::u16string_view click;
};

constexpr Answer kAnswers[] = {
    {"page main_ver_history", u"main_update"},
    {"page main_ver_result", u"main_result_update"},
    {"page main_ver_noupgrade", u"close"},
    {"page main_ver_fileerror", u"close"},
    {"text main_tip: 未能成功连接服务器，请检查网络设置", u"close"},
};

// Posted to the console user's own message target; wParam indexes kAnswers. Clicks are posted so
// that each one runs after the step that showed its page, as a user's click would.
constexpr platform::UINT kClick = platform::kWmApp + 2;

void Print(const std::string& line) {
  std::printf("%s\n", line.c_str());
  std::fflush(stdout);
}

}  // namespace

int main(int argc, char** argv) {
  CommandLine = platform::ProgramArguments(argc, argv);
  platform::HWND user = nullptr;
  CUpdateApp app([&user](CHeadlessWindow& window) {
    user = platform::RegisterWindow(
        [&window](platform::HWND, platform::UINT msg, platform::WPARAM index, platform::LPARAM) {
          if (msg != kClick) return platform::LRESULT{0};
          Print("click " + platform::Utf16ToUtf8(kAnswers[index].click));
          window.Frame().OnNotify(kAnswers[index].click, u"lclick");
          return platform::LRESULT{0};
        });
    window.View().SetChangeListener([&user](const std::string& line) {
      Print(line);
      for (size_t i = 0; i < std::size(kAnswers); ++i) {
        if (line == kAnswers[i].change) platform::PostMessageW(user, kClick, i, 0);
      }
    });
  });
  if (app.Init(platform::ProgramModule())) {
    app.Run();
    app.Term();
  }
  if (user) platform::UnregisterWindow(user);
  return 0;
}
