// Functions, arrows, parameters, classes and decorators in check_grammar.

#include <algorithm>
#include <string>

#include "ast/grammar_walk.h"

namespace zarn::ast::grammar {
namespace {

// What a parse of the printed key is named, where a name decides something: the name or the
// string's value, and nothing for other keys.
std::string_view key_name(const AstView& view, NodeId key, bool computed) {
  // A computed key names nothing here, since its value is known only when the code runs:
  // `['constructor']() {}` is an ordinary method, while `'constructor'() {}` is the constructor.
  // Private names give nothing either, so `#constructor` passes the name checks that use this and
  // is refused in visit_member_key.
  if (computed) return {};
  const NodeKind kind = view.kind(key);
  if (kind != NodeKind::IdentifierName && kind != NodeKind::StringLiteral) return {};
  return view.ast_string_text(key);
}

// The private name that a class member declares, or nothing.
std::string_view private_key(const AstView& view, NodeId member) {
  NodeId key;
  if (view.kind(member) == NodeKind::MethodDefinition) {
    key = view.get<payload::MethodDefinition>(member).key;
  } else if (view.kind(member) == NodeKind::PropertyDefinition) {
    key = view.get<payload::PropertyDefinition>(member).key;
  } else {
    // Other members give an empty name, which callers take as "declares no private name". That
    // includes TsMethodDefinition, so the overload signatures of a private method do not count as
    // further declarations of it.
    return {};
  }
  if (view.kind(key) != NodeKind::PrivateIdentifier) return {};
  return view.ast_string_text(key);
}

}  // namespace

// Looks only at the body's own directives. Strictness that comes from the surrounding code is not
// reported, so callers add the result to the context they already have. An arrow's expression body
// gives false.
bool GrammarWalk::body_is_strict(NodeId body) const {
  if (kind(body) != NodeKind::FunctionBody) return false;
  for (const NodeId directive : view_.list(view_.get<payload::FunctionBody>(body).directives)) {
    if (kind(directive) == NodeKind::Directive && is_use_strict(directive)) return true;
  }
  return false;
}

// Early error: a function whose body says "use strict" takes plain names as parameters only.
bool GrammarWalk::is_simple_parameter_list(NodeId parameters) const {
  // `(a, b)` is simple; `(a, b = 1)`, `({a})` and `(...a)` are not. A TsParameterProperty is not a
  // FormalParameter, so it makes the list not simple as well. Type annotations and decorators make
  // no difference.
  if (kind(parameters) != NodeKind::FormalParameters) return false;
  const auto list = view_.get<payload::FormalParameters>(parameters);
  if (list.rest) return false;
  for (const NodeId parameter : view_.list(list.parameters)) {
    if (kind(parameter) != NodeKind::FormalParameter) return false;
    const auto item = view_.get<payload::FormalParameter>(parameter);
    if (kind(item.target) != NodeKind::BindingIdentifier || item.initializer) return false;
  }
  return true;
}

void GrammarWalk::visit_function(const Frame& frame, NodeId node, FunctionOwner owner) {
  const auto function = view_.get<payload::Function>(node);
  if (kind(function.body) != NodeKind::FunctionBody) misplaced(function.body, "a function body");
  const bool strict = body_is_strict(function.body);
  // Depends on the order of the enumerators in FunctionOwner: whatever stands at or after
  // ObjectMethod gets `super.x` and has its own name skipped below. A new owner must be placed on
  // the right side of ObjectMethod.
  const bool method = owner >= FunctionOwner::ObjectMethod;
  // Flags that end at a function are cleared first and then set again from this function alone, so
  // a plain function inside a generator does not inherit kYield from this step. A generator method
  // of a class ends up with kNewTarget, kYield and kSuperProperty; only the constructor of a
  // derived class gets kSuperCall too.
  Context context = (frame.context & ~(kFunctionBoundary | kSuperProperty | kSuperCall)) |
                    kNewTarget | (strict ? kStrict : 0) | (function.generator ? kYield : 0) |
                    (function.is_async ? kAwait : 0) | (method ? kSuperProperty : 0) |
                    (owner == FunctionOwner::DerivedConstructor ? kSuperCall : 0);
  const bool constructor =
      owner == FunctionOwner::Constructor || owner == FunctionOwner::DerivedConstructor;
  const bool accessor =
      owner == FunctionOwner::ObjectAccessor || owner == FunctionOwner::ClassAccessor;
  if ((constructor || accessor) && (function.is_async || function.generator)) {
    fail(node, constructor ? "a constructor is async or a generator"
                           : "an accessor is async or a generator");
  }
  // A method's name is its key: the function's own is not printed.
  if (function.name && !method) {
    if (kind(function.name) != NodeKind::BindingIdentifier) misplaced(function.name, "a name");
    // An expression's name is bound inside it; a declaration's outside.
    const Context name_context =
        owner == FunctionOwner::Expression ? context : frame.context | (strict ? kStrict : 0);
    check_name(function.name, name_context, NameUse::Binding);
  }
  // Takes the frame of the surrounding code and not the function's new context. Constructors are
  // the one owner for which the parameter is refused.
  if (function.this_parameter) visit_this_parameter(frame, function.this_parameter, !constructor);
  if (owner == FunctionOwner::Declaration &&
      (view_.sections().lang == Lang::Dts || (frame.context & kAmbient))) {
    fail(node, "an ambient context holds a function body");
  }
  // Here `strict` means the function's own directive. A function that is strict only because of
  // the code around it may still have defaults, patterns and a rest parameter.
  if (strict && !is_simple_parameter_list(function.parameters)) {
    fail(node, "a function that says \"use strict\" has parameters other than plain names");
  }
  // Parts go on a stack, so the last one pushed is walked first: the body is pushed before the
  // return type, the parameters and the type parameters, and comes after them in the walk. kReturn
  // goes to the body alone and kParameters to the parameters alone.
  visit_function_body(frame, function.body, context | kReturn);
  if (function.return_type) {
    // The return type is walked with the function's own context, so flags such as kYield and
    // kAwait match the function and not the code around it. The depth stays that of the frame.
    Frame signature = frame;
    signature.context = context;
    push_annotation(signature, function.return_type, frame.depth, kTypeReturn);
  }
  visit_parameters(frame, function.parameters, context | kParameters, false, constructor);
  push_optional_type_parameters(frame, function.type_parameters, frame.depth);
}

void GrammarWalk::visit_this_parameter(const Frame& frame, NodeId parameter, bool allowed) {
  require_typescript(parameter);
  if (kind(parameter) != NodeKind::TsThisParameter) misplaced(parameter, "a `this` parameter");
  if (!allowed) fail(parameter, "a `this` parameter stands where none may");
  // The annotation is all there is to walk: a `this` parameter binds no name, so nothing is pushed
  // as a binding.
  push_optional_annotation(frame, view_.get<payload::TsThisParameter>(parameter).type_annotation,
                           frame.depth);
}

// Accepts a dotted name only, as `implements` needs. The chain is walked from its end in a loop,
// without recursion: for `A.B.C` it checks `C`, then `B`, and leaves `A` as the expression that
// the lines after the loop look at.
void GrammarWalk::check_heritage_expression(const Frame& frame, NodeId expression) {
  while (kind(expression) == NodeKind::MemberExpression) {
    const auto member = view_.get<payload::MemberExpression>(expression);
    if (member.computed || member.optional || kind(member.property) != NodeKind::IdentifierName) {
      misplaced(expression, "a heritage name");
    }
    check_identifier_text(member.property, name_of(member.property));
    expression = member.object;
  }
  if (kind(expression) != NodeKind::IdentifierReference) misplaced(expression, "a heritage name");
  // Only the leftmost name is a reference, so it alone is checked against the context; the
  // property names before it were checked for their text.
  check_name(expression, frame.context, NameUse::Reference);
}

void GrammarWalk::visit_arrow(const Frame& self) {
  const auto arrow = view_.get<payload::ArrowFunctionExpression>(self.node);
  const bool block = kind(arrow.body) == NodeKind::FunctionBody;
  // Fails on both kinds of mismatch: a FunctionBody with the flag set gives true == true, and an
  // expression with the flag clear gives false == false.
  if (arrow.expression_body == block) fail(self.node, "an arrow's body is not what its flag says");
  const bool strict = block && body_is_strict(arrow.body);
  if (strict && !is_simple_parameter_list(arrow.parameters)) {
    fail(self.node, "a function that says \"use strict\" has parameters other than plain names");
  }
  // An arrow has the `this`, `super`, `new.target` and `arguments` of the code around it.
  const Context outer = self.context | (strict ? kStrict : 0);
  // Kept apart from `outer` because the body and the parameters use it differently. The body loses
  // the surrounding kAwait and kYield and gets only the arrow's own kAwait; the parameters keep
  // the surrounding flags and add it. In a generator, a nested arrow's parameters are thus still
  // walked with kYield, its body without.
  const Context own_await = arrow.is_async ? kAwait : 0;
  const Context body =
      (outer & ~(kAwait | kYield | kParameters | kStaticBlock | kReturn | kBreak | kContinue)) |
      own_await;
  // Only a block body can hold a `return`, so kReturn, cleared from `body` above, is added back
  // for it alone.
  if (block) {
    visit_function_body(self, arrow.body, body | kReturn);
  } else {
    push_expression_in(self, arrow.body, Precedence::Assignment, body, kArrowBodyStart);
  }
  if (arrow.return_type) push_annotation(self, arrow.return_type, self.depth, kTypeReturn);
  visit_parameters(self, arrow.parameters, outer | kParameters | own_await, true, false);
  push_optional_type_parameters(self, arrow.type_parameters, self.depth);
}

// A parse reads an arrow's parameters as parenthesized expressions first, a level deeper than a
// function's.
void GrammarWalk::visit_parameters(const Frame& frame, NodeId parameters, Context context,
                                   bool arrow, bool constructor) {
  if (kind(parameters) != NodeKind::FormalParameters) misplaced(parameters, "a parameter list");
  const auto list = view_.get<payload::FormalParameters>(parameters);
  // Added to the depth of annotations, defaults and binding targets alike. At frame depth 10, a
  // function's annotation is pushed at 10 and an arrow's at 11. All three must use the same value
  // to agree with what a parse counts.
  const uint32_t levels = arrow ? 1 : 0;
  // Handled before the other parameters because of the stack: what is pushed first is walked last,
  // and the rest parameter stands at the end of the list.
  if (list.rest) {
    if (kind(list.rest) != NodeKind::FormalParameterRest) misplaced(list.rest, "a rest parameter");
    const auto rest = view_.get<payload::FormalParameterRest>(list.rest);
    if (!rest.decorators.empty()) {
      require_typescript(list.rest);
      visit_decorators(frame, rest.decorators, context);
    }
    if (kind(rest.target) == NodeKind::AssignmentPattern)
      fail(list.rest, "a rest parameter has a default");
    if (rest.type_annotation) push_annotation(frame, rest.type_annotation, frame.depth + levels);
    push_binding(frame, rest.target, PatternSlot::Whole, 0, context, levels);
  }
  const NodeList items = view_.list(list.parameters);
  // Runs backwards so that the parameters come off the stack from first to last. The test compares
  // before it decrements: three items give 2, 1, 0, and an empty list skips the body although `i`
  // is unsigned.
  for (uint32_t i = items.size(); i-- > 0;) {
    NodeId parameter = items[i];
    if (kind(parameter) == NodeKind::TsParameterProperty) {
      require_typescript(parameter);
      if (!constructor) fail(parameter, "a parameter property stands outside a constructor");
      const auto property = view_.get<payload::TsParameterProperty>(parameter);
      // Without a modifier the code reads back as a plain parameter.
      if (property.accessibility == Accessibility::None && !property.readonly &&
          !property.is_override) {
        fail(parameter, "a parameter property has no modifier");
      }
      visit_decorators(frame, property.decorators, context);
      // Unwraps the property, so the parameter inside it goes through the same checks as a plain
      // one. Decorators can hang on both nodes, and both lists are visited.
      parameter = property.parameter;
    }
    if (kind(parameter) != NodeKind::FormalParameter) misplaced(parameter, "a parameter");
    const auto item = view_.get<payload::FormalParameter>(parameter);
    if (!item.decorators.empty()) {
      require_typescript(parameter);
      visit_decorators(frame, item.decorators, context);
    }
    if (item.optional) require_typescript(parameter);
    if (item.initializer) {
      // An arrow's parameter without a type's tail is read as an expression, whose default is
      // not a parameter's initializer yet.
      if ((view_.sections().lang == Lang::Dts || (context & kAmbient)) &&
          (!arrow || item.optional)) {
        fail(parameter, "an ambient context holds a parameter initializer");
      }
      Frame deeper = frame;
      deeper.depth += levels;
      push_expression_in(deeper, item.initializer, Precedence::Assignment, context);
    }
    // The default belongs in the initializer field. An AssignmentPattern as the target would be a
    // second place for it, and for a parameter with an initializer a second default.
    if (kind(item.target) == NodeKind::AssignmentPattern) {
      fail(parameter, "a parameter's target has a default of its own");
    }
    if (item.type_annotation) push_annotation(frame, item.type_annotation, frame.depth + levels);
    push_binding(frame, item.target, PatternSlot::Whole, 0, context, levels);
  }
}

// The body of a function, method or arrow: a level of its own, and the scope of its labels.
void GrammarWalk::visit_function_body(const Frame& frame, NodeId body, Context context) {
  // Callers make sure that `body` is a FunctionBody before they get here, since its payload is
  // read without a further check.
  Frame inside = frame;
  inside.depth += 1;
  // A fresh number for each body keeps jumps from crossing a function: in `a: while (1) { () => {
  // break a; } }` the label and the `break` are in different scopes.
  inside.label_scope = next_label_scope_++;
  check_depth(inside);
  const auto node = view_.get<payload::FunctionBody>(body);
  // Directives are stored apart from the statements, so they need a check of their own. It runs at
  // once, while the statements are only pushed for later.
  check_directives(view_.list(node.directives), context);
  push_statements(inside, view_.list(node.statements), Position::List, context);
}

// The caller must have checked that `function` is a TsFunction or a Function; any other kind would
// be read as a Function here. A `this` parameter has a field of its own in both, so `get x(this:
// T)` still counts as having no parameters.
void GrammarWalk::check_accessor_parameters(NodeId member, NodeId function, bool getter) const {
  const NodeId parameters = kind(function) == NodeKind::TsFunction
                                ? view_.get<payload::TsFunction>(function).parameters
                                : view_.get<payload::Function>(function).parameters;
  if (kind(parameters) != NodeKind::FormalParameters) misplaced(parameters, "a parameter list");
  const auto list = view_.get<payload::FormalParameters>(parameters);
  if (getter && (!list.parameters.empty() || list.rest)) fail(member, "a getter has parameters");
  // The rest parameter is not part of the list, so it is tested separately: `set x(...a)` has a
  // list of size 0, and `set x(a, ...b)` has size 1 but is refused for its rest.
  if (!getter && (list.parameters.size() != 1 || list.rest)) {
    fail(member, "a setter has other than one parameter");
  }
}

// Classes.

void GrammarWalk::visit_class(const Frame& frame, NodeId node) {
  const auto klass = view_.get<payload::Class>(node);
  // Every part of a class is strict code, and the class a level of its own.
  Frame inside = frame;
  inside.depth += 1;
  check_depth(inside);
  const Context context = frame.context | kStrict | (klass.declare ? kAmbient : 0);
  // These parts exist only in TypeScript. Type parameters and type arguments are left to the
  // functions that push them.
  if (klass.abstract || klass.declare || !klass.implements.empty()) require_typescript(node);
  if (klass.super_type_arguments && !klass.super_class) {
    fail(node, "a class has type arguments for a superclass that it does not extend");
  }
  if (kind(klass.body) != NodeKind::ClassBody) misplaced(klass.body, "a class body");
  // The heritage and the decorators see the private names around the class, the members those
  // of the class too; the steps on the stack keep that order.
  push(child(inside, node, Role::LeaveClass, 0));
  visit_class_members(inside, node, context);
  // The walk meets these steps in the reverse of the order here: decorators, type parameters,
  // superclass and interfaces, then EnterClass, the members, and LeaveClass. In `class A extends
  // f(o.#x) { #x; }` the superclass is therefore walked before A's `#x` is counted. Moving a push
  // across this line changes which private names that part sees.
  push(child(inside, node, Role::EnterClass, 0));
  const NodeList implements = view_.list(klass.implements);
  for (uint32_t i = implements.size(); i-- > 0;) {
    if (kind(implements[i]) != NodeKind::TsClassImplements) {
      misplaced(implements[i], "an implemented interface");
    }
    const auto item = view_.get<payload::TsClassImplements>(implements[i]);
    push_optional_type_arguments(inside, item.type_arguments, inside.depth);
    check_heritage_expression(inside, item.expression);
  }
  push_optional_type_arguments(inside, klass.super_type_arguments, inside.depth);
  if (klass.super_class) {
    // The printer puts an element there in parentheses in TSX, a level of its own.
    const bool parenthesized =
        view_.sections().lang == Lang::Tsx && begins_with_jsx(klass.super_class);
    // Without parentheses, `extends` takes nothing looser than a call or member expression, hence
    // Postfix. Inside parentheses a whole expression may stand, so the limit drops to Comma.
    push_expression_in(inside, klass.super_class,
                       parenthesized ? Precedence::Comma : Precedence::Postfix, context, 0,
                       parenthesized);
  }
  push_optional_type_parameters(inside, klass.type_parameters, inside.depth);
  visit_decorators(inside, klass.decorators, context);
  if (klass.name) {
    if (kind(klass.name) != NodeKind::BindingIdentifier) misplaced(klass.name, "a name");
    // Uses the class's context, which has kStrict, so the name is held to strict rules even where
    // the code around the class is sloppy.
    check_name(klass.name, context, NameUse::Binding);
  }
}

void GrammarWalk::visit_class_members(const Frame& frame, NodeId node, Context context) {
  const auto klass = view_.get<payload::Class>(node);
  const NodeList members = view_.list(view_.get<payload::ClassBody>(klass.body).members);
  // What counts is that there is an `extends`, not what it gives: `class A extends null` is
  // derived too.
  const bool derived = static_cast<bool>(klass.super_class);
  bool has_constructor = false;
  for (uint32_t i = members.size(); i-- > 0;) {
    // The member must be visited on the left of `&&`, as the visit does the checking and pushing
    // for all members. std::exchange returns the old value: false for the first constructor met,
    // true for the next. As the loop runs backwards, the member reported is the one that stands
    // earlier in the source.
    if (visit_class_member(frame, members[i], context, derived) &&
        std::exchange(has_constructor, true)) {
      fail(members[i], "a class has a second constructor");
    }
  }
  // Early error: a private name is declared once, or as one getter and one setter.
  struct Declared {
    uint8_t kinds;
    bool is_static;
  };
  // Single bits, so that kinds can be joined with OR: a getter and a setter give 1 | 2 = 3, and
  // anything that involves a field or plain method has the 4 and cannot give 3.
  constexpr uint8_t kGetter = 1;
  constexpr uint8_t kSetter = 2;
  constexpr uint8_t kOther = 4;
  // Local to this class, unlike private_names_, which spans the nested ones. An inner class may
  // declare a name again that an outer one has. The keys are views of the AST's text, not copies.
  absl::flat_hash_map<std::string_view, Declared> declared;
  for (const NodeId member : members) {
    const std::string_view name = private_key(view_, member);
    if (name.empty()) continue;
    count_work(member, name);
    uint8_t kinds = kOther;
    bool is_static = false;
    if (kind(member) == NodeKind::MethodDefinition) {
      const auto method = view_.get<payload::MethodDefinition>(member);
      is_static = method.is_static;
      kinds = method.kind == MethodKind::Get   ? kGetter
              : method.kind == MethodKind::Set ? kSetter
                                               : kOther;
    } else {
      is_static = view_.get<payload::PropertyDefinition>(member).is_static;
    }
    const auto [entry, inserted] = declared.try_emplace(name, Declared{kinds, is_static});
    if (inserted) continue;
    const bool pair = (entry->second.kinds | kinds) == (kGetter | kSetter) &&
                      entry->second.kinds != kinds && entry->second.is_static == is_static;
    if (!pair) fail(member, "a class declares `#" + std::string(name) + "` twice");
    entry->second.kinds |= kinds;
  }
}

// Whether the member is the class's constructor.
bool GrammarWalk::visit_class_member(const Frame& frame, NodeId member, Context context,
                                     bool derived) {
  Frame inside = frame;
  inside.context = context;
  switch (kind(member)) {
    case NodeKind::MethodDefinition: {
      const auto method = view_.get<payload::MethodDefinition>(member);
      if (method.accessibility != Accessibility::None || method.is_override || method.optional ||
          method.abstract) {
        require_typescript(member);
      }
      if (kind(method.value) != NodeKind::Function) misplaced(method.value, "a method's function");
      const std::string_view name = key_name(view_, method.key, method.computed);
      // A static method may be named `constructor`, so it is excluded here. The kind and the name
      // must then agree both ways: a Constructor needs this name, and the other kinds must not
      // have it.
      const bool named_constructor = !method.is_static && name == "constructor";
      FunctionOwner owner = FunctionOwner::ClassMethod;
      switch (method.kind) {
        case MethodKind::Constructor:
          if (!named_constructor) fail(member, "a constructor's key is not `constructor`");
          owner = derived ? FunctionOwner::DerivedConstructor : FunctionOwner::Constructor;
          break;
        case MethodKind::Method:
          if (named_constructor) fail(member, "a method named `constructor` is no constructor");
          break;
        // Getters and setters come here. Their parameter count is checked now, as visit_function
        // knows only that the owner is an accessor and not which one.
        default:
          if (named_constructor) fail(member, "an accessor is named `constructor`");
          owner = FunctionOwner::ClassAccessor;
          check_accessor_parameters(member, method.value, method.kind == MethodKind::Get);
      }
      if (method.is_static && name == "prototype")
        fail(member, "a static member is named `prototype`");
      // Pushed before the key and the decorators, and so walked after them. The function gets its
      // context from `inside`, the key and decorators stay in that of the class.
      visit_function(inside, method.value, owner);
      visit_member_key(inside, method.key, method.computed);
      visit_decorators(inside, method.decorators, context);
      return method.kind == MethodKind::Constructor;
    }
    case NodeKind::PropertyDefinition: {
      const auto property = view_.get<payload::PropertyDefinition>(member);
      if (property.declare || property.is_override || property.optional || property.definite ||
          property.readonly || property.abstract || property.accessibility != Accessibility::None) {
        require_typescript(member);
      }
      const std::string_view name = key_name(view_, property.key, property.computed);
      // Stricter than for methods, with no exception for static: `static constructor() {}` passes,
      // `static constructor = 1` does not.
      if (name == "constructor") fail(member, "a class field is named `constructor`");
      if (property.is_static && name == "prototype") {
        fail(member, "a static member is named `prototype`");
      }
      if (property.value) {
        // An initializer runs as a method would, with `arguments` of no function.
        Frame initializer = inside;
        // As with a function body, a label scope of its own keeps labels around the class out of
        // the initializer.
        initializer.label_scope = next_label_scope_++;
        // `super.x` and `new.target` are allowed as in a method, but `super()` is not, even if the
        // class is derived. The key below is pushed with the class's context instead, because it
        // is evaluated outside the initializer.
        const Context field = (context & ~(kFunctionBoundary | kSuperCall)) | kNewTarget |
                              kSuperProperty | kNoArguments;
        push_expression_in(initializer, property.value, Precedence::Assignment, field);
      }
      if (property.type_annotation) {
        push_annotation(inside, property.type_annotation, inside.depth);
      }
      visit_member_key(inside, property.key, property.computed);
      visit_decorators(inside, property.decorators, context);
      return false;
    }
    case NodeKind::StaticBlock: {
      Frame block = inside;
      block.label_scope = next_label_scope_++;
      // The language reads `await` here as a keyword but does not allow an await expression, so
      // kAwait comes together with kStaticBlock. No kReturn is added, in contrast to function
      // bodies.
      const Context statements = (context & ~(kFunctionBoundary | kSuperCall)) | kAwait |
                                 kStaticBlock | kNoArguments | kNewTarget | kSuperProperty;
      push_statements(block, view_.list(view_.get<payload::StaticBlock>(member).statements),
                      Position::List, statements);
      return false;
    }
    case NodeKind::TsMethodDefinition: {
      require_typescript(member);
      const auto method = view_.get<payload::TsMethodDefinition>(member);
      // A method without a body, such as an overload or an abstract method. It does not pass
      // through visit_function, so the checks on names, accessors, async, generators and `this`
      // are made here again and must stay in step with those.
      if (kind(method.value) != NodeKind::TsFunction) {
        misplaced(method.value, "a method signature's function");
      }
      const auto function = view_.get<payload::TsFunction>(method.value);
      const std::string_view name = key_name(view_, method.key, method.computed);
      const bool named_constructor = !method.is_static && name == "constructor";
      const bool constructor = method.kind == MethodKind::Constructor;
      switch (method.kind) {
        case MethodKind::Constructor:
          if (!named_constructor) fail(member, "a constructor's key is not `constructor`");
          break;
        case MethodKind::Method:
          if (named_constructor) fail(member, "a method named `constructor` is no constructor");
          break;
        default:
          if (named_constructor) fail(member, "an accessor is named `constructor`");
          check_accessor_parameters(member, method.value, method.kind == MethodKind::Get);
      }
      if (method.kind != MethodKind::Method && (function.is_async || function.generator)) {
        fail(member, constructor ? "a constructor is async or a generator"
                                 : "an accessor is async or a generator");
      }
      if (method.is_static && name == "prototype") {
        fail(member, "a static member is named `prototype`");
      }
      Frame signature = inside;
      // kSuperCall is cleared and, unlike in visit_function, not set again for a derived
      // constructor.
      signature.context = (context & ~(kFunctionBoundary | kSuperCall)) | kNewTarget |
                          kSuperProperty | (function.generator ? kYield : 0) |
                          (function.is_async ? kAwait : 0);
      if (function.this_parameter && constructor) {
        fail(function.this_parameter, "a constructor has a `this` parameter");
      }
      visit_signature(signature, function.type_parameters, function.this_parameter,
                      function.parameters, function.return_type, inside.depth, constructor);
      visit_member_key(inside, method.key, method.computed);
      visit_decorators(inside, method.decorators, context);
      // Signatures of a constructor stand beside its implementation.
      return false;
    }
    case NodeKind::TsIndexSignature:
      visit_index_signature(inside, member, inside.depth, true);
      return false;
    default: misplaced(member, "a class member");
  }
}

void GrammarWalk::visit_member_key(const Frame& frame, NodeId key, bool computed) {
  // A computed key is an expression and is pushed for later; Assignment is the limit because a
  // bare comma cannot stand in the brackets. Other keys are checked at once.
  if (computed) return push_expression(frame, key, Precedence::Assignment);
  check_property_key(frame, key, true);
  // name_of gives the text without the `#`. The rule holds for fields, methods and accessors
  // alike, static or not, so it sits here where their keys all pass.
  if (kind(key) == NodeKind::PrivateIdentifier && name_of(key) == "constructor") {
    fail(key, "a class member is named `#constructor`");
  }
}

// The context is passed apart from the frame because the two can differ: a parameter's decorators
// get the context of the parameters, while the frame still has that of the code around the
// function. An empty list pushes nothing.
void GrammarWalk::visit_decorators(const Frame& frame, ExtraRange decorators, Context context) {
  const NodeList list = view_.list(decorators);
  // A decorator is a level of its own, and its expression may be printed in parentheses.
  Frame inside = frame;
  inside.depth += 1;
  for (uint32_t i = list.size(); i-- > 0;) {
    if (kind(list[i]) != NodeKind::Decorator) misplaced(list[i], "a decorator");
    push_expression_in(inside, view_.get<payload::Decorator>(list[i]).expression, Precedence::Comma,
                       context);
  }
}

// Counts declarations instead of keeping a plain set, because nested classes can share a name and
// a getter with its setter adds two. With a field `#x` outside and a pair `#x` inside, the count
// goes 1, then 3, back to 1 after the inner class, and 0 after the outer.
void GrammarWalk::enter_class(const Frame& frame) {
  const auto klass = view_.get<payload::Class>(frame.node);
  for (const NodeId member : view_.list(view_.get<payload::ClassBody>(klass.body).members)) {
    const std::string_view name = private_key(view_, member);
    if (name.empty()) continue;
    count_work(member, name);
    ++private_names_[name];
  }
}

void GrammarWalk::leave_class(const Frame& frame) {
  const auto klass = view_.get<payload::Class>(frame.node);
  for (const NodeId member : view_.list(view_.get<payload::ClassBody>(klass.body).members)) {
    const std::string_view name = private_key(view_, member);
    if (name.empty()) continue;
    // The lookup is used without a test for a miss. This holds because LeaveClass is walked after
    // EnterClass, and both go through the same members with the same filter; a change to one loop
    // must be made in the other.
    const auto found = private_names_.find(name);
    // The entry goes away at zero, so a name is in the map exactly while some class around the
    // current step declares it.
    if (--found->second == 0) private_names_.erase(found);
  }
}

}  // namespace zarn::ast::grammar
