// signing-catalogue <folder> [--program <file.exe>]: makes the signing catalogue of the Windows
// tests (every key RSA) into folder; with a program, only that program's signed forms instead of the
// usual entries. A folder that holds an earlier catalogue is emptied first; any other folder with
// files in it is left alone and refused.
#include <exception>
#include <filesystem>
#include <iostream>
#include <string_view>
#include <system_error>

#include "tests/support/signing_catalogue.h"
#include "tests/support/signing_catalogue_maker.h"

int main(int argc, char** argv) {
  namespace fs = std::filesystem;
  const bool forProgram = argc == 4 && std::string_view(argv[2]) == "--program";
  if (argc != 2 && !forProgram) {
    std::cerr << "usage: signing-catalogue <folder> [--program <file.exe>]\n";
    return 2;
  }
  const fs::path folder = argv[1];
  std::error_code error;
  if (fs::exists(folder / testsupport::kCatalogueList, error)) {
    fs::remove_all(folder, error);
    if (error) {
      std::cerr << "signing-catalogue: cannot empty " << folder << ": " << error.message() << "\n";
      return 1;
    }
  } else if (fs::exists(folder, error) && !fs::is_empty(folder, error)) {
    std::cerr << "signing-catalogue: " << folder << " holds files and no catalogue; not touching it\n";
    return 1;
  }
  fs::create_directories(folder, error);
  if (error) {
    std::cerr << "signing-catalogue: cannot make " << folder << ": " << error.message() << "\n";
    return 1;
  }
  try {
    if (forProgram) {
      testsupport::MakeProgramCatalogue(folder, argv[3]);
    } else {
      testsupport::MakeSigningCatalogue(folder, testsupport::CatalogueKeys::kRsaOnly);
    }
  } catch (const std::exception& failure) {
    std::cerr << failure.what() << "\n";
    return 1;
  }
  return 0;
}
