#pragma once
// What kind of COM apartment the calling thread is in, for the tests of what starts and ends COM.
// Asked the way that changes nothing: a multithreaded start is refused in a single-threaded
// apartment, and is otherwise ended again at once. Windows only; <windows.h> must come first.
#include <objbase.h>

#include <thread>

namespace wintest {

enum class Apartment { kNone, kSingleThreaded, kMultithreaded };

inline Apartment CurrentApartment() {
  const HRESULT result = CoInitializeEx(nullptr, COINIT_MULTITHREADED);
  if (result == RPC_E_CHANGED_MODE) return Apartment::kSingleThreaded;
  if (SUCCEEDED(result)) CoUninitialize();
  return result == S_FALSE ? Apartment::kMultithreaded : Apartment::kNone;
}

// Runs body on a thread of its own, which starts without COM.
template <typename Body>
void OnFreshThread(Body body) {
  std::thread(body).join();
}

}  // namespace wintest
