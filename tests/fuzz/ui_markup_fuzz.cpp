// Loads arbitrary bytes as skin markup in every encoding, with and without entity decoding, and
// reads every element and attribute of what loads.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "ui/resources/markup.h"

namespace {

// Keeps the reads of every name and value from being optimised away.
volatile size_t sink;

size_t Length(const char16_t* text) {
  size_t n = 0;
  while (text[n] != 0) ++n;
  return n;
}

void Visit(norui::CUIMarkup& doc) {
  std::vector<norui::CUIMarkupNode> pending;
  for (norui::CUIMarkupNode node = doc.GetRoot(); node.IsValid(); node = node.GetSibling()) pending.push_back(node);
  size_t total = 0;
  char16_t buffer[8];
  while (!pending.empty()) {
    norui::CUIMarkupNode node = pending.back();
    pending.pop_back();
    total += Length(node.GetName()) + Length(node.GetValue());
    const int count = node.GetAttributeCount();
    for (int i = 0; i < count; ++i) {
      total += Length(node.GetAttributeName(i)) + Length(node.GetAttributeValue(i));
      total += Length(node.GetAttributeValue(node.GetAttributeName(i)));
      node.GetAttributeValue(node.GetAttributeName(i), buffer, sizeof buffer / sizeof buffer[0]);
    }
    for (norui::CUIMarkupNode child = node.GetChild(); child.IsValid(); child = child.GetSibling()) {
      pending.push_back(child);
    }
  }
  sink = total;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  for (int encoding : {norui::kMarkupUtf8, norui::kMarkupUtf16, norui::kMarkupAnsi}) {
    for (bool keep : {false, true}) {
      norui::CUIMarkup doc;
      doc.SetKeepEntities(keep);
      if (doc.LoadFromMem(data, size, encoding)) Visit(doc);
    }
  }
  return 0;
}
