/*
 * Drives one upgrade from the check for updates to the handover to the installation, step by step
 * on window messages. InitWindow queues the manifest request; its message leads to
 * OnManifestChecked, which fills the global UpdateEntries and then either downloads the upgrader
 * itself or shows the decision page. Buttons arrive in OnNotify and start the package download,
 * whose notifications move the progress bar and end in WM_DOWNLOAD_FINISHED. Both downloads share
 * that message, and state_ tells its handler which one has ended. Pages and controls are reached
 * through view_, so the flow is the same with or without a drawn window.
 */
#include "app/flow/main_frame.h"

#include <filesystem>
#include <memory>
#include <system_error>

#include "app/command_line.h"
#include "app/flow/window_view.h"
#include "app/install/browser_shutdown.h"
#include "app/install/leftover_folders.h"
#include "app/install/local_storage.h"
#include "app/install/self_update.h"
#include "app/install/signer_check.h"
#include "app/manifest/manifest_fetch.h"
#include "app/manifest/update_entry.h"
#include "app/product_key.h"
#include "app/version_choice.h"
#include "app/version_text.h"
#include "app/windows_probe.h"
#include "download/down_mgr.h"
#include "download/down_notify.h"
#include "platform/message_queue.h"
#include "platform/path_append.h"
#include "platform/paths.h"
#include "platform/program_start.h"
#include "platform/settings.h"
#include "platform/strings.h"
#include "ui/controls/progress.h"
#include "ui/core/container.h"
#include "ui/core/control.h"
#include "ui/extended/extended_controls.h"

namespace {

// The order matches the first six columns of the table in ShowPage; moving a name here means
// moving its column there.
constexpr std::u16string_view kPages[] = {u"main_ver_check",    u"main_ver_noupgrade", u"main_ver_history",
                                          u"main_ver_progress", u"main_ver_result",    u"main_ver_fileerror"};

bool IsUpgraderEntry(const UpdateEntry& e) { return e.name == u"upgrade"; }

void DeleteFileQuietly(const std::u16string& path) {
  // With an error code, a file that is missing or in use does not throw, and the caller simply
  // goes on.
  std::error_code ec;
  std::filesystem::remove(platform::ToFsPath(path), ec);
}

}  // namespace

CMainFrame::CMainFrame() : ownView_(std::make_unique<CWindowView>(*this)), view_(*ownView_) {}

// ownView_ stays null here: the caller owns the view and must keep it alive as long as the frame
// uses it.
CMainFrame::CMainFrame(IUpgradeView& view) : view_(view) {}

// Defined here because the unique_ptr to CDownMgr needs the complete type to delete it, and the
// header only declares that class.
CMainFrame::~CMainFrame() = default;

void CMainFrame::SetText(std::u16string_view control, const std::u16string& text) {
  if (IUpgradeControl* c = view_.FindControl(control)) c->SetText(text);
}

void CMainFrame::SetControlVisible(std::u16string_view name, bool visible) {
  if (IUpgradeControl* c = view_.FindControl(name)) c->SetVisible(visible);
}

void CMainFrame::Hide() { view_.ShowWindow(WindowShow::kHide); }

// Posted, not sent, so the calling handler finishes before the close is processed. InitWindow
// relies on this, as it runs before the message loop starts.
void CMainFrame::PostClose() { platform::PostMessageW(view_.GetHWND(), platform::kWmClose, 0, 0); }

std::u16string CMainFrame::DownloadPath(std::u16string_view fileName) const {
  return platform::PathAppend(folders_.downloadFolder, fileName);
}

