// The manifest's document on MSXML's DOM document 3.0 through COM. MSXML parses the text; the tree
// it made is then copied node by node into the document's own nodes and the COM objects are let
// go. So a handle stays one node for as long as the document holds it (MSXML hands out a new COM
// object for a node on every call), and the document does not tie its caller to the thread and the
// COM apartment that parsed it.
#include "platform/xml_document.h"

#include <deque>
#include <utility>

#include "platform/strings.h"

// Last, so that its macros never meet the names of our headers.
#include <windows.h>
// COM's and MSXML's declarations need <windows.h> first.
#include <msxml2.h>
#include <objbase.h>
#include <oleauto.h>

namespace platform {

struct XmlNodeData {
  XmlNodeKind kind = XmlNodeKind::kNone;
  std::u16string name;
  std::u16string value;
  std::vector<XmlAttribute> attributes;
  XmlNodeData* firstChild = nullptr;
  XmlNodeData* nextSibling = nullptr;
};

namespace {

// MSXML 3.0's DOMDocument30 class, {F5078F32-C551-11D3-89B9-0000F81FE221}; mingw-w64's headers do
// not declare it.
constexpr CLSID kDomDocument30 = {0xF5078F32, 0xC551, 0x11D3, {0x89, 0xB9, 0x00, 0x00, 0xF8, 0x1F, 0xE2, 0x21}};

// Releases the interface it holds when it goes out of scope.
template <typename Interface>
class ComPointer {
 public:
  ComPointer() = default;
  ~ComPointer() { Reset(); }
  ComPointer(const ComPointer&) = delete;
  ComPointer& operator=(const ComPointer&) = delete;

  Interface* operator->() const { return pointer_; }
  Interface* get() const { return pointer_; }
  explicit operator bool() const { return pointer_ != nullptr; }
  // For the calls that hand out an interface.
  Interface** Out() {
    Reset();
    return &pointer_;
  }

 private:
  void Reset() {
    if (pointer_ != nullptr) pointer_->Release();
    pointer_ = nullptr;
  }
  Interface* pointer_ = nullptr;
};

class Bstr {
 public:
  Bstr() = default;
  explicit Bstr(std::u16string_view text)
      : text_(SysAllocStringLen(reinterpret_cast<const OLECHAR*>(text.data()), static_cast<UINT>(text.size()))) {}
  ~Bstr() { SysFreeString(text_); }
  Bstr(const Bstr&) = delete;
  Bstr& operator=(const Bstr&) = delete;

  BSTR get() const { return text_; }
  BSTR* Out() {
    SysFreeString(text_);
    text_ = nullptr;
    return &text_;
  }
  // A null BSTR is the empty text.
  std::u16string Text() const {
    return std::u16string(reinterpret_cast<const char16_t*>(text_), text_ == nullptr ? 0 : SysStringLen(text_));
  }

 private:
  BSTR text_ = nullptr;
};

// COM for the calling thread while a text is parsed. A thread that already chose its apartment
// keeps it: the document class lives in either.
class ComScope {
 public:
  ComScope() {
    const HRESULT result = CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED | COINIT_DISABLE_OLE1DDE);
    initialized_ = SUCCEEDED(result);
    usable_ = initialized_ || result == RPC_E_CHANGED_MODE;
  }
  ~ComScope() {
    if (initialized_) CoUninitialize();
  }
  ComScope(const ComScope&) = delete;
  ComScope& operator=(const ComScope&) = delete;

  bool usable() const { return usable_; }

