#include "ui/core/ui_app.h"

#include <algorithm>
#include <atomic>

#include "platform/component_services.h"
#include "platform/message_queue.h"
#include "platform/paths.h"
#include "ui/core/message_loop.h"
#include "ui/core/paint_manager.h"
#include "ui/core/shadow.h"

namespace norui {
namespace {

std::atomic<CUIApp*> g_app{nullptr};

// The timer thread's fire callback. It posts without going through the application object, whose
// virtual table changes while it is being destroyed, which is when the thread is stopped.
void PostTimer(platform::HWND window, uint32_t id, CUIApp*) {
  platform::PostMessageW(window, WM_UI_TIMER, id & 0xFFFF, 0);
}

// A fixed-size text field up to its first zero.
template <size_t N>
std::u16string FieldText(const char16_t (&field)[N]) {
  return std::u16string(field, std::find(field, field + N, u'\0'));
}

}  // namespace

CUIApp* GetUIApp() { return g_app.load(); }

CUIApp::CUIApp() { g_app.store(this); }

CUIApp::~CUIApp() {
  timer_.Stop();
  resManager_.ClearAll();
  // A later object may have taken over the global pointer; only our own entry is cleared.
  CUIApp* self = this;
  g_app.compare_exchange_strong(self, nullptr);
}

bool CUIApp::Init(platform::ModuleHandle instance) {
  instance_ = instance;
  {
    std::lock_guard lock(loopsLock_);
    loops_ = std::make_unique<std::map<std::thread::id, CUIMessageLoop*>>();
  }
  // The window thread's COM and OLE, which a second Init finds started already. When OLE refuses,
  // COM is ended again: Term ends only what Init left started.
  if (!comStarted_) {
    if (!platform::CoInitialize()) return false;
    if (!platform::OleInitialize()) {
      platform::CoUninitialize();
      return false;
    }
    comStarted_ = true;
  }
  platform::InitCommonControls();
  // A second Init keeps the thread that runs already.
  timer_.Start(&PostTimer);
  CUIShadow::RegisterShadowClass();
  return true;
}

void CUIApp::Term() {
  {
    std::lock_guard lock(loopsLock_);
    loops_.reset();
  }
  if (comStarted_) {
    platform::OleUninitialize();
    platform::CoUninitialize();
    comStarted_ = false;
  }
}

platform::HWND CUIApp::GetMainWindow() const { return mainWindow_; }
platform::ModuleHandle CUIApp::GetInstance() const { return instance_; }

platform::ModuleHandle CUIApp::GetResourceInstance() const {
  return resourceInstance_ != nullptr ? resourceInstance_ : instance_;
}

std::u16string CUIApp::GetInstancePath() const {
  const std::u16string folder = platform::ExecutableDirectory();
  if (instance_ == nullptr || folder.empty()) return {};
  return folder + platform::kPathSeparator;
}

CUIResManager& CUIApp::GetResourceManager() { return resManager_; }

bool CUIApp::LoadSkin(tagSkinInfo skin, std::unique_ptr<IUIResLoader> loader) {
  // A skin loaded again starts afresh: no window keeps a font, option group or control timer made
  // under the skin before.
  for (CUIPaintManager* manager : paintManagers_) manager->ReleaseSkinResources();
  resManager_.SetLoader(std::move(loader));
  const std::u16string name = FieldText(skin.name);
  // Skin files lie beside the program; without its folder they would be looked for in the current
  // directory, which may be any folder of the user's.
  if ((skin.kind == kSkinPath || skin.kind == kSkinFolder) && GetInstancePath().empty()) return false;
  switch (skin.kind) {
    case kSkinResource:
      return resManager_.Init(GetResourceInstance(), name, FieldText(skin.resourceType));
    case kSkinPath:
      return resManager_.Init(GetResourceInstance(), GetInstancePath() + name, {});
    case kSkinFolder: {
      std::u16string folder = GetInstancePath() + name;
      if (folder.empty() || (folder.back() != u'\\' && folder.back() != u'/')) folder += platform::kPathSeparator;
      return resManager_.Init(GetResourceInstance(), folder, {});
    }
    default:
      return false;
  }
}

int CUIApp::GetPlugins(std::vector<UICreateControlFn>& plugins) const {
  plugins = plugins_;
  return static_cast<int>(plugins_.size());
}

int CUIApp::LoadPlugin(const char16_t* path) {
  if (path == nullptr) return 1;
  const platform::ModuleHandle module = platform::LoadModule(path);
  if (module == nullptr) return 0;
  const auto entry = reinterpret_cast<UICreateControlFn>(platform::GetProcAddress(module, "CreateControl"));
  if (entry == nullptr) return 1;
  if (std::find(plugins_.begin(), plugins_.end(), entry) == plugins_.end()) plugins_.push_back(entry);
  return 0;
}

void CUIApp::SetAppFlag(bool value) { appFlag_ = value; }
bool CUIApp::GetAppFlag() const { return appFlag_; }

void CUIApp::SetHSL(uint16_t hue, uint16_t saturation, uint16_t lightness) {
  hue_ = hue;
  saturation_ = saturation;
  lightness_ = lightness;
}

void CUIApp::GetHSL(uint16_t* hue, uint16_t* saturation, uint16_t* lightness) const {
  if (hue != nullptr) *hue = hue_;
  if (saturation != nullptr) *saturation = saturation_;
  if (lightness != nullptr) *lightness = lightness_;
}

void CUIApp::AddPaintManager(CUIPaintManager* manager) {
  if (std::find(paintManagers_.begin(), paintManagers_.end(), manager) == paintManagers_.end()) {
    paintManagers_.push_back(manager);
  }
}

void CUIApp::RemovePaintManager(CUIPaintManager* manager) {
  const auto it = std::find(paintManagers_.begin(), paintManagers_.end(), manager);
  if (it != paintManagers_.end()) paintManagers_.erase(it);
}

void CUIApp::AddMessageFilter(IUIAppMessageFilter* filter) {
  std::lock_guard lock(loopsLock_);
  if (loops_ == nullptr) return;
  const auto it = loops_->find(std::this_thread::get_id());
  if (it != loops_->end()) it->second->AddMessageFilter(filter);
}

void CUIApp::RemoveMessageFilter(IUIAppMessageFilter* filter) {
  std::lock_guard lock(loopsLock_);
  if (loops_ == nullptr) return;
  const auto it = loops_->find(std::this_thread::get_id());
  if (it != loops_->end()) it->second->RemoveMessageFilter(filter);
}

bool CUIApp::SetTimer(platform::HWND window, uint32_t id, uint32_t period) {
  return timer_.Add(window, id, period, this);
}

bool CUIApp::KillTimer(platform::HWND window, uint32_t id) { return timer_.Remove(window, id); }

void CUIApp::PostTimerMessage(platform::HWND window, uint32_t id) { PostTimer(window, id, this); }

bool CUIApp::AddMessageLoop(CUIMessageLoop* loop) {
  std::lock_guard lock(loopsLock_);
  if (loops_ == nullptr || loop == nullptr) return false;
  return loops_->emplace(std::this_thread::get_id(), loop).second;
}

bool CUIApp::RemoveMessageLoop() {
  std::lock_guard lock(loopsLock_);
  return loops_ != nullptr && loops_->erase(std::this_thread::get_id()) > 0;
}

CUIMessageLoop* CUIApp::GetMessageLoop(std::thread::id thread) const {
  std::lock_guard lock(loopsLock_);
  if (loops_ == nullptr) return nullptr;
  const auto it = loops_->find(thread);
  return it != loops_->end() ? it->second : nullptr;
}

void CUIApp::SetMainWindow(platform::HWND window) { mainWindow_ = window; }
void CUIApp::SetResourceInstance(platform::ModuleHandle instance) { resourceInstance_ = instance; }

}  // namespace norui
