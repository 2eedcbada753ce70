/*
 * Loads a skin's catalogue and answers requests for its images, fonts, styles and markup files.
 * Init clears the previous skin, opens the loader and reads resources.xml; LoadCatalogue follows
 * the includes and then fills the tables section by section. File contents come through
 * ReadResourceFile, from a module resource, the disk or the loader. Named lookups ignore ASCII
 * case and try this manager first, then its plugins, which are managers of their own. Bitmaps and
 * fonts are made on first request and stay owned here, and each table is guarded by its own mutex.
 * A loader has to be set before Init to be opened.
 */
#include "ui/resources/res_manager.h"

#include <algorithm>
#include <optional>
#include <utility>

#include "platform/device_context.h"
#include "platform/files.h"
#include "platform/path_append.h"
#include "platform/paths.h"
#include "platform/resources.h"
#include "platform/strings.h"
#include "ui/resources/image_description.h"
#include "ui/resources/markup.h"
#include "ui/resources/number_text.h"
#include "ui/resources/zip_loader.h"

namespace norui {
namespace {

using platform::EqualsIgnoreCaseAscii;
using platform::ToLowerAscii;

// The resource type text for FindResource: the standard type names stand for their numbers.
std::u16string ResourceTypeText(std::u16string_view type) {
  // "#10" is the text form in which FindResource accepts the integer type 10. Types not listed go
  // through unchanged as custom names.
  static constexpr std::pair<std::u16string_view, std::u16string_view> kStandardTypes[] = {
      {u"RT_CURSOR", u"#1"},        {u"RT_BITMAP", u"#2"},      {u"RT_ICON", u"#3"},
      {u"RT_MENU", u"#4"},          {u"RT_DIALOG", u"#5"},      {u"RT_STRING", u"#6"},
      {u"RT_FONTDIR", u"#7"},       {u"RT_FONT", u"#8"},        {u"RT_ACCELERATOR", u"#9"},
      {u"RT_RCDATA", u"#10"},       {u"RT_MESSAGETABLE", u"#11"}, {u"RT_GROUP_CURSOR", u"#12"},
      {u"RT_GROUP_ICON", u"#14"},   {u"RT_VERSION", u"#16"},    {u"RT_DLGINCLUDE", u"#17"},
      {u"RT_PLUGPLAY", u"#19"},     {u"RT_VXD", u"#20"},        {u"RT_ANICURSOR", u"#21"},
      {u"RT_ANIICON", u"#22"},      {u"RT_HTML", u"#23"},       {u"RT_MANIFEST", u"#24"},
  };
  for (const auto& [name, number] : kStandardTypes) {
    if (EqualsIgnoreCaseAscii(type, name)) return std::u16string(number);
  }
  return std::u16string(type);
}

// The node must be valid: the name of an invalid one is null, which cannot become a string view.
bool IsNamed(const CUIMarkupNode& node, std::u16string_view name) {
  return EqualsIgnoreCaseAscii(node.GetName(), name);
}

bool IsTrue(std::u16string_view value) { return EqualsIgnoreCaseAscii(value, u"true"); }

std::u16string Truncated(std::u16string_view text, size_t units) { return std::u16string(text.substr(0, units)); }

// <Style id="..."> with one element per attribute (other than id) and per child element.
std::u16string StyleText(CUIMarkupNode& style, std::u16string_view id) {
  // A style with id "a" and the attribute color="red" becomes a Style element with the child
  // element color holding "red". Names and values are copied without escaping, which relies on the
  // catalogue having been loaded with its entities kept.
  std::u16string text = u"<Style id=\"" + std::u16string(id) + u"\">";
  const auto append = [&text](std::u16string_view name, std::u16string_view value) {
    text.append(u"<").append(name).append(u">").append(value).append(u"</").append(name).append(u">");
  };
  const int count = style.GetAttributeCount();
  for (int i = 0; i < count; ++i) {
    const std::u16string_view name = style.GetAttributeName(i);
    // The id is already in the opening tag, so it is not repeated as a child.
    if (!EqualsIgnoreCaseAscii(name, u"id")) append(name, style.GetAttributeValue(i));
  }
  for (CUIMarkupNode child = style.GetChild(); child.IsValid(); child = child.GetSibling()) {
    append(child.GetName(), child.GetValue());
  }
  text += u"</Style>";
  return text;
}

// The font of a catalogue record: the icon-title font with the record's face (when it has one),
// weight, underline, italic and character height; its metrics are read through a device context.
void MakeFont(tagFontInfo& record) {
  platform::LOGFONTW log = platform::GetIconTitleLogFont();
  // Without a face name the icon-title font's own face stays.
  if (!record.faceName.empty()) platform::SetFaceName(&log, record.faceName.c_str());
  log.lfWeight = record.bold ? platform::kFwBold : platform::kFwNormal;
  log.lfUnderline = record.underline;
  log.lfItalic = record.italic;
  // -size, where INT_MIN stays itself, too large for any font.
  log.lfHeight = static_cast<int32_t>(0u - static_cast<uint32_t>(record.size));
  record.font.reset(platform::CreateFontIndirectW(log));
  // The handle stays null, so the next GetFont for this record tries again.
  if (record.font == nullptr) return;
  // A memory context compatible with the screen is enough to measure the font; it is needed only
  // for this call.
  platform::HDC dc = platform::CreateCompatibleDC(nullptr);
  platform::SelectObject(dc, record.font.get());
  platform::GetTextMetricsW(dc, &record.metrics);
  platform::DeleteDC(dc);
}

}  // namespace

CUIResManager::CUIResManager() = default;

CUIResManager::~CUIResManager() = default;

// Takes ownership and closes the loader it replaces. The new one is not opened here; Init does
// that.
void CUIResManager::SetLoader(std::unique_ptr<IUIResLoader> loader) {
  if (loader_ != nullptr) loader_->Close();
  loader_ = std::move(loader);
}

// ClearAll closes the loader, so it has to run before Open. root serves twice: as the prefix of
// disk paths and as the name the loader opens.
bool CUIResManager::Init(platform::ModuleHandle module, std::u16string_view root, std::u16string_view type) {
  ClearAll();
  module_ = module;
  root_ = root;
  // The result is not checked, because the catalogue may still be found on disk; if it is nowhere,
  // LoadResources returns false.
  if (loader_ != nullptr) loader_->Open(module, root, type);
  return LoadResources(u"resources.xml", {});
}

bool CUIResManager::LoadResources(std::u16string_view name, std::u16string_view type) {
  return LoadCatalogue(name, type, nullptr);
}

// Each nested call puts its own link on the stack and points to the one of the including
// catalogue, so the chain holds just the catalogues being read at this moment.
bool CUIResManager::LoadCatalogue(std::u16string_view name, std::u16string_view type, const CatalogueChain* outer) {
  const CatalogueChain self{ToLowerAscii(name) + u'\n' + ToLowerAscii(type), outer};
  for (const CatalogueChain* c = outer; c != nullptr; c = c->outer) {
    // Two catalogues that include the same third one are fine, since the third is no longer in the
    // chain when it is read again.
    if (c->key == self.key) return false;  // a catalogue that includes itself
  }
  std::vector<uint8_t> bytes;
  if (!ReadResourceFile(name, bytes, type, kResourceMarkup)) return false;
  CUIMarkup document;
  document.SetKeepEntities(true);  // style values stay well-formed markup until a control parses them
  if (!document.LoadFromMem(bytes.data(), bytes.size(), kMarkupUtf8)) return false;
  const CUIMarkupNode root = document.GetRoot();
  if (!root.IsValid()) return false;

  // Includes go first, so that this catalogue's own entries replace included images and fonts with
  // the same id. An include that cannot be read is passed over and does not fail this catalogue.
  for (CUIMarkupNode include = root.GetChild(u"Includes").GetChild(); include.IsValid();
       include = include.GetSibling()) {
    if (!IsNamed(include, u"Include")) continue;
    LoadCatalogue(ToLowerAscii(include.GetAttributeValue(u"res")), ToLowerAscii(include.GetAttributeValue(u"restype")),
                  &self);
  }
  ReadImages(root.GetChild(u"Images"));
  // ReadXmls and ReadStyles empty their tables before filling them. A catalogue with such a
  // section thus drops the included entries, while one without it keeps them.
  ReadXmls(root.GetChild(u"Xmls"));
  ReadFonts(root.GetChild(u"Fonts"));
  ReadStyles(root.GetChild(u"Styles"));
  ReadPlugins(root.GetChild(u"Plugins"));
  return true;
}

void CUIResManager::ReadImages(CUIMarkupNode section) {
  if (!section.IsValid()) return;
  std::lock_guard lock(imagePathsLock_);
  for (CUIMarkupNode entry = section.GetChild(); entry.IsValid(); entry = entry.GetSibling()) {
    if (!IsNamed(entry, u"Image")) continue;
    const std::u16string_view id = entry.GetAttributeValue(u"id");
    const std::u16string_view path = entry.GetAttributeValue(u"path");
    // Entries lacking an id or a path are ignored, and of two with the same id the later one wins.
    // The path is stored in lower case too.
    if (!id.empty() && !path.empty()) imagePaths_.insert_or_assign(ToLowerAscii(id), ToLowerAscii(path));
  }
}

void CUIResManager::ReadXmls(CUIMarkupNode section) {
  if (!section.IsValid()) return;
  std::lock_guard lock(markupPathsLock_);
  // Reached only when the section exists, so a missing section does not clear the table.
  markupPaths_.clear();
  for (CUIMarkupNode entry = section.GetChild(); entry.IsValid(); entry = entry.GetSibling()) {
    if (!IsNamed(entry, u"Xml")) continue;
    const std::u16string_view id = entry.GetAttributeValue(u"id");
    const std::u16string_view path = entry.GetAttributeValue(u"path");
    if (!id.empty() && !path.empty()) markupPaths_.insert_or_assign(ToLowerAscii(id), ToLowerAscii(path));
  }
}

// Stores descriptions only; the system font is created by GetFont on first use.
void CUIResManager::ReadFonts(CUIMarkupNode section) {
  if (!section.IsValid()) return;
  for (CUIMarkupNode entry = section.GetChild(); entry.IsValid(); entry = entry.GetSibling()) {
    if (!IsNamed(entry, u"Font")) continue;
    const std::u16string_view id = entry.GetAttributeValue(u"id");
    if (id.empty()) continue;
    const std::u16string_view face = entry.GetAttributeValue(u"facename");
    auto font = std::make_unique<tagFontInfo>();
    // The record's id is cut to kTextSize - 1 units, but the table key further down uses the full
    // id, so long ids that differ only at the end remain separate entries.
    font->id = Truncated(id, tagFontInfo::kTextSize - 1);
    font->faceName = Truncated(face, tagFontInfo::kTextSize - 1);
    font->size = ParseDecimal(entry.GetAttributeValue(u"size"));
    font->bold = IsTrue(entry.GetAttributeValue(u"bold"));
    font->underline = IsTrue(entry.GetAttributeValue(u"underline"));
    font->italic = IsTrue(entry.GetAttributeValue(u"italic"));

    std::lock_guard lock(fontsLock_);
    auto& slot = fonts_[ToLowerAscii(id)];
    // GetFont hands out raw pointers to these records. A replaced record is set aside until
    // ClearAll so that such pointers stay valid.
    if (slot != nullptr) replacedFonts_.push_back(std::move(slot));
    slot = std::move(font);
  }
}

void CUIResManager::ReadStyles(CUIMarkupNode section) {
  if (!section.IsValid()) return;
  std::lock_guard lock(stylesLock_);
  styles_.clear();
  for (CUIMarkupNode entry = section.GetChild(); entry.IsValid(); entry = entry.GetSibling()) {
    if (!IsNamed(entry, u"Style")) continue;
    const std::u16string_view id = entry.GetAttributeValue(u"id");
    // The style is stored as finished text, so GetStyle only has to copy it.
    if (!id.empty()) styles_.insert_or_assign(ToLowerAscii(id), StyleText(entry, id));
  }
}

// For each entry, loads the library, lets a new manager read the archive in its resources, and
// stores that manager under the entry's id. Entries that cannot be loaded are skipped one by one.
void CUIResManager::ReadPlugins(CUIMarkupNode section) {
  if (!section.IsValid()) return;
  // Plug-ins lie beside the program; without its folder none is loaded, never one of the current directory.
  const std::u16string programFolder = platform::ExecutableDirectory();
  if (programFolder.empty()) return;
  for (CUIMarkupNode entry = section.GetChild(); entry.IsValid(); entry = entry.GetSibling()) {
    if (!IsNamed(entry, u"Plugin")) continue;
    const std::u16string_view id = entry.GetAttributeValue(u"id");
    const std::u16string_view path = entry.GetAttributeValue(u"path");
    if (id.empty() || path.empty()) continue;
    const std::u16string_view res = entry.GetAttributeValue(u"res");
    const std::u16string_view type = entry.GetAttributeValue(u"restype");
    const std::u16string file = platform::PathAppend(programFolder, path);
    // The line breaks keep the three parts apart: without them "a" + "bc" and "ab" + "c" would
    // give the same key.
    const std::u16string key = ToLowerAscii(file) + u'\n' + ToLowerAscii(res) + u'\n' + ToLowerAscii(type);
    // If plugin A lists B and B lists A, the second A is stopped here before its library is
    // loaded, which ends the recursion.
    if (IsLoadingPlugin(key)) continue;  // a plugin whose catalogue names itself
    const platform::ModuleHandle module = platform::LoadModule(file);
    if (module == nullptr) continue;

    auto plugin = std::make_unique<CUIResManager>();
    // Owner and key must be set before Init, because Init reads the plugin's own Plugins section
    // and IsLoadingPlugin then walks up through them.
    plugin->owner_ = this;
    plugin->pluginKey_ = key;
    // Set before Init, which opens the loader with the module and the resource named here.
    plugin->SetLoader(std::make_unique<CUIZipLoader>());
    plugin->Init(module, res, type);
    // The library is released now; the loader keeps its own copy of the archive, and the plugin
    // no longer refers to the module.
    plugin->module_ = nullptr;
    platform::FreeLibrary(module);

    std::lock_guard lock(pluginsLock_);
    auto& slot = plugins_[ToLowerAscii(id)];
    // Images and fonts obtained from the replaced plugin may still be in use, so the whole manager
    // is kept until ClearAll.
    if (slot != nullptr) replacedPlugins_.push_back(std::move(slot));
    slot = std::move(plugin);
  }
}

// Checks this manager and its owners up to the top. A key contains line breaks, so it cannot equal
// an empty pluginKey_.
bool CUIResManager::IsLoadingPlugin(const std::u16string& key) const {
  for (const CUIResManager* m = this; m != nullptr; m = m->owner_) {
    if (m->pluginKey_ == key) return true;
  }
  return false;
}

// With a type, only the module's resources are asked; the path tables, the disk and the loader
// play no part. Without one, the name is first translated by the table for its kind and then tried
// as root plus path, as the path alone, and as a loader entry.
bool CUIResManager::ReadResourceFile(std::u16string_view name, std::vector<uint8_t>& bytes, std::u16string_view type,
                                     int kind) {
  bytes.clear();
  if (!type.empty()) {
    const auto resource = platform::FindResourceW(module_, name, ResourceTypeText(type));
    // An oversized resource is refused before anything is copied.
    if (resource.empty() || resource.size() > kMaxFileSize) return false;
    bytes.assign(resource.begin(), resource.end());
    return true;
  }
  std::u16string path(name);
  if (kind == kResourceImage || kind == kResourceMarkup) {
    std::mutex& lock = kind == kResourceImage ? imagePathsLock_ : markupPathsLock_;
    const auto& table = kind == kResourceImage ? imagePaths_ : markupPaths_;
    // Held only until the path has been copied out, so no disk access happens under the lock.
    std::lock_guard guard(lock);
    const auto found = table.find(ToLowerAscii(name));
    // A name that is not in the table is used as the path itself.
    if (found != table.end()) path = found->second;
  }
  // The two strings are joined without a separator: "skin/" and "a.png" give "skin/a.png", so the
  // root has to bring its own slash.
  if (ReadFile(root_ + path, bytes) || ReadFile(path, bytes)) return true;
  return loader_ != nullptr && loader_->ReadEntry(bytes, path);
}

bool CUIResManager::ReadFile(const std::u16string& path, std::vector<uint8_t>& bytes) const {
  std::optional<std::vector<uint8_t>> contents = platform::ReadFileBytes(path, kMaxFileSize);
  if (!contents) return false;
  bytes = std::move(*contents);
  return true;
}

// Returns the file's text as a copy, or an empty string when neither this manager nor a plugin has
// it.
std::string CUIResManager::GetFileData(std::u16string_view name, std::u16string_view type) {
  const std::u16string key = ToLowerAscii(name);
  std::string data;
  {
    std::lock_guard lock(fileCacheLock_);
    const auto found = fileCache_.find(key);
    if (found != fileCache_.end()) return found->second;
  }
  // The file is read with the cache unlocked. Two threads may both read it, and the later one then
  // simply stores its text over the other's.
  std::vector<uint8_t> bytes;
  if (ReadResourceFile(name, bytes, type, kResourceMarkup)) {
    // The text ends at the first zero byte, or at the end of the data if there is none.
    size_t end = 0;
    while (end < bytes.size() && bytes[end] != 0) ++end;
    data.assign(reinterpret_cast<const char*>(bytes.data()), end);
    // Empty stands for "not found" here, so it is not cached and a later call looks again.
    if (!data.empty()) {
      std::lock_guard lock(fileCacheLock_);
      fileCache_.insert_or_assign(key, data);
    }
  }
  if (data.empty()) {
    std::lock_guard lock(pluginsLock_);
    for (const auto& [id, plugin] : plugins_) {
      // What a plugin finds is cached in that plugin, not in this manager. The first non-empty
      // answer wins.
      data = plugin->GetFileData(name, type);
      if (!data.empty()) break;
    }
  }
  return data;
}

std::unique_ptr<tagImageInfo> CUIResManager::DecodeNamed(std::u16string_view name, std::u16string_view type,
                                                         uint32_t mask, int mode) {
  std::vector<uint8_t> bytes;
  if (!ReadResourceFile(name, bytes, type, kResourceImage)) return nullptr;
  return DecodeImage(bytes, mask, mode);
}

// Returns a pointer that this manager or one of its plugins owns; it must not be deleted and stays
// valid until ClearAll. Null means an empty name or an image that could not be found or decoded.
tagImageInfo* CUIResManager::GetImage(std::u16string_view name, std::u16string_view type, uint32_t mask, int mode) {
  const std::u16string key = ToLowerAscii(name);
  if (key.empty()) return nullptr;
  {
    // Held while decoding too, so that two threads asking for the same image do not both create a
    // record. It is released before the plugins are asked.
    std::lock_guard lock(imagesLock_);
    const auto found = images_.find(key);
    if (found != images_.end()) {
      tagImageInfo* image = found->second.get();
      // The record is enough if the request does not need the high-quality form or the record
      // already has it.
      if ((mode != kImageScaled && mode != kImageBoth) || image->bitmap != nullptr) return image;
      // The record gains the high-quality form in place, so that it stays valid for those who hold it.
      std::unique_ptr<tagImageInfo> again = DecodeNamed(name, type, image->mask, mode);
      // If the second decoding fails, control falls through to the plugins, which may hold an
      // image of that name.
      if (again != nullptr) {
        if (again->bitmap != nullptr) image->bitmap = std::move(again->bitmap);
        return image;
      }
    } else {
      std::unique_ptr<tagImageInfo> image = DecodeNamed(name, type, mask, mode);
      // The table owns the record through a pointer, so the address returned here does not change
      // when other entries are added.
      if (image != nullptr) return images_.emplace(key, std::move(image)).first->second.get();
    }
  }
  std::lock_guard lock(pluginsLock_);
  for (const auto& [id, plugin] : plugins_) {
    if (tagImageInfo* image = plugin->GetImage(name, type, mask, mode)) return image;
  }
  return nullptr;
}

// file='a.png' mask='#FFFF00FF' scale='true' becomes a request for a.png with mask 0xFFFF00FF and
// kImageBoth.
tagImageInfo* CUIResManager::GetImageEx(std::u16string_view description) {
  // The whole description is the name until a file or res pair replaces it, which is how a bare
  // image name works.
  std::u16string name(description);
  std::u16string type;
  uint32_t mask = 0;
  int mode = kImagePlain;
  ReadImageDescription(description, [&](std::u16string_view key, std::u16string_view value) {
    // Keys are compared exactly, so only lower-case keys count, and unknown ones are ignored. If
    // both file and res occur, the later one wins.
    if (key == u"file" || key == u"res") {
      name = value;
    } else if (key == u"restype") {
      type = value;
    } else if (key == u"mask") {
      mask = ParseHexColor(value);
    } else if (key == u"scale") {
      mode = IsTrue(value) ? kImageBoth : kImagePlain;
    }
  });
  return GetImage(name, type, mask, mode);
}

// A known record is returned even if its font could not be created, so callers have to expect a
// null font handle in it.
tagFontInfo* CUIResManager::GetFont(std::u16string_view id) {
  {
    std::lock_guard lock(fontsLock_);
    const auto found = fonts_.find(ToLowerAscii(id));
    if (found != fonts_.end()) {
      tagFontInfo* font = found->second.get();
      if (font->font == nullptr) MakeFont(*font);
      return font;
    }
  }
  std::lock_guard lock(pluginsLock_);
  for (const auto& [pluginId, plugin] : plugins_) {
    if (tagFontInfo* font = plugin->GetFont(id)) return font;
  }
  return nullptr;
}

// Returns a copy, which stays usable after the lock is released and when the skin changes. An
// empty string means that no style has that id.
std::u16string CUIResManager::GetStyle(std::u16string_view id) {
  {
    std::lock_guard lock(stylesLock_);
    const auto found = styles_.find(ToLowerAscii(id));
    if (found != styles_.end()) return found->second;
  }
  std::lock_guard lock(pluginsLock_);
  for (const auto& [pluginId, plugin] : plugins_) {
    std::u16string style = plugin->GetStyle(id);
    if (!style.empty()) return style;
  }
  return {};
}

// Makes a one-colour bitmap once for each combination of colour, width and height, and shares it
// afterwards.
tagImageInfo* CUIResManager::GetColorBitmap(uint32_t colour, int width, int height) {
  std::lock_guard lock(colorBitmapsLock_);
  // Indexing adds an empty slot when the combination is new, so a failure below has to erase it
  // again.
  auto& slot = colorBitmaps_[{colour, width, height}];
  if (slot != nullptr) return slot.get();
  auto bitmap = platform::Bitmap::Create(width, height);
  if (bitmap == nullptr) {
    colorBitmaps_.erase({colour, width, height});
    return nullptr;
  }
  auto image = std::make_unique<tagImageInfo>();
  image->alpha = (colour >> 24) != 255;
  // The bitmap holds premultiplied pixels: the colour 0x80FFFFFF is stored as 0x80808080.
  const uint32_t pixel = Premultiply(colour);
  // The width is widened first, so the product is computed in size_t and not in int.
  std::fill(bitmap->pixels(), bitmap->pixels() + static_cast<size_t>(width) * height, pixel);
  image->width = width;
  image->height = height;
  image->dib = std::move(bitmap);
  slot = std::move(image);
  return slot.get();
}

// Ends the life of each record handed out by GetImage, GetFont and GetColorBitmap, so callers must
// have let go of them. The locks are taken one after another, never two at once by this method
// itself.
void CUIResManager::ClearAll() {
  // The loader is closed but kept, so that Init can open it again for the next skin.
  if (loader_ != nullptr) loader_->Close();
  {
    std::lock_guard lock(fontsLock_);
    fonts_.clear();
    replacedFonts_.clear();
  }
  {
    std::lock_guard lock(imagesLock_);
    images_.clear();
  }
  {
    std::lock_guard lock(colorBitmapsLock_);
    colorBitmaps_.clear();
  }
  {
    std::lock_guard lock(imagePathsLock_);
    imagePaths_.clear();
  }
  {
    std::lock_guard lock(markupPathsLock_);
    markupPaths_.clear();
  }
  {
    // Markup files of the skin that was loaded before must not answer for the next one.
    std::lock_guard lock(fileCacheLock_);
    fileCache_.clear();
  }
  std::lock_guard lock(pluginsLock_);
  // Destroying a plugin also destroys its images and fonts, including those this manager passed on
  // from it.
  plugins_.clear();
  replacedPlugins_.clear();
}

}  // namespace norui
