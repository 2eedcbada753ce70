#pragma once
// The skin's resource manager: reads the catalogue "resources.xml" of a skin (a folder on disk or a
// zip archive in a module's resources) and answers every request of the UI library by id: the bytes
// of a markup file, decoded images, fonts, style texts and solid-colour bitmaps. What it makes it
// keeps in per-kind tables, each behind its own lock; ids it does not know it asks its plugins for
// (further skins embedded in shared libraries named by the catalogue).
#include <cstdint>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <tuple>
#include <unordered_map>
#include <vector>

#include "platform/module.h"
#include "ui/resources/image_decoder.h"
#include "ui/resources/res_loader.h"
#include "ui/resources/resource_records.h"

namespace norui {

class CUIMarkupNode;

// What the name given to ReadResourceFile stands for.
enum ResourceKind : int {
  kResourceImage = 0,   // an image id of the catalogue, or a file name
  kResourceMarkup = 1,  // a markup id of the catalogue, or a file name
  kResourceFile = 2,    // a file name
};

class CUIResManager {
 public:
  // Files and resources larger than this, and empty ones, are treated as missing.
  static constexpr size_t kMaxFileSize = 0x1000000;

  CUIResManager();
  ~CUIResManager();
  CUIResManager(const CUIResManager&) = delete;
  CUIResManager& operator=(const CUIResManager&) = delete;

  // Closes and deletes the attached loader and takes the new one.
  void SetLoader(std::unique_ptr<IUIResLoader> loader);
  // Starts from ClearAll, opens the skin with the loader and reads its "resources.xml". root is a
  // folder path ending in a separator, or the name of the zip resource (then type is its type).
  bool Init(platform::ModuleHandle module, std::u16string_view root, std::u16string_view type);
  // Reads and applies one catalogue.
  bool LoadResources(std::u16string_view name, std::u16string_view type);

  // With a type: the resource of that type in the module (the standard "RT_..." type names stand
  // for their numbers). Otherwise the file root + path, then the path as given, then the loader's
  // entry, where the path is the catalogue's path for an image or markup id.
  bool ReadResourceFile(std::u16string_view name, std::vector<uint8_t>& bytes, std::u16string_view type, int kind);
  // The bytes of a markup file up to their first zero byte, read once and kept; empty when missing.
  std::string GetFileData(std::u16string_view name, std::u16string_view type = {});

  // Decoded once per name and kept: the mask and type of the first successful request stay with
  // the record. Mode: ImageMode.
  tagImageInfo* GetImage(std::u16string_view name, std::u16string_view type = {}, uint32_t mask = 0,
                         int mode = kImagePlain);
  // From an image description: file or res, restype, mask and scale are used.
  tagImageInfo* GetImageEx(std::u16string_view description);
  tagFontInfo* GetFont(std::u16string_view id);
  // The style's markup text, or the empty text when there is none.
  std::u16string GetStyle(std::u16string_view id);
  // A bitmap of one colour, one per colour and size.
  tagImageInfo* GetColorBitmap(uint32_t colour, int width = 64, int height = 64);

  // Closes the archive and releases fonts, images, colour bitmaps, the image and markup paths, the
  // kept markup files and the plugins. Styles stay until a catalogue's Styles section replaces them.
  void ClearAll();

 private:
  // The catalogues being loaded, innermost first, so that a catalogue including itself is skipped.
  struct CatalogueChain {
    std::u16string key;
    const CatalogueChain* outer;
  };

  bool LoadCatalogue(std::u16string_view name, std::u16string_view type, const CatalogueChain* outer);
  void ReadImages(CUIMarkupNode section);
  void ReadXmls(CUIMarkupNode section);
  void ReadFonts(CUIMarkupNode section);
  void ReadStyles(CUIMarkupNode section);
  void ReadPlugins(CUIMarkupNode section);
  bool ReadFile(const std::u16string& path, std::vector<uint8_t>& bytes) const;
  std::unique_ptr<tagImageInfo> DecodeNamed(std::u16string_view name, std::u16string_view type, uint32_t mask,
                                            int mode);
  bool IsLoadingPlugin(const std::u16string& key) const;

  std::u16string root_;
  platform::ModuleHandle module_ = nullptr;
  std::unique_ptr<IUIResLoader> loader_;

  // A plugin manager knows the manager that loaded it and the library it came from.
  const CUIResManager* owner_ = nullptr;
  std::u16string pluginKey_;

  std::unordered_map<std::u16string, std::unique_ptr<tagImageInfo>> images_;
  std::map<std::tuple<uint32_t, int, int>, std::unique_ptr<tagImageInfo>> colorBitmaps_;
  std::unordered_map<std::u16string, std::u16string> imagePaths_;
  std::unordered_map<std::u16string, std::u16string> markupPaths_;
  std::unordered_map<std::u16string, std::unique_ptr<tagFontInfo>> fonts_;
  std::vector<std::unique_ptr<tagFontInfo>> replacedFonts_;  // kept valid until ClearAll
  std::unordered_map<std::u16string, std::u16string> styles_;
  std::unordered_map<std::u16string, std::string> fileCache_;
  std::map<std::u16string, std::unique_ptr<CUIResManager>> plugins_;
  std::vector<std::unique_ptr<CUIResManager>> replacedPlugins_;  // kept valid until ClearAll

  std::mutex imagesLock_;
  std::mutex colorBitmapsLock_;
  std::mutex imagePathsLock_;
  std::mutex markupPathsLock_;
  std::mutex fontsLock_;
  std::mutex stylesLock_;
  std::mutex fileCacheLock_;
  std::mutex pluginsLock_;
};

}  // namespace norui