void CMainFrame::InitWindow() {
  view_.CenterWindow();
  // The skin's sample versions are no facts: the header names a version once the manifest does.
  SetText(u"main_title", u"");
  SetText(u"status_version", u"");
  view_.ShowWindow(SilentMode ? WindowShow::kHide : WindowShow::kShowNoActivate);

  // This mode writes the file and closes without a check. downMgr_ stays null, which EndWorkWithin
  // allows for.
  if (SeedLocalStorage) {
    WriteLocalStorageFile();
    view_.ShowWindow(WindowShow::kHide);
    PostClose();
    return;
  }

  // The request runs on a download worker, so the window paints its check page and answers the
  // user while it waits; the manager's workers are the ones the process does not wait for.
  downMgr_ = std::make_unique<CDownMgr>();
  downMgr_->Init(view_.GetHWND());
  check_ = std::make_shared<ManifestCheck>();
  // The worker posts its result to this thread's queue, so even a request that ends at once is
  // handled after checking_ has been set.
  checking_ = StartManifestCheck(downMgr_->GetPool(), ManifestServers::FromSettings(), check_, view_.GetHWND(),
                                 WM_MANIFEST_CHECKED);
  if (!checking_) ShowCheckFailure();
}

void CMainFrame::ShowCheckFailure() {
  SetText(u"main_tip", u"未能成功连接服务器，请检查网络设置");
  // A hidden window has no way out for the user: a silent check ends here.
  if (SilentMode) PostClose();
}

void CMainFrame::OnManifestChecked() {
  // The result can be taken once, because its entries are moved out below; a message that comes
  // while no check is running is dropped.
  if (!checking_) return;
  checking_ = false;
  if (!check_->fetched) {
    ShowCheckFailure();
    return;
  }
  texts_ = check_->texts;
  // The worker posts its message after its last write to check_, so the entries can be moved
  // without a lock.
  for (UpdateEntry& e : check_->entries) UpdateEntries.push_back(std::move(e));
  check_->entries.clear();

  folders_ = ResolveFolders();
  ChooseUpdates(folders_.upgraderFolder);

  // One selected entry with the ignored version is enough to end the whole run, even if other
  // entries are selected. A manual check skips this test, so the user who asks still sees that
  // version.
  if (!ManualCheck) {
    const std::u16string ignored = OpenProductKey().ReadString(u"ignoreversion");
    for (const UpdateEntry& e : UpdateEntries) {
      if (e.selected && platform::EqualsIgnoreCaseAscii(e.version, ignored)) {
        view_.ShowWindow(WindowShow::kHide);
        PostClose();
        return;
      }
    }
  }

  progress_ = view_.FindControl(u"main_progress");
  // With fewer than two entries the header keeps the blank texts that InitWindow set.
  if (UpdateEntries.size() >= 2) {
    SetText(u"main_title", u"最新版本：" + UpdateEntries[1].version);
    SetText(u"status_version", u"当前版本：" + UpdateEntries[1].installedVersion);
  }

  // The upgrader's own update goes before the packages. The first upgrade entry decides: if it is
  // not selected, the loop ends and the decision page follows.
  for (const UpdateEntry& e : UpdateEntries) {
    if (!IsUpgraderEntry(e)) continue;
    if (e.selected) {
      // Has to be set before the download starts: StartUpgraderDownload may send
      // WM_DOWNLOAD_FINISHED before it returns, and the handler reads state_.
      state_ = FlowState::kUpdatingUpgrader;
      StartUpgraderDownload();
      return;
    }
    break;
  }
  ShowUpdateDecision();
}

bool CMainFrame::EndWorkWithin(std::chrono::milliseconds bound) {
  // Without a download manager no worker was ever started, so there is nothing to wait for.
  return downMgr_ == nullptr || downMgr_->ShutdownWithin(bound);
}

void CMainFrame::ShowPage(Page page) {
  // Visible controls per step: check, noupgrade, history, progress, result, fileerror, updatetip.
  struct Row {
    Page page;
    bool visible[7];
  };
  // No row shows main_ver_check, so the check page does not come back once one of these pages is
  // up. For example, kDecisionSomething shows column 2, the history page, and column 6, the update
  // tip, and hides the rest. Controls that the view lacks are skipped.
  static constexpr Row kRows[] = {
      {Page::kDecisionSomething, {false, false, true, false, false, false, true}},
      {Page::kDecisionNothing, {false, true, false, false, false, false, false}},
      {Page::kProgress, {false, false, false, true, false, false, false}},
      {Page::kResult, {false, false, false, false, true, false, false}},
      {Page::kFileError, {false, false, false, false, false, true, false}},
  };
  for (const Row& row : kRows) {
    if (row.page != page) continue;
    for (size_t i = 0; i < std::size(kPages); ++i) {
      if (IUpgradeControl* c = view_.FindControl(kPages[i])) c->SetVisible(row.visible[i]);
    }
    if (IUpgradeControl* c = view_.FindControl(u"main_ver_updatetip")) c->SetVisible(row.visible[6]);
  }
}

