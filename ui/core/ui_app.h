#pragma once
// The process-wide application object of the UI library: it owns the skin's resource manager and the
// timer thread, gives each UI thread its message loop, knows every live window's paint manager and
// the control factories of loaded plug-ins, and holds the global colour shift. The program derives
// its own application from it and supplies Run.
#include <cstdint>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "platform/messages.h"
#include "platform/module.h"
#include "ui/core/std_timer.h"
#include "ui/resources/res_loader.h"
#include "ui/resources/res_manager.h"

namespace norui {

class CUIControl;
class CUIMessageLoop;
class CUIPaintManager;
class IUIAppMessageFilter;

// Posted to a window when one of its timers fires: wParam is the timer id (low 16 bits), lParam 0.
inline constexpr platform::UINT WM_UI_TIMER = platform::kWmUser + 11;

// The factory a plug-in library exports as "CreateControl": a new control for a class name, or null.
using UICreateControlFn = CUIControl* (*)(const char16_t* className);

// Where LoadSkin finds the skin.
enum SkinKind : int {
  kSkinResource = 0,  // a zip archive among the resource instance's resources: name and resource type
  kSkinPath = 1,      // the program's folder + name as it stands: a zip file
  kSkinFolder = 2,    // the folder at the program's folder + name, with a separator ensured at its end
};

struct tagSkinInfo {
  int kind = kSkinResource;
  char16_t name[260] = {};
  char16_t resourceType[260] = {};
  char16_t spare[260] = {};
};

class CUIApp {
 public:
  // Becomes the application of GetUIApp (the last one made wins).
  CUIApp();
  virtual ~CUIApp();
  CUIApp(const CUIApp&) = delete;
  CUIApp& operator=(const CUIApp&) = delete;

  // Remembers the instance, makes the (empty) table of message loops, starts COM and OLE on the
  // calling thread and the common controls, then the timer thread. False when COM or OLE refuse:
  // the application then does not run.
  virtual bool Init(platform::ModuleHandle instance);
  virtual int Run() = 0;
  // Drops the table of message loops and ends the thread's OLE and COM; the timer thread runs until
  // destruction.
  virtual void Term();

  virtual platform::HWND GetMainWindow() const;
  virtual platform::ModuleHandle GetInstance() const;
  // The resource instance, or the instance when none was set.
  virtual platform::ModuleHandle GetResourceInstance() const;
  // The program's folder with a separator at its end; empty before Init and when the system cannot
  // name the program's file.
  virtual std::u16string GetInstancePath() const;
  virtual CUIResManager& GetResourceManager();

  // Every window first lets go of its fonts, option groups and control timers; then the loader goes
  // to the resource manager, which drops the skin before (images, fonts, styles) and loads the one
  // the description names.
  // False for an unknown kind and for a skin file or folder while the program's folder is unknown,
  // otherwise the resource manager's result.
  virtual bool LoadSkin(tagSkinInfo skin, std::unique_ptr<IUIResLoader> loader);

  // Copies the factories of the loaded plug-ins and returns their count.
  virtual int GetPlugins(std::vector<UICreateControlFn>& plugins) const;
  // 0 when the library was loaded (its factory is kept once) or does not load; 1 for a null path
  // or a library without a "CreateControl" export, which stays loaded.
  virtual int LoadPlugin(const char16_t* path);

  virtual void SetAppFlag(bool value);
  virtual bool GetAppFlag() const;

  // The colour shift of controls that follow it.
  virtual void SetHSL(uint16_t hue, uint16_t saturation, uint16_t lightness);
  virtual void GetHSL(uint16_t* hue, uint16_t* saturation, uint16_t* lightness) const;

  // Each paint manager adds itself while it lives.
  virtual void AddPaintManager(CUIPaintManager* manager);
  virtual void RemovePaintManager(CUIPaintManager* manager);

  // On the message loop of the calling thread; nothing when it has none.
  virtual void AddMessageFilter(IUIAppMessageFilter* filter);
  virtual void RemoveMessageFilter(IUIAppMessageFilter* filter);

  // A window timer on the timer thread; see CStdTimer::Add and CStdTimer::Remove.
  virtual bool SetTimer(platform::HWND window, uint32_t id, uint32_t period);
  virtual bool KillTimer(platform::HWND window, uint32_t id);
  // Posts WM_UI_TIMER for the timer id to the window.
  virtual void PostTimerMessage(platform::HWND window, uint32_t id);

  // The calling thread's loop: false when it has one already (or the table is missing).
  bool AddMessageLoop(CUIMessageLoop* loop);
  // False when the calling thread has none.
  bool RemoveMessageLoop();
  CUIMessageLoop* GetMessageLoop(std::thread::id thread) const;

  void SetMainWindow(platform::HWND window);
  void SetResourceInstance(platform::ModuleHandle instance);
  const std::vector<CUIPaintManager*>& GetPaintManagers() const { return paintManagers_; }

 private:
  platform::HWND mainWindow_ = nullptr;
  platform::ModuleHandle instance_ = nullptr;
  platform::ModuleHandle resourceInstance_ = nullptr;
  CUIResManager resManager_;
  CStdTimer timer_;
  // Guards the table; made by Init, dropped by Term.
  mutable std::mutex loopsLock_;
  std::unique_ptr<std::map<std::thread::id, CUIMessageLoop*>> loops_;
  std::vector<CUIPaintManager*> paintManagers_;
  std::vector<UICreateControlFn> plugins_;
  // Init started COM and OLE, and Term has not ended them yet.
  bool comStarted_ = false;
  bool appFlag_ = false;
  uint16_t hue_ = 0;
  uint16_t saturation_ = 0;
  uint16_t lightness_ = 0;
};

// The application object, or null when none lives.
CUIApp* GetUIApp();

}  // namespace norui
