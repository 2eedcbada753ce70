#include "platform/xml_document.h"

#include <pugixml.hpp>

#include "platform/portable/xml_entity_declarations.h"
#include "platform/strings.h"

namespace platform {
namespace {

// Comments, processing instructions, the declaration and the document type are kept as nodes, as
// in a DOM document; white-space-only text is dropped, as pugixml does by default. A fragment is
// accepted so that the top level reaches the caller as it stands.
constexpr unsigned kParseOptions = pugi::parse_default | pugi::parse_comments | pugi::parse_pi |
                                   pugi::parse_declaration | pugi::parse_doctype | pugi::parse_fragment;

pugi::xml_node Node(XmlNodeData* data) { return pugi::xml_node(reinterpret_cast<pugi::xml_node_struct*>(data)); }

XmlNode Handle(pugi::xml_node node) { return XmlNode(reinterpret_cast<XmlNodeData*>(node.internal_object())); }

}  // namespace

struct XmlDocument::Tree {
  pugi::xml_document document;
  XmlParseVerdict verdict;
};

XmlNodeKind XmlNode::Kind() const {
  switch (Node(data_).type()) {
    case pugi::node_element:
      return XmlNodeKind::kElement;
    case pugi::node_pcdata:
      return XmlNodeKind::kText;
    case pugi::node_cdata:
      return XmlNodeKind::kCData;
    case pugi::node_comment:
      return XmlNodeKind::kComment;
    case pugi::node_pi:
      return XmlNodeKind::kProcessingInstruction;
    case pugi::node_declaration:
      return XmlNodeKind::kDeclaration;
    case pugi::node_doctype:
      return XmlNodeKind::kDocumentType;
    default:
      return XmlNodeKind::kNone;
  }
}

std::u16string XmlNode::Name() const {
  const pugi::xml_node node = Node(data_);
  switch (node.type()) {
    case pugi::node_pcdata:
      return u"#text";
    case pugi::node_cdata:
      return u"#cdata-section";
    case pugi::node_comment:
      return u"#comment";
    case pugi::node_doctype: {
      // pugixml keeps the whole declaration as the value; its name is the first word.
      const std::string_view text = node.value();
      return Utf8ToUtf16(text.substr(0, text.find_first_of(" \t\r\n[")));
    }
    default:
      return Utf8ToUtf16(node.name());
  }
}

std::u16string XmlNode::Value() const {
  const pugi::xml_node node = Node(data_);
  if (node.type() == pugi::node_doctype) return u"";
  return Utf8ToUtf16(node.value());
}

std::vector<XmlAttribute> XmlNode::Attributes() const {
  std::vector<XmlAttribute> attributes;
  for (const pugi::xml_attribute attribute : Node(data_).attributes()) {
    attributes.push_back({Utf8ToUtf16(attribute.name()), Utf8ToUtf16(attribute.value())});
  }
  return attributes;
}

XmlNode XmlNode::FirstChild() const { return Handle(Node(data_).first_child()); }

XmlNode XmlNode::NextSibling() const { return Handle(Node(data_).next_sibling()); }

ptrdiff_t XmlNode::SourceOffset() const { return Node(data_).offset_debug(); }

XmlDocument::XmlDocument() : tree_(std::make_unique<Tree>()) {}

XmlDocument::~XmlDocument() = default;

bool XmlDocument::Load(std::string_view text) {
  // pugixml would expand none and leave the references as text; refused as on Windows.
  if (RefuseEntityDeclarations(text, tree_->verdict)) {
    tree_->document.reset();
    return false;
  }
  const pugi::xml_parse_result parsed =
      tree_->document.load_buffer(text.data(), text.size(), kParseOptions, pugi::encoding_utf8);
  tree_->verdict.ok = static_cast<bool>(parsed);
  tree_->verdict.description = parsed ? u"" : Utf8ToUtf16(parsed.description());
  tree_->verdict.offset = parsed ? -1 : parsed.offset;
  // pugixml keeps what it parsed before the fault; a DOM keeps nothing.
  if (!parsed) tree_->document.reset();
  return tree_->verdict.ok;
}

const XmlParseVerdict& XmlDocument::Verdict() const { return tree_->verdict; }

XmlNode XmlDocument::FirstChild() const { return Handle(tree_->document.first_child()); }

void XmlDocument::Clear() { tree_->document.reset(); }

XmlNode XmlDocument::AppendElement(std::u16string_view name) {
  return Handle(tree_->document.append_child(Utf16ToUtf8(name).c_str()));
}

}  // namespace platform
