#include <chrono>
#include <cstdio>
#include <string>
#include <thread>

#include "tests/support/subprocess.h"

// Last, so that its macros never meet the names of our headers.
#include <windows.h>

namespace testsupport {
namespace {

std::wstring Wide(const std::string& text) {
  if (text.empty()) return {};
  const int length = MultiByteToWideChar(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), nullptr, 0);
  std::wstring wide(static_cast<size_t>(length), L'\0');
  MultiByteToWideChar(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), wide.data(), length);
  return wide;
}

// One argument as the C runtime's parsing reads it back: quoted when it holds spaces or quotes,
// backslashes doubled where a quote follows them.
std::wstring Quoted(const std::wstring& arg) {
  if (!arg.empty() && arg.find_first_of(L" \t\"") == std::wstring::npos) return arg;
  std::wstring out = L"\"";
  size_t backslashes = 0;
  for (const wchar_t c : arg) {
    if (c == L'\\') {
      ++backslashes;
      continue;
    }
    out.append(c == L'"' ? backslashes * 2 + 1 : backslashes, L'\\');
    backslashes = 0;
    out += c;
  }
  out.append(backslashes * 2, L'\\');
  return out + L"\"";
}

// This process's environment with the extra entries added or put in place of those of the same
// name (names match without regard to case, as Windows reads them); entries zero-terminated, the
// block ends with one more zero.
std::wstring MergedEnvironment(const std::vector<std::string>& extra) {
  std::vector<std::wstring> added;
  for (const auto& e : extra) added.push_back(Wide(e));
  auto nameOf = [](const std::wstring& entry) {
    // Entries such as "=C:=C:\" start with their separator.
    return entry.substr(0, entry.find(L'=', 1));
  };
  std::wstring block;
  wchar_t* const strings = GetEnvironmentStringsW();
  for (const wchar_t* e = strings; e && *e; e += wcslen(e) + 1) {
    const std::wstring entry(e);
    bool replaced = false;
    for (const auto& x : added) replaced |= _wcsicmp(nameOf(x).c_str(), nameOf(entry).c_str()) == 0;
    if (!replaced) block += entry + L'\0';
  }
  if (strings) FreeEnvironmentStringsW(strings);
  for (const auto& x : added) block += x + L'\0';
  return block + L'\0';
}

void CloseIfOpen(void*& handle) {
  if (handle) CloseHandle(handle);
  handle = nullptr;
}

}  // namespace

Subprocess::Subprocess(const std::vector<std::string>& argv, const std::vector<std::string>& env) {
  if (argv.empty()) return;
  SECURITY_ATTRIBUTES inheritable{sizeof inheritable, nullptr, TRUE};
  HANDLE childIn = nullptr, childOut = nullptr;
  HANDLE in = nullptr, out = nullptr;
  if (!CreatePipe(&childIn, &in, &inheritable, 0)) return;
  if (!CreatePipe(&out, &childOut, &inheritable, 0)) {
    CloseHandle(childIn);
    CloseHandle(in);
    return;
  }
  // Our ends stay ours: a child that held them would keep the pipes open after we close them.
  SetHandleInformation(in, HANDLE_FLAG_INHERIT, 0);
  SetHandleInformation(out, HANDLE_FLAG_INHERIT, 0);
  in_ = in;
  out_ = out;

  std::wstring commandLine;
  for (const auto& arg : argv) commandLine += (commandLine.empty() ? L"" : L" ") + Quoted(Wide(arg));
  std::wstring environment = MergedEnvironment(env);
  STARTUPINFOW startup{};
  startup.cb = sizeof startup;
  startup.dwFlags = STARTF_USESTDHANDLES;
  startup.hStdInput = childIn;
  startup.hStdOutput = childOut;
  startup.hStdError = GetStdHandle(STD_ERROR_HANDLE);
  PROCESS_INFORMATION info{};
  // A start that fails says why: the test then fails on the child's missing output, and the error
  // tells a missing program from a system that refused the start. Wine now and then refuses one
  // under load; a few tries, a little apart, tell that from a start that cannot work.
  for (int attempt = 1; attempt <= 3; ++attempt) {
    if (CreateProcessW(nullptr, commandLine.data(), nullptr, nullptr, TRUE, CREATE_UNICODE_ENVIRONMENT,
                       environment.data(), nullptr, &startup, &info)) {
      CloseHandle(info.hThread);
      process_ = info.hProcess;
      pid_ = static_cast<pid_t>(info.dwProcessId);
      break;
    }
    const DWORD error = GetLastError();
    std::fprintf(stderr, "Subprocess: CreateProcessW of %s failed with error %lu (try %d of 3)\n", argv[0].c_str(),
                 static_cast<unsigned long>(error), attempt);
    if (error == ERROR_FILE_NOT_FOUND || error == ERROR_PATH_NOT_FOUND || error == ERROR_BAD_EXE_FORMAT) break;
    Sleep(100);
  }
  CloseHandle(childIn);
  CloseHandle(childOut);
}

Subprocess::~Subprocess() {
  if (process_ && !status_) {
    ::TerminateProcess(process_, 1);
    Wait(5000);
  }
  CloseIfOpen(in_);
  CloseIfOpen(out_);
  CloseIfOpen(process_);
}

// Anonymous pipes cannot be waited on with a time limit; look at what is there every few
// milliseconds instead.
bool Subprocess::Fill(int timeoutMs) {
  if (eof_ || !out_) return false;
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
  for (;;) {
    DWORD available = 0;
    if (!PeekNamedPipe(out_, nullptr, 0, nullptr, &available, nullptr)) {
      eof_ = true;
      return false;
    }
    if (available > 0) break;
    if (std::chrono::steady_clock::now() >= deadline) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  char chunk[4096];
  DWORD n = 0;
  if (!ReadFile(out_, chunk, sizeof chunk, &n, nullptr) || n == 0) {
    eof_ = true;
    return false;
  }
  buffer_.append(chunk, n);
  // As a stream in text mode reads it: programs that print in text mode end lines with "\r\n".
  for (size_t at = buffer_.find("\r\n"); at != std::string::npos; at = buffer_.find("\r\n", at)) buffer_.erase(at, 1);
  return true;
}

void Subprocess::CloseStdin() { CloseIfOpen(in_); }

int Subprocess::Wait(int timeoutMs) {
  if (status_) return *status_;
  if (!process_) return -1;
  if (WaitForSingleObject(process_, static_cast<DWORD>(timeoutMs)) != WAIT_OBJECT_0) {
    ::TerminateProcess(process_, 1);
    WaitForSingleObject(process_, INFINITE);
    status_ = -1;
    return -1;
  }
  DWORD code = 0;
  GetExitCodeProcess(process_, &code);
  status_ = static_cast<int>(code);
  return *status_;
}

int ThisProcessId() { return static_cast<int>(GetCurrentProcessId()); }

}  // namespace testsupport
