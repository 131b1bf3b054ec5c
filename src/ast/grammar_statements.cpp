// Statements, declarations and module items in check_grammar.

#include <absl/container/flat_hash_set.h>

#include <string>

#include "ast/grammar_texts.h"
#include "ast/grammar_walk.h"

namespace zarn::ast::grammar {
namespace {

// Where a declaration may stand: a statement list of any kind.
bool in_list(Position position) {
  // The body of an `if`, of a loop or of a label is no list. That includes LabelInList, which only
  // records that the label itself stands in one.
  return position == Position::TopLevel || position == Position::List ||
         position == Position::Case || position == Position::ModuleBlock;
}

// Where imports and exports may stand: at the top level of a module, and in the block of a
// namespace or module declaration, whatever the source.
bool admits_module_items(Position position, bool module) {
  return position == Position::ModuleBlock || (position == Position::TopLevel && module);
}

// The kinds that a `continue` with a label may go on with. A block or a `switch` is none of them,
// even when it contains a loop.
bool is_loop(NodeKind kind) {
  return kind == NodeKind::ForStatement || kind == NodeKind::ForInStatement ||
         kind == NodeKind::ForOfStatement || kind == NodeKind::WhileStatement ||
         kind == NodeKind::DoWhileStatement;
}

}  // namespace

// Checks one statement and pushes its parts as frames instead of recursing. The parts go on the
// stack in reverse, so that they are checked in source order. The frame's `detail` must hold the
// Position that the statement stands in.
void GrammarWalk::visit_statement(const Frame& frame) {
  const NodeId node = frame.node;
  const auto position = static_cast<Position>(frame.detail);
  const Context context = frame.context;
  // The two bits are added to whatever encloses the loop. Blocks and `if` bodies pass `context` on
  // unchanged, so a `break` deep inside a loop still finds its bit.
  const Context loop = context | kBreak | kContinue;
  using enum NodeKind;
  switch (kind(node)) {
    case BlockStatement:
      // The contents stand in a list wherever the block itself stands: `while (a) { let b; }`
      // passes and `while (a) let b;` does not.
      return push_statements(frame, view_.list(view_.get<payload::BlockStatement>(node).statements),
                             Position::List, context);
    case EmptyStatement:
    case DebuggerStatement: return;
    case ExpressionStatement:
      // The flag marks the start of a statement, where a leading `{`, `function` or `class` would
      // be read as a block or a declaration.
      return push_expression(frame, view_.get<payload::ExpressionStatement>(node).expression,
                             Precedence::Comma, kStatementStart);
    case IfStatement: {
      const auto statement = view_.get<payload::IfStatement>(node);
      // Three pushes in reverse: the test is taken up first, then the consequent, then the
      // alternate.
      if (statement.alternate)
        push_statement(frame, statement.alternate, Position::IfBody, context);
      push_statement(frame, statement.consequent, Position::IfBody, context);
      return push_expression(frame, statement.test, Precedence::Comma);
    }
    case WhileStatement: {
      const auto statement = view_.get<payload::WhileStatement>(node);
      push_statement(frame, statement.body, Position::Body, loop);
      return push_expression(frame, statement.test, Precedence::Comma);
    }
    case DoWhileStatement: {
      const auto statement = view_.get<payload::DoWhileStatement>(node);
      // The test is written after the body here, so it is pushed first, the other way round than
      // for `while`.
      push_expression(frame, statement.test, Precedence::Comma);
      return push_statement(frame, statement.body, Position::Body, loop);
    }
    case WithStatement: {
      if (context & kStrict) fail(node, "strict code has no `with` statement");
      const auto statement = view_.get<payload::WithStatement>(node);
      // `with` is no loop, so its body gets the plain context: a `break` in it needs a loop or
      // switch further out.
      push_statement(frame, statement.body, Position::Body, context);
      return push_expression(frame, statement.object, Precedence::Comma);
    }
    case ForStatement: {
      const auto statement = view_.get<payload::ForStatement>(node);
      push_statement(frame, statement.body, Position::Body, loop);
      if (statement.update) push_expression(frame, statement.update, Precedence::Comma);
      if (statement.test) push_expression(frame, statement.test, Precedence::Comma);
      if (!statement.init) return;
      if (kind(statement.init) == VariableDeclaration) {
        // Goes past visit_variable_declaration, which would refuse `let` and `const` because a
        // loop's head is no statement list.
        return check_declarators(frame, statement.init, ForHead::Classic);
      }
      // A bare `in` in this place would turn the head into that of a for-in loop, as `for (a in b;
      // ; )` shows.
      return push_expression(frame, statement.init, Precedence::Comma, kNoIn);
    }
    case ForInStatement: {
      const auto statement = view_.get<payload::ForInStatement>(node);
      push_statement(frame, statement.body, Position::Body, loop);
      push_expression(frame, statement.right, Precedence::Comma);
      return visit_for_in_or_of_left(frame, statement.left, ForHead::In);
    }
    case ForOfStatement: {
      const auto statement = view_.get<payload::ForOfStatement>(node);
      // kAwait alone does not decide: directly in a class's static block `await` is not available,
      // even if the context carries the bit.
      if (statement.is_await && (!(context & kAwait) || (context & kStaticBlock))) {
        fail(node, "a `for await` loop stands outside an async function");
      }
      push_statement(frame, statement.body, Position::Body, loop);
      // An assignment expression and no comma: `for (a of b, c)` is not in the grammar, while `for
      // (a in b, c)` is, hence the looser precedence for `for`-`in` above.
      push_expression(frame, statement.right, Precedence::Assignment);
      return visit_for_in_or_of_left(frame, statement.left,
                                     statement.is_await ? ForHead::AwaitOf : ForHead::Of);
    }
    case ReturnStatement: {
      if (!(context & kReturn)) fail(node, "a `return` statement stands outside a function");
      const NodeId argument = view_.get<payload::ReturnStatement>(node).argument;
      if (argument) push_expression(frame, argument, Precedence::Comma);
      return;
    }
    case ThrowStatement:
      return push_expression(frame, view_.get<payload::ThrowStatement>(node).argument,
                             Precedence::Comma);
    case BreakStatement:
      return visit_jump(frame, view_.get<payload::BreakStatement>(node).label, false);
    case ContinueStatement:
      return visit_jump(frame, view_.get<payload::ContinueStatement>(node).label, true);
    case LabeledStatement: return visit_labeled_statement(frame);
    case SwitchStatement: return visit_switch(frame);
    case TryStatement: return visit_try(frame);
    case VariableDeclaration: return visit_variable_declaration(frame, node, position);
    case Function: {
      const auto function = view_.get<payload::Function>(node);
      // Annex B lets a plain function stand alone as the body of an `if` or of a label.
      const bool alone = position == Position::IfBody || position == Position::LabelInList;
      // In sloppy code `if (a) function f() {}` passes. It fails in strict code, with `async` or
      // `*`, or as the body of a loop. A label keeps the right only in a list: `l: function f()
      // {}` passes there, but not as `while (a) l: function f() {}`.
      if (!in_list(position) &&
          !(alone && !(context & kStrict) && !function.is_async && !function.generator)) {
        fail(node, "a function declaration stands where only a statement may");
      }
      // The text `function f() {}` reads back as a declaration in this place, so a node flagged as
      // an expression would not come back as it was.
      if (function.is_expression) {
        fail(node, "a function in a statement's place is flagged as an expression");
      }
      if (!function.name) fail(node, "a function declaration has no name");
      return visit_function(frame, node, FunctionOwner::Declaration);
    }
    case Class: {
      // Classes have no exception like the one for plain functions: `if (a) class B {}` is an
      // error in sloppy code too.
      if (!in_list(position)) fail(node, "a class declaration stands where only a statement may");
      const auto klass = view_.get<payload::Class>(node);
      if (klass.is_expression)
        fail(node, "a class in a statement's place is flagged as an expression");
      if (!klass.name) fail(node, "a class declaration has no name");
      return visit_class(frame, node);
    }
    case ImportDeclaration:
    case ExportNamedDeclaration:
    case ExportDefaultDeclaration:
    case ExportAllDeclaration:
      // The place is checked here, before the item's own rules. A plain block inside a module is
      // Position::List and so admits no imports or exports.
      if (!admits_module_items(position, module_items_)) {
        fail(node, "imports and exports stand only at the top level of a module");
      }
      return visit_module_statement(frame);
    case TsExportAssignment:
      require_typescript(node);
      // Unlike the imports and exports above, this asks only for the place and not for
      // `module_items_`, so it may stand at the top level of a source that is no module. The same
      // goes for `export as namespace` below.
      if (position != Position::TopLevel && position != Position::ModuleBlock) {
        fail(node, "`export =` stands only at the top level");
      }
      return push_expression(frame, view_.get<payload::TsExportAssignment>(node).expression,
                             Precedence::Assignment);
    case TsNamespaceExportDeclaration: {
      require_typescript(node);
      if (position != Position::TopLevel && position != Position::ModuleBlock) {
        fail(node, "`export as namespace` stands only at the top level");
      }
      // The name of the global that a script sees, which a reserved word cannot be.
      const NodeId name = view_.get<payload::TsNamespaceExportDeclaration>(node).name;
      const std::string_view text = name_of(name);
      check_identifier_text(name, text);
      if (word_class(text) == WordClass::Reserved) fail(name, quoted(text) + " is a reserved word");
      return;
    }
    case TsFunction: {
      const auto function = view_.get<payload::TsFunction>(node);
      // A signature stands where a function declaration may.
      const bool alone = position == Position::IfBody || position == Position::LabelInList;
      if (!in_list(position) &&
          !(alone && !(context & kStrict) && !function.is_async && !function.generator)) {
        fail(node, "a function declaration stands where only a statement may");
      }
      return visit_ts_declaration(frame, node, position);
    }
    case TsTypeAliasDeclaration:
    case TsInterfaceDeclaration:
    case TsEnumDeclaration:
    case TsModuleDeclaration:
    case TsGlobalDeclaration:
    case TsImportEqualsDeclaration: return visit_ts_declaration(frame, node, position);
    default: misplaced(node, "a statement");
  }
}

// The statements of the block of a `try`, a `catch` or a `finally`, which a parse reads at the
// level of the `try` statement.
void GrammarWalk::visit_block_contents(const Frame& frame, NodeId block, Context context) {
  if (kind(block) != NodeKind::BlockStatement) misplaced(block, "a block");
  push_statements(frame, view_.list(view_.get<payload::BlockStatement>(block).statements),
                  Position::List, context);
}

void GrammarWalk::visit_variable_declaration(const Frame& frame, NodeId declaration,
                                             Position position) {
  const auto node = view_.get<payload::VariableDeclaration>(declaration);
  // `var` skips these rules: `if (a) var b;` is valid, `if (a) let b;` is not.
  if (node.kind != VariableDeclarationKind::Var) {
    if (!in_list(position)) {
      fail(declaration, "a lexical declaration stands where only a statement may");
    }
    // Relies on the order of the enum: Using and the kinds after it count as disposable. A new
    // kind has to be placed with that in mind, as check_declarators and visit_export_named compare
    // in the same way.
    if (node.kind >= VariableDeclarationKind::Using) {
      if (position == Position::Case) {
        fail(declaration, "a `using` declaration stands directly in a case clause");
      }
      // Only the top level itself is barred; in a block of the same script the position is List
      // and the declaration passes.
      if (position == Position::TopLevel && view_.sections().source_type == SourceType::Script) {
        fail(declaration, "a `using` declaration stands at the top level of a script");
      }
    }
  }
  check_declarators(frame, declaration, ForHead::None);
}

// The declarators of a declaration statement or of a loop's head, with the rules of each place
// for their initializers.
void GrammarWalk::check_declarators(const Frame& frame, NodeId declaration, ForHead head) {
  if (kind(declaration) != NodeKind::VariableDeclaration) misplaced(declaration, "a declaration");
  const auto node = view_.get<payload::VariableDeclaration>(declaration);
  const Context context = frame.context;
  const std::string keyword(text_of(node.kind));
  const bool disposable = node.kind >= VariableDeclarationKind::Using;
  if (node.declare) {
    if (head != ForHead::None) fail(declaration, "a loop's head declares with `declare`");
    require_typescript(declaration);
    // `declare` is read before `var`, `let` and `const` only.
    if (disposable) fail(declaration, "a `" + keyword + "` declaration is marked `declare`");
  }
  // The same two conditions as for a `for await` loop.
  if (node.kind == VariableDeclarationKind::AwaitUsing &&
      (!(context & kAwait) || (context & kStaticBlock))) {
    fail(declaration, "an `await using` declaration stands outside an async function");
  }
  // Only the for-in head refuses these kinds; for-of and classic heads take them, as in `for
  // (using a of b)`.
  if (disposable && head == ForHead::In) {
    fail(declaration, "a for-in loop declares with `" + keyword + "`");
  }
  const NodeList declarators = view_.list(node.declarators);
  if (declarators.empty()) fail(declaration, "a `" + keyword + "` declaration has no declarators");
  // The heads whose binding gets its value from the loop. A classic head is not among them and may
  // declare several bindings, as in `for (let i = 0, n = 3; ; )`.
  const bool iterates = head == ForHead::In || head == ForHead::Of || head == ForHead::AwaitOf;
  if (iterates && declarators.size() != 1) {
    fail(declaration, "a for-in or for-of head declares more than one binding");
  }
  // Declared things are not defined here, so they need no initializers.
  const bool ambient = view_.sections().lang == Lang::Dts || node.declare || (context & kAmbient);
  // Only the declaration's own `declare` has to be added, since a kAmbient from outside is already
  // part of `context`. The widened context goes to the initializers; the bindings keep the frame's
  // own.
  const Context values = context | (node.declare ? kAmbient : 0);
  // `let let = 1` is an error even in sloppy code, where `var let = 1` is valid, so the binding
  // has to know which kind declares it.
  const Flags lexical = node.kind == VariableDeclarationKind::Var ? 0 : kLexical;
  for (uint32_t i = declarators.size(); i-- > 0;) {
    const NodeId declarator = declarators[i];
    if (kind(declarator) != NodeKind::VariableDeclarator) misplaced(declarator, "a declarator");
    const auto item = view_.get<payload::VariableDeclarator>(declarator);
    const NodeKind target = kind(item.target);
    const bool destructuring =
        target == NodeKind::ArrayPattern || target == NodeKind::ObjectPattern;
    if (disposable && destructuring) fail(declarator, "a `using` declaration destructures");
    if (item.definite) {
      require_typescript(declarator);
      // The `!` in `let a!: T` promises that one named variable is assigned later. A loop's head
      // and a destructuring pattern have no place for it.
      if (head != ForHead::None || destructuring) {
        fail(declarator, "a definite assignment assertion stands where none may");
      }
    }
    if (head == ForHead::Of && node.kind == VariableDeclarationKind::Using &&
        target == NodeKind::BindingIdentifier && name_of(item.target) == "of") {
      fail(declarator, "`for (using of of ...)` reads as a loop over `of`");
    }
    if (item.initializer) {
      // Annex B keeps `for (var a = b in c)` in sloppy code.
      const bool legacy_for_in = head == ForHead::In && node.kind == VariableDeclarationKind::Var &&
                                 target == NodeKind::BindingIdentifier && !(context & kStrict);
      // `for (var a = b in c)` passes in sloppy code. With `let`, with a pattern, in strict code
      // or in a for-of head the initializer is refused.
      if (iterates && !legacy_for_in) {
        fail(declarator, "the binding of a for-in or for-of head has an initializer");
      }
      // In a loop's head the initializer must not contain a bare `in`: in `for (var a = b in c)`
      // the `in` belongs to the loop and not to the value.
      push_expression_in(frame, item.initializer, Precedence::Assignment, values,
                         head == ForHead::None ? 0 : kNoIn);
    } else if (head == ForHead::Classic || (head == ForHead::None && !ambient)) {
      // Reached for a classic head in any context, and for a statement that is not ambient. So
      // `declare const a: T;` passes, while `for (const a; ; )` fails even in ambient code. For-in
      // and for-of heads do not come here.
      if (destructuring) fail(declarator, "a destructuring declaration has no initializer");
      if (disposable || node.kind == VariableDeclarationKind::Const) {
        fail(declarator, "a `" + keyword + "` declaration has no initializer");
      }
    }
    // Pushed between the initializer and the binding, so that `a: T = b` is checked as `a`, `T`,
    // `b`.
    if (item.type_annotation) push_annotation(frame, item.type_annotation, frame.depth);
    push_binding(frame, item.target, PatternSlot::Whole, lexical, context, 0);
  }
}

// A declaration in the head goes straight to the declarator rules, because the rules about a
// statement's place do not apply to it. Otherwise the left side is something to assign to, such as
// `a.b` or `[a, b]`, and `head` plays no part.
void GrammarWalk::visit_for_in_or_of_left(const Frame& frame, NodeId left, ForHead head) {
  if (kind(left) == NodeKind::VariableDeclaration) return check_declarators(frame, left, head);
  push_assignment_target(frame, left, PatternSlot::Whole, 0, 1);
}

// Opens the label for as long as its body is walked. `labels_` maps a name to its innermost open
// label, `hidden_labels_` keeps the entry that was replaced, and a LeaveLabel frame under the body
// puts it back.
void GrammarWalk::visit_labeled_statement(const Frame& frame) {
  const auto node = view_.get<payload::LabeledStatement>(frame.node);
  if (kind(node.label) != NodeKind::LabelIdentifier) misplaced(node.label, "a label");
  check_name(node.label, frame.context, NameUse::Label);
  bool loop = frame.flags & kLabelLoop;
  // Only the outermost label of a chain looks for the statement at its end, and the flags carry
  // the answer inward. For `a: b: c: for (;;) ;` the label `a` takes two steps and the others
  // none; if each label looked for itself, the work would grow with the square of the chain.
  if (!(frame.flags & kLabelLoopKnown)) {
    NodeId body = node.body;
    while (kind(body) == NodeKind::LabeledStatement) {
      body = view_.get<payload::LabeledStatement>(body).body;
    }
    loop = is_loop(kind(body));
  }
  const std::string_view name = name_of(node.label);
  // Entering and leaving the label read its name again.
  count_work(node.label, name);
  count_work(node.label, name);
  // A name without an entry gets a new one here. leave_label takes scope 0 to mean that there was
  // none, so a frame's `label_scope` must not be 0.
  LabelEntry& entry = labels_[name];
  // Only an open label of the same scope clashes: `a: { a: ; }` fails, while `a: ; a: ;` passes
  // because the first label has been left by then. An entry of another scope is hidden for the
  // time being.
  if (entry.scope == frame.label_scope) {
    fail(frame.node, "a label is nested inside a label of the same name");
  }
  // Saved before the next line overwrites the entry, also when it is new, so that each leave_label
  // finds exactly one element to take back.
  hidden_labels_.push_back({name, entry});
  entry = {frame.label_scope, loop};

  // Below the body on the stack, so it is taken up only when the body and everything pushed for it
  // are done.
  push(child(frame, node.label, Role::LeaveLabel, 0));
  const auto position = static_cast<Position>(frame.detail);
  // A chain keeps what its first label found: in a list, both `a` and `b` of `a: b: function f()
  // {}` are LabelInList. Under `if (x) a: ...` the position is IfBody, the label's body becomes
  // LabelInBody, and a function there is refused.
  const bool listed = in_list(position) || position == Position::LabelInList;
  Frame body = child(frame, node.body, Role::Statement);
  body.detail = static_cast<uint8_t>(listed ? Position::LabelInList : Position::LabelInBody);
  // Two flags, because "no loop" is an answer too: without kLabelLoopKnown an inner label could
  // not tell it from a question not yet asked.
  body.flags = kLabelLoopKnown | (loop ? kLabelLoop : 0);
  push(body);
}

// Needs no name from its frame, because labels close in the reverse order of opening, so the last
// hidden entry is the right one. If an `a` of scope 1 was hidden by an `a` of scope 2, the entry
// of scope 1 is back afterwards.
void GrammarWalk::leave_label() {
  const auto [name, previous] = hidden_labels_.back();
  hidden_labels_.pop_back();
  if (previous.scope == 0) {
    labels_.erase(name);
  } else {
    labels_[name] = previous;
  }
}

// Without a label the context bits decide, with a label only the map does. So `a: { break a; }`
// passes outside any loop.
void GrammarWalk::visit_jump(const Frame& frame, NodeId label, bool is_continue) {
  const std::string_view keyword = is_continue ? "`continue`" : "`break`";
  if (!label) {
    // Loops set both bits and a switch adds only kBreak, which is why a `continue` in a switch
    // needs a loop around it.
    if (!(frame.context & (is_continue ? kContinue : kBreak))) {
      fail(frame.node, std::string(keyword) + (is_continue ? " stands outside a loop"
                                                           : " stands outside a loop or switch"));
    }
    return;
  }
  if (kind(label) != NodeKind::LabelIdentifier) misplaced(label, "a label");
  check_name(label, frame.context, NameUse::Label);
  count_work(label, name_of(label));
  const auto found = labels_.find(name_of(label));
  // The map can also hold labels that were opened in an enclosing scope. A jump cannot reach
  // those, so finding the name is not enough.
  if (found == labels_.end() || found->second.scope != frame.label_scope) {
    fail(frame.node,
         "no label " + quoted(name_of(label)) + " encloses the " + std::string(keyword));
  }
  // The label itself must be on a loop: in `a: { while (b) continue a; }` the jump stands in a
  // loop, but `a` names the block.
  if (is_continue && !found->second.loop) fail(frame.node, "`continue` names a label of no loop");
}

// The clauses are first gone through in order for their kind and for a second `default`, and only
// then pushed in reverse. The second loop can therefore read each clause without asking for its
// kind again.
void GrammarWalk::visit_switch(const Frame& frame) {
  const auto node = view_.get<payload::SwitchStatement>(frame.node);
  const NodeList cases = view_.list(node.cases);
  bool has_default = false;
  for (const NodeId clause : cases) {
    if (kind(clause) != NodeKind::SwitchCase) misplaced(clause, "a case clause");
    if (view_.get<payload::SwitchCase>(clause).test) continue;
    // A clause without a test is `default`. The exchange returns the old value: false for the
    // first one, true for the second, which is reported.
    if (std::exchange(has_default, true)) fail(clause, "a switch has two default clauses");
  }
  for (uint32_t i = cases.size(); i-- > 0;) {
    const auto clause = view_.get<payload::SwitchCase>(cases[i]);
    // The statements go below the test, so that the test is checked first. Position::Case is a
    // list that admits `let` and classes but no `using`.
    push_statements(frame, view_.list(clause.statements), Position::Case, frame.context | kBreak);
    if (clause.test) push_expression(frame, clause.test, Precedence::Comma);
  }
  // Pushed last and checked first, with the frame's own context: the added kBreak is for the
  // clauses only.
  push_expression(frame, node.discriminant, Precedence::Comma);
}

void GrammarWalk::visit_try(const Frame& frame) {
  const auto node = view_.get<payload::TryStatement>(frame.node);
  if (!node.handler && !node.finalizer) {
    fail(frame.node, "a `try` statement has neither a catch nor a finally clause");
  }
  // The parts are pushed from the end: the finally block, the catch body, the type, the parameter
  // and last the `try` block, which is thus checked first.
  if (node.finalizer) visit_block_contents(frame, node.finalizer, frame.context);
  if (node.handler) {
    if (kind(node.handler) != NodeKind::CatchClause) misplaced(node.handler, "a catch clause");
    const auto handler = view_.get<payload::CatchClause>(node.handler);
    visit_block_contents(frame, handler.body, frame.context);
    if (handler.type_annotation) {
      if (!handler.parameter) fail(node.handler, "a catch clause has a type but no parameter");
      push_annotation(frame, handler.type_annotation, frame.depth);
    }
    // `catch { ... }` without a parameter is valid, so there may be nothing to bind.
    if (handler.parameter) {
      push_binding(frame, handler.parameter, PatternSlot::Whole, 0, frame.context, 0);
    }
  }
  visit_block_contents(frame, node.block, frame.context);
}

// Module items.

void GrammarWalk::visit_module_statement(const Frame& frame) {
  const NodeId node = frame.node;
  switch (kind(node)) {
    case NodeKind::ImportDeclaration: return visit_import(frame);
    case NodeKind::ExportNamedDeclaration: return visit_export_named(frame);
    case NodeKind::ExportDefaultDeclaration: {
      const NodeId target = view_.get<payload::ExportDefaultDeclaration>(node).declaration;
      switch (kind(target)) {
        case NodeKind::Function:
          // A function flagged as an expression, as in `export default (function () {})`, leaves
          // the switch and is checked as an expression. A declaration may lack a name here, as in
          // `export default function () {}`, so none is asked for, unlike in visit_export_named.
          if (view_.get<payload::Function>(target).is_expression) break;
          return visit_function(frame, target, FunctionOwner::Declaration);
        case NodeKind::Class:
          if (view_.get<payload::Class>(target).is_expression) break;
          return visit_class(frame, target);
        case NodeKind::TsFunction: return visit_ts_function(frame, target, false);
        case NodeKind::TsInterfaceDeclaration: return visit_interface(frame, target);
        default: break;
      }
      // An expression that begins with `function` or `class` would read back as a declaration
      // after `export default`, which the flag makes known.
      return push_expression(frame, target, Precedence::Assignment, kExportDefaultStart);
    }
    case NodeKind::ExportAllDeclaration: {
      const auto export_all = view_.get<payload::ExportAllDeclaration>(node);
      if (export_all.kind == ImportExportKind::Type) require_typescript(node);
      // `export * from "m"` has no name; `export * as a from "m"` has one.
      if (export_all.exported) check_module_export_name(export_all.exported);
      return check_module_source(export_all.source, export_all.attributes);
    }
    default: misplaced(node, "a module item");
  }
}

// The bindings of an import in the shapes that the grammar has: a default binding first, then a
// namespace binding or named imports.
void GrammarWalk::visit_import(const Frame& frame) {
  const auto node = view_.get<payload::ImportDeclaration>(frame.node);
  if (node.kind == ImportExportKind::Type) require_typescript(frame.node);
  // The three counts are taken in the loop and judged after it, since the rules concern the
  // combination. `import "m"` leaves them at 0 and passes if it has no phase.
  uint32_t defaults = 0;
  uint32_t namespaces = 0;
  uint32_t named = 0;
  for (const NodeId specifier : view_.list(node.specifiers)) {
    NodeId local;
    switch (kind(specifier)) {
      case NodeKind::ImportSpecifier: {
        const auto item = view_.get<payload::ImportSpecifier>(specifier);
        if (item.kind == ImportExportKind::Type) require_typescript(specifier);
        // The imported name belongs to the other module and may be a string, as in `import { "a-b"
        // as c } from "m"`. The local name is checked as a binding below, for the three kinds of
        // specifier alike.
        check_module_export_name(item.imported);
        local = item.local;
        ++named;
        break;
      }
      case NodeKind::ImportDefaultSpecifier:
        if (namespaces > 0) fail(specifier, "an import's default binding follows its namespace");
        local = view_.get<payload::ImportDefaultSpecifier>(specifier).local;
        ++defaults;
        break;
      case NodeKind::ImportNamespaceSpecifier:
        local = view_.get<payload::ImportNamespaceSpecifier>(specifier).local;
        ++namespaces;
        break;
      default: misplaced(specifier, "an import specifier");
    }
    if (kind(local) != NodeKind::BindingIdentifier) misplaced(local, "a binding name");
    check_name(local, frame.context, NameUse::Binding);
  }
  if (defaults > 1) fail(frame.node, "an import has two default bindings");
  if (namespaces > 1) fail(frame.node, "an import has two namespace bindings");
  if (namespaces > 0 && named > 0) fail(frame.node, "an import has a namespace and named imports");
  // `import source a from "m"` counts one default and nothing else. Named imports or a namespace
  // beside it make the sum greater than 0 and fail.
  if (node.phase == ImportPhase::Source && (defaults != 1 || named + namespaces > 0)) {
    fail(frame.node, "a source import binds anything but one default name");
  }
  // The counterpart for `import defer * as a from "m"`: one namespace and nothing else.
  if (node.phase == ImportPhase::Defer && (namespaces != 1 || named + defaults > 0)) {
    fail(frame.node, "a deferred import binds anything but one namespace");
  }
  if (node.phase != kNoImportPhase && named + defaults + namespaces == 0) {
    fail(frame.node, "an import with a phase binds nothing");
  }
  check_module_source(node.source, node.attributes);
}

void GrammarWalk::visit_export_named(const Frame& frame) {
  const auto node = view_.get<payload::ExportNamedDeclaration>(frame.node);
  if (node.kind == ImportExportKind::Type) require_typescript(frame.node);
  if (node.declaration) {
    // A declaration takes the whole statement: `export const a = 1` has no place for a list of
    // names, a source or attributes.
    if (!node.specifiers.empty() || node.source || !node.attributes.empty()) {
      fail(frame.node, "an export of a declaration also has specifiers or a source");
    }
    const NodeId declaration = node.declaration;
    switch (kind(declaration)) {
      case NodeKind::VariableDeclaration:
        if (view_.get<payload::VariableDeclaration>(declaration).kind >=
            VariableDeclarationKind::Using) {
          fail(declaration, "a `using` declaration is exported");
        }
        // TopLevel stands in for a namespace's block too. The one rule that tells the two places
        // apart concerns `using`, which has just been refused.
        return visit_variable_declaration(frame, declaration, Position::TopLevel);
      case NodeKind::Function: {
        const auto function = view_.get<payload::Function>(declaration);
        if (function.is_expression)
          fail(declaration, "an exported function is flagged as an expression");
        if (!function.name) fail(declaration, "an exported function declaration has no name");
        return visit_function(frame, declaration, FunctionOwner::Declaration);
      }
      case NodeKind::Class: {
        const auto klass = view_.get<payload::Class>(declaration);
        if (klass.is_expression) fail(declaration, "an exported class is flagged as an expression");
        if (!klass.name) fail(declaration, "an exported class declaration has no name");
        return visit_class(frame, declaration);
      }
      case NodeKind::TsFunction:
      case NodeKind::TsTypeAliasDeclaration:
      case NodeKind::TsInterfaceDeclaration:
      case NodeKind::TsEnumDeclaration:
      case NodeKind::TsModuleDeclaration:
      case NodeKind::TsGlobalDeclaration:
      case NodeKind::TsImportEqualsDeclaration:
        // Here the real position is handed on, as visit_statement does for the same declarations
        // without `export`.
        return visit_ts_declaration(frame, declaration, static_cast<Position>(frame.detail));
      default: misplaced(declaration, "an exported declaration");
    }
  }
  for (const NodeId specifier : view_.list(node.specifiers)) {
    if (kind(specifier) != NodeKind::ExportSpecifier) misplaced(specifier, "an export specifier");
    const auto item = view_.get<payload::ExportSpecifier>(specifier);
    if (item.kind == ImportExportKind::Type) require_typescript(specifier);
    check_module_export_name(item.local);
    check_module_export_name(item.exported);
    // With a source both names belong to modules and not to local bindings: `export { default }
    // from "m"` passes here, while `export { default }` is refused below.
    if (node.source) continue;
    // Without a source, the local name is a binding of this module.
    if (kind(item.local) == NodeKind::StringLiteral) {
      fail(item.local, "an export without a source names a string as its local binding");
    }
    if (word_class(name_of(item.local)) != WordClass::Plain) {
      fail(item.local, "an export without a source names the reserved word `" +
                           std::string(name_of(item.local)) + "`");
    }
  }
  // Attributes describe the module that is loaded, so they are checked together with the source
  // and refused where there is none.
  if (node.source) return check_module_source(node.source, node.attributes);
  if (!node.attributes.empty()) fail(frame.node, "an export without a source has attributes");
}

// Shared by imports, named exports with a source and `export *`. The keys are gathered in a set
// that lives for this one call, so a name may come back in another statement.
void GrammarWalk::check_module_source(NodeId source, ExtraRange attributes) const {
  if (kind(source) != NodeKind::StringLiteral) misplaced(source, "a module specifier");
  charge(source, name_of(source));
  // Views that own no text: the strings behind them must stay in place until the loop is done.
  absl::flat_hash_set<std::string_view> keys;
  for (const NodeId attribute : view_.list(attributes)) {
    if (kind(attribute) != NodeKind::ImportAttribute) misplaced(attribute, "an import attribute");
    const auto item = view_.get<payload::ImportAttribute>(attribute);
    // A key is an identifier or a string, as in `with { type: "json" }` and `with { "type": "json"
    // }`. Both forms end up in the same set, so they are compared with each other.
    if (kind(item.key) == NodeKind::IdentifierName) {
      check_identifier_text(item.key, name_of(item.key));
    } else if (kind(item.key) == NodeKind::StringLiteral) {
      charge(item.key, name_of(item.key));
    } else {
      misplaced(item.key, "an attribute key");
    }
    if (kind(item.value) != NodeKind::StringLiteral) misplaced(item.value, "an attribute value");
    charge(item.value, name_of(item.value));
    // Looking up the key in the set reads its text once more, so that is counted as well.
    count_work(item.key, name_of(item.key));
    if (!keys.insert(name_of(item.key)).second) {
      fail(attribute, "an import names the attribute " + quoted(name_of(item.key)) + " twice");
    }
  }
}

}  // namespace zarn::ast::grammar
