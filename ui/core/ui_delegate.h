#pragma once
// Delegates and the event sources that hold them: a control raises a source with one parameter (the
// control, an event or a notification) and every delegate answers whether processing goes on.
#include <memory>
#include <vector>

namespace norui {

class CDelegateBase {
 public:
  virtual ~CDelegateBase() = default;
  virtual std::unique_ptr<CDelegateBase> Copy() const = 0;
  virtual bool Equals(const CDelegateBase& other) const = 0;
  virtual bool Invoke(void* param) = 0;
};

// A plain function.
class CDelegateStatic : public CDelegateBase {
 public:
  using Fn = bool (*)(void* param);
  explicit CDelegateStatic(Fn fn) : fn_(fn) {}
  std::unique_ptr<CDelegateBase> Copy() const override { return std::make_unique<CDelegateStatic>(fn_); }
  bool Equals(const CDelegateBase& other) const override {
    const auto* same = dynamic_cast<const CDelegateStatic*>(&other);
    return same != nullptr && same->fn_ == fn_;
  }
  bool Invoke(void* param) override { return fn_(param); }

 private:
  Fn fn_;
};

// An object and one of its member functions.
template <class T>
class CDelegate : public CDelegateBase {
 public:
  using Fn = bool (T::*)(void* param);
  CDelegate(T* object, Fn fn) : object_(object), fn_(fn) {}
  std::unique_ptr<CDelegateBase> Copy() const override { return std::make_unique<CDelegate>(object_, fn_); }
  bool Equals(const CDelegateBase& other) const override {
    const auto* same = dynamic_cast<const CDelegate*>(&other);
    return same != nullptr && same->object_ == object_ && same->fn_ == fn_;
  }
  bool Invoke(void* param) override { return (object_->*fn_)(param); }

 private:
  T* object_;
  Fn fn_;
};

inline CDelegateStatic MakeDelegate(CDelegateStatic::Fn fn) { return CDelegateStatic(fn); }
template <class T>
CDelegate<T> MakeDelegate(T* object, bool (T::*fn)(void*)) {
  return CDelegate<T>(object, fn);
}

class UIEventSource {
 public:
  bool IsEmpty() const { return delegates_.empty(); }
  // A delegate equal to one already held is not added again; otherwise a copy is kept.
  void Add(const CDelegateBase& delegate);
  void Remove(const CDelegateBase& delegate);
  UIEventSource& operator+=(const CDelegateBase& delegate) {
    Add(delegate);
    return *this;
  }
  UIEventSource& operator-=(const CDelegateBase& delegate) {
    Remove(delegate);
    return *this;
  }
  // Calls the delegates in insertion order and stops at the first that answers false.
  bool Raise(void* param);
  void Clear() { delegates_.clear(); }

 private:
  std::vector<std::unique_ptr<CDelegateBase>> delegates_;
};

}  // namespace norui
