#pragma once
// The UI library's own markup parser for skin files. A document keeps one private UTF-16 copy of
// the text and cuts it up in place: names and values are terminated strings inside that buffer,
// elements are flat records linked by indices. It knows elements, double-quoted attributes, text
// content, five named entities, comments and processing instructions, and validates nothing else.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string_view>
#include <vector>

namespace norui {

class CUIMarkup;

// Elements nest at most this deep: a top-level element is at depth 1. A document nesting deeper
// fails to load. The layout builder holds layouts to the same depth across the documents they
// include. No real skin comes near; the bound keeps the recursive parse and build within the stack.
inline constexpr uint32_t kMaxMarkupDepth = 256;

// Encodings of CUIMarkup::LoadFromMem.
enum MarkupEncoding : int {
  kMarkupUtf8 = 0,   // a leading byte-order mark is skipped
  kMarkupUtf16 = 1,  // any value but 0 and 2: UTF-16 that starts with its byte-order mark
  kMarkupAnsi = 2,   // the system's ANSI code page
};

// A value handle to one element. Attributes are located on the first request; the node owns nothing
// and stays usable while its document is loaded. Every operation on an invalid node returns null,
// false, 0 or an invalid node.
class CUIMarkupNode {
 public:
  static constexpr int kMaxAttributes = 64;

  CUIMarkupNode() = default;
  CUIMarkupNode(CUIMarkup* document, uint32_t element);

  bool IsValid() const { return document_ != nullptr; }
  const char16_t* GetName() const;
  const char16_t* GetValue() const;

  CUIMarkupNode GetChild() const;
  // Names compare without regard to case.
  CUIMarkupNode GetChild(std::u16string_view name) const;
  CUIMarkupNode GetSibling() const;
  CUIMarkupNode GetSibling(std::u16string_view name) const;
  bool HasChildren() const;

  bool HasAttributes();
  int GetAttributeCount();
  // "" when index is out of range.
  const char16_t* GetAttributeName(int index);
  const char16_t* GetAttributeValue(int index);
  // The first attribute of that name (without regard to case); "" when there is none.
  const char16_t* GetAttributeValue(std::u16string_view name);
  // Copies at most size code units of the value, padding with zeros: a value of size units or
  // more is not terminated.
  bool GetAttributeValue(std::u16string_view name, char16_t* buffer, size_t size);

 private:
  void MapAttributes();

  uint32_t element_ = 0;
  int attributeCount_ = 0;
  struct Attribute {
    uint32_t name;
    uint32_t value;
  };
  Attribute attributes_[kMaxAttributes] = {};
  CUIMarkup* document_ = nullptr;
};

class CUIMarkup {
 public:
  static constexpr size_t kErrorMessageSize = 100;
  static constexpr size_t kErrorLocationSize = 50;

  CUIMarkup();
  explicit CUIMarkup(std::u16string_view text);
  ~CUIMarkup();
  CUIMarkup(const CUIMarkup&) = delete;
  CUIMarkup& operator=(const CUIMarkup&) = delete;

  // Both release any earlier content first and release the document again when parsing fails.
  bool Load(std::u16string_view text);
  bool LoadFromMem(const uint8_t* bytes, size_t size, int encoding = kMarkupUtf8);
  void Release();

  // Takes effect on the next load: "&" sequences are then left as written.
  void SetKeepEntities(bool keep) { keepEntities_ = keep; }

  // Element 1, or an invalid node when the document holds no element.
  CUIMarkupNode GetRoot();

  // The last parse error (at most 99 characters) and the first 49 characters of the text where it
  // was found; both empty after a successful load.
  const char16_t* GetLastErrorMessage() const { return errorMessage_; }
  const char16_t* GetLastErrorLocation() const { return errorLocation_; }

  // Element records in use (the placeholder element 0 included) and room for them.
  uint32_t GetElementCount() const { return static_cast<uint32_t>(elements_.size()); }
  uint32_t GetElementCapacity() const { return elementCapacity_; }

 private:
  friend class CUIMarkupNode;

  // Five 32-bit values: offsets of name and content into the text, indices of the related elements.
  struct Element {
    uint32_t name;
    uint32_t child;
    uint32_t next;
    uint32_t parent;
    uint32_t data;
  };

  bool LoadText(std::u16string text);
  // Parses the elements of one level, at depth, below the parent.
  bool Parse(char16_t*& pos, uint32_t parent, uint32_t depth);
  bool ParseAttributes(char16_t*& pos);
  void ParseValue(char16_t*& pos, char16_t*& dest, char16_t end);
  void ParseEntity(char16_t*& pos, char16_t*& dest);
  uint32_t AppendElement();
  bool Fail(std::u16string_view message, const char16_t* where);
  uint32_t Offset(const char16_t* p) const { return static_cast<uint32_t>(p - text_.get()); }
  const char16_t* At(uint32_t offset) const { return text_.get() + offset; }

  std::unique_ptr<char16_t[]> text_;
  size_t textSize_ = 0;  // code units in text_, terminator included
  std::vector<Element> elements_;
  uint32_t elementCapacity_ = 0;
  char16_t errorMessage_[kErrorMessageSize] = {};
  char16_t errorLocation_[kErrorLocationSize] = {};
  bool keepEntities_ = false;
};

}  // namespace norui
