#include "app/manifest/manifest_reader.h"

#include <gtest/gtest.h>

#include "manifest_samples.h"
#include "platform/strings.h"

namespace {

using namespace manifesttest;
using platform::XmlNode;
using platform::XmlNodeKind;

constexpr std::string_view kManifest = "<UpdateList><upgrade><v>1.0.0.7</v></upgrade></UpdateList>";

// The first text or CDATA of the first child element of parent named name; empty when there is none.
std::string ChildText(XmlNode parent, std::u16string_view name) {
  for (XmlNode child = parent.FirstChild(); !child.IsNull(); child = child.NextSibling()) {
    if (child.Kind() != XmlNodeKind::kElement || child.Name() != name) continue;
    for (XmlNode text = child.FirstChild(); !text.IsNull(); text = text.NextSibling()) {
      if (text.Kind() == XmlNodeKind::kText || text.Kind() == XmlNodeKind::kCData) return platform::Utf16ToUtf8(text.Value());
    }
    return "";
  }
  return "";
}

// Loads with deciphering on and reports the version of the first entry, or "no document".
std::string LoadedVersion(std::string_view body, std::string_view key = kKey) {
  ManifestReader reader;
  reader.SetKey(key);
  reader.SetDeciphering(true);
  if (!reader.Load(body.data(), body.size())) return "no document";
  reader.SetRootName(u"UpdateList");
  if (!reader.SelectRoot()) return "other root";
  return ChildText(reader.Root().FirstChild(), u"v");
}

TEST(ManifestReader, TakesTheTextByItsByteOrderMark) {
  EXPECT_EQ(LoadedVersion(Encipher(Utf8Text(kManifest))), "1.0.0.7");
  EXPECT_EQ(LoadedVersion(Encipher("\xFF\xFE" + Utf16LeBytes(platform::Utf8ToUtf16(kManifest)))), "1.0.0.7");
  // Deciphered text without a mark: the body as received is taken, which enciphered is no text.
  EXPECT_EQ(LoadedVersion(Encipher(kManifest)), "no document");
}

TEST(ManifestReader, WrongKeyYieldsNoDocument) {
  EXPECT_EQ(LoadedVersion(Encipher(Utf8Text(kManifest)), "Tk3#9qLx"), "no document");
}

TEST(ManifestReader, UnencipheredUtf16WithoutMarkIsReadAsItArrives) {
  EXPECT_EQ(LoadedVersion(Utf16LeBytes(platform::Utf8ToUtf16(kManifest))), "1.0.0.7");
  // Its length need not be a whole number of blocks, nor even of code units.
  EXPECT_EQ(LoadedVersion(Utf16LeBytes(platform::Utf8ToUtf16(std::string(kManifest) + " ")) + "x"), "1.0.0.7");
}

TEST(ManifestReader, FirstZeroEndsTheText) {
  // Zero bytes fill the text up to whole blocks; what follows a zero is never parsed.
  const std::string plain = Utf8Text(kManifest);
  ASSERT_NE(plain.size() % 8, 0u);
  EXPECT_EQ(LoadedVersion(Encipher(plain)), "1.0.0.7");
  EXPECT_EQ(LoadedVersion(Encipher(plain + std::string(1, '\0') + "<broken")), "1.0.0.7");
  EXPECT_EQ(LoadedVersion(Encipher("\xFF\xFE" + Utf16LeBytes(platform::Utf8ToUtf16(kManifest)) + std::string(2, '\0') +
                                   "\x3C\x00\x3C\x00")),
            "1.0.0.7");
}

TEST(ManifestReader, TrailingIncompleteBlockCountsAsZeroBytes) {
  // A text that fills its blocks exactly, followed by bytes that make no whole block.
  std::string plain = Utf8Text(kManifest);
  plain.insert(plain.size() - std::string_view("</UpdateList>").size(), std::string((8 - plain.size() % 8) % 8, ' '));
  ASSERT_EQ(plain.size() % 8, 0u);
  for (const std::string_view tail : {"", "\x01", "<x", "\xEF\xBB\xBF<a/>"}) {
    SCOPED_TRACE(tail.size());
    EXPECT_EQ(LoadedVersion(Encipher(plain) + std::string(tail)), "1.0.0.7");
  }
  // A body shorter than one block deciphers to nothing.
  EXPECT_EQ(LoadedVersion("\xEF\xBB\xBF<a"), "no document");
}

TEST(ManifestReader, MalformedTextLeavesTheDocumentEmpty) {
  for (const std::string_view xml :
       {"<UpdateList><upgrade></UpdateList>", "<UpdateList/><UpdateList/>", "", "just text", "<UpdateList",
        "text<UpdateList/>", "<UpdateList/>\x01", "<UpdateList/><![CDATA[x]]>"}) {
    SCOPED_TRACE(xml);
    ManifestReader reader;
    reader.SetKey(kKey);
    reader.SetDeciphering(true);
    const std::string body = Encipher(Utf8Text(xml));
    EXPECT_FALSE(reader.Load(body.data(), body.size()));
    EXPECT_TRUE(reader.Document().FirstChild().IsNull());
  }
}

TEST(ManifestReader, LoadWithoutDecipheringTakesTheBytesThemselves) {
  ManifestReader reader;
  const std::string plain = Utf8Text(kManifest);
  EXPECT_TRUE(reader.Load(plain.data(), plain.size()));
  const std::string body = Encipher(plain);
  EXPECT_FALSE(reader.Load(body.data(), body.size()));
}

TEST(ManifestReader, LoadReplacesThePreviousDocument) {
  ManifestReader reader;
  const std::string first = Utf8Text(kManifest);
  ASSERT_TRUE(reader.Load(first.data(), first.size()));
  const std::string second = Utf8Text("<Other/>");
  ASSERT_TRUE(reader.Load(second.data(), second.size()));
  reader.SetRootName(u"UpdateList");
  EXPECT_FALSE(reader.SelectRoot());
}

TEST(ManifestReader, SelectRootComparesTheNameExactly) {
  struct Case {
    std::string_view xml;
    bool found;
  } cases[] = {
      {"<UpdateList><a/></UpdateList>", true},
      {"<?xml version='1.0'?><!-- c --><UpdateList><a/></UpdateList>", true},
      {"<updatelist><a/></updatelist>", false},
      {"<?UpdateList x?><Other><a/></Other>", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.xml);
    ManifestReader reader;
    const std::string plain = Utf8Text(c.xml);
    ASSERT_TRUE(reader.Load(plain.data(), plain.size()));
    reader.SetRootName(u"UpdateList");
    EXPECT_EQ(reader.SelectRoot(), c.found);
    EXPECT_EQ(reader.Root().Name(), u"UpdateList");
    XmlNode element = reader.Document().FirstChild();
    while (!element.IsNull() && element.Kind() != XmlNodeKind::kElement) element = element.NextSibling();
    EXPECT_TRUE(reader.Root() == element);
    // A root that had to be made is empty and alone in the document.
    if (!c.found) {
      EXPECT_TRUE(reader.Root().FirstChild().IsNull());
      EXPECT_TRUE(reader.Document().FirstChild() == reader.Root());
      EXPECT_TRUE(reader.Root().NextSibling().IsNull());
    }
  }
}

}  // namespace
