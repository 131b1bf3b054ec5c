// TypeScript's declarations in check_grammar: signatures without bodies, type aliases,
// interfaces, enums, namespaces and modules, `declare global` and `import x =`.

#include <string>

#include "ast/grammar_texts.h"
#include "ast/grammar_walk.h"

namespace zarn::ast::grammar {
namespace {

bool is_string(const AstView& view, NodeId node) {
  return view.kind(node) == NodeKind::StringLiteral;
}

}  // namespace

// `position` is where the statement stands; the statement walk has checked that a declaration
// may stand there.
void GrammarWalk::visit_ts_declaration(const Frame& frame, NodeId node, Position position) {
  using enum NodeKind;
  // Stands before the switch, so it covers the enum, module, `declare global` and import cases,
  // whose visitors do not repeat it.
  require_typescript(node);
  switch (kind(node)) {
    case TsFunction: return visit_ts_function(frame, node, true);
    case TsTypeAliasDeclaration: {
      const auto alias = view_.get<payload::TsTypeAliasDeclaration>(node);
      Frame inside = frame;
      // `declare` makes the surroundings ambient for the alias's own name and type. The flag goes
      // into a copy of the frame, so the statements around the alias are not affected.
      if (alias.declare) inside.context |= kAmbient;
      if (kind(alias.name) != BindingIdentifier) misplaced(alias.name, "a type alias's name");
      check_name(alias.name, inside.context, NameUse::Binding);
      // The type is pushed before the type parameters although it stands after them in the source,
      // the order in which a last-in, first-out stack gives them back as written.
      push_type(inside, alias.type, frame.depth, kTypeAliasBody);
      return push_optional_type_parameters(inside, alias.type_parameters, frame.depth);
    }
    case TsInterfaceDeclaration: return visit_interface(frame, node);
    case TsEnumDeclaration: return visit_enum(frame, node);
    case TsModuleDeclaration: return visit_module_declaration(frame, node);
    case TsGlobalDeclaration: {
      const auto global = view_.get<payload::TsGlobalDeclaration>(node);
      // `global` is no binding here: the node must be a plain IdentifierName with exactly this
      // text, so it does not go through check_name.
      if (kind(global.name) != IdentifierName || name_of(global.name) != "global") {
        misplaced(global.name, "the name `global`");
      }
      return visit_module_block(frame, global.body,
                                frame.context | (global.declare ? kAmbient : 0));
    }
    // The one case that needs the position, because this form is limited to the top level of a
    // module or namespace.
    case TsImportEqualsDeclaration: return visit_import_equals(frame, node, position);
    default: misplaced(node, "a TypeScript declaration");
  }
}

// A function's signature without a body: an overload, a declared function or, with `named`
// false, the signature after `export default`.
void GrammarWalk::visit_ts_function(const Frame& frame, NodeId node, bool named) {
  // Repeated here, as in visit_interface, so that the check does not depend on the call coming
  // through visit_ts_declaration.
  require_typescript(node);
  const auto function = view_.get<payload::TsFunction>(node);
  // The name belongs to the scope around the function, so it is checked in this context, without
  // the function's own kYield and kAwait.
  const Context outer = frame.context | (function.declare ? kAmbient : 0);
  if (function.name) {
    if (kind(function.name) != NodeKind::BindingIdentifier) misplaced(function.name, "a name");
    check_name(function.name, outer, NameUse::Binding);
  } else if (named) {
    // A name may be missing when `named` is false; if there is one, it was checked above in either
    // case.
    fail(node, "a function signature has no name");
  }
  Frame inside = frame;
  // The outer flags are cleared before the function's own are added, so a flag it sets for itself
  // survives even if the mask covers it. A generator gets kYield and an async function kAwait for
  // its signature.
  inside.context = (outer & ~(kFunctionBoundary | kSuperProperty | kSuperCall)) | kNewTarget |
                   (function.generator ? kYield : 0) | (function.is_async ? kAwait : 0);
  visit_signature(inside, function.type_parameters, function.this_parameter, function.parameters,
                  function.return_type, frame.depth);
}

void GrammarWalk::visit_interface(const Frame& frame, NodeId node) {
  require_typescript(node);
  const auto interface = view_.get<payload::TsInterfaceDeclaration>(node);
  Frame inside = frame;
  if (interface.declare) inside.context |= kAmbient;
  if (kind(interface.name) != NodeKind::BindingIdentifier) {
    misplaced(interface.name, "an interface's name");
  }
  check_name(interface.name, inside.context, NameUse::Binding);
  // The kind is tested before the node is read as a TsInterfaceBody payload, as is done for each
  // child in this file that is opened this way.
  if (kind(interface.body) != NodeKind::TsInterfaceBody) {
    misplaced(interface.body, "an interface body");
  }
  // Works from the back of the interface to the front: members, then heritage from last to first,
  // then type parameters. New parts should keep to this order, so that stacked work comes back in
  // source order.
  visit_type_members(inside, view_.get<payload::TsInterfaceBody>(interface.body).members,
                     frame.depth);
  const NodeList heritage = view_.list(interface.extends);
  // The index is tested and then lowered, so the unsigned counter ends the loop at 0 without
  // wrapping, and an empty list runs no round.
  for (uint32_t i = heritage.size(); i-- > 0;) {
    if (kind(heritage[i]) != NodeKind::TsInterfaceHeritage) {
      misplaced(heritage[i], "an interface's heritage");
    }
    const auto item = view_.get<payload::TsInterfaceHeritage>(heritage[i]);
    push_optional_type_arguments(inside, item.type_arguments, frame.depth);
    // The heritage expression is checked at once, while its type arguments are pushed for later.
    check_heritage_expression(inside, item.expression);
  }
  push_optional_type_parameters(inside, interface.type_parameters, frame.depth);
}

void GrammarWalk::visit_enum(const Frame& frame, NodeId node) {
  using enum NodeKind;
  const auto declaration = view_.get<payload::TsEnumDeclaration>(node);
  // Kept apart from the frame, which is const here; the name, the initializers and the template
  // names all have to be given this context, or `declare` would be lost on them.
  const Context context = frame.context | (declaration.declare ? kAmbient : 0);
  if (kind(declaration.name) != BindingIdentifier) misplaced(declaration.name, "an enum's name");
  check_name(declaration.name, context, NameUse::Binding);
  if (kind(declaration.body) != TsEnumBody) misplaced(declaration.body, "an enum body");
  const NodeList members = view_.list(view_.get<payload::TsEnumBody>(declaration.body).members);
  for (uint32_t i = members.size(); i-- > 0;) {
    const NodeId member = members[i];
    if (kind(member) != TsEnumMember) misplaced(member, "an enum member");
    const auto item = view_.get<payload::TsEnumMember>(member);
    if (item.initializer) {
      // Assignment precedence is asked for because a comma ends an enum member, so a bare comma
      // expression cannot stand as its initializer.
      push_expression_in(frame, item.initializer, Precedence::Assignment, context);
    }
    // The allowed names are `a`, `"a"`, `["a"]` and a computed template literal. `[a]` is refused
    // because a computed identifier would be a reference, and a template without brackets is
    // refused too.
    const NodeKind name = kind(item.name);
    if (item.computed && name == TemplateLiteral) {
      // Only a template without substitutions names a member.
      Frame literal = frame;
      literal.context = context;
      check_literal_type(literal, item.name);
    } else if (name == StringLiteral) {
      // A quoted name need not be an identifier, so `"a-b"` is accepted without
      // check_identifier_text.
      charge(item.name, name_of(item.name));
    } else if (!item.computed && name == IdentifierName) {
      check_identifier_text(item.name, name_of(item.name));
    } else {
      misplaced(item.name, "an enum member's name");
    }
  }
}

// `namespace A.B {}` may also come as declarations nested in each other's bodies, which print as
// one with a dotted name.
void GrammarWalk::visit_module_declaration(const Frame& frame, NodeId node) {
  const auto declaration = view_.get<payload::TsModuleDeclaration>(node);
  // Used for the name, for the names of nested declarations and for the block, so one `declare` on
  // the outermost declaration covers them all.
  const Context context = frame.context | (declaration.declare ? kAmbient : 0);
  const auto check_namespace_name = [&](NodeId name) {
    // A qualified name nests to the left: `A.B.C` is `A.B` with `C` on its right. The loop checks
    // `C`, then `B`, and leaves `A`, the one part that is checked as a binding. The others need
    // only be identifier texts, so reserved words are not looked up for them here.
    while (kind(name) == NodeKind::TsQualifiedName) {
      const auto qualified = view_.get<payload::TsQualifiedName>(name);
      if (kind(qualified.right) != NodeKind::IdentifierName) {
        misplaced(qualified.right, "a name after a dot");
      }
      check_identifier_text(qualified.right, name_of(qualified.right));
      name = qualified.left;
    }
    if (kind(name) != NodeKind::BindingIdentifier) misplaced(name, "a namespace's name");
    check_name(name, context, NameUse::Binding);
  };
  const bool string_name = is_string(view_, declaration.name);
  if (string_name) {
    // `module "m"` passes and `namespace "m"` does not.
    if (declaration.keyword != TsModuleKeyword::Module) {
      fail(node, "a namespace is named by a string, which only a module may be");
    }
    charge(declaration.name, name_of(declaration.name));
  } else {
    check_namespace_name(declaration.name);
  }
  if (declaration.attributes) {
    if (!string_name) fail(node, "a namespace has attributes, which only a module may have");
    // Only `'resolution-mode': 'kind'` is an attribute of a module declaration.
    if (kind(declaration.attributes) != NodeKind::TsTypeLiteral) {
      misplaced(declaration.attributes, "a module's attributes");
    }
    for (const NodeId member :
         view_.list(view_.get<payload::TsTypeLiteral>(declaration.attributes).members)) {
      // Stays false unless the whole shape matches, so a member of another kind, a computed key or
      // an optional or readonly property ends in the failure below.
      bool valid = false;
      if (kind(member) == NodeKind::TsPropertySignature) {
        const auto property = view_.get<payload::TsPropertySignature>(member);
        const NodeKind key = kind(property.key);
        // The annotation is tested for presence before its kind is asked for, and its kind before
        // its payload is read.
        if (!property.computed && !property.optional && !property.readonly &&
            property.type_annotation &&
            (key == NodeKind::StringLiteral || key == NodeKind::IdentifierName) &&
            name_of(property.key) == "resolution-mode" &&
            kind(property.type_annotation) == NodeKind::TsTypeAnnotation) {
          const NodeId type = view_.get<payload::TsTypeAnnotation>(property.type_annotation).type;
          // The key's text is compared above, but of the value it is only asked that it be a
          // string literal type.
          valid = kind(type) == NodeKind::TsLiteralType &&
                  is_string(view_, view_.get<payload::TsLiteralType>(type).literal);
        }
      }
      if (!valid) fail(member, "a module's attribute is not `'resolution-mode': 'kind'`");
    }
    visit_type_members(frame, view_.get<payload::TsTypeLiteral>(declaration.attributes).members,
                       frame.depth);
  }
  NodeId body = declaration.body;
  bool nested = false;
  // Follows the chain down to the first body that is no module declaration. For `A` holding `B`
  // holding a block, `B` is checked as a name, body becomes the block and the loop ends, as for
  // `namespace A.B {}`.
  while (body && kind(body) == NodeKind::TsModuleDeclaration) {
    const auto inner = view_.get<payload::TsModuleDeclaration>(body);
    // A string or attributes have no place in a dotted name, whether they belong to the outer
    // declaration or to an inner one.
    if (string_name || is_string(view_, inner.name) || inner.attributes) {
      fail(body, "a nested module declaration is not printed as a dotted name");
    }
    check_namespace_name(inner.name);
    body = inner.body;
    nested = true;
  }
  if (!body) {
    // `declare module "m";` may stand without a body. For a namespace, the body may be missing at
    // the outermost declaration or at the end of the nested chain; both arrive here.
    if (!string_name || nested) fail(node, "a namespace has no body");
    return;
  }
  visit_module_block(frame, body, context);
}

// A block of its own level, whose statements stand as at a module's top level, where neither
// `await` nor `return` has a function to belong to.
void GrammarWalk::visit_module_block(const Frame& frame, NodeId block, Context context) {
  if (kind(block) != NodeKind::TsModuleBlock) misplaced(block, "a module block");
  const auto body = view_.get<payload::TsModuleBlock>(block);
  Frame inside = frame;
  inside.depth += 1;
  // A fresh number per block keeps its labels apart from those of the code around it.
  inside.label_scope = next_label_scope_++;
  // Has to follow the increment, so that the block's own level is counted.
  check_depth(inside);
  Context statements =
      (context & ~(kAwait | kReturn | kBreak | kContinue | kStaticBlock | kNoArguments)) |
      kModuleBlock;
  const NodeList directives = view_.list(body.directives);
  // All directives are looked through before any is checked, because `"use strict"` also governs
  // those written before it: a legacy octal escape in an earlier directive is then judged as
  // strict code.
  for (const NodeId directive : directives) {
    if (kind(directive) == NodeKind::Directive && is_use_strict(directive)) statements |= kStrict;
  }
  check_directives(directives, statements);
  // The new context travels as the last argument; `inside` still carries the context of the
  // surrounding frame.
  push_statements(inside, view_.list(body.statements), Position::ModuleBlock, statements);
}

// `import x = require("m")` and `import x = A.B`, whose names may not be reserved words.
void GrammarWalk::visit_import_equals(const Frame& frame, NodeId node, Position position) {
  // Tested before the payload is read, so an import in a wrong place is reported for its place
  // first, whatever its name or reference holds.
  if (position != Position::TopLevel && position != Position::ModuleBlock) {
    fail(node, "`import x =` stands outside the top level of a module or namespace");
  }
  const auto declaration = view_.get<payload::TsImportEqualsDeclaration>(node);
  if (kind(declaration.name) != NodeKind::BindingIdentifier) {
    misplaced(declaration.name, "a binding name");
  }
  check_name(declaration.name, frame.context, NameUse::Binding);
  NodeId reference = declaration.module_reference;
  if (kind(reference) == NodeKind::TsExternalModuleReference) {
    const NodeId source = view_.get<payload::TsExternalModuleReference>(reference).source;
    if (!is_string(view_, source)) misplaced(source, "a module specifier");
    // `require("m")` ends here, since a module specifier is free text and no name rule applies to
    // it.
    return charge(source, name_of(source));
  }
  // Goes through `A.B.C` from the right: `C`, then `B`, until `A` is left, which is checked as a
  // reference after the loop.
  while (kind(reference) == NodeKind::TsQualifiedName) {
    const auto qualified = view_.get<payload::TsQualifiedName>(reference);
    if (kind(qualified.right) != NodeKind::IdentifierName) {
      misplaced(qualified.right, "a name after a dot");
    }
    const std::string_view right = name_of(qualified.right);
    check_identifier_text(qualified.right, right);
    // Stricter than the names after a dot in visit_module_declaration: `A.class` fails here. Words
    // reserved in strict code only, such as `let` in `A.let`, are let through.
    if (word_class(right) == WordClass::Reserved) {
      fail(qualified.right, quoted(right) + " is a reserved word");
    }
    reference = qualified.left;
  }
  // The leftmost name refers to something that exists already, so it must be an
  // IdentifierReference, where a namespace's own name is a BindingIdentifier.
  if (kind(reference) != NodeKind::IdentifierReference) misplaced(reference, "a module reference");
  check_name(reference, frame.context, NameUse::Reference);
}

}  // namespace zarn::ast::grammar
