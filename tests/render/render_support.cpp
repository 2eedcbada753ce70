/*
 * Builds skins and fonts for the render tests and answers the renderer's font lookups in a
 * window's place. A TestHost borrows its resource manager, which may be null, and owns the default
 * font and the fonts added through AddFont. Fonts reached by id stay with the resource manager;
 * GetFont notes their records so that GetFontInfo can get from a bare handle back to the record.
 * The manager therefore has to outlive the host's use.
 */
#include "tests/render/render_support.h"

#include <algorithm>

#include "platform/module.h"
#include "platform/strings.h"

namespace rendertest {

std::u16string TestSkinRoot() { return platform::Utf8ToUtf16(VESK_RENDER_FIXTURES "/skin/"); }

std::unique_ptr<norui::CUIResManager> LoadTestSkin() {
  auto manager = std::make_unique<norui::CUIResManager>();
  if (!manager->Init(platform::ProgramModule(), TestSkinRoot(), u"")) return nullptr;
  return manager;
}

std::unique_ptr<norui::CUIResManager> LoadShippedSkin() {
  auto manager = std::make_unique<norui::CUIResManager>();
  if (!testsupport::UseShippedSkin(*manager)) return nullptr;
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
  // A negative height asks GDI for the character height instead of the cell height, so size 14
  // becomes -14.
  log.lfHeight = -size;
  log.lfWeight = bold ? platform::kFwBold : platform::kFwNormal;
  log.lfUnderline = underline;
  log.lfItalic = italic;
  record->font.reset(platform::CreateFontIndirectW(log));
  if (record->font == nullptr) return nullptr;
  platform::HDC dc = platform::CreateCompatibleDC(nullptr);
  // GetTextMetricsW reports on the font selected in the DC, so the new font goes into a scratch DC
  // first.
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

// A handle found in neither list yields the default font's record, so an italic skin font that
// GetFont never handed out is reported as upright.
norui::tagFontInfo* TestHost::GetFontInfo(platform::HFONT font) {
  for (const auto& own : fonts_) {
    if (own->font.get() == font) return own.get();
  }
  for (norui::tagFontInfo* shared : resourceFonts_) {
    if (shared->font.get() == font) return shared;
  }
  return default_.get();
}

// Searches the added fonts only: a request that matches the default font or a skin font still
// gives null.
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
  // Growth of the vector moves the owning pointers, not the records, so handles and record
  // pointers given out earlier stay valid.
  fonts_.push_back(std::move(record));
  return fonts_.back()->font.get();
}

}  // namespace rendertest
