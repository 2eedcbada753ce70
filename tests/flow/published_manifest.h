#pragma once
// The manifest as the maker publishes it for the upgrade tests of both platforms: the usual entries,
// and the enciphered body the update server serves.
#include <string>

#include "platform/settings.h"
#include "tests/app/manifest_samples.h"

namespace flowtest {

// The product version of the 32-bit PE fixture, which the signed packages are made from.
inline constexpr char kFixtureVersion[] = "2.1.3.4";

// The usual manifest's children: the history, the upgrader at 1.0.0.2 and both browser packages at version.
inline std::string StandardManifestEntries(const std::string& history = "a|b",
                                           const std::string& version = kFixtureVersion) {
  return "<history>" + history + "</history><upgrade><v>1.0.0.2</v><f>/files/upgrade.exe</f></upgrade>" +
         "<vesksetupnormal><v>" + version + "</v><f>/files/vesksetupnormal.exe</f></vesksetupnormal>" +
         "<vesksetup64normal><v>" + version + "</v><f>/files/vesksetup64normal.exe</f></vesksetup64normal>";
}

// The published form of <UpdateList>inner</UpdateList>: enciphered with the manifest key the
// upgrader is built with.
inline std::string EncipheredManifestBody(const std::string& inner) {
  return manifesttest::Encipher(
      manifesttest::Utf8Text("<?xml version=\"1.0\" encoding=\"utf-8\"?><UpdateList>" + inner + "</UpdateList>"),
      platform::GetSetting("VESK_MANIFEST_KEY"));
}

}  // namespace flowtest
