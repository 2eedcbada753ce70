#include "tests/support/private_registry.h"

#include "tests/support/user_folders.h"

namespace testsupport {

struct PrivateRegistry::State {
  TemporaryUserFolders home;
};

PrivateRegistry::PrivateRegistry() : state_(std::make_unique<State>()) {}

PrivateRegistry::~PrivateRegistry() = default;

bool PrivateRegistry::ready() const { return !state_->home.root().empty(); }

std::vector<std::string> PrivateRegistry::childEnvironment() const { return {state_->home.configEntry()}; }

// The environment that the child was given names the registry file already.
bool UseInheritedPrivateRegistry() { return true; }

}  // namespace testsupport
