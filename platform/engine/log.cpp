/*
 * Sends each log line to the installed receiver, or to standard error with a level tag when there
 * is none. LogCapture installs itself as the receiver on construction and puts the earlier one
 * back on destruction.
 */
#include "platform/engine/log.h"

#include <cstdio>

namespace platform {
namespace {
log::Receiver& CurrentReceiver() {
  static log::Receiver receiver;
  return receiver;
}

void Emit(LogLevel level, std::string_view line) {
  if (auto& r = CurrentReceiver()) {
    r(level, line);
    return;
  }
  const char* tag = level == LogLevel::Debug ? "" : level == LogLevel::Warning ? "warning: " : "error: ";
  // A string_view need not end in a zero byte, so the length is passed along with the pointer.
  std::fprintf(stderr, "%s%.*s\n", tag, static_cast<int>(line.size()), line.data());
}
}  // namespace

namespace log {
void Debug(std::string_view line) { Emit(LogLevel::Debug, line); }
void Warning(std::string_view line) { Emit(LogLevel::Warning, line); }
void Error(std::string_view line) { Emit(LogLevel::Error, line); }

Receiver SetReceiver(Receiver receiver) {
  Receiver previous = std::move(CurrentReceiver());
  CurrentReceiver() = std::move(receiver);
  return previous;
}
}  // namespace log

LogCapture::LogCapture() {
  // The receiver holds `this`, so the capture must stay at its address while installed. Nested
  // captures have to end in reverse order, or one would restore a receiver whose capture is
  // already gone.
  previous_ = log::SetReceiver([this](LogLevel level, std::string_view line) {
    lines_.push_back({level, std::string(line)});
  });
}

LogCapture::~LogCapture() { log::SetReceiver(std::move(previous_)); }

bool LogCapture::Contains(std::string_view fragment) const {
  for (const auto& l : lines_)
    if (l.text.find(fragment) != std::string::npos) return true;
  return false;
}

bool LogCapture::Contains(LogLevel level, std::string_view fragment) const {
  for (const auto& l : lines_)
    if (l.level == level && l.text.find(fragment) != std::string::npos) return true;
  return false;
}

size_t LogCapture::Count(LogLevel level) const {
  size_t n = 0;
  for (const auto& l : lines_)
    if (l.level == level) ++n;
  return n;
}

}  // namespace platform