// Reached when the upgrader needs no update and also after its download has failed. A silent start
// stays hidden and closes if nothing is selected, but with something selected the window is shown.
void CMainFrame::ShowUpdateDecision() {
  bool anySelected = false;
  for (const UpdateEntry& e : UpdateEntries) anySelected = anySelected || e.selected;

  if (anySelected) {
    CloseBrowser();
    // Stays true when no upgrader entry names an installed version, so the "update" value is
    // deleted in that case too. If several entries name one, the last decides.
    bool old = true;
    for (const UpdateEntry& e : UpdateEntries) {
      if (IsUpgraderEntry(e) && !e.installedVersion.empty()) old = IsVersionOlder(e.installedVersion, u"2.1.1.1");
    }
    if (old) OpenProductKey().DeleteValue(u"update");
    view_.ShowWindow(WindowShow::kShowNoActivate);

    if (IUpgradeControl* history = view_.FindControl(u"main_history")) {
      const std::u16string& text = texts_.history;
      // Counts the line breaks for the height below: "a|b|c" has two separators and makes three
      // lines. A text that starts with a separator keeps the count at 0 and so the height from the
      // markup.
      int separators = 0;
      if (text.empty() || text.front() != u'|') {
        for (char16_t c : text) separators += c == u'|';
      }
      std::u16string lines;
      for (char16_t c : text) {
        if (c == u'|') {
          lines += u"\r\n";
        } else {
          lines += c;
        }
      }
      history->SetText(lines);
      // Up to five separators the height is left alone; six give 6 * 27 = 162.
      if (separators > 5) history->SetFixedHeight(separators * 27);
    }
    ShowPage(Page::kDecisionSomething);
    return;
  }

  if (SilentMode) {
    view_.ShowWindow(WindowShow::kHide);
    PostClose();
  } else {
    ShowPage(Page::kDecisionNothing);
    // An empty list means the manifest brought no entries at all, which is reported differently
    // from an installation that is up to date.
    if (UpdateEntries.empty()) {
      SetText(u"main_title", u"");
      SetText(u"statustip", u"未获取到升级信息，请关闭升级程序后重试！");
    } else {
      SetText(u"main_title", u"当前版本：" + GetInstalledBrowserVersion());
    }
  }
  // Leftovers of older upgraders beside this executable; what remains changes nothing on the page.
  RemoveLeftoverFoldersBesideProgram(folders_);
}

void CMainFrame::ShowProgressPage() {
  // Replaces kUpdatingUpgrader, which is still set after a failed upgrader download; otherwise the
  // finished package would run the self-update step.
  state_ = FlowState::kDownloadingPackage;
  // The page comes before the download, since a file that is already there finishes inside
  // StartPackageDownload and switches to the next page. In the reverse order the progress page
  // would cover that one.
  ShowPage(Page::kProgress);
  StartPackageDownload();
}

void CMainFrame::StartPackageDownload() {
  for (const UpdateEntry& e : UpdateEntries) {
    if (!e.selected) continue;
    const std::u16string path = DownloadPath(e.fileName);
    // A file left by an earlier run is used again if its product version equals the manifest's. An
    // entry without a version has nothing to compare, so its file is fetched anew.
    if (!e.version.empty() && GetProductVersion(path) == e.version) {
      platform::SendMessageW(view_.GetHWND(), WM_DOWNLOAD_FINISHED, 0, 1);
      return;
    }
    DeleteFileQuietly(path);
    // The address as the manifest gives it: the download task adds the one cache-buster itself,
    // joined to a query that a signed address already has.
    downMgr_->AddTask(u"upgrade", WM_PACKAGE_NOTIFY, e.address, path);
  }
}

