#include "platform/instance_lock.h"

#include <poll.h>
#include <pwd.h>
#include <sys/eventfd.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <openssl/evp.h>

#include <cstring>
#include <filesystem>
#include <mutex>
#include <optional>
#include <thread>
#include <vector>

#include "platform/linux/extensions.h"
#include "platform/portable/instance_lock_name.h"
#include "platform/strings.h"

namespace platform {
namespace {

constexpr char kActivate = 'A';
// How long a later process waits for the holder to handle its request.
constexpr int kAnswerTimeoutMs = 10000;

// One folder however it is named: links, "." and ".." resolved as far as the folder exists, no
// trailing separator.
std::string ResolvedFolder(const std::string& folder) {
  if (folder.empty()) return {};
  std::error_code error;
  const std::filesystem::path resolved = std::filesystem::weakly_canonical(folder, error);
  std::string text = error ? std::filesystem::path(folder).lexically_normal().string() : resolved.string();
  while (text.size() > 1 && text.back() == '/') text.pop_back();
  return text;
}

// A Windows named mutex lives in the namespace of the user's session. Here the user's own stores
// stand for that namespace: the configuration folder (which holds the registry store) and the data
// folder, as this process resolves them. Copies started from one login resolve the same folders and
// meet; a copy given folders of its own (a test run with a private home) serves other stores and
// does not. The address is a digest, so that a name of any length fits a socket address whole.
std::optional<std::string> ScopedAddress(const std::string& name) {
  std::string scope = name;
  for (const std::u16string& folder : {UserConfigFolder(), UserDataFolder()}) {
    scope += '\0';
    scope += ResolvedFolder(Utf16ToUtf8(folder));
  }
  unsigned char digest[EVP_MAX_MD_SIZE];
  unsigned int length = 0;
  if (EVP_Digest(scope.data(), scope.size(), digest, &length, EVP_sha256(), nullptr) != 1) return std::nullopt;
  static constexpr char kHex[] = "0123456789abcdef";
  std::string address = "VeskInstanceLock/";
  for (unsigned int i = 0; i < length; ++i) {
    address += kHex[digest[i] >> 4];
    address += kHex[digest[i] & 0xf];
  }
  return address;
}

// Abstract socket addresses: no file to clean up, gone when the holder ends, whatever the way.
socklen_t MakeAddress(const std::string& address, sockaddr_un* addr) {
  std::memset(addr, 0, sizeof *addr);
  addr->sun_family = AF_UNIX;
  const size_t len = std::min(address.size(), sizeof addr->sun_path - 1);
  std::memcpy(addr->sun_path + 1, address.data(), len);
  return static_cast<socklen_t>(offsetof(sockaddr_un, sun_path) + 1 + len);
}

bool PeerIsSameUser(int fd) {
  ucred cred{};
  socklen_t len = sizeof cred;
  return getsockopt(fd, SOL_SOCKET, SO_PEERCRED, &cred, &len) == 0 && cred.uid == geteuid();
}

int ConnectTo(const std::string& address) {
  const int fd = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
  if (fd < 0) return -1;
  sockaddr_un addr;
  const socklen_t len = MakeAddress(address, &addr);
  if (connect(fd, reinterpret_cast<sockaddr*>(&addr), len) != 0) {
    close(fd);
    return -1;
  }
  return fd;
}

}  // namespace

std::u16string CurrentUserName() {
  long size = sysconf(_SC_GETPW_R_SIZE_MAX);
  std::vector<char> buffer(size > 0 ? static_cast<size_t>(size) : 16384);
  passwd pw{};
  passwd* result = nullptr;
  if (getpwuid_r(geteuid(), &pw, buffer.data(), buffer.size(), &result) != 0 || !result) return {};
  return Utf8ToUtf16(result->pw_name);
}

// The holder's listening socket and the thread that answers activation requests on it; the address
// is also what a later process connects to.
struct InstanceLock::Impl {
  ~Impl() {
    if (stopFd >= 0) {
      // An eventfd write fails only when the counter would overflow, which one write cannot do.
      const uint64_t one = 1;
      [[maybe_unused]] const ssize_t n = write(stopFd, &one, sizeof one);
    }
    if (listener.joinable()) listener.join();
    if (fd >= 0) close(fd);
    if (stopFd >= 0) close(stopFd);
  }
  void Listen();

