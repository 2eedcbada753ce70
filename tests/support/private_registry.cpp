#include "tests/support/private_registry.h"

#include <filesystem>
#include <fstream>

#include "tests/support/user_folders.h"

namespace testsupport {

struct PrivateRegistry::State {
  TemporaryUserFolders home;
};

PrivateRegistry::PrivateRegistry() : state_(std::make_unique<State>()) {}

PrivateRegistry::~PrivateRegistry() = default;

bool PrivateRegistry::ready() const { return !state_->home.root().empty(); }

std::vector<std::string> PrivateRegistry::childEnvironment() const { return {state_->home.configEntry()}; }

// One file holds every key, which cannot be read or made once its folder cannot.
bool PrivateRegistry::Break() {
  std::ofstream(state_->home.config(), std::ios::binary) << "not a folder";
  return std::filesystem::is_regular_file(state_->home.config());
}

// The environment that the child was given names the registry file already.
bool UseInheritedPrivateRegistry() { return true; }

}  // namespace testsupport
