#include "ui/core/ui_delegate.h"

#include <algorithm>

namespace norui {

void UIEventSource::Add(const CDelegateBase& delegate) {
  for (const auto& held : delegates_) {
    if (held->Equals(delegate)) return;
  }
  delegates_.push_back(delegate.Copy());
}

void UIEventSource::Remove(const CDelegateBase& delegate) {
  const auto found = std::find_if(delegates_.begin(), delegates_.end(),
                                  [&](const auto& held) { return held->Equals(delegate); });
  if (found != delegates_.end()) delegates_.erase(found);
}

bool UIEventSource::Raise(void* param) {
  // A delegate may add or remove delegates while it runs; the index walk stays valid.
  for (size_t i = 0; i < delegates_.size(); ++i) {
    if (!delegates_[i]->Invoke(param)) return false;
  }
  return true;
}

}  // namespace norui
