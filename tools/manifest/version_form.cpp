/*
 * Checks an announced version from coarse to fine: the whole text, the number of parts, then each
 * part from the left. The first fault found is returned.
 */
#include "tools/manifest/version_form.h"

#include <vector>

std::string VersionFormFault(const std::string& text) {
  if (text.empty()) return "is empty: the entry is never offered";
  if (text.find_first_of(" \t\r\n") != std::string::npos) {
    return "holds spaces or line breaks: the upgrader compares it as if its first part were 0, so it is never offered";
  }
  // One empty part to begin with, so "1..2.3" splits into "1", "", "2" and "3": it passes the
  // count and fails on the empty part.
  std::vector<std::string> parts(1);
  for (const char c : text) {
    if (c == '.') {
      parts.emplace_back();
    } else {
      parts.back() += c;
    }
  }
  if (parts.size() != 4) {
    return "has " + std::to_string(parts.size()) + (parts.size() == 1 ? " part" : " parts") +
           "; a version has four (a.b.c.d), as the packages' versions do";
  }
  for (const std::string& part : parts) {
    if (part.empty() || part.find_first_not_of("0123456789") != std::string::npos) {
      return "has the part \"" + part + "\", which is no number: the upgrader counts it as 0";
    }
    if (part.size() > 1 && part[0] == '0') {
      return "has the part \"" + part + "\" with a leading zero: no package's version is written so, so downloads never count as done";
    }
    // The length goes first, so stoul sees at most five digits and cannot throw out_of_range.
    if (part.size() > 5 || std::stoul(part) > 65535) {
      return "has the part " + part + ", above 65535: no package can have this version, so it is offered again after every install";
    }
  }
  return {};
}
