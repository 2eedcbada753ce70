#pragma once
// What the render tests share: the offscreen surface, and a host that plays the window's paint
// manager over a real resource manager (the test skin or the shipped one).
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/device_context.h"
#include "tests/support/surface.h"
#include "tests/support/ui_app.h"
#include "ui/render/render_host.h"
#include "ui/resources/res_manager.h"

namespace rendertest {

using platform::RECT;

// The pixel tests draw into the shared offscreen surface.
using testsupport::Surface;

// An application object (the one GetUIApp answers while it lives) for what takes its skin.
using testsupport::TestApp;

// The test skin's folder as a resource manager's root.
std::u16string TestSkinRoot();

// A resource manager over the test skin (images, fonts).
std::unique_ptr<norui::CUIResManager> LoadTestSkin();
// A resource manager over the shipped skin embedded in the test program.
std::unique_ptr<norui::CUIResManager> LoadShippedSkin();

class TestHost : public norui::IUIRenderHost {
 public:
  explicit TestHost(norui::CUIResManager* resources);
  ~TestHost() override;

  norui::CUIResManager* GetResManager() override { return resources_; }
  platform::HFONT GetFont(std::u16string_view id) override;
  norui::tagFontInfo* GetFontInfo(platform::HFONT font) override;
  platform::HFONT FindFont(std::u16string_view face, int size, bool bold, bool underline, bool italic) override;
  platform::HFONT AddFont(std::u16string_view face, int size, bool bold, bool underline, bool italic) override;
  bool IsUseGdiplusText() const override { return gdiplus; }
  bool IsBackgroundTransparent() const override { return layered; }
  bool IsGlassActive() const override { return glass; }
  platform::POINT GetMousePos() const override { return mouse; }
  uint32_t GetDefaultLinkFontColor() const override { return linkColor; }
  uint32_t GetDefaultLinkHoverFontColor() const override { return linkHoverColor; }
  uint32_t GetDefaultSelectedBkColor() const override { return selectedColor; }

  bool gdiplus = false;
  bool layered = false;
  bool glass = false;
  platform::POINT mouse{-1, -1};
  uint32_t linkColor = 0xFF0000FF;
  uint32_t linkHoverColor = 0xFFD3215F;
  uint32_t selectedColor = 0xFFBAE4FF;

 private:
  norui::CUIResManager* resources_;
  std::unique_ptr<norui::tagFontInfo> default_;
  std::vector<std::unique_ptr<norui::tagFontInfo>> fonts_;
  std::vector<norui::tagFontInfo*> resourceFonts_;  // handed out by id, found again by handle
};

// A font record made like the skin's: the face, -size, bold, underline and italic, metrics read.
std::unique_ptr<norui::tagFontInfo> MakeFontRecord(std::u16string_view face, int size, bool bold, bool underline,
                                                   bool italic);

}  // namespace rendertest
