#pragma once
// What the render tests share: an offscreen surface with readable pixels, and a host that plays the
// window's paint manager over a real resource manager (the test skin or the shipped one).
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/device_context.h"
#include "ui/core/ui_app.h"
#include "ui/render/render_host.h"
#include "ui/resources/res_manager.h"

namespace rendertest {

using platform::RECT;

// A 32-bit DIB section selected into its own DC; pixels are premultiplied 0xAARRGGBB.
class Surface {
 public:
  Surface(int width, int height, uint32_t fill = 0);
  ~Surface();
  Surface(const Surface&) = delete;
  Surface& operator=(const Surface&) = delete;

  platform::HDC dc() const { return dc_; }
  int width() const { return width_; }
  int height() const { return height_; }
  uint32_t at(int x, int y) const;
  void Fill(uint32_t argb);
  // The bounding box of pixels that differ from argb (empty when none do).
  RECT InkBox(uint32_t argb) const;
  int CountNot(uint32_t argb) const;
  // Pixels of one row from x0 to x1 (exclusive).
  std::vector<uint32_t> Row(int y, int x0, int x1) const;

 private:
  int width_;
  int height_;
  uint32_t* bits_ = nullptr;
  platform::HBITMAP bitmap_ = nullptr;
  platform::HBITMAP old_ = nullptr;
  platform::HDC dc_ = nullptr;
};

// An application object (the one GetUIApp answers while it lives) for what takes its skin.
class TestApp : public norui::CUIApp {
 public:
  int Run() override { return 0; }
};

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
