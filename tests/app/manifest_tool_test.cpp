/*
 * Runs the manifest command-line tool as a child process and checks its exit status, its two
 * output streams and the files it leaves. Each test works in its own temporary directory: Write
 * lays out the input, Run starts the tool and collects its result, ReadBack fetches what it wrote.
 * The outcome is held against the shared manifest helpers, so the tool and the upgrader's own
 * reading have to agree on the format.
 */
#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <iterator>

#include "manifest_samples.h"
#include "platform/strings.h"
#include "tests/support/subprocess.h"

namespace {

using namespace manifesttest;
namespace fs = std::filesystem;

// The Chinese text makes a wrong conversion visible. The declaration keeps saying utf-8 even where
// a test turns the text into UTF-16, and it must be read all the same.
constexpr std::string_view kManifest =
    "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n"
    "<UpdateList>\n"
    "  <history>1. 更快|2. fixes</history>\n"
    "  <upgrade><v>1.0.0.3</v><f>/vesk/upgrade.exe</f></upgrade>\n"
    "  <vesksetup64normal><v>2.0.0.1</v><f>/vesk/setup_x64.exe</f><sz>52428800</sz></vesksetup64normal>\n"
    "</UpdateList>\n";

constexpr std::string_view kExpectedJson =
    "{\n"
    "  \"history\": \"1. 更快|2. fixes\",\n"
    "  \"upgraderVersion\": \"1.0.0.3\",\n"
    "  \"entries\": [\n"
    "    {\"name\": \"upgrade\", \"n\": \"\", \"version\": \"1.0.0.3\", \"address\": "
    "\"http://dl.example/vesk/upgrade.exe\", \"fileName\": \"upgrade.exe\", \"windowClass\": \"\", \"d\": \"\", "
    "\"ef\": false, \"rd\": false, \"cf\": true, \"u\": false, \"sz\": 0, \"p\": 0},\n"
    "    {\"name\": \"vesksetup64normal\", \"n\": \"\", \"version\": \"2.0.0.1\", \"address\": "
    "\"http://dl.example/vesk/setup_x64.exe\", \"fileName\": \"setup_x64.exe\", \"windowClass\": \"\", \"d\": \"\", "
    "\"ef\": false, \"rd\": false, \"cf\": true, \"u\": false, \"sz\": 52428800, \"p\": 0}\n"
    "  ]\n"
    "}\n";

struct Result {
  int status;
  std::string out;
  std::string err;
};

class ManifestTool : public ::testing::Test {
 protected:
  void SetUp() override {
    // mkdtemp replaces the X characters in place, so it needs a writable string, which then holds
    // the real name.
    std::string pattern = (fs::temp_directory_path() / "vesk-manifest-XXXXXX").string();
    ASSERT_NE(mkdtemp(pattern.data()), nullptr);
    dir_ = pattern;
  }
  void TearDown() override { fs::remove_all(dir_); }

  std::string Path(const std::string& name) const { return (dir_ / name).string(); }