void CMainFrame::StartUpgraderDownload() {
  const std::u16string path = DownloadPath(u"upgrade.exe");
  if (GetProductVersion(path) == texts_.upgraderVersion) {
    platform::SendMessageW(view_.GetHWND(), WM_DOWNLOAD_FINISHED, 0, 1);
    return;
  }
  DeleteFileQuietly(path);
  std::u16string address;
  // OnManifestChecked comes here after finding the first upgrade entry selected, and this loop
  // stops at that same entry.
  for (const UpdateEntry& e : UpdateEntries) {
    if (IsUpgraderEntry(e)) {
      address = e.address;
      break;
    }
  }
  downMgr_->AddTask(u"upgrade", WM_UPGRADER_NOTIFY, address, path);
}

void CMainFrame::MoveProgress(const tagDownNotify& record) {
  if (!progress_) return;
  // A server that sends no length gives no total: the bar waits at 0 and fills on completion.
  int percent = 0;
  // Calculated as double, so the multiplication cannot overflow an integer; the cast then cuts off
  // the fraction. 2 of 3 bytes gives 66.
  if (record.total > 0) {
    percent = static_cast<int>(static_cast<double>(record.downloaded) * 100.0 / static_cast<double>(record.total));
  } else if (record.status == DOWN_STATUS_COMPLETE) {
    percent = 100;
  }
  progress_->SetValue(percent);
}

void CMainFrame::OnPackageNotify(tagDownNotify* record) {
  // The record arrives as a raw pointer in wParam and belongs to the frame from here, so it is
  // freed on every way out. Statuses other than complete and failed just move the bar.
  const std::unique_ptr<tagDownNotify> owned(record);
  MoveProgress(*record);
  if (record->status == DOWN_STATUS_COMPLETE) {
    platform::SendMessageW(view_.GetHWND(), WM_DOWNLOAD_FINISHED, 0, 1);
  } else if (record->status == DOWN_STATUS_FAILED) {
    platform::SendMessageW(view_.GetHWND(), WM_DOWNLOAD_FINISHED, 0, 0);
  }
}

void CMainFrame::OnUpgraderNotify(tagDownNotify* record) {
  const std::unique_ptr<tagDownNotify> owned(record);
  MoveProgress(*record);
  // Only success is sent on as WM_DOWNLOAD_FINISHED, because OnDownloadFinished runs the
  // self-update step in this state without looking at its success argument.
  if (record->status == DOWN_STATUS_COMPLETE) {
    platform::SendMessageW(view_.GetHWND(), WM_DOWNLOAD_FINISHED, 0, 1);
  } else if (record->status == DOWN_STATUS_FAILED) {
    // Go on as if the upgrader were current: its entry takes no part in the package download and
    // the installation.
    for (UpdateEntry& e : UpdateEntries) {
      if (IsUpgraderEntry(e)) e.selected = false;
    }
    ShowUpdateDecision();
  }
}

void CMainFrame::OnDownloadFinished(bool success) {
  if (state_ == FlowState::kUpdatingUpgrader) {
    RunSelfUpdateStep(folders_.downloadFolder, folders_.upgraderFolder);
    // Sent, so the close is processed before this returns; the frame's part of it is to post the
    // quit message.
    platform::SendMessageW(view_.GetHWND(), platform::kWmClose, 0, 0);
    return;
  }
  if (!success) {
    ShowPage(Page::kFileError);
    return;
  }
  // The result page appears after every selected file has passed the signer check. The first file
  // that fails leads to the error page, and the rest are not checked.
  for (const UpdateEntry& e : UpdateEntries) {
    if (e.selected && !CheckSignerOrDelete(DownloadPath(e.fileName))) {
      ShowPage(Page::kFileError);
      return;
    }
  }
  ShowPage(Page::kResult);
}

void CMainFrame::IgnoreThisVersion() {
  std::u16string version;
  // The first selected entry stands for the whole upgrade; if none is selected, an empty version
  // is written.
  for (const UpdateEntry& e : UpdateEntries) {
    if (e.selected) {
      version = e.version;
      break;
    }
  }
  RegistryKey key = OpenProductKey();
  if (IsWow64()) key.extraAccess |= platform::kKeyWow64_64Key;
  key.WriteString(u"ignoreversion", version);
  platform::PostQuitMessage(0);
}

