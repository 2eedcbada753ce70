#pragma once
// Whole-file reading and writing for the tool's commands; failures come back as one line of text.
#include <optional>
#include <string>
#include <string_view>

std::optional<std::string> ReadWholeFile(const std::string& path, std::string& error);
// Writes data to path through a temporary file beside it that is renamed onto it, so that a failed
// write never leaves a half-written manifest where the server publishes it. A temporary file that
// is there already (another run's) is not touched: the write fails.
bool WriteWholeFile(const std::string& path, std::string_view data, std::string& error);
