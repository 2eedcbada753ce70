// The Windows XML document uses COM only while it parses: it works on a thread whatever apartment
// the thread chose, leaves the thread's COM as it found it, and its nodes answer on any thread
// after the parse.
#include <gtest/gtest.h>
#include <windows.h>

#include <thread>

#include "platform/xml_document.h"
// COM's declarations need <windows.h> first.
#include <objbase.h>

namespace {

using platform::XmlDocument;

constexpr std::string_view kText = "<List><a>x</a><!--c--></List>";

bool LoadsAndReads(XmlDocument& document) {
  return document.Load(kText) && document.FirstChild().Name() == u"List" &&
         document.FirstChild().FirstChild().FirstChild().Value() == u"x";
}

TEST(XmlDocumentCom, LoadsInEitherApartmentAndLeavesComAsItWas) {
  struct Case {
    const char* name;
    bool initialise;
    DWORD apartment;
  } cases[] = {
      {"no COM on the thread", false, 0},
      {"a single-threaded apartment", true, COINIT_APARTMENTTHREADED},
      {"the multithreaded apartment", true, COINIT_MULTITHREADED},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    bool loaded = false;
    HRESULT afterwards = E_FAIL;
    std::thread thread([&] {
      if (c.initialise) {
        ASSERT_EQ(CoInitializeEx(nullptr, c.apartment), S_OK);
      }
      XmlDocument document;
      loaded = LoadsAndReads(document);
      // A thread without COM has none after the parse; one with COM keeps its apartment.
      afterwards = CoInitializeEx(nullptr, c.initialise ? c.apartment : DWORD{COINIT_MULTITHREADED});
      if (SUCCEEDED(afterwards)) CoUninitialize();
      if (c.initialise) CoUninitialize();
    });
    thread.join();
    EXPECT_TRUE(loaded);
    EXPECT_EQ(afterwards, c.initialise ? S_FALSE : S_OK);
  }
}

TEST(XmlDocumentCom, NodesAnswerOnAnotherThread) {
  XmlDocument document;
  std::thread([&document] { EXPECT_TRUE(document.Load(kText)); }).join();
  const platform::XmlNode list = document.FirstChild();
  EXPECT_EQ(list.Name(), u"List");
  EXPECT_EQ(list.FirstChild().NextSibling().Kind(), platform::XmlNodeKind::kComment);
}

}  // namespace