  int fd = -1;
  int stopFd = -1;
  std::string address;
  std::thread listener;
  std::mutex handlerMutex;
  std::function<void()> handler;
};

InstanceLock::InstanceLock() : impl_(std::make_unique<Impl>()) {}

InstanceLock::~InstanceLock() = default;

InstanceLock::Result InstanceLock::Create(const std::u16string& name) {
  if (!impl_->address.empty() || !IsInstanceLockName(name)) return Result::kFailed;
  std::optional<std::string> address = ScopedAddress(Utf16ToUtf8(name));
  if (!address) return Result::kFailed;
  impl_->address = std::move(*address);
  const int fd = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
  if (fd < 0) return Result::kFailed;
  sockaddr_un addr;
  const socklen_t len = MakeAddress(impl_->address, &addr);
  if (bind(fd, reinterpret_cast<sockaddr*>(&addr), len) == 0 && listen(fd, 8) == 0) {
    // Without a way to stop the listener it could not be joined: the name is not taken then.
    const int stopFd = eventfd(0, EFD_CLOEXEC);
    if (stopFd < 0) {
      close(fd);
      return Result::kFailed;
    }
    impl_->fd = fd;
    impl_->stopFd = stopFd;
    impl_->listener = std::thread([impl = impl_.get()] { impl->Listen(); });
    return Result::kCreated;
  }
  const bool inUse = errno == EADDRINUSE;
  close(fd);
  if (!inUse) return Result::kFailed;
  // The name is taken; it only counts as our running copy when the holder is the same user.
  const int peer = ConnectTo(impl_->address);
  if (peer < 0) return Result::kFailed;
  const bool same = PeerIsSameUser(peer);
  close(peer);
  return same ? Result::kAlreadyExists : Result::kFailed;
}

void InstanceLock::SetActivationHandler(std::function<void()> handler) {
  std::lock_guard lock(impl_->handlerMutex);
  impl_->handler = std::move(handler);
}

bool InstanceLock::RequestActivation() {
  if (impl_->address.empty()) return false;
  const int fd = ConnectTo(impl_->address);
  if (fd < 0) return false;
  bool delivered = false;
  if (PeerIsSameUser(fd)) {
    delivered = send(fd, &kActivate, 1, MSG_NOSIGNAL) == 1;
    // Wait for the holder's answer, so that the request has been handled when this returns; a
    // holder that never answers (stopped, or stuck in its handler) is given up on.
    char ack;
    pollfd answer{fd, POLLIN, 0};
    if (delivered) delivered = poll(&answer, 1, kAnswerTimeoutMs) == 1 && recv(fd, &ack, 1, 0) == 1;
  }
  close(fd);
  return delivered;
}

void InstanceLock::Impl::Listen() {
  pollfd fds[2] = {{fd, POLLIN, 0}, {stopFd, POLLIN, 0}};
  for (;;) {
    if (poll(fds, 2, -1) < 0) {
      if (errno == EINTR) continue;
      return;
    }
    if (fds[1].revents) return;
    if (!(fds[0].revents & POLLIN)) continue;
    const int client = accept4(fd, nullptr, nullptr, SOCK_CLOEXEC);
    if (client < 0) continue;
    // Only a process of the same user may bring our window forward.
    char request = 0;
    pollfd one{client, POLLIN, 0};
    if (PeerIsSameUser(client) && poll(&one, 1, 2000) == 1 && recv(client, &request, 1, 0) == 1 &&
        request == kActivate) {
      std::function<void()> current;
      {
        std::lock_guard lock(handlerMutex);
        current = handler;
      }
      if (current) current();
      send(client, &kActivate, 1, MSG_NOSIGNAL);
    }
    close(client);
  }
}

}  // namespace platform
