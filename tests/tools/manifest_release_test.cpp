// vesk-manifest's release side: build, check (of the text and of the packages, local and fetched
// from the update server) and offer, run as the release engineer runs them.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <algorithm>
#include <deque>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <sstream>

#include "app/manifest/manifest_cipher.h"
#include "app/manifest/manifest_contents.h"
#include "app/manifest/manifest_reader.h"
#include "app/product_key.h"
#include "app/version_choice.h"
#include "platform/strings.h"
#include "tests/support/signing_fixtures.h"
#include "tests/support/subprocess.h"
#include "tests/support/user_folders.h"
#include "tools/update_server/update_server.h"

namespace {

namespace fs = std::filesystem;
using testsupport::TestCertificate;

// Only the first 8 bytes serve as the DES key, as the message in the short-key test says.
constexpr std::string_view kKey = "Rq7!pZ2x and the rest of the key text, unused";
// There is no slash at the end: addresses in the manifest bring their own, and the two are simply
// joined, as the case of the missing slash below shows.
constexpr std::string_view kDownloadBase = "http://dl.example";
const fs::path kFixtures = VESK_SOURCE_DIR "/tests/fixtures/app";

// The package check looks for a fixed lower-case phrase in the signer's name. The first name holds
// it in mixed case and passes; the second does not hold it and is refused.
const std::vector<std::pair<std::string, std::string>> kMaker = {{"CN", "Lorvane Network Technology Co., Ltd."}};
const std::vector<std::pair<std::string, std::string>> kOther = {{"CN", "Someone Else Ltd."}};

// Set only between SetUpTestSuite and TearDownTestSuite, so world() must not be called outside a
// running test of the suite.
testsupport::SigningWorld* g_world = nullptr;

struct Result {
  int status;
  std::string out;
  std::string err;
};

// A file that cannot be opened reads as empty text, so a caller that compares two files must first
// know that they were written.
std::string ReadText(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// The flush brings out write errors that would otherwise wait in the buffer. A failed ASSERT
// leaves only this function, and the calling test goes on.
void WriteText(const fs::path& path, std::string_view text) {
  std::ofstream out(path, std::ios::binary);
  out << text;
  ASSERT_TRUE(out.flush()) << path;
}

// A manifest whose every part is right for the packages of MakeRelease, one element per line so
// that each case below knows its line.
std::string GoodManifest(uintmax_t size32, uintmax_t size64) {
  return "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n"                                        // 1
         "<UpdateList>\n"                                                                      // 2
         "  <history>1. 更快的启动|2. 修复若干问题</history>\n"                                // 3
         "  <upgrade><v>1.0.0.1</v><f>/vesk/upgrade.exe</f></upgrade>\n"                       // 4
         "  <vesksetupnormal><v>2.1.3.4</v><f>/vesk/vesksetup.exe</f><sz>" +                   // 5
         std::to_string(size32) +
         "</sz></vesksetupnormal>\n"
         "  <vesksetup64normal><v>2.1.3.4</v><f>/vesk/vesksetup64.exe</f><sz>" +               // 6
         std::to_string(size64) +
         "</sz></vesksetup64normal>\n"
         "</UpdateList>\n";                                                                    // 7
}

// Each test gets its own temporary folder with a release folder in it, fills that with signed
// packages, and runs the real tool on it as a child process. Certificates and signed files belong
// to the suite's SigningWorld instead, so they are made once and shared by the tests.
class ManifestRelease : public ::testing::Test {
 protected:
  static void SetUpTestSuite() { g_world = new testsupport::SigningWorld(); }
  static void TearDownTestSuite() {
    delete g_world;
    g_world = nullptr;
  }

  void SetUp() override {
    // "site" is the root that the online test serves, so a file in this folder has the address
    // /vesk/ plus its name, as in the manifests.
    release_ = dir_.path() / "site" / "vesk";
    fs::create_directories(release_);
  }

  static testsupport::SigningWorld& world() { return *g_world; }
  static const TestCertificate& Signer(const std::vector<std::pair<std::string, std::string>>& subject) {
    // Just two signers are told apart: a subject other than kMaker goes by the name "other", here
    // and in Publish, so a third one would be mixed up with kOther.
    return world().Leaf(subject == kMaker ? "maker" : "other", {subject}, world().root);
  }
  // input signed by the subject's certificate, as a file of the release folder.
  void Publish(const std::string& name, const fs::path& input,
               const std::vector<std::pair<std::string, std::string>>& subject = kMaker) {
    // Each input is signed once per signer, and copied from there.
    const std::string signedName = (subject == kMaker ? "maker-" : "other-") + input.filename().string();
    fs::path signedFile = world().Path(signedName);
    // The signed file is found again by signer and file name alone, without the input's folder.
    // Two different inputs with the same file name would share the first one's signed copy.
    if (!fs::exists(signedFile)) signedFile = world().Signed(signedName, input, Signer(subject));
    ASSERT_FALSE(signedFile.empty());
    // Overwriting lets a test call MakeRelease again to put back packages that a case has spoiled.
    fs::copy_file(signedFile, release_ / name, fs::copy_options::overwrite_existing);
  }

  // The upgrader (1.0.0.1) and one browser build in a 32-bit and a 64-bit package (both 2.1.3.4:
  // the 64-bit package is the 32-bit image, as the fixtures have no PE32+ of that version).
  void MakeRelease() {
    Publish("upgrade.exe", kFixtures / "upgrader.exe");
    Publish("vesksetup.exe", world().pe32);
    Publish("vesksetup64.exe", world().pe32);
    // The "&" must come back unchanged from show, although a bare "&" in a manifest is an error,
    // and the two history lines come back joined by a bar. The 64-bit package stands before the
    // 32-bit one here, while the manifest must list them the other way round.
    WriteText(release_ / "release.txt",
              "# Vesk 2.1.3.4\n"
              "folder = /vesk/\n"
              "history = 1. 更快的启动\n"
              "history = 2. 修复 & 改进\n"
              "upgrade = upgrade.exe\n"
              "vesksetup64normal = vesksetup64.exe\n"
              "vesksetupnormal = vesksetup.exe\n"
              "vesksetupnormal.cn = VeskSetupWindow\n");
  }

  // Reads the sizes from the release folder, so it must run after MakeRelease and before a case
  // spoils a package; file_size throws when a package is missing.
  std::string Good() const {
    return GoodManifest(fs::file_size(release_ / "vesksetup.exe"), fs::file_size(release_ / "vesksetup64.exe"));
  }

  fs::path Path(const std::string& name) const { return dir_.path() / name; }

  // Runs the tool with args and returns its exit status, its output and its error text.
  // RunAndCapture gives back one stream only, so the error text takes the way through a file that
  // each run overwrites.
  Result Run(std::vector<std::string> args, std::vector<std::string> env = {}) const {
    // The bundle makes the test root a trusted one for the tool; the key and the download server
    // are the defaults that single tests override with switches.
    env.insert(env.begin(), {"VESK_MANIFEST_KEY=" + std::string(kKey), "VESK_DOWNLOAD_SERVER=" + std::string(kDownloadBase),
                             "VESK_TRUSTED_CERTS=" + world().bundle.string()});
    const std::string errPath = Path("stderr.txt").string();
    // With sh -c, the argument after the script becomes $0, here the tool, and the rest become
    // "$@". exec replaces the shell, so the status is the tool's own. Arguments and the error path
    // reach the shell as quoted variables, so spaces in them do no harm.
    std::vector<std::string> argv = {"/bin/sh", "-c", "exec \"$0\" \"$@\" 2>\"$VESK_TEST_STDERR\"", VESK_MANIFEST_TOOL};
    argv.insert(argv.end(), args.begin(), args.end());
    env.push_back("VESK_TEST_STDERR=" + errPath);
    auto [status, out] = testsupport::RunAndCapture(argv, env);
    return {status, out, ReadText(errPath)};
  }

  testsupport::TemporaryFolder dir_{"vesk-release"};
  fs::path release_;
};

// Follows one release through build, show, decrypt and check, so that what one command writes is
// read back by the others.
TEST_F(ManifestRelease, BuildReadsVersionsAndSizesFromThePackagesAndShowReadsThemBack) {
  MakeRelease();
  const Result built = Run({"build", release_.string(), Path("plain.xml").string(), Path("vesk.xml").string()});
  ASSERT_EQ(built.status, 0) << built.err;
  EXPECT_EQ(built.err, "");

  const Result shown = Run({"show", Path("vesk.xml").string()});
  ASSERT_EQ(shown.status, 0) << shown.err;
  // Builds one entry of show's output as text. The comparison is exact, so a change in key order
  // or spacing fails here too. The release description sets none of the flags, so these are the
  // values show gives without them, with "cf" being the one that is true.
  const auto entry = [](const std::string& name, const std::string& version, const std::string& file,
                        const std::string& windowClass, uintmax_t size) {
    return "{\"name\": \"" + name + "\", \"n\": \"\", \"version\": \"" + version +
           "\", \"address\": \"http://dl.example/vesk/" + file + "\", \"fileName\": \"" + file +
           "\", \"windowClass\": \"" + windowClass + "\", \"d\": \"\", \"ef\": false, \"rd\": false, \"cf\": true, "
           "\"u\": false, \"sz\": " + std::to_string(size) + ", \"p\": 0}";
  };
  // The upgrader's entry first, then the packages in the upgrader's order of names.
  const std::string expected =
      "{\n  \"history\": \"1. 更快的启动|2. 修复 & 改进\",\n  \"upgraderVersion\": \"1.0.0.1\",\n  \"entries\": [\n    " +
      entry("upgrade", "1.0.0.1", "upgrade.exe", "", fs::file_size(release_ / "upgrade.exe")) + ",\n    " +
      entry("vesksetupnormal", "2.1.3.4", "vesksetup.exe", "VeskSetupWindow", fs::file_size(release_ / "vesksetup.exe")) +
      ",\n    " +
      entry("vesksetup64normal", "2.1.3.4", "vesksetup64.exe", "", fs::file_size(release_ / "vesksetup64.exe")) +
      "\n  ]\n}\n";
  EXPECT_EQ(shown.out, expected);

  // The plain text is what the body deciphers to, and both pass the check with their packages.
  const Result decrypted = Run({"decrypt", Path("vesk.xml").string(), Path("back.xml").string()});
  ASSERT_EQ(decrypted.status, 0) << decrypted.err;
  // Holds byte for byte: deciphering gives back the same text that build wrote beside the
  // enciphered file.
  EXPECT_EQ(ReadText(Path("back.xml")), ReadText(Path("plain.xml")));
  for (const char* name : {"plain.xml", "vesk.xml"}) {
    const Result checked = Run({"check", Path(name).string(), "--packages", release_.string()});
    EXPECT_EQ(checked.status, 0) << name << ": " << checked.err;
    EXPECT_EQ(checked.err, "");
  }
}

// Each case damages a fresh release in one way and expects exit status 1, the message with its
// place, and neither output file.
TEST_F(ManifestRelease, BuildRefusesReleaseMistakesAndWritesNothing) {
  MakeRelease();
  struct Case {
    const char* what;
    std::function<void()> spoil;
    std::string message;
  } cases[] = {
      {"unsigned package", [&] { fs::copy_file(world().pe32, release_ / "vesksetup.exe", fs::copy_options::overwrite_existing); },
       "plain.xml:9: error: the package \"vesksetup.exe\" is not signed"},
      {"typo in the description",
       [&] { WriteText(release_ / "release.txt", "upgrade = upgrade.exe\nvesksetupnromal = vesksetup.exe\n"); },
       "release.txt:2: error: unknown name \"vesksetupnromal\""},
      {"history line with a bar",
       [&] { WriteText(release_ / "release.txt", "history = a|b\nupgrade = upgrade.exe\nvesksetupnormal = vesksetup.exe\n"); },
       "release.txt:1: error: a history line holds \"|\""},
      {"package without version resource",
       [&] { fs::copy_file(kFixtures / "noversion.exe", release_ / "vesksetup.exe", fs::copy_options::overwrite_existing); },
       "release.txt:7: error: the package " + (release_ / "vesksetup.exe").string() + " has no readable version resource"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    MakeRelease();
    // Must come after MakeRelease, which would otherwise repair the damage.
    c.spoil();
    const Result built = Run({"build", release_.string(), Path("plain.xml").string(), Path("vesk.xml").string()});
    EXPECT_EQ(built.status, 1);
    EXPECT_NE(built.err.find(c.message), std::string::npos) << built.err;
    EXPECT_FALSE(fs::exists(Path("plain.xml")));
    EXPECT_FALSE(fs::exists(Path("vesk.xml")));
    for (const char* name : {"upgrade.exe", "vesksetup.exe", "vesksetup64.exe"}) fs::remove(release_ / name);
  }
  // Told to, it publishes despite the package errors, and still says what they are.
  MakeRelease();
  fs::copy_file(world().pe32, release_ / "vesksetup.exe", fs::copy_options::overwrite_existing);
  const Result forced =
      Run({"build", release_.string(), Path("plain.xml").string(), Path("vesk.xml").string(), "--force"});
  EXPECT_EQ(forced.status, 0);
  EXPECT_NE(forced.err.find("is not signed"), std::string::npos) << forced.err;
  EXPECT_TRUE(fs::exists(Path("vesk.xml")));
}

// Makes one change at a time to a text known to be good, and expects the message at the right line
// from both check and encrypt.
TEST_F(ManifestRelease, EveryTextMistakeIsReportedAtItsLineAndRefused) {
  MakeRelease();
  const std::string good = Good();
  WriteText(Path("plain.xml"), good);
  // The unchanged text must pass without a word, or the errors below could not be put down to the
  // change made.
  const Result clean = Run({"check", Path("plain.xml").string(), "--packages", release_.string()});
  ASSERT_EQ(clean.status, 0) << clean.err;
  ASSERT_EQ(clean.err, "");

  struct Case {
    std::string from, to;  // the mistake, as a change of the good text
    int line;
    std::string message;
  } cases[] = {
      {"vesksetup64normal>", "vesksetup64nromal>", 6, "unknown entry name \"vesksetup64nromal\": no client is offered it (did you mean \"vesksetup64normal\"?)"},
      {"<v>2.1.3.4</v><f>/vesk/vesksetup.exe", "<ver>2.1.3.4</ver><f>/vesk/vesksetup.exe", 5, "<ver> is ignored by the upgrader"},
      {"<v>2.1.3.4</v><f>/vesk/vesksetup.exe", "<f>/vesk/vesksetup.exe", 5, "the entry \"vesksetupnormal\" has no <v>: it is never offered"},
      {"<v>2.1.3.4</v><f>/vesk/vesksetup.exe", "<v> 2.1.3.4 </v><f>/vesk/vesksetup.exe", 5, "the version \" 2.1.3.4 \" holds spaces"},
      {"<v>2.1.3.4</v><f>/vesk/vesksetup.exe", "<v>2.1.3</v><f>/vesk/vesksetup.exe", 5, "the version \"2.1.3\" has 3 parts"},
      {"<v>2.1.3.4</v><f>/vesk/vesksetup.exe", "<v>2.1.3.x</v><f>/vesk/vesksetup.exe", 5, "the version \"2.1.3.x\" has the part \"x\", which is no number"},
      {"<v>2.1.3.4</v><f>/vesk/vesksetup.exe", "<v>2.1.3.04</v><f>/vesk/vesksetup.exe", 5, "the version \"2.1.3.04\" has the part \"04\" with a leading zero"},
      {"<v>2.1.3.4</v><f>/vesk/vesksetup.exe", "<v>2.1.3.65536</v><f>/vesk/vesksetup.exe", 5, "the version \"2.1.3.65536\" has the part 65536, above 65535"},
      {"<sz>", "<sz>8 MB", 5, "<sz> \"8 MB"},
      {"</vesksetupnormal>", "<p>high</p></vesksetupnormal>", 5, "<p> \"high\" is not a whole number"},
      {"</vesksetupnormal>", "<cf>no</cf></vesksetupnormal>", 5, "<cf> \"no\" is neither true nor false; the upgrader reads it as true"},
      {"<UpdateList>\n", "<UpdateList>\n  <!-- release 2.1.3.4 -->\n", 3,
       "a comment directly under UpdateList becomes an entry named \"#comment\""},
      {"<UpdateList>\n", "<UpdateList>\n  <!-- release 2.1.3.4 -->\n", 5, "the \"upgrade\" entry must be the first entry, not entry 2"},
      {"<UpdateList>\n", "<UpdateList>\n  <!-- release 2.1.3.4 -->\n", 5, "the second entry \"upgrade\" is no browser package"},
      {"2. 修复若干问题", "2. 修复 & 改进", 3, "a bare \"&\""},
      {"/vesk/vesksetup.exe", "vesk/vesksetup.exe", 5, "the address \"vesk/vesksetup.exe\" does not start with \"/\": clients request \"http://dl.examplevesk/vesksetup.exe\""},
      {"/vesk/upgrade.exe", "/vesk/upgrade-1.0.0.1.exe", 4, "the upgrader's package is saved as \"upgrade-1.0.0.1.exe\", but clients compare the installed upgrade.exe with it"},
      {"<f>/vesk/vesksetup.exe", "<f href=\"x\">/vesk/vesksetup.exe", 5, "the attributes of <f> are ignored"},
      {"</history>", "</history>\n  <history>again</history>", 4, "a second history element replaces the first"},
      {"</vesksetup64normal>\n", "</vesksetup64normal>\n  <vesksetupnormal><v>2.1.3.4</v><f>/vesk/other.exe</f></vesksetupnormal>\n", 7,
       "a second \"vesksetupnormal\" entry"},
      {"  <upgrade><v>1.0.0.1</v><f>/vesk/upgrade.exe</f></upgrade>\n", "", 4, "there is no \"upgrade\" entry"},
      {"UpdateList>", "updatelist>", 0, "the root element is not UpdateList"},
      {"</UpdateList>", "", 7, "not well-formed XML"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.message);
    std::string text = good;
    // A case whose text is not found would change nothing and test nothing, so this stops the
    // test.
    ASSERT_NE(text.find(c.from), std::string::npos);
    // The search goes on behind the replacement, because that may contain the text looked for:
    // "<sz>" becomes "<sz>8 MB", and starting again at the same place would never end.
    for (size_t at = text.find(c.from); at != std::string::npos; at = text.find(c.from, at + c.to.size())) {
      text.replace(at, c.from.size(), c.to);
    }
    WriteText(Path("plain.xml"), text);
    const std::string where = Path("plain.xml").string() + (c.line ? ":" + std::to_string(c.line) : "") + ": error: ";
    // Without --packages only the text is judged, so the packages in the release folder play no
    // part here.
    const Result checked = Run({"check", Path("plain.xml").string()});
    EXPECT_EQ(checked.status, 1);
    EXPECT_NE(checked.err.find(where + c.message), std::string::npos) << checked.err;
    // encrypt runs the same check and publishes nothing.
    const Result encrypted = Run({"encrypt", Path("plain.xml").string(), Path("vesk.xml").string()});
    EXPECT_EQ(encrypted.status, 1);
    EXPECT_EQ(encrypted.err, checked.err);
    EXPECT_FALSE(fs::exists(Path("vesk.xml")));
  }
}

TEST_F(ManifestRelease, ATextInAnotherEncodingIsReportedAtEachLine) {
  // GB2312 bytes of "更快" and "修复", declared as such; the upgrader reads the text as UTF-8.
  WriteText(Path("plain.xml"),
            "<?xml version=\"1.0\" encoding=\"gb2312\"?>\n<UpdateList>\n  <history>1. \xB8\xFC\xBF\xEC|\n"
            "2. \xD0\xDE\xB8\xB4</history>\n"
            "  <upgrade><v>1.0.0.1</v><f>/vesk/upgrade.exe</f></upgrade>\n"
            "  <vesksetupnormal><v>2.1.3.4</v><f>/vesk/vesksetup.exe</f></vesksetupnormal>\n</UpdateList>\n");
  const Result checked = Run({"check", Path("plain.xml").string()});
  EXPECT_EQ(checked.status, 1);
  const std::string file = Path("plain.xml").string();
  for (const std::string& expected : {file + ":1: error: the declaration names the encoding \"gb2312\"",
                                     file + ":3: error: bytes that are not UTF-8", file + ":4: error: bytes that are not UTF-8",
                                     file + ":3: warning: the history holds line breaks"}) {
    EXPECT_NE(checked.err.find(expected), std::string::npos) << expected << "\n" << checked.err;
  }
}

TEST_F(ManifestRelease, AKeyShorterThanADesKeyIsRefused) {
  MakeRelease();
  WriteText(Path("plain.xml"), Good());
  // The file has 8 bytes with its line end, but the tool counts 7: the line end is not part of the
  // key, or this key would just be long enough.
  WriteText(Path("short.key"), "Rq7!pZ2\n");
  for (const std::vector<std::string>& args : std::vector<std::vector<std::string>>{
           {"encrypt", Path("plain.xml").string(), Path("vesk.xml").string(), "--key-file", Path("short.key").string()},
           {"build", release_.string(), Path("plain.xml").string(), Path("vesk.xml").string(), "--key-file",
            Path("short.key").string()}}) {
    // Run still passes the long key in the environment, so the refusal also shows that --key-file
    // goes before it.
    const Result result = Run(args);
    EXPECT_EQ(result.status, 1);
    EXPECT_EQ(result.err, "vesk-manifest: the manifest key has 7 bytes: the DES key is its first 8, and the upgrader's "
                          "key text is 48 characters long\n");
    EXPECT_FALSE(fs::exists(Path("vesk.xml")));
  }
}

TEST_F(ManifestRelease, CheckWithPackagesCatchesWhatEveryClientWouldRefuse) {
  MakeRelease();
  // One text serves all the cases, because MakeRelease copies the same signed files each time and
  // the sizes therefore stay the same.
  const std::string good = Good();
  const uintmax_t size32 = fs::file_size(release_ / "vesksetup.exe");
  // spoil may change the text, a file of the release folder, or both. The text cases hit the first
  // match, which belongs to the 32-bit entry: "<sz>" becomes "<sz>1", so the size gets a 1 in
  // front, 5000 turning into 15000.
  struct Case {
    const char* what;
    std::function<void(std::string& text)> spoil;
    std::string message;  // at line 5, the 32-bit package
  } cases[] = {
      {"announced version differs", [](std::string& t) { t.replace(t.find("2.1.3.4"), 7, "2.1.3.5"); },
       "the package \"vesksetup.exe\" is version 2.1.3.4, but the entry says \"2.1.3.5\""},
      {"size differs", [](std::string& t) { t.replace(t.find("<sz>"), 4, "<sz>1"); },
       "the package \"vesksetup.exe\" has " + std::to_string(size32) + " bytes, but the entry's <sz> says 1" +
           std::to_string(size32)},
      {"unsigned", [&](std::string&) { fs::copy_file(world().pe32, release_ / "vesksetup.exe", fs::copy_options::overwrite_existing); },
       "the package \"vesksetup.exe\" is not signed: every client refuses it after downloading it"},
      {"another publisher", [&](std::string&) { Publish("vesksetup.exe", world().pe32, kOther); },
       "the package \"vesksetup.exe\" is signed by \"Someone Else Ltd.\", whose name does not contain \"lorvane network technology\""},
      {"bytes appended after the signature",
       [&](std::string&) {
         // Signs a copy under a name of its own and writes it with extra bytes behind the
         // signature over the release's package.
         testsupport::AddUnsignedPayload(world().Signed("m.exe", world().pe32, Signer(kMaker)), release_ / "vesksetup.exe",
                                         testsupport::UnsignedPayload::kRawAfter);
       },
       "the package \"vesksetup.exe\" has a malformed signature, or bytes after it"},
      {"no version resource", [&](std::string&) { Publish("vesksetup.exe", kFixtures / "noversion.exe"); },
       "the package \"vesksetup.exe\" has no readable version resource"},
      {"missing", [&](std::string&) { fs::remove(release_ / "vesksetup.exe"); },
       "the package \"vesksetup.exe\" of the entry \"vesksetupnormal\" is not in " + release_.string()},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    MakeRelease();
    std::string text = good;
    // Works on a fresh copy of the text and on restored packages, so that no case sees the damage
    // of the one before.
    c.spoil(text);
    WriteText(Path("plain.xml"), text);
    const Result checked = Run({"check", Path("plain.xml").string(), "--packages", release_.string()});
    EXPECT_EQ(checked.status, 1);
    EXPECT_NE(checked.err.find(Path("plain.xml").string() + ":5: error: " + c.message), std::string::npos) << checked.err;
    // The text alone is fine: only the packages tell.
    EXPECT_EQ(Run({"check", Path("plain.xml").string()}).status, 0);
    for (const char* name : {"upgrade.exe", "vesksetup.exe", "vesksetup64.exe"}) fs::remove(release_ / name);
  }
}

// Checks a good release against a running server, looks at the requests that the tool made, then
// spoils two packages in different ways and expects both in one report.
TEST_F(ManifestRelease, OnlineCheckFetchesThePackagesFromTheUpdateServer) {
  MakeRelease();
  // An address with a query of its own gets the cache buster after "&".
  std::string text = Good();
  // 17 is the length of the address being replaced.
  text.replace(text.find("/vesk/upgrade.exe"), 17, "/vesk/upgrade.exe?from=1.0");
  WriteText(Path("plain.xml"), text);
  updateserver::UpdateServer server(dir_.path() / "site");
  ASSERT_TRUE(server.Start());
  // The switch must win over the download server that Run puts into the environment, or no request
  // would reach this server.
  const std::vector<std::string> check = {"check", Path("plain.xml").string(), "--online", "--download-server", server.Url()};

  const Result clean = Run(check);
  EXPECT_EQ(clean.status, 0) << clean.err;
  EXPECT_EQ(clean.err, "");
  // Each package was requested as clients request it.
  std::map<std::string, int> requested;
  for (const auto& request : server.Requests()) {
    EXPECT_EQ(request.method, "GET");
    // The cache buster is the last part of the query. For the upgrader the target is
    // "/vesk/upgrade.exe?from=1.0&skq=..." with a single "?"; for the others "skq=" follows the
    // "?" directly.
    const size_t query = request.target.find("skq=");
    ASSERT_NE(query, std::string::npos) << request.target;
    EXPECT_EQ(std::count(request.target.begin(), request.target.end(), '?'), 1) << request.target;
    EXPECT_NE(std::string("?&").find(request.target[query - 1]), std::string::npos) << request.target;
    // Cuts off the separator along with the cache buster, which leaves the address as the manifest
    // gives it.
    ++requested[request.target.substr(0, query - 1)];
  }
  // Exactly one request for each package, and none for anything else.
  EXPECT_EQ(requested, (std::map<std::string, int>{
                           {"/vesk/upgrade.exe?from=1.0", 1}, {"/vesk/vesksetup.exe", 1}, {"/vesk/vesksetup64.exe", 1}}));

  // One package is signed by the wrong publisher and the other cannot be fetched; the first
  // failure must not keep the second from being reported.
  Publish("vesksetup64.exe", world().pe32, kOther);
  updateserver::Fault notFound;
  notFound.status = 404;
  server.SetFault("/vesk/vesksetup.exe", notFound);
  const Result spoilt = Run(check);
  EXPECT_EQ(spoilt.status, 1);
  const std::string file = Path("plain.xml").string();
  // The address is printed without the cache buster: the closing quote follows the file name
  // directly.
  EXPECT_NE(spoilt.err.find(file + ":5: error: the package at \"" + server.Url("/vesk/vesksetup.exe") +
                            "\" cannot be fetched: the server answered HTTP 404"),
            std::string::npos)
      << spoilt.err;
  EXPECT_NE(spoilt.err.find(file + ":6: error: the package at \"" + server.Url("/vesk/vesksetup64.exe") +
                            "\" is signed by \"Someone Else Ltd.\""),
            std::string::npos)
      << spoilt.err;
  server.Stop();
}

// What offer prints for each Windows code and switch, against the upgrader's own choice made on a
// machine where the browser and the upgrader are installed as files that the registry names.
TEST_F(ManifestRelease, OfferShowsWhatTheUpgradersChoiceSelects) {
  const std::string text =
      "<UpdateList><history>h</history>"
      "<upgrade><v>1.0.0.2</v><f>/vesk/upgrade.exe</f></upgrade>"
      "<vesksetupnormal><v>2.2.0.7</v><f>/vesk/a.exe</f></vesksetupnormal>"
      "<vesksetup64normal><v>2.2.0.7</v><f>/vesk/b.exe</f></vesksetup64normal>"
      "<vesksetup_xp><v>2.1.3.4</v><f>/vesk/c.exe</f></vesksetup_xp>"
      "<vesksetup64_xp><v>2.1.3.5</v><f>/vesk/d.exe</f></vesksetup64_xp></UpdateList>";
  WriteText(Path("plain.xml"), text);
  ManifestReader reader;
  ManifestTexts texts;
  std::deque<UpdateEntry> manifest;
  // The reader gets the text with a UTF-8 byte order mark in front, while the tool reads the file
  // without one.
  const std::string marked = "\xEF\xBB\xBF" + text;
  ASSERT_TRUE(ReadManifest(reader, marked, u"http://dl.example", texts, manifest));

  testsupport::TemporaryUserFolders home;
  const fs::path installFolder = home.root() / "Vesk";
  const fs::path upgraderFolder = home.root() / "upgrade";
  fs::create_directories(installFolder);
  fs::create_directories(upgraderFolder);
  fs::copy_file(kFixtures / "upgrader.exe", upgraderFolder / "upgrade.exe");  // 1.0.0.1

  // Describes one machine twice: browser and silent for ChooseUpdates, which looks at installed
  // files, and switches for the tool, which is told the versions. The two must agree, so
  // --installed has to be the version of the fixture, and --silent goes with silent.
  struct Machine {
    const char* browser;  // fixture installed as vesk.exe, or none
    std::vector<std::string> switches;
    bool silent;
  } machines[] = {
      {nullptr, {"--upgrader", "1.0.0.1"}, false},
      {nullptr, {"--upgrader", "1.0.0.1", "--silent"}, true},
      {"version32.exe", {"--upgrader", "1.0.0.1", "--installed", "2.1.3.4"}, false},
      {"version32.exe", {"--upgrader", "1.0.0.1", "--installed", "2.1.3.4", "--silent"}, true},
      {"version64.exe", {"--upgrader", "1.0.0.1", "--installed", "10.0.65535.1"}, false},
  };
  for (const Machine& machine : machines) {
    SCOPED_TRACE(machine.browser ? machine.browser : "not installed");
    // Takes away the browser of the round before; copy_file fails when the target exists, and a
    // leftover would make the next machine look installed.
    fs::remove(installFolder / "vesk.exe");
    if (machine.browser) fs::copy_file(kFixtures / machine.browser, installFolder / "vesk.exe");
    // The folder is registered even when no browser is put there, so in that case only the missing
    // file tells that nothing is installed.
    ASSERT_TRUE(OpenProductKey().WriteString(kInstallNewPathValue, platform::Utf8ToUtf16(installFolder.string())));

    std::vector<std::string> args = {"offer", Path("plain.xml").string()};
    args.insert(args.end(), machine.switches.begin(), machine.switches.end());
    const Result offered = Run(args);
    ASSERT_EQ(offered.status, 0) << offered.err;
    std::istringstream lines(offered.out);
    std::string line;
    std::getline(lines, line);
    // switches[3] is the value of --installed, so a machine with a browser must keep its switches
    // in this order.
    EXPECT_EQ(line, std::string("installed browser: ") + (machine.browser ? machine.switches[3] : "not installed"));
    std::getline(lines, line);
    EXPECT_EQ(line, "installed upgrader: 1.0.0.1");
    std::getline(lines, line);
    EXPECT_EQ(line, "latest version shown: 2.2.0.7");
    int rows = 0;
    // The remaining lines are one row for each Windows code and package choice, such as "code 23
    // (Windows 7) -x64: ...". Code and -x64 are read back from the row and given to ChooseUpdates,
    // whose selection must match the rest of the row.
    for (; std::getline(lines, line); ++rows) {
      // Skips "code "; stoi stops at the space after the number.
      const int code = std::stoi(line.substr(5));
      const bool x64 = line.find(" -x64:") != std::string::npos;
      // ChooseUpdates marks the selected entries in the list it gets, so each row needs an
      // unmarked copy.
      std::deque<UpdateEntry> entries = manifest;
      ChooseUpdates(entries, ChoiceInputs{platform::Utf8ToUtf16(upgraderFolder.string() + "/"), code, x64, machine.silent});
      std::string expected;
      for (const UpdateEntry& e : entries) {
        if (e.selected) expected += (expected.empty() ? "" : ", ") + platform::Utf16ToUtf8(e.name + u" " + e.version);
      }
      // What follows the first ": " is the offer, written as names with versions parted by commas,
      // or "nothing" when no entry is selected.
      EXPECT_EQ(line.substr(line.find(": ") + 2), expected.empty() ? "nothing" : expected) << line;
    }
    // Without this count the loop would also pass on output with no rows at all.
    EXPECT_EQ(rows, 36);
  }
  // The rows name what the upgrader offers: a fresh 64-bit install on Windows 7, the 32-bit XP
  // package (and the new upgrader) on Server 2008.
  const Result some = Run({"offer", Path("plain.xml").string(), "--upgrader", "1.0.0.1", "--code", "23", "--code", "21"});
  EXPECT_EQ(some.out,
            "installed browser: not installed\ninstalled upgrader: 1.0.0.1\nlatest version shown: 2.2.0.7\n"
            "code 23 (Windows 7): upgrade 1.0.0.2, vesksetupnormal 2.2.0.7\n"
            "code 23 (Windows 7) -x64: upgrade 1.0.0.2, vesksetup64normal 2.2.0.7\n"
            "code 21 (Server 2008): upgrade 1.0.0.2, vesksetup_xp 2.1.3.4\n"
            "code 21 (Server 2008) -x64: upgrade 1.0.0.2, vesksetup64_xp 2.1.3.5\n");
}

}  // namespace
