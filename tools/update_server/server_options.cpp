/*
 * Turns the command-line arguments into a ServerOptions, or into the message for the first
 * mistake. The loop in ParseServerOptions reads options left to right and hands values to small
 * checkers that return a message on failure and nullopt on success. Changes to a path's fault are
 * collected first and applied after the loop, because each path starts from the default fault,
 * which a later --pace may still set. The root folder is examined last, once the arguments are
 * read.
 */
#include "tools/update_server/server_options.h"

#include <charconv>
#include <filesystem>
#include <functional>
#include <limits>
#include <string_view>
#include <system_error>

namespace updateserver {

const char kUsageLine[] =
    "usage: vesk-update-server --root DIR [--port N] [--log] [--redirect FROM=TO] [--pace [PATH:]BYTES_PER_SECOND] "
    "[--cut PATH:BYTES] [--stall PATH] [--status PATH:CODE] [--no-answer PATH] [--no-length PATH] [--chunked PATH] "
    "[--ignore-range PATH] [--help]";

const char kOptionsHelp[] =
    "usage: vesk-update-server --root DIR [options]\n"
    "Serves the files below DIR over HTTP/1.1 on 127.0.0.1 until SIGINT or SIGTERM.\n"
    "\n"
    "  --root DIR                     the folder to serve, such as a release folder (required)\n"
    "  --port N                       the port, 0 to 65535; 0 or none: a free one, named on the first line\n"
    "  --log                          one line per request on standard output: method, target, its Range\n"
    "                                 header and the answer's status (none when closed without one)\n"
    "  --redirect FROM=TO             answer FROM with 302 and Location: TO\n"
    "\n"
    "Faults, to rehearse a client against a slow or broken server. PATH is a URL path such as\n"
    "/files/setup.exe; a fault applies to every answer for its path, and options for one path combine.\n"
    "  --pace BYTES_PER_SECOND        send every body no faster than that (1 or more)\n"
    "  --pace PATH:BYTES_PER_SECOND   send PATH's body no faster than that (PATH=BYTES_PER_SECOND too)\n"
    "  --cut PATH:BYTES               close the connection after BYTES of PATH's body (0 or more)\n"
    "  --stall PATH                   fall silent after the head, or after the bytes that --cut names,\n"
    "                                 until the client gives up\n"
    "  --status PATH:CODE             answer PATH with CODE (200 to 599) and a short text\n"
    "  --no-answer PATH               close the connection without answering\n"
    "  --no-length PATH               leave out Content-Length: the body ends when the connection closes\n"
    "  --chunked PATH                 chunked transfer coding instead of Content-Length\n"
    "  --ignore-range PATH            answer range requests with 200 and the whole body\n"
    "  --help                         print this and exit\n";

namespace {

// Passed to ParseCount as max for a count without an upper limit of its own. It is also the
// largest 64-bit value, so 18446744073709551615 itself is still accepted.
constexpr uint64_t kNoLimit = std::numeric_limits<uint64_t>::max();

// Stricter than std::from_chars, which would stop at the first other character and report success:
// '12x' is refused here. An empty text is refused too, so that ParseCount can take a later
// conversion error to mean overflow.
bool AllDigits(std::string_view text) {
  if (text.empty()) return false;
  for (const char c : text) {
    if (c < '0' || c > '9') return false;
  }
  return true;
}

// A whole decimal number from min to max, or the message that says what is wrong with it.
std::optional<std::string> ParseCount(const std::string& option, const char* what, std::string_view text,
                                      uint64_t min, uint64_t max, uint64_t* value) {
  const std::string quoted = "'" + std::string(text) + "'";
  if (text.size() > 1 && text.front() == '-' && AllDigits(text.substr(1))) {
    return option + ": " + what + " must not be negative, not " + quoted;
  }
  if (!AllDigits(text)) return option + ": " + what + " must be a whole number, not " + quoted;
  // All digits: the only failure left is a value beyond 64 bits.
  const bool tooLarge = std::from_chars(text.data(), text.data() + text.size(), *value).ec != std::errc();
  // tooLarge is tested first because std::from_chars leaves *value alone on overflow. --port 70000
  // converts and fails on max, a 30-digit port fails on tooLarge, and both get the message with
  // the range 0 to 65535.
  if (max != kNoLimit && (tooLarge || *value < min || *value > max)) {
    return option + ": " + what + " must be from " + std::to_string(min) + " to " + std::to_string(max) + ", not " + quoted;
  }
  if (tooLarge) return option + ": " + what + " must be at most " + std::to_string(kNoLimit) + ", not " + quoted;
  if (*value < min) return option + ": " + what + " must be at least " + std::to_string(min) + ", not " + quoted;
  return std::nullopt;
}

std::optional<std::string> CheckPath(const std::string& option, std::string_view path) {
  if (path.empty() || path.front() != '/') {
    return option + ": PATH must start with '/', not '" + std::string(path) + "'";
  }
  return std::nullopt;
}

// "PATH<separator>VALUE" split at the last separator; the message for a text without one.
std::optional<std::string> SplitPathValue(const std::string& option, const char* form, std::string_view text,
                                          char separator, std::string* path, std::string_view* value) {
  // The last separator counts, so a path may contain the character itself: '/a:b:100' gives the
  // path '/a:b' and the value '100'. The value is a view into text and is left for ParseCount to
  // check; for '/a:' it is empty, which ParseCount refuses.
  const size_t at = text.rfind(separator);
  if (at == std::string_view::npos) return option + " takes " + form + ", not '" + std::string(text) + "'";
  *path = std::string(text.substr(0, at));
  *value = text.substr(at + 1);
  return CheckPath(option, *path);
}

using FaultEdit = std::function<void(Fault&)>;

// The change that a path-only option makes to its path's fault.
std::optional<FaultEdit> PathFlag(std::string_view option) {
  // TakesValue and the last branch of ParseServerOptions both ask this function, so one line here
  // is enough for them to know a new path-only option.
  if (option == "--stall") return [](Fault& f) { f.stall = true; };
  if (option == "--no-answer") return [](Fault& f) { f.noAnswer = true; };
  if (option == "--no-length") return [](Fault& f) { f.noContentLength = true; };
  if (option == "--chunked") return [](Fault& f) { f.chunked = true; };
  if (option == "--ignore-range") return [](Fault& f) { f.ignoreRange = true; };
  return std::nullopt;
}

// An option accepted here must have a branch in ParseServerOptions or an edit in PathFlag. Without
// either it would reach the last branch there, which dereferences PathFlag's optional without a
// test.
bool TakesValue(std::string_view option) {
  return option == "--root" || option == "--port" || option == "--redirect" || option == "--pace" ||
         option == "--cut" || option == "--status" || PathFlag(option).has_value();
}

}  // namespace

ParsedOptions ParseServerOptions(const std::vector<std::string>& arguments) {
  ParsedOptions parsed;
  ServerOptions& options = parsed.options;
  std::vector<std::pair<std::string, FaultEdit>> edits;  // applied once the default fault is known
  const auto fail = [&parsed](std::string message) {
    parsed.error = std::move(message);
    return parsed;
  };
  for (size_t i = 0; i < arguments.size(); ++i) {
    const std::string& option = arguments[i];
    // Ends the parse at once, so --help works without --root and hides mistakes behind it; a
    // mistake in front of it is still reported first.
    if (option == "--help") {
      options.help = true;
      return parsed;
    }
    if (option == "--log") {
      options.log = true;
      continue;
    }
    if (!TakesValue(option)) return fail("unknown option '" + option + "'");
    if (i + 1 >= arguments.size()) return fail(option + " needs a value");
    const std::string_view value = arguments[++i];
    std::string path;
    std::string_view number;
    uint64_t count = 0;
    if (option == "--root") {
      options.root = value;
    } else if (option == "--port") {
      if (auto error = ParseCount(option, "N", value, 0, 65535, &count)) return fail(*error);
      options.port = static_cast<uint16_t>(count);
    } else if (option == "--redirect") {
      // Split at the first '=', unlike the fault options, so that the target may hold more of
      // them: '/a=/b?x=1' redirects '/a' to '/b?x=1'.
      const size_t equals = value.find('=');
      if (equals == std::string_view::npos || equals == 0) {
        return fail("--redirect takes FROM=TO, not '" + std::string(value) + "'");
      }
      options.redirects.emplace_back(value.substr(0, equals), value.substr(equals + 1));
    } else if (option == "--pace") {
      // A separator decides between the two forms: '5000' sets the default fault, '/a:5000' the
      // fault of one path. ':' is preferred when both occur, so '/a=b:500' is the path '/a=b' at
      // 500.
      const bool forOnePath = value.find_first_of(":=") != std::string_view::npos;
      if (forOnePath) {
        const char separator = value.find(':') != std::string_view::npos ? ':' : '=';
        if (auto error = SplitPathValue(option, "PATH:BYTES_PER_SECOND", value, separator, &path, &number)) {
          return fail(*error);
        }
      } else {
        number = value;
      }
      if (auto error = ParseCount(option, "BYTES_PER_SECOND", number, 1, kNoLimit, &count)) return fail(*error);
      // count is captured by value, since the edit runs after this loop pass has ended and its
      // variables are gone.
      if (forOnePath) edits.emplace_back(path, [count](Fault& f) { f.bytesPerSecond = count; });
      else options.defaultFault.bytesPerSecond = count;
    } else if (option == "--cut") {
      if (auto error = SplitPathValue(option, "PATH:BYTES", value, ':', &path, &number)) return fail(*error);
      if (auto error = ParseCount(option, "BYTES", number, 0, kNoLimit, &count)) return fail(*error);
      edits.emplace_back(path, [count](Fault& f) { f.cutAfter = count; });
    } else if (option == "--status") {
      if (auto error = SplitPathValue(option, "PATH:CODE", value, ':', &path, &number)) return fail(*error);
      if (auto error = ParseCount(option, "CODE", number, 200, 599, &count)) return fail(*error);
      edits.emplace_back(path, [count](Fault& f) { f.status = static_cast<int>(count); });
    } else {
      if (auto error = CheckPath(option, value)) return fail(*error);
      edits.emplace_back(std::string(value), *PathFlag(option));
    }
  }
  if (options.root.empty()) return fail("--root DIR is required");
  std::error_code error;
  // The overload with an error code reports instead of throwing. not_found is tested before error
  // because a missing folder may set error as well, and would then get the vaguer message.
  const auto status = std::filesystem::status(options.root, error);
  if (status.type() == std::filesystem::file_type::not_found) {
    return fail("the root folder '" + options.root + "' does not exist");
  }
  if (error) return fail("the root folder '" + options.root + "' cannot be examined: " + error.message());
  if (!std::filesystem::is_directory(status)) return fail("the root '" + options.root + "' is not a folder");

  // try_emplace copies the default fault on a path's first edit and leaves the entry alone
  // afterwards, so edits for one path add up in command-line order. With --cut /a:10 --pace 500
  // --pace /a:100, '/a' starts at 500 and ends with cutAfter 10 and 100 bytes per second.
  for (const auto& [faultPath, edit] : edits) edit(options.faults.try_emplace(faultPath, options.defaultFault).first->second);
  // A stall without a cut falls silent right after the head.
  for (auto& [faultPath, fault] : options.faults) {
    // SendContent considers a stall only where a cut happens, so a cut has to exist. A --cut given
    // for the path keeps its number, 0 included, since the optional tells 0 from unset.
    if (fault.stall && !fault.cutAfter) fault.cutAfter = 0;
  }
  return parsed;
}

}  // namespace updateserver
