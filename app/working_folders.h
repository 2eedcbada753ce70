#pragma once
// The upgrader's two working folders, derived from the browser's user-data folder.
#include <functional>
#include <string>
#include <string_view>

struct WorkingFolders {
  std::u16string upgraderFolder;  // where the installed upgrader lives; ends with the separator
  std::u16string downloadFolder;  // where downloads are stored
};

// Forms both folders from "UserData_Path" (or the local application-data folder when it is empty)
// and creates the download folder when it is missing.
WorkingFolders ResolveFolders();

// Creates the last level of path with `create`, trying up to 5 more times with 20 ms pauses when
// that fails. Answers whether one attempt succeeded.
bool CreateFolderWithRetries(std::u16string_view path, const std::function<bool(std::u16string_view)>& create);