  void Write(const std::string& name, std::string_view data) const {
    // The temporary stream closes at the end of the statement, so the data is written out before
    // the tool is started.
    std::ofstream(Path(name), std::ios::binary) << data;
  }
  std::string ReadBack(const std::string& name) const {
    std::ifstream in(Path(name), std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
  }

  // Runs the tool with the test key in the setting unless env says otherwise; stderr is kept apart.
  Result Run(std::vector<std::string> args, std::vector<std::string> env = {}) const {
    // A non-empty env replaces the key entry altogether, so a caller that passes other settings
    // has to give the key as well.
    if (env.empty()) env = {"VESK_MANIFEST_KEY=" + std::string(kKey)};
    env.push_back("VESK_DOWNLOAD_SERVER=" + platform::Utf16ToUtf8(kDownloadBase));
    const std::string errPath = Path("stderr.txt");
    // The shell takes the tool's path as $0 and the arguments as $@, so none of them needs
    // quoting, and sends stderr to a file named in the environment. exec puts the tool in the
    // shell's place, so the status is the tool's own.
    std::vector<std::string> argv = {"/bin/sh", "-c", "exec \"$0\" \"$@\" 2>\"$VESK_TEST_STDERR\"", VESK_MANIFEST_TOOL};
    argv.insert(argv.end(), args.begin(), args.end());
    env.push_back("VESK_TEST_STDERR=" + errPath);
    auto [status, out] = testsupport::RunAndCapture(argv, env);
    return {status, out, ReadBack("stderr.txt")};
  }

  fs::path dir_;
};

TEST_F(ManifestTool, EncryptAcceptsEveryPlainForm) {
  const std::u16string text = platform::Utf8ToUtf16(kManifest);
  const std::pair<const char*, std::string> forms[] = {
      {"utf-8", std::string(kManifest)},
      {"utf-8 with mark", Utf8Text(kManifest)},
      {"utf-16le with mark", "\xFF\xFE" + Utf16LeBytes(text)},
      {"utf-16le without mark", Utf16LeBytes(text)},
  };
  for (const auto& [form, plain] : forms) {
    SCOPED_TRACE(form);
    Write("plain.xml", plain);
    const Result encrypted = Run({"encrypt", Path("plain.xml"), Path("body.bin")});
    ASSERT_EQ(encrypted.status, 0) << encrypted.err;
    const std::string body = ReadBack("body.bin");
    EXPECT_EQ(body.size() % 8, 0u);
    // The upgrader's own reading of the body, and the tool's.
    const Reading reading = Read(body);
    EXPECT_TRUE(reading.found);
    // Neither history nor the line breaks between the elements make an entry.
    EXPECT_EQ(reading.entries.size(), 2u);
    const Result shown = Run({"show", Path("body.bin")});
    EXPECT_EQ(shown.status, 0) << shown.err;
    EXPECT_EQ(shown.out, kExpectedJson);
    EXPECT_EQ(shown.err, "");
  }
}

TEST_F(ManifestTool, PublishedTextStartsWithItsMarkAndEndsInZeros) {
  Write("plain.xml", kManifest);
  ASSERT_EQ(Run({"encrypt", Path("plain.xml"), Path("body.bin")}).status, 0);
  // Deciphered directly instead of through the reader, so the zeros at the end stay visible.
  const std::string deciphered = DecipherManifestBody(ReadBack("body.bin"), ManifestDesKey(kKey)).value();
  const std::string plain = Utf8Text(kManifest);
  EXPECT_EQ(deciphered.substr(0, plain.size()), plain);
  EXPECT_EQ(deciphered.substr(plain.size()), std::string(deciphered.size() - plain.size(), '\0'));
  // Filling stops at the next multiple of 8: at most 7 zeros, and none for a text that already
  // ends on a block.
  EXPECT_LT(deciphered.size() - plain.size(), 8u);
}

TEST_F(ManifestTool, DecryptGivesThePlainTextBack) {
  Write("plain.xml", kManifest);
  ASSERT_EQ(Run({"encrypt", Path("plain.xml"), Path("body.bin")}).status, 0);
  const Result decrypted = Run({"decrypt", Path("body.bin"), Path("back.xml")});
  ASSERT_EQ(decrypted.status, 0) << decrypted.err;
  // encrypt added the mark the plain file lacked; decrypt keeps it and drops the filling zeros.
  EXPECT_EQ(ReadBack("back.xml"), Utf8Text(kManifest));

  const std::string utf16 = "\xFF\xFE" + Utf16LeBytes(platform::Utf8ToUtf16(kManifest));
  Write("plain16.xml", utf16);
  ASSERT_EQ(Run({"encrypt", Path("plain16.xml"), Path("body16.bin")}).status, 0);
  ASSERT_EQ(Run({"decrypt", Path("body16.bin"), Path("back16.xml")}).status, 0);
  // The text ends in a line feed, 0A 00 in UTF-16LE, so that last zero byte belongs to it: the
  // filling has to be told apart by code units, not by bytes.
  EXPECT_EQ(ReadBack("back16.xml"), utf16);
}

TEST_F(ManifestTool, KeyFileTakesThePlaceOfTheSetting) {
  Write("key.txt", std::string(kKey) + "\r\n");
  Write("body.bin", Encipher(Utf8Text(kManifest)));
  // The setting holds a wrong key, so this succeeds only if the file wins. The option stands
  // before the command here and after the arguments below.
  const Result shown = Run({"--key-file", Path("key.txt"), "show", Path("body.bin")}, {"VESK_MANIFEST_KEY=wrongkey"});
  EXPECT_EQ(shown.status, 0) << shown.err;
  EXPECT_EQ(shown.out, kExpectedJson);

  Write("plain.xml", kManifest);
  ASSERT_EQ(Run({"encrypt", Path("plain.xml"), Path("other.bin"), "--key-file", Path("key.txt")}, {"VESK_MANIFEST_KEY=wrongkey"})
                .status,
            0);
  EXPECT_EQ(ReadBack("other.bin"), Encipher(Utf8Text(kManifest)));
}

TEST_F(ManifestTool, BadInputGivesOneLineAndStatusOne) {
  Write("body.bin", Encipher(Utf8Text(kManifest), "wrongkey"));
  Write("notxml.txt", "this is <not xml");
  Write("other.xml", "<Other/>");
  Write("empty.bin", "");
  Write("plain.xml", kManifest);
  // Output first goes to a name ending in .part, which must not exist yet; this one stands for
  // another run's.
  Write("taken.bin.part", "another run's");
  struct Case {
    std::vector<std::string> args;
    std::string mentions;
  } cases[] = {
      {{"show", Path("missing.bin")}, "missing.bin"},
      {{"show", Path("body.bin")}, "body.bin"},
      {{"show", Path("empty.bin")}, "empty.bin"},
      {{"decrypt", Path("body.bin"), Path("out.xml")}, "wrong key"},
      {{"encrypt", Path("notxml.txt"), Path("out.bin")}, "not well-formed XML"},
      {{"encrypt", Path("other.xml"), Path("out.bin")}, "UpdateList"},
      {{"encrypt", Path("missing.xml"), Path("out.bin")}, "missing.xml"},
      {{"--key-file", Path("missing.key"), "show", Path("body.bin")}, "missing.key"},
      {{"show", dir_.string()}, "Is a directory"},
      {{"encrypt", Path("plain.xml"), Path("taken.bin")}, "cannot write " + Path("taken.bin") + ": File exists"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.args[0] + " " + c.args[1]);
    const Result result = Run(c.args);
    EXPECT_EQ(result.status, 1);
    EXPECT_EQ(result.out, "");
    ASSERT_FALSE(result.err.empty());
    // The first line break is also the last character, so the message is exactly one line.
    EXPECT_EQ(result.err.find('\n'), result.err.size() - 1) << result.err;
    EXPECT_NE(result.err.find(c.mentions), std::string::npos) << result.err;
    // The message must not give away the start of the key.
    EXPECT_EQ(result.err.find(kKey.substr(0, 8)), std::string::npos);
  }
  EXPECT_FALSE(fs::exists(Path("out.bin")));
  EXPECT_FALSE(fs::exists(Path("out.xml")));
  EXPECT_FALSE(fs::exists(Path("taken.bin")));
  EXPECT_EQ(ReadBack("taken.bin.part"), "another run's");
}

TEST_F(ManifestTool, NoKeyAndWrongUsage) {
  Write("body.bin", Encipher(Utf8Text(kManifest)));
  // An empty setting counts as no key.
  const Result noKey = Run({"show", Path("body.bin")}, {"VESK_MANIFEST_KEY="});
  EXPECT_EQ(noKey.status, 1);
  EXPECT_NE(noKey.err.find("VESK_MANIFEST_KEY"), std::string::npos);
  // Run supplies the key here, so status 2 comes from the arguments alone: no command, missing
  // file names, an unknown command, an option without its value.
  for (const std::vector<std::string>& args : std::vector<std::vector<std::string>>{
           {}, {"show"}, {"encrypt", Path("body.bin")}, {"pack", "a", "b"}, {"show", Path("body.bin"), "--key-file"}}) {
    EXPECT_EQ(Run(args).status, 2);
  }
}

}  // namespace