 private:
  bool initialized_ = false;
  bool usable_ = false;
};

std::u16string NodeName(IXMLDOMNode* node) {
  Bstr name;
  return SUCCEEDED(node->get_nodeName(name.Out())) ? name.Text() : std::u16string();
}

std::u16string NodeValue(IXMLDOMNode* node) {
  VARIANT value;
  VariantInit(&value);
  std::u16string text;
  if (SUCCEEDED(node->get_nodeValue(&value)) && value.vt == VT_BSTR && value.bstrVal != nullptr) {
    text.assign(reinterpret_cast<const char16_t*>(value.bstrVal), SysStringLen(value.bstrVal));
  }
  VariantClear(&value);
  return text;
}

bool IsSpace(char16_t c) { return c == u' ' || c == u'\t' || c == u'\r' || c == u'\n'; }

// The pseudo-attributes of the declaration from its text, `version="1.0" encoding='utf-8'`. MSXML
// keeps the declaration as a processing instruction whose attributes not every MSXML (nor Wine's)
// fills in; the text is the same everywhere and was checked by the parser.
std::vector<XmlAttribute> DeclarationAttributes(std::u16string_view text) {
  std::vector<XmlAttribute> attributes;
  size_t at = 0;
  const auto skipSpace = [&] {
    while (at < text.size() && IsSpace(text[at])) ++at;
  };
  while (true) {
    skipSpace();
    const size_t nameStart = at;
    while (at < text.size() && text[at] != u'=' && !IsSpace(text[at])) ++at;
    const std::u16string_view name = text.substr(nameStart, at - nameStart);
    skipSpace();
    if (name.empty() || at >= text.size() || text[at] != u'=') break;
    ++at;
    skipSpace();
    if (at >= text.size() || (text[at] != u'"' && text[at] != u'\'')) break;
    const size_t close = text.find(text[at], at + 1);
    if (close == std::u16string_view::npos) break;
    attributes.push_back({std::u16string(name), std::u16string(text.substr(at + 1, close - at - 1))});
    at = close + 1;
  }
  return attributes;
}

std::vector<XmlAttribute> ElementAttributes(IXMLDOMNode* node) {
  std::vector<XmlAttribute> attributes;
  ComPointer<IXMLDOMNamedNodeMap> map;
  long count = 0;
  if (FAILED(node->get_attributes(map.Out())) || !map || FAILED(map->get_length(&count))) return attributes;
  for (long i = 0; i < count; ++i) {
    ComPointer<IXMLDOMNode> attribute;
    if (SUCCEEDED(map->get_item(i, attribute.Out())) && attribute) {
      attributes.push_back({NodeName(attribute.get()), NodeValue(attribute.get())});
    }
  }
  return attributes;
}

// What a DOM node becomes: a node of ours (data), its children copied below it or in its place, or
// nothing (kind kNone) for the kinds that are no child of a document or an element.
struct Copied {
  XmlNodeData data;
  bool expandChildren = false;  // an entity reference: its children take its place
  bool copyChildren = false;    // an element: its children follow below it
};

bool Copy(IXMLDOMNode* node, Copied& copied) {
  DOMNodeType type = NODE_INVALID;
  if (FAILED(node->get_nodeType(&type))) return false;
  XmlNodeData& data = copied.data;
  switch (type) {
    case NODE_ELEMENT:
      data.kind = XmlNodeKind::kElement;
      data.name = NodeName(node);
      data.attributes = ElementAttributes(node);
      copied.copyChildren = true;
      return true;
    case NODE_TEXT:
      data.kind = XmlNodeKind::kText;
      break;
    case NODE_CDATA_SECTION:
      data.kind = XmlNodeKind::kCData;
      break;
    case NODE_COMMENT:
      data.kind = XmlNodeKind::kComment;
      break;
    case NODE_PROCESSING_INSTRUCTION:
      data.name = NodeName(node);
      // Only the declaration may have the target "xml": the parser refuses any other.
      if (data.name == u"xml") {
        data.kind = XmlNodeKind::kDeclaration;
        data.attributes = DeclarationAttributes(NodeValue(node));
        return true;
      }
      data.kind = XmlNodeKind::kProcessingInstruction;
      data.value = NodeValue(node);
      return true;
    case NODE_DOCUMENT_TYPE:
      data.kind = XmlNodeKind::kDocumentType;
      data.name = NodeName(node);
      return true;
    case NODE_ENTITY_REFERENCE:
      copied.expandChildren = true;
      return true;
    default:
      return true;
  }
  data.name = NodeName(node);
  data.value = NodeValue(node);
  return true;
}

}  // namespace

struct XmlDocument::Tree {
  std::deque<XmlNodeData> nodes;  // a deque never moves what it holds, so handles stay valid
  XmlNodeData* first = nullptr;
  XmlParseVerdict verdict;

  void Clear() {
    first = nullptr;
    nodes.clear();
  }

  // Copies the children of parent (the document or an element) and everything below them, linking
  // the first at *firstChild; false when MSXML fails to answer. The walk keeps its own stack, so
  // that a deep document cannot exhaust the thread's.
  bool CopyChildren(IXMLDOMNode* parent, XmlNodeData** firstChild) {
    struct Level {
      ComPointer<IXMLDOMNodeList> children;
      long count = 0;
      long next = 0;
      XmlNodeData** link = nullptr;  // where the next copied node is linked in
      bool expansion = false;        // the children of an entity reference, in its place
    };
    std::deque<Level> levels;
    const auto enter = [&levels](IXMLDOMNode* node, XmlNodeData** link, bool expansion) {
      Level& level = levels.emplace_back();
      level.link = link;
      level.expansion = expansion;
      return SUCCEEDED(node->get_childNodes(level.children.Out())) && level.children &&
             SUCCEEDED(level.children->get_length(&level.count));
    };
    if (!enter(parent, firstChild, false)) return false;
    while (!levels.empty()) {
      Level& level = levels.back();
      if (level.next == level.count) {
        const bool expansion = level.expansion;
        XmlNodeData** link = level.link;
        levels.pop_back();
        // The reference's parent goes on after the reference's last node.
        if (expansion) levels.back().link = link;
        continue;
      }
      ComPointer<IXMLDOMNode> child;
      Copied copied;
      if (FAILED(level.children->get_item(level.next++, child.Out())) || !child || !Copy(child.get(), copied)) {
        return false;
      }
      if (copied.expandChildren) {
        if (!enter(child.get(), level.link, true)) return false;
        continue;
      }
      if (copied.data.kind == XmlNodeKind::kNone) continue;
      XmlNodeData& data = nodes.emplace_back(std::move(copied.data));
      *level.link = &data;
      level.link = &data.nextSibling;
      if (copied.copyChildren && !enter(child.get(), &data.firstChild, false)) return false;
    }
    return true;
  }
};

