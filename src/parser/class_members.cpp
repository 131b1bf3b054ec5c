// One member of a class body: its decorators and modifiers, its key, and then a method, a field or
// a static block.

#include "parser/parser.h"

namespace zarn::parser {

// Filled in step by step while one member is parsed, then read to build its node. The modifiers
// come first, `computed` is set with the key, and a `?` or `!` after the key sets `optional` or
// `definite`. Nothing resets the fields, so each member starts with a fresh object.
struct Parser::ClassMember {
  // The first token of the member, decorators included.
  uint32_t start = 0;
  ExtraRange decorators{};
  // Some modifier was consumed, valid or not.
  bool has_modifiers = false;
  // Set when `static` stands before a `{`. The word is not consumed at that point;
  // parse_static_block steps over it.
  bool at_static_block = false;
  bool is_static = false;
  bool is_async = false;
  bool is_accessor = false;
  bool is_declare = false;
  bool is_abstract = false;
  bool is_override = false;
  bool is_readonly = false;
  bool generator = false;
  bool computed = false;
  bool optional = false;
  bool definite = false;
  Accessibility accessibility = Accessibility::None;
  // Get and Set come from the modifiers. Constructor is set in parse_class_method, once the key is
  // known.
  MethodKind kind = MethodKind::Method;
  NodeId key;
};

namespace {

// None ends the run of modifiers, whereas Invalid is reported and stepped over like any other
// modifier.
enum class Modifier : uint8_t {
  None,
  Static,
  Async,
  Get,
  Set,
  Accessor,
  Declare,
  Abstract,
  Override,
  Readonly,
  Public,
  Private,
  Protected,
  // `const` and `export`, which TypeScript reads here only to reject them.
  Invalid,
};

Modifier modifier_of(TokenKind kind, bool typescript) {
  using enum TokenKind;
  switch (kind) {
    case Static: return Modifier::Static;
    case Async: return Modifier::Async;
    case Get: return Modifier::Get;
    case Set: return Modifier::Set;
    case Accessor: return Modifier::Accessor;
    default: break;
  }
  // Without TypeScript the words below are plain names. `readonly x` then makes `readonly` the
  // name of a field and fails at `x`, which stands on the same line.
  if (!typescript) return Modifier::None;
  switch (kind) {
    case Declare: return Modifier::Declare;
    case Abstract: return Modifier::Abstract;
    case Override: return Modifier::Override;
    case Readonly: return Modifier::Readonly;
    case Public: return Modifier::Public;
    case Private: return Modifier::Private;
    case Protected: return Modifier::Protected;
    case Const:
    case Export: return Modifier::Invalid;
    default: return Modifier::None;
  }
}

// Whether a modifier's word may stand before this token: whatever can begin a member's name.
bool begins_member_name(const Token& next) {
  // `{` is not in the set, so the caller has to look for a static block first. `(`, `=` and `;`
  // are absent too, which is what makes the word before them a name.
  return next.has(kIdentifierName | kNumericLiteral) ||
         next.is(TokenKind::PrivateName, TokenKind::LBracket, TokenKind::Str, TokenKind::Star);
}

// `async`, `get` and `set` exclude one another, and so do the accessibilities; every other modifier
// excludes only itself.
bool conflicts(const Parser::ClassMember& member, Modifier modifier) {
  switch (modifier) {
    case Modifier::Static: return member.is_static;
    case Modifier::Async:
    case Modifier::Get:
    // A kind other than Method means that `get` or `set` has already been applied.
    case Modifier::Set: return member.is_async || member.kind != MethodKind::Method;
    case Modifier::Accessor: return member.is_accessor;
    case Modifier::Declare: return member.is_declare;
    case Modifier::Abstract: return member.is_abstract;
    case Modifier::Override: return member.is_override;
    case Modifier::Readonly: return member.is_readonly;
    case Modifier::Public:
    case Modifier::Private:
    case Modifier::Protected: return member.accessibility != Accessibility::None;
    default: return false;
  }
}

// Runs for a conflicting modifier too, after the report. Where two words share a field the later
// one wins, so `public private x` ends up private. None and Invalid change nothing.
void apply(Parser::ClassMember& member, Modifier modifier) {
  switch (modifier) {
    case Modifier::Static: member.is_static = true; break;
    case Modifier::Async: member.is_async = true; break;
    case Modifier::Get: member.kind = MethodKind::Get; break;
    case Modifier::Set: member.kind = MethodKind::Set; break;
    case Modifier::Accessor: member.is_accessor = true; break;
    case Modifier::Declare: member.is_declare = true; break;
    case Modifier::Abstract: member.is_abstract = true; break;
    case Modifier::Override: member.is_override = true; break;
    case Modifier::Readonly: member.is_readonly = true; break;
    case Modifier::Public: member.accessibility = Accessibility::Public; break;
    case Modifier::Private: member.accessibility = Accessibility::Private; break;
    case Modifier::Protected: member.accessibility = Accessibility::Protected; break;
    default: break;
  }
}

// function_like clears all of these and then sets kAllowNewTarget, so that flag comes out the same
// whatever the surrounding context allowed.
constexpr uint32_t kModuleFlags =
    kAwaitProvesModule | kHoldBackContextErrors | kAllowNewTarget | kRecordAwaitIdentifier;

// Inside a method, a field initializer or a static block, as inside a function: `new.target` is
// allowed and no 'await' or 'return' has a bearing on the source type.
Context function_like(Context context) {
  return context.without(kModuleFlags).with(kAllowNewTarget);
}

// The parameter counts that accessors require, checked on the whole list.
void check_accessor_parameters(Parser& parser, MethodKind kind, NodeId parameters) {
  const auto list = parser.ast.get<payload::FormalParameters>(parameters);
  const Span span = parser.ast.span(parameters);
  if (kind == MethodKind::Get) {
    // A rest parameter is held apart from the list, so an empty list alone does not prove that
    // there are no parameters.
    if (!list.parameters.empty() || list.rest) parser.report(Message::MemberGetterParameters, span);
  } else if (kind == MethodKind::Set) {
    if (list.parameters.empty() && list.rest) {
      // `set x(...a)` gets this message, while `set x()`, `set x(a, b)` and `set x(a, ...b)` get
      // the one about the count.
      parser.report(Message::MemberSetterRestParameter, span);
    } else if (list.parameters.size() != 1 || list.rest) {
      parser.report(Message::MemberSetterParameterCount, span);
    }
  }
}

}  // namespace

// Collects the parts in `member` in the order they stand in the source; the token after the key
// then decides between a method and a field. Many errors are reported without stopping, so a node
// can come back although diagnostics were added, while kFailed means that parsing could not go on.
NodeId Parser::parse_class_member() {
  using enum TokenKind;
  ClassMember member;
  member.start = token.span.start;
  if (token.is(At)) {
    const DecoratorRun run = collect_decorators();
    if (!run.ok) return kFailed;
    member.decorators = run.decorators;
  }
  if (!parse_member_modifiers(member)) return kFailed;
  // This has to come before the key is read, since a static block has none and its `static` is
  // still the current token.
  if (member.at_static_block) return parse_static_block(member);

  if (token.is(Star)) {
    member.generator = true;
    if (!bump_unchecked()) return kFailed;
  }
  // An index signature and a computed key both begin with `[`, as in `[k: string]: T` and `[k] =
  // 1`. The peek tells them apart before the bracket is consumed.
  if (typescript && token.is(LBracket) && peek_index_signature()) {
    return parse_class_index_signature(member);
  }
  member.key = parse_class_element_key(member);
  if (!member.key) return kFailed;

  if (typescript) {
    if (token.is(Question)) {
      member.optional = true;
      if (!bump_unchecked()) return kFailed;
    }
    if (token.is(Bang) && !token.has(kLineBreakBefore)) {
      member.definite = true;
      if (!bump_unchecked()) return kFailed;
    }
  }
  // The pooled name does not include the `#`, hence the comparison with the bare word. Methods and
  // fields, static or not, all pass through here.
  if (ast.kind(member.key) == NodeKind::PrivateIdentifier &&
      ast.strings.string_pool_get(ast.get<payload::PrivateIdentifier>(member.key).name) ==
          "constructor") {
    report(Message::PrivateConstructorName, ast.span(member.key));
  }

  // `x<T>() {}` is a method as well. A `<<` is sent the same way, so that it reaches the type
  // parameter parser and not the field parser.
  if (token.is(LParen) || (typescript && token.is(Lt, LtLt))) return parse_class_method(member);
  return parse_class_field(member);
}

// Each word that may be a modifier is one only when a member name follows it; otherwise it is the
// member's name, as in `static() {}` or `get = 1`.
bool Parser::parse_member_modifiers(ClassMember& member) {
  using enum TokenKind;
  // Leaves the current token on the first word that is not taken as a modifier and returns true;
  // false means that advancing failed.
  for (;;) {
    // A word spelled with an escape is not taken as a modifier, so it becomes the member's name.
    if (token.has(kHasEscape)) return true;
    const Modifier modifier = modifier_of(token.kind(), typescript);
    if (modifier == Modifier::None) return true;
    const Token next = peek_token();
    // Asked before begins_member_name, which would turn the `{` down and make `static` a name.
    if (modifier == Modifier::Static && next.is(LBrace)) {
      member.at_static_block = true;
      return true;
    }
    // A star cannot follow `get` or `set` as modifiers. When `get` stands on one line and `*x()
    // {}` on the next, `get` is a field and `x` a generator method.
    if (!begins_member_name(next) || (token.is(Get, Set) && next.is(Star))) return true;

    const bool line_break = next.has(kLineBreakBefore);
    // Words other than these three must share a line with what follows them. `async` on one line
    // and `x() {}` on the next are a field named `async` and a method.
    if (line_break && !token.is(Get, Set, Static)) return true;
    const bool duplicate = conflicts(member, modifier);
    // With `static static` on one line and `x` on the next, the second `static` would be a
    // duplicate. It is taken as the name of a static field instead, and `x` begins the next
    // member.
    if (duplicate && line_break) return true;

    if (modifier == Modifier::Invalid) {
      report(Message::InvalidMemberModifier, token.span);
    } else if (duplicate) {
      report(Message::DuplicateMemberModifier, token.span);
    }
    // An error does not end the run: the word is still applied and consumed, so the rest of the
    // member is parsed as usual.
    apply(member, modifier);
    member.has_modifiers = true;
    if (!bump_unchecked()) return false;
  }
}

// Of the modifiers only `static` and `readonly` are kept, and the decorators are dropped: what
// they would say has no meaning on a signature.
NodeId Parser::parse_class_index_signature(const ClassMember& member) {
  // The start is that of the member, so the span also covers the decorators and modifiers that are
  // dropped.
  const NodeId signature =
      parse_index_signature(member.start, member.is_readonly, member.is_static);
  // Without a separator, as before a `}`, the node is already complete.
  if (!signature || !token.is(TokenKind::Comma, TokenKind::Semicolon)) return signature;
  // The signature's span takes in its separator. It is the last node made, so it is made again in
  // its own place with the longer span.
  const auto payload = ast.get<payload::TsIndexSignature>(signature);
  // The payload has to be copied out first, since this discards the node. If the signature has
  // index 40, the list shrinks to 40 entries and the push below gets index 40 again; the nodes
  // made before it stay.
  ast.nodes.truncate(signature.index);
  if (!bump_unchecked()) return kFailed;
  return ast.push(span_from(member.start), payload);
}

// Unlike an object literal's keys, these take private names, and a comma in a computed key is an
// error like any other token before the ']'.
NodeId Parser::parse_class_element_key(ClassMember& member) {
  using enum TokenKind;
  if (token.is(PrivateName)) return parse_private_identifier();
  if (token.is(Str)) return parse_string_literal();
  if (token.has(kNumericLiteral)) return parse_numeric_literal();
  // Reserved words count as names here, so `delete() {}` is a method.
  if (token.has(kIdentifierName)) return parse_name<payload::IdentifierName>();
  if (!token.is(LBracket)) return fail_unexpected(Message::UnexpectedClassKey);

  // This flag later keeps `['constructor']() {}` from being taken for the constructor.
  member.computed = true;
  if (!bump_unchecked()) return kFailed;
  NodeId key;
  {
    // The `in` operator is allowed between the brackets even where the code around the class
    // excludes it, as in the head of a `for`. The inner block restores the old context before the
    // `]` is checked.
    const ScopedValue scope(context, context.with(kAllowIn));
    key = parse_assignment_expression();
  }
  if (!key) return kFailed;
  if (!token.is(RBracket)) {
    report_expected(Message::ExpectedClassKeyEnd);
    return kFailed;
  }
  return bump_unchecked() ? key : kFailed;
}

NodeId Parser::parse_class_method(ClassMember& member) {
  const Span key = ast.span(member.key);
  // `static constructor() {}` and a computed key stay ordinary methods. `get constructor() {}` is
  // reported and keeps its kind, so the constructor checks below do not apply to it.
  if (!member.computed && !member.is_static &&
      module_export_name_equals(member.key, "constructor")) {
    if (member.kind == MethodKind::Method) {
      member.kind = MethodKind::Constructor;
    } else {
      report(Message::ConstructorAccessor, key);
    }
  }
  // Unlike the other problems checked here, this one stops the member before its parameters are
  // read.
  if (member.is_accessor) return fail(Message::AccessorMethod, token.span);
  if (member.definite) report(Message::DefiniteMethod, key);
  if (member.kind == MethodKind::Constructor) {
    if (member.is_async) report(Message::AsyncConstructor, key);
    if (member.generator) report(Message::GeneratorConstructor, key);
  } else if (member.generator && member.kind == MethodKind::Get) {
    // `get *x() {}` does not get this far, because `get` before a star is read as a name. `get
    // static *x() {}` does, since the star there follows `static`.
    report(Message::MemberGeneratorGetter, key);
  } else if (member.generator && member.kind == MethodKind::Set) {
    report(Message::MemberGeneratorSetter, key);
  }

  // The kind must be settled by now: it tells the parameter parser whether this is a constructor,
  // and it selects the accessor check.
  const NodeId value = parse_method_value(member);
  if (!value) return kFailed;
  const payload::MethodDefinition method{
      .key = member.key,
      .kind = member.kind,
      .computed = member.computed,
      .is_static = member.is_static,
      .is_override = member.is_override,
      .optional = member.optional,
      .abstract = member.is_abstract,
      .accessibility = member.accessibility,
      .decorators = member.decorators,
      .value = value,
  };
  // parse_method_value makes a Function when there is a body and a TsFunction when there is none,
  // so the kind of its node selects the kind of this one.
  if (ast.kind(value) == NodeKind::Function) return ast.push(span_from(member.start), method);
  // A signature without a body, as of an overload, has the same fields.
  return ast.push(span_from(member.start), payload::TsMethodDefinition{
                                               .key = method.key,
                                               .kind = method.kind,
                                               .computed = method.computed,
                                               .is_static = method.is_static,
                                               .is_override = method.is_override,
                                               .optional = method.optional,
                                               .abstract = method.abstract,
                                               .accessibility = method.accessibility,
                                               .decorators = method.decorators,
                                               .value = method.value,
                                           });
}

// The Function that a method's value is; its span begins at its parameters.
NodeId Parser::parse_method_value(const ClassMember& member) {
  const uint32_t start = token.span.start;
  // The type parameters are read under this context alone, before the generator and async flags
  // are replaced below.
  const ScopedValue scope(context, function_like(context));
  NodeId type_parameters;
  if (typescript && token.is(TokenKind::Lt, TokenKind::LtLt)) {
    type_parameters =
        parse_type_parameters(TypeList::Parameters, TypeListClose::Report, IdentifierUse::Binding);
    if (!type_parameters) return kFailed;
  }
  // Both flags are cleared first, or a plain method of a class inside an async function would
  // inherit that function's flag. The new flags cover the parameters as well as the body.
  Context inside = context.without(kInGenerator | kInAsync);
  if (member.generator) inside = inside.with(kInGenerator);
  if (member.is_async) inside = inside.with(kInAsync);
  const ScopedValue flags(context, inside);
  const FormalParametersResult parameters =
      parse_formal_parameters(FormalParameterKind::Method, member.kind == MethodKind::Constructor);
  if (!parameters.parameters) return kFailed;
  check_accessor_parameters(*this, member.kind, parameters.parameters);
  NodeId return_type;
  if (typescript && token.is(TokenKind::Colon)) {
    return_type = parse_return_type();
    if (!return_type) return kFailed;
  }
  if (!token.is(TokenKind::LBrace)) {
    if (!typescript) {
      report_expected(Message::ExpectedMethodBody);
      return kFailed;
    }
    // This is the case of `m(): void;`. The semicolon is consumed and counts towards the span; any
    // other end of the statement is left in place.
    if (!at_statement_end()) {
      report_expected(Message::ExpectedSemicolon);
      return kFailed;
    }
    if (token.is(TokenKind::Semicolon) && !bump_unchecked()) return kFailed;
    return ast.push(span_from(start), payload::TsFunction{
                                          .type_parameters = type_parameters,
                                          .generator = member.generator,
                                          .is_async = member.is_async,
                                          .this_parameter = parameters.this_parameter,
                                          .parameters = parameters.parameters,
                                          .return_type = return_type,
                                      });
  }
  const NodeId body = parse_function_body();
  if (!body) return kFailed;
  return ast.push(span_from(start), payload::Function{
                                        .type_parameters = type_parameters,
                                        .is_expression = true,
                                        .generator = member.generator,
                                        .is_async = member.is_async,
                                        .this_parameter = parameters.this_parameter,
                                        .parameters = parameters.parameters,
                                        .return_type = return_type,
                                        .body = body,
                                    });
}

NodeId Parser::parse_class_field(ClassMember& member) {
  using enum TokenKind;
  // `async x;` and `*x;` arrive here because no parameter list followed the key. A field that is
  // itself named `async` passes, since the word was then read as the key and the flag is unset.
  if (member.is_async || member.generator) {
    report_expected(Message::ExpectedMemberParameters);
    return kFailed;
  }
  if (member.kind != MethodKind::Method) {
    report_expected(Message::ExpectedAccessorParameters);
    return kFailed;
  }
  // Static fields are included, unlike in parse_class_method, where a static `constructor` is an
  // ordinary name.
  if (!member.computed && module_export_name_equals(member.key, "constructor")) {
    report(Message::ConstructorField, ast.span(member.key));
  }
  NodeId type_annotation;
  if (typescript && token.is(Colon)) {
    type_annotation = parse_type_annotation();
    if (!type_annotation) return kFailed;
  }

  // Stays empty for a field without an initializer, just as `type_annotation` does for one without
  // a type.
  NodeId value;
  if (token.is(Eq)) {
    if (!bump_unchecked()) return kFailed;
    // `await` and `yield` of an enclosing function do not reach into an initializer, so both flags
    // are cleared, and `in` is allowed whatever the surroundings. The type annotation is read
    // before this scope begins.
    const ScopedValue scope(context,
                            function_like(context).with(kAllowIn).without(kInGenerator | kInAsync));
    value = parse_assignment_expression();
    if (!value) return kFailed;
  }
  // A semicolon is taken into the field's span. Without one, a `}`, the end of input or a line
  // break will do, while `a = 1 b` fails at `b`.
  if (token.is(Semicolon)) {
    if (!bump_unchecked()) return kFailed;
  } else if (!token.is(RBrace, Eof) && !token.has(kLineBreakBefore)) {
    report_expected(Message::ExpectedFieldEnd);
    return kFailed;
  }
  return ast.push(span_from(member.start), payload::PropertyDefinition{
                                               .computed = member.computed,
                                               .is_static = member.is_static,
                                               .accessor = member.is_accessor,
                                               .declare = member.is_declare,
                                               .is_override = member.is_override,
                                               .optional = member.optional,
                                               .definite = member.definite,
                                               .readonly = member.is_readonly,
                                               .abstract = member.is_abstract,
                                               .accessibility = member.accessibility,
                                               .decorators = member.decorators,
                                               .key = member.key,
                                               .type_annotation = type_annotation,
                                               .value = value,
                                           });
}

// `static { ... }` runs once, as the class is defined: 'await' is reserved there, and neither
// 'yield' nor 'return' is allowed.
NodeId Parser::parse_static_block(ClassMember& member) {
  using enum TokenKind;
  // The range has to be non-empty before its first entry can be read as a node id. The first
  // decorator is the one marked, and the block is still parsed.
  if (!member.decorators.empty()) {
    report(Message::DecoratedStaticBlock,
           ast.span(NodeId{ast.extra_data[member.decorators.start]}));
  }
  // Differs from `member.start` when decorators or modifiers come first; the span at the end needs
  // both.
  const uint32_t static_start = token.span.start;
  if (!bump_token()) return kFailed;
  if (!token.is(LBrace)) {
    report_expected(Message::ExpectedStaticBlockStart);
    return kFailed;
  }
  if (!bump_unchecked()) return kFailed;

  ExtraRange statements;
  {
    // kInAsync is set for its effect on `await`, although the block is not an async function.
    // Clearing kAllowReturn matters when the class stands inside a function, where `return` is
    // otherwise allowed.
    const ScopedValue scope(
        context,
        function_like(context).with(kAllowIn | kInAsync).without(kInGenerator | kAllowReturn));
    ScratchList list(item_stack);
    // The end of input stops the loop as well, and the check after it then reports the missing
    // brace.
    while (!token.is(RBrace, Eof)) {
      if (!list.push_parsed(parse_statement_at(StatementPosition::List))) return kFailed;
    }
    statements = list.flush_scratch_to_extra(ast);
  }
  if (!token.is(RBrace)) {
    report_expected(Message::ExpectedStaticBlockEnd);
    return kFailed;
  }
  if (!bump_unchecked()) return kFailed;

  uint32_t start = static_start;
  // For `public static {}` the report runs from `public` up to `static`, and the node begins at
  // `public`. With decorators but no modifiers the node begins at `static`.
  if (member.has_modifiers) {
    report(Message::StaticBlockModifiers, {member.start, static_start});
    start = member.start;
  }
  return ast.push(span_from(start), payload::StaticBlock{statements});
}

}  // namespace zarn::parser
