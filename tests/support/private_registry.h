#pragma once
// A per-user registry of one test's own, empty at the start and gone at the end, so that a test
// meets neither the user's values nor those of another test running beside it, in its own process
// and in the child processes it starts.
// Windows: a fresh key under HKEY_CURRENT_USER stands in for HKEY_CURRENT_USER itself in the process
// (RegOverridePredefKey), and is deleted with everything in it at the end.
// Linux: a private home (tests/support/user_folders.h), whose registry file a child process finds
// through the environment it is given.
#include <memory>
#include <string>
#include <vector>

namespace testsupport {

class PrivateRegistry {
 public:
  PrivateRegistry();
  ~PrivateRegistry();
  PrivateRegistry(const PrivateRegistry&) = delete;
  PrivateRegistry& operator=(const PrivateRegistry&) = delete;

  // False when no private registry could be made: a test must not run on the user's.
  bool ready() const;
  // "NAME=value" entries that lead a child process to this registry (see UseInheritedPrivateRegistry).
  std::vector<std::string> childEnvironment() const;
  // Makes every later call on this registry fail, in this process, until the object ends; false
  // when it cannot. Windows: a deleted key stands in for HKEY_CURRENT_USER. Linux: the folder of the
  // registry file is taken by a file, which stays as it is.
  bool Break();

 private:
  struct State;
  std::unique_ptr<State> state_;
};

// Called first by a child process started with childEnvironment(): takes on its parent's private
// registry. False when it cannot, and the child must then leave the registry alone.
bool UseInheritedPrivateRegistry();

}  // namespace testsupport
