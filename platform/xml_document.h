#pragma once
// A parsed XML document as a DOM holds it: the tree of the manifest. Names and values are UTF-16;
// the text is handed over as UTF-8. A text that is not well-formed makes Load false with a verdict,
// never an exception. A document and its nodes belong to one thread at a time.
//
// Windows: MSXML's DOM document through COM (CoCreateInstance of DOMDocument 3.0, loadXML,
// childNodes, nodeType, nodeName, nodeValue, attributes, parseError); the parsed nodes are copied
// into a tree of the document's own, in platform/win32/msxml/xml_document.cpp.
// Linux: pugixml, in platform/linux/pugixml/xml_document.cpp.
#include <cstddef>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace platform {

enum class XmlNodeKind {
  kNone,  // no node
  kElement,
  kText,
  kCData,
  kComment,
  kProcessingInstruction,
  kDeclaration,   // <?xml ...?>, which some DOMs keep as a processing instruction named "xml"
  kDocumentType,  // <!DOCTYPE ...>
};

struct XmlAttribute {
  std::u16string name;
  std::u16string value;
};

// The verdict of the last Load.
struct XmlParseVerdict {
  bool ok = false;
  std::u16string description;  // why the text was refused; empty when it was not
  ptrdiff_t offset = -1;       // byte offset into the text where a refused parse stopped; -1 when unknown
};

// The implementation's node; only the implementation knows what it is.
struct XmlNodeData;

// One node of an XmlDocument, or no node. A handle: cheap to copy, valid while its document is
// neither loaded again, cleared nor destroyed. On no node every call answers empty texts, no
// attributes, no node and offset -1.
class XmlNode {
 public:
  XmlNode() = default;
  // Made by the implementation only.
  explicit XmlNode(XmlNodeData* data) : data_(data) {}

  bool IsNull() const { return data_ == nullptr; }
  XmlNodeKind Kind() const;
  // The DOM's node name: the element's name, the processing instruction's target, "#text",
  // "#cdata-section", "#comment", "xml" for the declaration, the document type's name.
  std::u16string Name() const;
  // The DOM's node value: the text of a text, CDATA or comment node, the data of a processing
  // instruction after its target; empty for an element, the declaration (whose pseudo-attributes
  // are its attributes) and the document type.
  std::u16string Value() const;
  // In document order; an element's or the declaration's, none for other nodes.
  std::vector<XmlAttribute> Attributes() const;
  XmlNode FirstChild() const;
  XmlNode NextSibling() const;
  // Where the node starts, as a byte offset into the text it was loaded from; -1 when unknown (a
  // node that was appended, or a DOM that keeps no positions).
  ptrdiff_t SourceOffset() const;

  // Two handles of the same node are equal.
  friend bool operator==(XmlNode a, XmlNode b) { return a.data_ == b.data_; }

 private:
  XmlNodeData* data_ = nullptr;
};

class XmlDocument {
 public:
  XmlDocument();
  ~XmlDocument();
  XmlDocument(const XmlDocument&) = delete;
  XmlDocument& operator=(const XmlDocument&) = delete;

  // Replaces the document with the one the UTF-8 text holds. Text that is white space only is not
  // kept, as a DOM that does not preserve white space drops it; comments, processing instructions,
  // CDATA sections, the declaration and the document type are nodes. The top level is taken as it
  // stands: several elements, or text beside the element, are either kept (pugixml) or refused
  // (MSXML), so a caller that needs one document element checks for it. False, with an empty
  // document, when the text is not well-formed.
  bool Load(std::string_view text);
  const XmlParseVerdict& Verdict() const;

  // The first node of the document's top level; no node when the document is empty.
  XmlNode FirstChild() const;
  // Removes every node; the verdict stays.
  void Clear();
  // Appends an empty element of that name to the top level and answers it.
  XmlNode AppendElement(std::u16string_view name);

 private:
  struct Tree;
  std::unique_ptr<Tree> tree_;
};

}  // namespace platform
