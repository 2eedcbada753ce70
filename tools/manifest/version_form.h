#pragma once
// The form of an announced version: the one that a package's product version takes when the
// upgrader reads it ("%d.%d.%d.%d", each part 0 to 65535). Only a version of that form can equal
// an installed or downloaded file's version and compare as meant.
#include <string>

// Empty when the text has that form; otherwise what is wrong with it, as a phrase that follows
// the quoted version ("has spaces around it", ...).
std::string VersionFormFault(const std::string& text);
