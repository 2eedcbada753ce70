// The application object's start on Windows: Init starts COM and OLE on the calling thread, in a
// single-threaded apartment, and the common controls; Term ends what Init started; a thread whose
// COM is of the other kind gets no application.
#include <gtest/gtest.h>

#include "platform/module.h"
#include "ui/core/ui_app.h"

// Last, so that its macros never meet the names of our headers.
#include <windows.h>
// Needs <windows.h>.
#include "tests/platform_win32/com_apartment.h"

namespace {

using wintest::Apartment;
using wintest::CurrentApartment;
using wintest::OnFreshThread;

class App : public norui::CUIApp {
 public:
  int Run() override { return 0; }
};

TEST(AppStart, InitStartsComAndOleForTheThreadAndTermEndsThem) {
  OnFreshThread([] {
    App app;
    ASSERT_TRUE(app.Init(platform::ProgramModule()));
    EXPECT_EQ(CurrentApartment(), Apartment::kSingleThreaded);
    EXPECT_NE(GetModuleHandleW(L"comctl32.dll"), nullptr);
    app.Term();
    EXPECT_EQ(CurrentApartment(), Apartment::kNone);
  });
}

TEST(AppStart, ASecondInitStartsNothingMoreForTermToEnd) {
  OnFreshThread([] {
    App app;
    ASSERT_TRUE(app.Init(platform::ProgramModule()));
    ASSERT_TRUE(app.Init(platform::ProgramModule()));
    app.Term();
    EXPECT_EQ(CurrentApartment(), Apartment::kNone);
    // A Term after the last has nothing left to end: the thread's own start stays.
    ASSERT_TRUE(SUCCEEDED(CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED)));
    app.Term();
    EXPECT_EQ(CurrentApartment(), Apartment::kSingleThreaded);
    CoUninitialize();
  });
}

TEST(AppStart, AThreadWithMultithreadedComGetsNoApplication) {
  OnFreshThread([] {
    ASSERT_TRUE(SUCCEEDED(CoInitializeEx(nullptr, COINIT_MULTITHREADED)));
    App app;
    EXPECT_FALSE(app.Init(platform::ProgramModule()));
    app.Term();
    // Neither the refused Init nor the Term took the thread's own start.
    EXPECT_EQ(CurrentApartment(), Apartment::kMultithreaded);
    CoUninitialize();
  });
}

}  // namespace
