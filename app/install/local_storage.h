#pragma once
// The "-localstorage" mode: seeding the browser's local storage for one web site.
#include <string>
#include <string_view>

// The embedded SQLite database that is written, resource "#202" of this type.
inline constexpr int kLocalStorageResourceId = 202;
inline constexpr std::u16string_view kLocalStorageResourceType = u"LOCALSTORAGE";

// The browser engine's file name for an origin "scheme://host[:port]": scheme, host and port
// joined by "_", then ".localstorage"; an absent or default port is 0
// ("https://start.example" gives "https_start.example_0.localstorage"). Empty for a text that
// is no origin.
std::u16string LocalStorageFileName(std::u16string_view origin);

// "<userData>/Default/Local Storage/<file name of origin>"; empty when either is missing, since a
// relative path would land wherever the process happens to run.
std::u16string LocalStorageFilePath(std::u16string_view userDataPath, std::u16string_view origin);

// Writes the database for the origin of the setting VESK_LOCALSTORAGE_ORIGIN into the profile under
// the product value "UserData_Path". Writes nothing when that value is empty. Failures are silent.
void WriteLocalStorageFile();
