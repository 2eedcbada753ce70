#include "tests/render/render_support.h"

#include <algorithm>

#include "platform/dib_section.h"
#include "platform/module.h"
#include "platform/strings.h"
#include "ui/resources/zip_loader.h"

namespace rendertest {

Surface::Surface(int width, int height, uint32_t fill) : width_(width), height_(height) {
  void* bits = nullptr;
  bitmap_ = platform::CreateBitmap32(width, height, &bits);
  bits_ = static_cast<uint32_t*>(bits);
  dc_ = platform::CreateCompatibleDC(nullptr);
  old_ = platform::SelectObject(dc_, bitmap_);
  Fill(fill);
}

Surface::~Surface() {
  platform::SelectObject(dc_, old_);
  platform::DeleteDC(dc_);
  platform::DeleteObject(bitmap_);
}

uint32_t Surface::at(int x, int y) const {
  platform::GdiFlush();
  return bits_[static_cast<size_t>(y) * width_ + x];
}

void Surface::Fill(uint32_t argb) { std::fill(bits_, bits_ + static_cast<size_t>(width_) * height_, argb); }

RECT Surface::InkBox(uint32_t argb) const {
  RECT box{width_, height_, 0, 0};
  for (int y = 0; y < height_; ++y) {
    for (int x = 0; x < width_; ++x) {
      if (at(x, y) == argb) continue;
      box.left = std::min(box.left, x);
      box.top = std::min(box.top, y);
      box.right = std::max(box.right, x + 1);
      box.bottom = std::max(box.bottom, y + 1);
    }
  }
  return platform::IsRectEmpty(box) ? RECT{} : box;
}

int Surface::CountNot(uint32_t argb) const {
  int n = 0;
  for (int y = 0; y < height_; ++y) {
    for (int x = 0; x < width_; ++x) n += at(x, y) != argb;
  }
  return n;
}

std::vector<uint32_t> Surface::Row(int y, int x0, int x1) const {
  std::vector<uint32_t> row;
  for (int x = x0; x < x1; ++x) row.push_back(at(x, y));
  return row;
}

std::u16string TestSkinRoot() { return platform::Utf8ToUtf16(VESK_RENDER_FIXTURES "/skin/"); }

std::unique_ptr<norui::CUIResManager> LoadTestSkin() {
  auto manager = std::make_unique<norui::CUIResManager>();
  if (!manager->Init(platform::ProgramModule(), TestSkinRoot(), u"")) return nullptr;
  return manager;
}

std::unique_ptr<norui::CUIResManager> LoadShippedSkin() {
  auto manager = std::make_unique<norui::CUIResManager>();
  manager->SetLoader(std::make_unique<norui::CUIZipLoader>());
  if (!manager->Init(platform::ProgramModule(), u"IDR_SKIN", u"SKIN")) return nullptr;
  return manager;
}

std::unique_ptr<norui::tagFontInfo> MakeFontRecord(std::u16string_view face, int size, bool bold, bool underline,
                                                   bool italic) {
  auto record = std::make_unique<norui::tagFontInfo>();
  record->faceName = face;
  record->size = size;
  record->bold = bold;
  record->underline = underline;
  record->italic = italic;
  platform::LOGFONTW log = platform::GetIconTitleLogFont();
  if (!face.empty()) platform::SetFaceName(&log, record->faceName.c_str());
  log.lfHeight = -size;
  log.lfWeight = bold ? platform::kFwBold : platform::kFwNormal;
  log.lfUnderline = underline;
  log.lfItalic = italic;
  record->font.reset(platform::CreateFontIndirectW(log));
  if (record->font == nullptr) return nullptr;
  platform::HDC dc = platform::CreateCompatibleDC(nullptr);
  platform::SelectObject(dc, record->font.get());
  platform::GetTextMetricsW(dc, &record->metrics);
  platform::DeleteDC(dc);
  return record;
}

TestHost::TestHost(norui::CUIResManager* resources)
    : resources_(resources), default_(MakeFontRecord(u"DejaVu Sans", 12, false, false, false)) {}

TestHost::~TestHost() = default;

platform::HFONT TestHost::GetFont(std::u16string_view id) {
  if (id.empty()) return default_->font.get();
  if (resources_ != nullptr) {
    if (norui::tagFontInfo* font = resources_->GetFont(id); font != nullptr && font->font != nullptr) {
      if (std::find(resourceFonts_.begin(), resourceFonts_.end(), font) == resourceFonts_.end()) {
        resourceFonts_.push_back(font);
      }
      return font->font.get();
    }
  }
  return default_->font.get();
}

norui::tagFontInfo* TestHost::GetFontInfo(platform::HFONT font) {
  for (const auto& own : fonts_) {
    if (own->font.get() == font) return own.get();
  }
  for (norui::tagFontInfo* shared : resourceFonts_) {
    if (shared->font.get() == font) return shared;
  }
  return default_.get();
}

platform::HFONT TestHost::FindFont(std::u16string_view face, int size, bool bold, bool underline, bool italic) {
  for (const auto& own : fonts_) {
    if (own->faceName == face && own->size == size && own->bold == bold && own->underline == underline &&
        own->italic == italic) {
      return own->font.get();
    }
  }
  return nullptr;
}

platform::HFONT TestHost::AddFont(std::u16string_view face, int size, bool bold, bool underline, bool italic) {
  auto record = MakeFontRecord(face, size, bold, underline, italic);
  if (record == nullptr) return nullptr;
  fonts_.push_back(std::move(record));
  return fonts_.back()->font.get();
}

}  // namespace rendertest
