// COM and OLE started for the thread of the windows: a single-threaded apartment, counted, ended
// by the matching calls; and the common controls' window classes.
#include "platform/component_services.h"

#include <gtest/gtest.h>

#include <utility>

// Last, so that its macros never meet the names of our headers.
#include <windows.h>
// Needs <windows.h>.
#include "tests/platform_win32/com_apartment.h"

namespace {

using wintest::Apartment;
using wintest::CurrentApartment;
using wintest::OnFreshThread;

TEST(ComponentServices, CoInitializeMakesASingleThreadedApartmentThatCoUninitializeEnds) {
  OnFreshThread([] {
    EXPECT_EQ(CurrentApartment(), Apartment::kNone);
    ASSERT_TRUE(platform::CoInitialize());
    EXPECT_EQ(CurrentApartment(), Apartment::kSingleThreaded);
    platform::CoUninitialize();
    EXPECT_EQ(CurrentApartment(), Apartment::kNone);
  });
}

TEST(ComponentServices, StartsAreCountedAndEachIsEndedOnce) {
  OnFreshThread([] {
    ASSERT_TRUE(platform::CoInitialize());
    ASSERT_TRUE(platform::CoInitialize());
    platform::CoUninitialize();
    EXPECT_EQ(CurrentApartment(), Apartment::kSingleThreaded) << "the first start still holds";
    platform::CoUninitialize();
    EXPECT_EQ(CurrentApartment(), Apartment::kNone);
  });
}

TEST(ComponentServices, AThreadInTheOtherKindOfApartmentIsRefused) {
  OnFreshThread([] {
    ASSERT_TRUE(SUCCEEDED(CoInitializeEx(nullptr, COINIT_MULTITHREADED)));
    EXPECT_FALSE(platform::CoInitialize());
    EXPECT_FALSE(platform::OleInitialize());
    // The refusals took nothing: the thread's own start is still the only one.
    EXPECT_EQ(CurrentApartment(), Apartment::kMultithreaded);
    CoUninitialize();
    EXPECT_EQ(CurrentApartment(), Apartment::kNone);
  });
}

TEST(ComponentServices, OleInitializeBringsComUntilOleUninitialize) {
  OnFreshThread([] {
    ASSERT_TRUE(platform::OleInitialize());
    EXPECT_EQ(CurrentApartment(), Apartment::kSingleThreaded);
    platform::OleUninitialize();
    EXPECT_EQ(CurrentApartment(), Apartment::kNone);
  });
}

TEST(ComponentServices, InitCommonControlsRegistersTheirWindowClasses) {
  platform::InitCommonControls();
  const HMODULE controls = GetModuleHandleW(L"comctl32.dll");
  ASSERT_NE(controls, nullptr) << "the common controls' library is not loaded";
  const std::pair<const wchar_t*, const char*> classes[] = {{L"msctls_progress32", "msctls_progress32"},
                                                            {L"SysListView32", "SysListView32"},
                                                            {L"tooltips_class32", "tooltips_class32"}};
  for (const auto& [name, shown] : classes) {
    WNDCLASSEXW info{};
    info.cbSize = sizeof info;
    EXPECT_TRUE(GetClassInfoExW(controls, name, &info)) << "no window class " << shown;
  }
}

}  // namespace
