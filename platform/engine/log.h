#pragma once
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace platform {

enum class LogLevel { Debug, Warning, Error };

// The platform log: three sinks behind one switchable receiver. The default receiver writes
// to standard error; tests install a capture.
namespace log {
using Receiver = std::function<void(LogLevel, std::string_view)>;

void Debug(std::string_view line);
void Warning(std::string_view line);
void Error(std::string_view line);

// Replaces the receiver; an empty one restores the default. Returns the previous one.
Receiver SetReceiver(Receiver receiver);
}  // namespace log

// Collects every line while alive and restores the previous receiver afterwards.
class LogCapture {
 public:
  struct Line {
    LogLevel level;
    std::string text;
  };
  LogCapture();
  ~LogCapture();
  LogCapture(const LogCapture&) = delete;
  LogCapture& operator=(const LogCapture&) = delete;

  const std::vector<Line>& Lines() const { return lines_; }
  bool Contains(std::string_view fragment) const;
  bool Contains(LogLevel level, std::string_view fragment) const;
  size_t Count(LogLevel level) const;
  void Clear() { lines_.clear(); }

 private:
  std::vector<Line> lines_;
  log::Receiver previous_;
};

}  // namespace platform