void CMainFrame::OpenProductPage() {
  std::string site = platform::GetSetting("VESK_PRODUCT_SITE");
  while (!site.empty() && site.back() == '/') site.pop_back();
  platform::OpenUrl(platform::Utf8ToUtf16(site + "/?f=veskupgrade"));
  platform::PostQuitMessage(0);
}

platform::LRESULT CMainFrame::HandleCustomMessage(platform::UINT msg, platform::WPARAM wParam, platform::LPARAM lParam,
                                                  bool& handled) {
  handled = false;
  switch (msg) {
    case platform::kWmDestroy:
      // Control notifications that still arrive during teardown are dropped by OnNotify. handled
      // stays false here and for the close message, so the window's default handling follows.
      notificationsOn_ = false;
      platform::PostQuitMessage(0);
      return 0;
    case platform::kWmClose:
      platform::PostQuitMessage(0);
      return 0;
    case platform::kWmNcActivate:
      // Marked as handled to keep the default handling from redrawing the frame when the
      // activation changes.
      handled = true;
      return 0;
    case WM_UPGRADER_NOTIFY:
      handled = true;
      OnUpgraderNotify(reinterpret_cast<tagDownNotify*>(wParam));
      return 0;
    case WM_PACKAGE_NOTIFY:
      handled = true;
      OnPackageNotify(reinterpret_cast<tagDownNotify*>(wParam));
      return 0;
    case WM_MANIFEST_CHECKED:
      handled = true;
      OnManifestChecked();
      return 0;
    case WM_DOWNLOAD_FINISHED:
      handled = true;
      OnDownloadFinished(lParam != 0);
      return 0;
    case WM_BRING_TO_FRONT:
      handled = true;
      view_.ShowWindow(WindowShow::kShow);
      return 0;
    default:
      return 0;
  }
}

bool CMainFrame::HandleCustomMessage(platform::HWND hwnd, platform::UINT msg, platform::WPARAM wParam,
                                     platform::LPARAM lParam, platform::LRESULT& result) {
  bool handled = false;
  result = HandleCustomMessage(msg, wParam, lParam, handled);
  if (handled) return true;
  return CWindowBase::HandleCustomMessage(hwnd, msg, wParam, lParam, result);
}

void CMainFrame::OnNotify(norui::UINotification& notification) {
  // A notification without a sender has no name to match, so it is dropped before the name-based
  // overload.
  if (notification.sender == nullptr) return;
  OnNotify(notification.sender->GetName(), notification.type);
}

norui::CUIControl* CMainFrame::CreateControl(std::u16string_view className) {
  if (platform::EqualsIgnoreCaseAscii(className, u"Progress")) return new norui::CUIProgress();
  if (platform::EqualsIgnoreCaseAscii(className, u"TileLayout")) return new norui::CUITileLayout();
  return norui::CreateExtendedControl(className);
}

void CMainFrame::OnNotify(std::u16string_view sender, std::u16string_view type) {
  // Buttons are told apart by name alone, so a control without one cannot trigger anything.
  if (!notificationsOn_ || sender.empty() || type.empty()) return;
  const auto is = [&](std::u16string_view name, std::u16string_view kind) {
    return platform::EqualsIgnoreCaseAscii(sender, name) && platform::EqualsIgnoreCaseAscii(type, kind);
  };
  if (is(u"min", u"lclick")) {
    view_.Minimize();
  } else if (is(u"close", u"lclick") || is(u"main_cancle", u"lclick")) {
    platform::PostQuitMessage(0);
  } else if (is(u"main_update", u"lclick")) {
    ShowProgressPage();
  } else if (is(u"main_updateignore", u"lclick")) {
    IgnoreThisVersion();
  } else if (is(u"main_manualdownload", u"lclick")) {
    OpenProductPage();
  } else if (is(u"main_result_update", u"lclick")) {
    // The conversion to the private base IInstallWindow is possible only inside the class; through
    // it the install step can hide, close or change the window.
    InstallNow(*this, folders_.downloadFolder);
  } else if (is(u"main_result_next", u"lclick")) {
    InstallAtNextStart(*this);
  }
}
