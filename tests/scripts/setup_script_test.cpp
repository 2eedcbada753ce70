// scripts/setup.sh against a package manager that only says what it was asked: one line per step on
// the terminal, the package manager's output kept in build/setup.log and its end shown on failure.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "tests/support/subprocess.h"
#include "tests/support/temp_dir.h"

namespace {

namespace fs = std::filesystem;

// A copy of the script in a checkout of its own, and a package manager in front of the real one on
// PATH: dpkg-query knows every package but "xdotool" unless VESK_TEST_ALL_INSTALLED is set; apt-get
// writes a long log and fails its install when VESK_TEST_INSTALL_FAILS is set.
class SetupScript : public testing::Test {
 protected:
  void SetUp() override {
    fs::create_directories(checkout() / "scripts");
    fs::copy_file(fs::path(VESK_SOURCE_DIR) / "scripts" / "setup.sh", checkout() / "scripts" / "setup.sh");
    Tool("dpkg-query",
         "for last; do :; done\n"
         "[ -n \"${VESK_TEST_ALL_INSTALLED:-}\" ] || [ \"$last\" != xdotool ] || exit 1\n"
         "echo 'install ok installed'\n");
    Tool("apt-get",
         "for i in $(seq 200); do echo \"apt-get $1: line $i\"; done\n"
         "[ \"$1\" != install ] || [ -z \"${VESK_TEST_INSTALL_FAILS:-}\" ] || { echo 'E: no such package' >&2; exit 100; }\n");
    Tool("sudo", "exec \"$@\"\n");
  }

  fs::path checkout() const { return dir_.path() / "checkout"; }
  fs::path log() const { return checkout() / "build" / "setup.log"; }

  std::pair<int, std::string> Run(std::vector<std::string> env) const {
    env.push_back("PATH=" + (dir_.path() / "bin").string() + ":" + std::getenv("PATH"));
    return testsupport::RunAndCapture({"bash", "-c", "\"$0\" 2>&1", (checkout() / "scripts" / "setup.sh").string()}, env);
  }

  std::string Log() const {
    std::ifstream in(log());
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
  }

 private:
  void Tool(const std::string& name, const std::string& body) const {
    const fs::path file = dir_.path() / "bin" / name;
    fs::create_directories(file.parent_path());
    std::ofstream(file) << "#!/bin/sh\n" << body;
    fs::permissions(file, fs::perms::owner_all, fs::perm_options::add);
  }

  testsupport::TempDir dir_;
};

std::vector<std::string> Lines(const std::string& out) {
  std::vector<std::string> lines;
  std::istringstream in(out);
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

TEST_F(SetupScript, SaysInOneLineThatEveryPackageIsThere) {
  auto [status, out] = Run({"VESK_TEST_ALL_INSTALLED=1"});
  EXPECT_EQ(status, 0);
  EXPECT_THAT(out, testing::MatchesRegex("setup: all [0-9]+ packages are installed\n"));
  EXPECT_FALSE(fs::exists(log()));
}

TEST_F(SetupScript, InstallsTheMissingPackageWithOneLinePerStep) {
  auto [status, out] = Run({});
  EXPECT_EQ(status, 0);
  EXPECT_THAT(Lines(out), testing::ElementsAre(testing::MatchesRegex("setup: 1 of [0-9]+ packages missing: xdotool"),
                                                  "setup: updating the package lists",
                                                  "setup: installing the missing packages",
                                                  "setup: done (the package manager's output is in " + log().string() + ")"));
  const std::string kept = Log();
  EXPECT_NE(kept.find("apt-get update: line 200\n"), std::string::npos);
  EXPECT_NE(kept.find("apt-get install: line 200\n"), std::string::npos);
}

TEST_F(SetupScript, ShowsTheEndOfTheLogWhenAStepFails) {
  auto [status, out] = Run({"VESK_TEST_INSTALL_FAILS=1"});
  EXPECT_EQ(status, 1);
  const std::vector<std::string> lines = Lines(out);
  ASSERT_GE(lines.size(), 5u) << out;
  EXPECT_EQ(lines[3], "setup: failed while installing the missing packages; the last lines of " + log().string() + ":");
  EXPECT_EQ(lines.back(), "E: no such package");
  EXPECT_EQ(lines[lines.size() - 2], "apt-get install: line 200");
  EXPECT_EQ(out.find("apt-get update: line"), std::string::npos);  // only the end of the log
  EXPECT_NE(Log().find("apt-get update: line 1\n"), std::string::npos);
}

}  // namespace
