/*
 * Drops log lines below a minimum level and hands the rest to one replaceable sink or, when none
 * is set, to stderr. The four named calls all go through Write, which reads the sink and level
 * that the setters change. LogCapture borrows both settings for its lifetime, storing lines that
 * its search methods then scan.
 */
#include "platform/core/log.h"

#include <chrono>
#include <cstdio>

namespace hc {
namespace {

// The program's start, near enough: set while the program's statics are made.
const std::chrono::steady_clock::time_point g_start = std::chrono::steady_clock::now();

// Built on the first call, so the sink exists even if another file's static initializer logs
// first.
Log::Sink& CurrentSink() {
  static Log::Sink sink;
  return sink;
}

LogLevel& Minimum() {
  static LogLevel level = LogLevel::Info;
  return level;
}

const char* LevelName(LogLevel level) {
  switch (level) {
    case LogLevel::Debug:
      return "debug";
    case LogLevel::Info:
      return "info";
    case LogLevel::Warning:
      return "warning";
    case LogLevel::Error:
      return "error";
  }
  return "?";
}

}  // namespace

void Log::Debug(std::string_view message) { Write(LogLevel::Debug, message); }
void Log::Info(std::string_view message) { Write(LogLevel::Info, message); }
void Log::Warning(std::string_view message) { Write(LogLevel::Warning, message); }
void Log::Error(std::string_view message) { Write(LogLevel::Error, message); }

void Log::Write(LogLevel level, std::string_view message) {
  // Relies on the enumerators being declared in rising severity: with the minimum at Info, Debug
  // is dropped and Info itself passes.
  if (level < Minimum()) return;
  if (CurrentSink()) {
    CurrentSink()(level, message);
    return;
  }
  // A string_view need not end in a null, so the length goes to printf as the precision of %.*s,
  // which must be an int.
  const int length = static_cast<int>(message.size());
  if (level >= LogLevel::Warning) {
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - g_start).count();
    std::fprintf(stderr, "[%.3f] [%s] %.*s\n", seconds, LevelName(level), length, message.data());
  } else {
    std::fprintf(stderr, "[%s] %.*s\n", LevelName(level), length, message.data());
  }
}

void Log::SetSink(Sink sink) { CurrentSink() = std::move(sink); }
void Log::SetMinimumLevel(LogLevel level) { Minimum() = level; }
LogLevel Log::MinimumLevel() { return Minimum(); }

// The old minimum is saved in the initializer, before the body lowers it to Debug.
LogCapture::LogCapture() : _minimum(Log::MinimumLevel()) {
  Log::SetMinimumLevel(LogLevel::Debug);
  // The text is copied because the view may not outlive the call.
  Log::SetSink([this](LogLevel level, std::string_view text) { _lines.push_back({level, std::string(text)}); });
}

LogCapture::~LogCapture() {
  // The sink holds this object's address, so it must be removed before _lines is destroyed.
  Log::SetSink({});
  Log::SetMinimumLevel(_minimum);
}

bool LogCapture::Contains(std::string_view text, LogLevel level) const {
  for (const auto& line : _lines)
    if (line.level == level && line.text.find(text) != std::string::npos) return true;
  return false;
}

bool LogCapture::Contains(std::string_view text) const {
  for (const auto& line : _lines)
    if (line.text.find(text) != std::string::npos) return true;
  return false;
}

// Counts matching lines, not occurrences: a line holding the text twice adds one.
int LogCapture::Count(std::string_view text) const {
  int n = 0;
  for (const auto& line : _lines)
    if (line.text.find(text) != std::string::npos) ++n;
  return n;
}

}  // namespace hc
