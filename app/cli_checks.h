#pragma once
// Command-line checks shared by the programs: readable refusals (CLI11's own ranges print their
// bound as a number of 300 digits) and one exit status for every usage error.

#include <CLI/CLI.hpp>
#include <cmath>
#include <cstdint>
#include <string>

#include "platform/core/format.h"

namespace hc {

// The status of a command line that cannot be run: an unknown flag, a missing or refused value.
inline constexpr int kUsageError = 2;

// A whole number, `min` or more (and within 64 bits).
inline CLI::Validator WholeNumberAtLeast(int64_t min) {
  return CLI::Validator(
      [min](std::string& text) -> std::string {
        size_t used = 0;
        long long value = 0;
        try {
          value = std::stoll(text, &used);
        } catch (const std::exception&) {
          used = 0;
        }
        if (used == 0 || used != text.size() || value < min)
          return Format("must be a whole number, {0} or more, not {1}", min, text);
        return "";
      },
      Format("INT >= {0}", min));
}

// A number of seconds more than 0 (not infinite, not NaN).
inline CLI::Validator SecondsMoreThanZero() {
  return CLI::Validator(
      [](std::string& text) -> std::string {
        size_t used = 0;
        double value = 0;
        try {
          value = std::stod(text, &used);
        } catch (const std::exception&) {
          used = 0;
        }
        if (used == 0 || used != text.size() || !std::isfinite(value) || value <= 0.0)
          return Format("must be a number of seconds more than 0, not {0}", text);
        return "";
      },
      "SECONDS > 0");
}

// A path that names something: an empty one would quietly stand for a default.
inline CLI::Validator NonEmptyPath() {
  return CLI::Validator(
      [](std::string& text) -> std::string {
        return text.empty() ? std::string("must name a folder, not be empty") : "";
      },
      "PATH");
}

// Parses the command line. Answers -1 when the program is to run; otherwise the status to exit
// with, after CLI11 has printed the help, the version or what is wrong: 0 for the help and the
// version, kUsageError for every usage error.
inline int ParseCommandLine(CLI::App& app, int argc, char** argv) {
  try {
    app.parse(argc, argv);
  } catch (const CLI::ParseError& e) {
    const int status = app.exit(e);
    return status == 0 ? 0 : kUsageError;
  }
  return -1;
}

}  // namespace hc
