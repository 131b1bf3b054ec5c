// A semantic builder over a parsed source, for tests that declare names by hand, without the
// walk. It checks the tables' invariants when it goes.

#pragma once

#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <string_view>
#include <vector>

#include "semantic/builder.h"
#include "semantic/declare.h"
#include "semantic/diagnostics.h"
#include "semantic/dump.h"
#include "semantic/invariants.h"
#include "support/parsed.h"

namespace zarn::testing {

inline constexpr parser::ParseFlags kTsModule{.lang = ast::Lang::Ts};
inline constexpr parser::ParseFlags kTsScript{.source_type = ast::SourceType::Script,
                                              .lang = ast::Lang::Ts};
inline constexpr parser::ParseFlags kDtsModule{.lang = ast::Lang::Dts};

class SemanticCase {
 public:
  explicit SemanticCase(std::string_view source, parser::ParseFlags flags = kScript,
                        semantic::CheckOptions checks = semantic::kAllChecks)
      : parsed_(source, flags), builder_(parsed_.ast(), arena_, checks) {}

  ~SemanticCase() {
    for (const std::string& problem : semantic::check_semantic_invariants(builder_, after_walk_)) {
      ADD_FAILURE() << "invariant: " << problem;
    }
  }

  semantic::SemanticBuilder& builder() { return builder_; }
  semantic::SemanticTables& tables() { return builder_.tables; }
  const ast::Ast& ast() const { return parsed_.ast(); }

  // Set when a test leaves the walk's stacks where a walk would not.
  void skip_stack_checks() { after_walk_ = false; }

  // The `nth` node, in node order, that names `name`: a binding identifier, an identifier
  // reference or name, or a string literal.
  ast::NodeId name_node(std::string_view name, int nth = 0) const {
    for (ast::NodeId node{0}; node.index < ast().nodes.size(); ++node.index) {
      switch (ast().kind(node)) {
        case ast::NodeKind::BindingIdentifier:
        case ast::NodeKind::IdentifierReference:
        case ast::NodeKind::IdentifierName:
        case ast::NodeKind::StringLiteral:
          if (ast().view().ast_string_text(node) == name && nth-- == 0) return node;
          break;
        default: break;
      }
    }
    ADD_FAILURE() << "no node names " << name;
    return {};
  }

  // The first node of a kind, in node order; none when there is none.
  ast::NodeId find(ast::NodeKind kind) const {
    for (ast::NodeId node{0}; node.index < ast().nodes.size(); ++node.index) {
      if (ast().kind(node) == kind) return node;
    }
    return {};
  }

  ast::NodeId first(ast::NodeKind kind) const {
    const ast::NodeId node = find(kind);
    if (!node) ADD_FAILURE() << "no node of kind " << ast::fmt_node_kind(kind);
    return node;
  }

  ast::StrId name_of(ast::NodeId node) const {
    return ast().get<ast::payload::BindingIdentifier>(node).name;
  }

  // Declares the node's name as a binding identifier does: under `context`, with the
  // redeclaration check first and `var` names hoisted through the scopes below their target.
  semantic::DeclarationId declare(ast::NodeId node, semantic::BindingContext context) {
    using namespace semantic;
    const BindingContext saved = tables().binding_context;
    tables().binding_context = context;
    ensure_scope_maps(tables(), builder_.scope_count());
    const ast::StrId name = name_of(node);
    check_redeclaration(
        builder_, redeclaration_check_for(builder_, plan_declaration(builder_, name), name, node));
    const DeclarationId id = declare_symbol(builder_, name, node);
    const Declaration declaration = tables().declaration(id);
    if (declaration.scope != builder_.current_scope &&
        (declaration.flags & 0x18001) == symbol_flags::kVarLike) {
      const Name text = Name::of(builder_.text(name));
      for (ScopeId scope = builder_.current_scope; scope && scope != declaration.scope;
           scope = builder_.scope(scope).parent) {
        tables().hoisted_var_map(scope).try_emplace(text, id);
      }
    }
    tables().binding_context = saved;
    return id;
  }

  semantic::DeclarationId declare(std::string_view name, int nth,
                                  semantic::BindingContext context) {
    return declare(name_node(name, nth), context);
  }

  // The dump's lines that start with one of the prefixes.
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
    return out;
  }

  // One line per diagnostic: `start-end message [start-end label]... help: text`.
  std::string problems() const {
    std::string out;
    for (const ast::Diagnostic& diagnostic : builder_.diagnostics) {
      out += std::to_string(diagnostic.span.start) + "-" + std::to_string(diagnostic.span.end) +
             " " + diagnostic.message;
      for (const ast::DiagnosticLabel& label : diagnostic.labels) {
        out += " [" + std::to_string(label.span.start) + "-" + std::to_string(label.span.end) +
               " " + label.text + "]";
      }
      if (diagnostic.help) out += " help: " + *diagnostic.help;
      out += '\n';
    }
    return out;
  }

 private:
  Parsed parsed_;
  allocator::Arena arena_;
  semantic::SemanticBuilder builder_;
  bool after_walk_ = true;
};

}  // namespace zarn::testing