XmlNodeKind XmlNode::Kind() const { return data_ == nullptr ? XmlNodeKind::kNone : data_->kind; }

std::u16string XmlNode::Name() const { return data_ == nullptr ? std::u16string() : data_->name; }

std::u16string XmlNode::Value() const { return data_ == nullptr ? std::u16string() : data_->value; }

std::vector<XmlAttribute> XmlNode::Attributes() const {
  return data_ == nullptr ? std::vector<XmlAttribute>() : data_->attributes;
}

XmlNode XmlNode::FirstChild() const { return XmlNode(data_ == nullptr ? nullptr : data_->firstChild); }

XmlNode XmlNode::NextSibling() const { return XmlNode(data_ == nullptr ? nullptr : data_->nextSibling); }

// MSXML keeps no source positions.
ptrdiff_t XmlNode::SourceOffset() const { return -1; }

XmlDocument::XmlDocument() : tree_(std::make_unique<Tree>()) {}

XmlDocument::~XmlDocument() = default;

bool XmlDocument::Load(std::string_view text) {
  Tree& tree = *tree_;
  tree.Clear();
  tree.verdict = XmlParseVerdict{};
  const auto refuse = [&tree](std::u16string why) {
    tree.Clear();
    tree.verdict.description = why.empty() ? u"the text is not well-formed XML" : std::move(why);
    return false;
  };
  const ComScope com;
  if (!com.usable()) return refuse(u"COM is not available on this thread");
  ComPointer<IXMLDOMDocument> document;
  if (FAILED(CoCreateInstance(kDomDocument30, nullptr, CLSCTX_INPROC_SERVER, IID_IXMLDOMDocument,
                              reinterpret_cast<void**>(document.Out())))) {
    return refuse(u"MSXML's DOM document 3.0 is not available");
  }
  // A text of the network: no document type is validated against and nothing outside the text is
  // fetched. White space between elements is dropped, as the manifest reader expects.
  if (FAILED(document->put_async(VARIANT_FALSE)) || FAILED(document->put_validateOnParse(VARIANT_FALSE)) ||
      FAILED(document->put_resolveExternals(VARIANT_FALSE)) ||
      FAILED(document->put_preserveWhiteSpace(VARIANT_FALSE))) {
    return refuse(u"MSXML refused the parser's settings");
  }
  const Bstr source(Utf8ToUtf16(text));
  VARIANT_BOOL loaded = VARIANT_FALSE;
  if (source.get() == nullptr && !text.empty()) return refuse(u"out of memory");
  if (FAILED(document->loadXML(source.get(), &loaded)) || loaded != VARIANT_TRUE) {
    ComPointer<IXMLDOMParseError> error;
    Bstr reason;
    if (SUCCEEDED(document->get_parseError(error.Out())) && error) error->get_reason(reason.Out());
    std::u16string why = reason.Text();
    while (!why.empty() && IsSpace(why.back())) why.pop_back();
    return refuse(std::move(why));
  }
  if (!tree.CopyChildren(document.get(), &tree.first)) return refuse(u"MSXML failed to hand out the parsed nodes");
  tree.verdict.ok = true;
  return true;
}

const XmlParseVerdict& XmlDocument::Verdict() const { return tree_->verdict; }

XmlNode XmlDocument::FirstChild() const { return XmlNode(tree_->first); }

void XmlDocument::Clear() { tree_->Clear(); }

XmlNode XmlDocument::AppendElement(std::u16string_view name) {
  XmlNodeData& data = tree_->nodes.emplace_back();
  data.kind = XmlNodeKind::kElement;
  data.name = name;
  XmlNodeData** link = &tree_->first;
  while (*link != nullptr) link = &(*link)->nextSibling;
  *link = &data;
  return XmlNode(&data);
}

}  // namespace platform
