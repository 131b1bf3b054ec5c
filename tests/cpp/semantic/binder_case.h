// A source put through the semantic walk and then the binder, for tests of what the binder adds.
// The builder's invariants are checked before the binder runs, as the binder relies on them.

#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

#include "semantic/binder/binder.h"
#include "semantic/core_case.h"
#include "semantic/declare.h"
#include "semantic/dump.h"
#include "semantic/invariants.h"
#include "semantic/walk.h"
#include "support/gtest_helpers.h"
#include "support/parsed.h"

namespace zarn::testing {

class BinderCase {
 public:
  explicit BinderCase(std::string_view source, parser::ParseFlags flags = kScript,
                      semantic::CheckOptions checks = semantic::kAllChecks)
      : source_(source), parsed_(source, flags), builder_(parsed_.ast(), arena_, checks) {
    EXPECT_EQ(parsed_.problems(), "") << source;
    semantic::run_semantic_walk(builder_);
    for (const std::string& problem : semantic::check_semantic_invariants(builder_)) {
      ADD_FAILURE() << "invariant before the binder: " << problem << " in " << source;
    }
    walk_diagnostics_ = builder_.diagnostics.size();
    semantic::run_binder(builder_);
  }

  semantic::SemanticBuilder& builder() { return builder_; }
  const semantic::SemanticTables& tables() const { return builder_.tables; }
  const ast::Ast& ast() const { return parsed_.ast(); }

  // The dump's lines that start with one of the prefixes, then the classes of symbols that are
  // one binding, as `union s1 s4`.
  std::string dump(std::initializer_list<std::string_view> prefixes) const {
    std::istringstream lines(semantic::dump_semantic_tables(builder_));
    std::string out;
    for (std::string line; std::getline(lines, line);) {
      for (const std::string_view prefix : prefixes) {
        if (line.starts_with(prefix)) {
          out += line + '\n';
          break;
        }
      }
    }
    return out + unions();
  }

  // One line per declaration that the binder made for a block function: `f@9 scope 1 s2`.
  std::string hoisted() const {
    std::string out;
    for (const semantic::Declaration& declaration : tables().declarations) {
      const semantic::NodeSemanticLink link = tables().link(declaration.node);
      if (link.tag != semantic::LinkTag::Symbol || link.id == declaration.symbol.raw) continue;
      out += std::string(ast().view().ast_string_text(declaration.node)) + "@" +
             std::to_string(ast().span(declaration.node).start) + " scope " +
             std::to_string(declaration.scope.raw) + " s" +
             std::to_string(declaration.symbol.index()) + "\n";
    }
    return out;
  }

  // One line per diagnostic the binder added: its message and the text it points at, then each
  // label's.
  std::string report() const {
    std::string out;
    for (size_t i = walk_diagnostics_; i < builder_.diagnostics.size(); ++i) {
      const ast::Diagnostic& diagnostic = builder_.diagnostics[i];
      out += diagnostic.message + " @ " + quote(diagnostic.span);
      for (const ast::DiagnosticLabel& label : diagnostic.labels) {
        out += " | " + label.text + " @ " + quote(label.span);
      }
      out += '\n';
    }
    return out;
  }

 private:
  std::string unions() const {
    std::map<uint32_t, std::vector<uint32_t>> classes;
    for (const auto& [symbol, entry] : tables().symbol_union_find) {
      classes[semantic::find_symbol_root(tables().symbol_union_find, symbol).index()].push_back(
          symbol.index());
    }
    std::vector<std::string> lines;
    for (auto& [root, members] : classes) {
      std::ranges::sort(members);
      std::string line = "union";
      for (const uint32_t member : members) line += " s" + std::to_string(member);
      lines.push_back(line + "\n");
    }
    std::ranges::sort(lines);
    std::string out;
    for (const std::string& line : lines) out += line;
    return out;
  }

  std::string quote(ast::Span span) const {
    return '`' + std::string(source_.substr(span.start, span.size())) + '`';
  }

  std::string_view source_;
  Parsed parsed_;
  allocator::Arena arena_;
  semantic::SemanticBuilder builder_;
  size_t walk_diagnostics_ = 0;
};

}  // namespace zarn::testing
