#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "ast/ids.h"

namespace zarn::ast {

enum class Severity : uint8_t { Error };

// A second place that explains a diagnostic, such as the bracket that was never closed.
struct DiagnosticLabel {
  std::string text;
  Span span;
};

// One problem in the source text.
struct Diagnostic {
  std::vector<DiagnosticLabel> labels{};
  std::string message;
  std::optional<std::string> help{};
  Span span;
  Severity severity = Severity::Error;
};

}  // namespace zarn::ast
