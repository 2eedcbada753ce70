/*
 * Gives read access to the elements of a loaded CUIMarkup through small node handles. A handle
 * holds the document and an element index; names, values and links are looked up in the document's
 * records on each call. Attributes have no records of their own, so MapAttributes finds them by
 * walking the cut-up buffer and stores their offsets in the node. The returned strings point into
 * that buffer and end with it.
 */
#include <algorithm>

#include "ui/resources/markup.h"

namespace norui {
namespace {

// Only A to Z are folded, so other letters must match exactly.
char16_t LowerAscii(char16_t c) { return (c >= u'A' && c <= u'Z') ? static_cast<char16_t>(c + 32) : c; }

bool EqualsNoCase(const char16_t* text, std::u16string_view name) {
  for (char16_t c : name) {
    if (*text == 0 || LowerAscii(*text) != LowerAscii(c)) return false;
    ++text;
  }
  // The text must end together with the name, otherwise "Images" would match "Image".
  return *text == 0;
}

}  // namespace

CUIMarkupNode::CUIMarkupNode(CUIMarkup* document, uint32_t element) : element_(element), document_(document) {}

const char16_t* CUIMarkupNode::GetName() const {
  if (document_ == nullptr) return nullptr;
  return document_->At(document_->elements_[element_].name);
}

// For an element with children this is the text in front of the first child.
const char16_t* CUIMarkupNode::GetValue() const {
  if (document_ == nullptr) return nullptr;
  return document_->At(document_->elements_[element_].data);
}

CUIMarkupNode CUIMarkupNode::GetChild() const {
  if (document_ == nullptr) return {};
  const uint32_t child = document_->elements_[element_].child;
  // Index 0 is the placeholder, which is nobody's child, so it can stand for "none".
  return child == 0 ? CUIMarkupNode() : CUIMarkupNode(document_, child);
}

// Looks through the direct children in document order and returns the first match; deeper levels
// are not searched.
CUIMarkupNode CUIMarkupNode::GetChild(std::u16string_view name) const {
  if (document_ == nullptr) return {};
  for (uint32_t i = document_->elements_[element_].child; i != 0; i = document_->elements_[i].next) {
    if (EqualsNoCase(document_->At(document_->elements_[i].name), name)) return CUIMarkupNode(document_, i);
  }
  return {};
}

CUIMarkupNode CUIMarkupNode::GetSibling() const {
  if (document_ == nullptr) return {};
  const uint32_t next = document_->elements_[element_].next;
  return next == 0 ? CUIMarkupNode() : CUIMarkupNode(document_, next);
}

// Starts behind this element, so calling it again on each result visits all later siblings of that
// name.
CUIMarkupNode CUIMarkupNode::GetSibling(std::u16string_view name) const {
  if (document_ == nullptr) return {};
  for (uint32_t i = document_->elements_[element_].next; i != 0; i = document_->elements_[i].next) {
    if (EqualsNoCase(document_->At(document_->elements_[i].name), name)) return CUIMarkupNode(document_, i);
  }
  return {};
}

bool CUIMarkupNode::HasChildren() const {
  return document_ != nullptr && document_->elements_[element_].child != 0;
}

bool CUIMarkupNode::HasAttributes() { return GetAttributeCount() > 0; }

int CUIMarkupNode::GetAttributeCount() {
  if (document_ == nullptr) return 0;
  // A count of 0 also means "not mapped yet", so an element without attributes is walked again on
  // each call.
  if (attributeCount_ == 0) MapAttributes();
  return attributeCount_;
}

const char16_t* CUIMarkupNode::GetAttributeName(int index) {
  if (document_ == nullptr) return nullptr;
  // The count comes from GetAttributeCount and not from the field, because that call fills
  // attributes_ before it is read below.
  if (index < 0 || index >= GetAttributeCount()) return u"";
  return document_->At(attributes_[index].name);
}

const char16_t* CUIMarkupNode::GetAttributeValue(int index) {
  if (document_ == nullptr) return nullptr;
  if (index < 0 || index >= GetAttributeCount()) return u"";
  return document_->At(attributes_[index].value);
}

const char16_t* CUIMarkupNode::GetAttributeValue(std::u16string_view name) {
  if (document_ == nullptr) return nullptr;
  const int count = GetAttributeCount();
  for (int i = 0; i < count; ++i) {
    if (EqualsNoCase(document_->At(attributes_[i].name), name)) return document_->At(attributes_[i].value);
  }
  return u"";
}

// size counts code units, not bytes. The buffer is left untouched when false is returned.
bool CUIMarkupNode::GetAttributeValue(std::u16string_view name, char16_t* buffer, size_t size) {
  if (document_ == nullptr) return false;
  const int count = GetAttributeCount();
  for (int i = 0; i < count; ++i) {
    if (!EqualsNoCase(document_->At(attributes_[i].name), name)) continue;
    const char16_t* value = document_->At(attributes_[i].value);
    size_t n = 0;
    for (; n < size && value[n] != 0; ++n) buffer[n] = value[n];
    // The value "abc" in a buffer of 5 gives a, b, c, 0, 0; in a buffer of 3 nothing is left to
    // fill.
    std::fill(buffer + n, buffer + size, u'\0');
    return true;
  }
  return false;
}

// Walks the cut-up text from the element's name to its content: each attribute is a terminated
// name followed, after optional white space, by a double quote and the terminated value.
void CUIMarkupNode::MapAttributes() {
  attributeCount_ = 0;
  const CUIMarkup::Element& element = document_->elements_[element_];
  // The buffer's final terminator. stepOver stays on it, so the walk cannot leave the buffer.
  const char16_t* const last = document_->At(static_cast<uint32_t>(document_->textSize_ - 1));
  // The content offset bounds the walk, which keeps the attributes of child elements out.
  const char16_t* const end = document_->At(element.data);
  const auto stepOver = [last](const char16_t* p) {
    while (*p != 0) ++p;
    return p < last ? p + 1 : p;
  };
  const auto skipWhitespace = [](const char16_t* p) {
    while (*p >= 1 && *p <= 32) ++p;
    return p;
  };
  const char16_t* p = stepOver(document_->At(element.name));
  // Attributes beyond the first kMaxAttributes are left out without an error.
  while (p < end && attributeCount_ < kMaxAttributes) {
    p = skipWhitespace(p);
    const char16_t* const name = p;
    p = skipWhitespace(stepOver(p));
    // A candidate without a quote behind it, such as the tag's own ">", ends the walk and is not
    // stored.
    if (*p != u'"') return;
    ++p;
    // For x="1" the walk is at x, steps over its terminator to the quote, and stores the offsets
    // of "x" and "1".
    attributes_[attributeCount_++] = {document_->Offset(name), document_->Offset(p)};
    p = stepOver(p);
  }
}

}  // namespace norui
