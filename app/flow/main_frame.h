#pragma once
// The controller of one upgrade: starts the check for updates when the window is created and goes
// on when the manifest request's result arrives, shows the pages of the result, reacts to the
// buttons and to the download notifications, and hands the downloaded files to the installation.
#include <chrono>
#include <memory>
#include <string>
#include <string_view>

#include "app/flow/manifest_check.h"
#include "app/flow/upgrade_view.h"
#include "app/flow/window_base.h"
#include "app/install/installer_launch.h"
#include "app/manifest/manifest_contents.h"
#include "app/working_folders.h"
#include "platform/messages.h"

class CDownMgr;
struct tagDownNotify;

// A download phase has ended: lParam 1 success, 0 failure. Always sent by the frame to itself.
inline constexpr platform::UINT WM_DOWNLOAD_FINISHED = platform::kWmUser + 67;
// The manifest request of the check has ended; its result is the frame's ManifestCheck.
inline constexpr platform::UINT WM_MANIFEST_CHECKED = platform::kWmUser + 68;
// Notifications of the upgrader's own download and of a package download; wParam is a heap
// tagDownNotify that the frame releases.
inline constexpr platform::UINT WM_UPGRADER_NOTIFY = 2036;
inline constexpr platform::UINT WM_PACKAGE_NOTIFY = 2037;
// Posted to the main window when a later copy of the same user asks it to come to the front.
inline constexpr platform::UINT WM_BRING_TO_FRONT = platform::kWmApp + 2;

enum class FlowState : int32_t { kChecking = 1, kDownloadingPackage = 2, kUpdatingUpgrader = 3 };

class CMainFrame : public CWindowBase, private IInstallWindow {
 public:
  // The frame of the drawn window: its view is the window's own control tree.
  CMainFrame();
  // The frame behind another view (the window without drawing); its own window is never made.
  explicit CMainFrame(IUpgradeView& view);
  ~CMainFrame() override;
  CMainFrame(const CMainFrame&) = delete;
  CMainFrame& operator=(const CMainFrame&) = delete;

  static constexpr std::u16string_view kClassName = u"_VeskBrowser_Upgrade";
  static constexpr std::u16string_view kSkinFile = u"IDX_MAINFRAME";
  std::u16string_view GetWindowClassName() const override { return kClassName; }
  std::u16string_view GetSkinFile() const override { return kSkinFile; }

  // Runs inside the creation of the window, before the message loop starts: shows the check page and
  // starts the manifest request on a download worker; the check goes on when its result arrives.
  void InitWindow() override;
  // The drawn window's messages: the frame's own first, then the window's default handling.
  bool HandleCustomMessage(platform::HWND hwnd, platform::UINT msg, platform::WPARAM wParam, platform::LPARAM lParam,
                           platform::LRESULT& result) override;
  // The frame's own messages; handled is false where the window's default handling follows.
  platform::LRESULT HandleCustomMessage(platform::UINT msg, platform::WPARAM wParam, platform::LPARAM lParam,
                                        bool& handled);
  void OnNotify(norui::UINotification& notification) override;
  // A control's notification, by the sender's name and the notification type.
  void OnNotify(std::u16string_view sender, std::u16string_view type);
  // "Progress", "TileLayout" and the library's extended controls (norui::CreateExtendedControl); the
  // application's own extension classes ("EXLabel", "Child", ...) are not made here.
  norui::CUIControl* CreateControl(std::u16string_view className) override;

  // Asks the downloads and the manifest request to end and waits at most bound for the workers:
  // true when none is left. False when one is still busy (a request waiting for a silent server):
  // the frame must then outlive it, and the process ends without releasing it.
  bool EndWorkWithin(std::chrono::milliseconds bound);

  FlowState State() const { return state_; }
  // True from the start of the manifest request until its result has been handled.
  bool Checking() const { return checking_; }
  const std::u16string& HistoryText() const { return texts_.history; }
  const WorkingFolders& Folders() const { return folders_; }

 private:
  void OnManifestChecked();
  void ShowCheckFailure();
  void ShowUpdateDecision();
  void ShowProgressPage();
  void StartPackageDownload();
  void StartUpgraderDownload();
  void OnPackageNotify(tagDownNotify* record);
  void OnUpgraderNotify(tagDownNotify* record);
  void MoveProgress(const tagDownNotify& record);
  void OnDownloadFinished(bool success);
  void IgnoreThisVersion();
  void OpenProductPage();

  enum class Page { kDecisionSomething, kDecisionNothing, kProgress, kResult, kFileError };
  void ShowPage(Page page);
  // What the install handlers do to the window.
  void SetControlVisible(std::u16string_view name, bool visible) override;
  void Hide() override;
  void PostClose() override;
  void SetText(std::u16string_view control, const std::u16string& text);
  std::u16string DownloadPath(std::u16string_view fileName) const;

  // The drawn window's view; declared before the reference that may point to it.
  std::unique_ptr<IUpgradeView> ownView_;
  IUpgradeView& view_;
  // The manifest request's result, with the parsed document; shared with the worker that fills it.
  std::shared_ptr<ManifestCheck> check_;
  bool checking_ = false;
  ManifestTexts texts_;
  WorkingFolders folders_;
  FlowState state_ = FlowState::kChecking;
  IUpgradeControl* progress_ = nullptr;
  std::unique_ptr<CDownMgr> downMgr_;
  bool notificationsOn_ = true;
};
