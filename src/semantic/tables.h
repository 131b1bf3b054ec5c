// The semantic model of one program: scopes, symbols, declarations, references, one link per node,
// the per-scope binding maps and the TypeScript member tables. The semantic walk appends to these
// tables and never removes anything, so every id stays valid for the whole call; the binder
// completes them in place.

#pragma once

#include <absl/container/flat_hash_map.h>
#include <absl/hash/hash.h>

#include <algorithm>
#include <cstdint>
#include <optional>
#include <string_view>
#include <vector>

#include "allocator/arena.h"
#include "allocator/arena_vec.h"
#include "allocator/failure.h"
#include "ast/ids.h"
#include "ast/string_pool.h"

namespace zarn::semantic {

// A scope: index + 1, so that 0 means none and 1 is the root scope of every program.
struct ScopeId {
  uint32_t raw = 0;

  static constexpr ScopeId of_index(uint32_t index) { return {index + 1}; }
  constexpr uint32_t index() const { return raw - 1; }
  constexpr explicit operator bool() const { return raw != 0; }
  bool operator==(const ScopeId&) const = default;
  template <typename H>
  friend H AbslHashValue(H h, ScopeId id) {
    return H::combine(std::move(h), id.raw);
  }
};

inline constexpr ScopeId kRootScope{1};
// The module scope of a Module source, the CommonJS wrapper of a CommonJs one.
inline constexpr ScopeId kProgramScope{2};

// The ids of symbols, declarations, references and member tables are the bitwise complement of
// the index, so that 0 means none.
template <typename Tag>
struct ComplementId {
  uint32_t raw = 0;

  static constexpr ComplementId of_index(uint32_t index) { return {~index}; }
  constexpr uint32_t index() const { return ~raw; }
  constexpr explicit operator bool() const { return raw != 0; }
  bool operator==(const ComplementId&) const = default;
  template <typename H>
  friend H AbslHashValue(H h, ComplementId id) {
    return H::combine(std::move(h), id.raw);
  }
};

using SymbolId = ComplementId<struct SymbolTag>;
using DeclarationId = ComplementId<struct DeclarationTag>;
using ReferenceId = ComplementId<struct ReferenceTag>;
using MemberTableId = ComplementId<struct MemberTableTag>;

// What a symbol is, as the union of what its declarations say. The masks group the bits by the
// meanings that a name can have.
using SymbolFlags = uint32_t;
namespace symbol_flags {
inline constexpr SymbolFlags kVarLike = 0x1;  // var, parameters, catch parameters
inline constexpr SymbolFlags kBlockScoped = 0x2;
inline constexpr SymbolFlags kFunction = 0x4;
inline constexpr SymbolFlags kClass = 0x8;
inline constexpr SymbolFlags kEnum = 0x10;
inline constexpr SymbolFlags kConstEnum = 0x20;
inline constexpr SymbolFlags kValueNamespace = 0x40;
inline constexpr SymbolFlags kInterface = 0x80;
inline constexpr SymbolFlags kTypeAlias = 0x100;
inline constexpr SymbolFlags kTypeParameter = 0x200;
inline constexpr SymbolFlags kNamespace = 0x400;
inline constexpr SymbolFlags kImport = 0x800;
inline constexpr SymbolFlags kTypeImport = 0x1000;
inline constexpr SymbolFlags kConstLike = 0x2000;
inline constexpr SymbolFlags kAmbient = 0x4000;
inline constexpr SymbolFlags kParameter = 0x8000;
inline constexpr SymbolFlags kCatchParameter = 0x10000;
inline constexpr SymbolFlags kExported = 0x20000;
inline constexpr SymbolFlags kExportedDefault = 0x40000;
inline constexpr SymbolFlags kEnumMember = 0x80000;
inline constexpr SymbolFlags kAsyncOrGenerator = 0x100000;
inline constexpr SymbolFlags kConstEnumOnlyNamespace = 0x200000;
inline constexpr SymbolFlags kGlobalExportAlias = 0x400000;
inline constexpr SymbolFlags kImportEquals = 0x800000;
inline constexpr SymbolFlags kFunctionExpressionName = 0x1000000;
inline constexpr SymbolFlags kClassExpressionName = 0x2000000;
inline constexpr SymbolFlags kIfClauseFunction = 0x4000000;
inline constexpr SymbolFlags kFunctionWithBody = 0x8000000;

inline constexpr SymbolFlags kValue = 0x8007F;
inline constexpr SymbolFlags kValueOrImport = 0x8087F;
inline constexpr SymbolFlags kType = 0x803B8;
inline constexpr SymbolFlags kNamespaceMeaning = 0x470;
inline constexpr SymbolFlags kAlias = kImport | kTypeImport;
inline constexpr SymbolFlags kExportBits = kExported | kExportedDefault;
// Names that live in their construct's own scope and that the enclosing code passes over.
inline constexpr SymbolFlags kHiddenName =
    kFunctionExpressionName | kClassExpressionName | kIfClauseFunction;
}  // namespace symbol_flags

enum class ScopeKind : uint8_t {
  Root,
  Module,
  Function,
  Block,
  With,
  Class,
  ClassDecorator,
  StaticBlock,
  TsModuleBlock,
  TypeParametersView,
  ReturnAnnotationView,
  ParametersView,
  ConditionalExtendsView,
  InferView,
  FunctionBody,
};
inline constexpr uint8_t kScopeKindCount = 15;

// Views see their parent's declarations, take its var scope and strictness, and are popped on
// their own rather than with the scopes that a node owns.
constexpr bool is_view(ScopeKind kind) {
  return kind >= ScopeKind::TypeParametersView && kind <= ScopeKind::InferView;
}

// The kinds that receive the `var` declarations made in them.
constexpr bool has_own_var_scope(ScopeKind kind) {
  switch (kind) {
    case ScopeKind::Root:
    case ScopeKind::Module:
    case ScopeKind::Function:
    case ScopeKind::StaticBlock:
    case ScopeKind::TsModuleBlock:
    case ScopeKind::FunctionBody: return true;
    default: return false;
  }
}

struct Scope {
  ast::NodeId owner;
  ScopeId parent;
  // A FunctionScope's FunctionBodyScope, when its parameters needed one.
  ScopeId body;
  ScopeId var_scope;
  ScopeKind kind;
  uint8_t strict;
  // Where a lookup of `arguments` stops.
  uint8_t arguments_boundary;
};

struct Symbol {
  DeclarationId first_declaration;
  ast::StrId name;
  SymbolFlags flags;
};

struct Declaration {
  SymbolId symbol;
  ScopeId scope;
  ast::NodeId node;
  SymbolFlags flags;
};

enum class ReferenceMeaning : uint8_t { Value, Type, Namespace, TypeQueryValue, Any };

namespace reference_flags {
inline constexpr uint8_t kRead = 0x1;
inline constexpr uint8_t kWrite = 0x2;
inline constexpr uint8_t kValueUse = kRead | kWrite;
// Set by resolution when several symbols were candidates.
inline constexpr uint8_t kSeveralCandidates = 0x4;
}  // namespace reference_flags

struct Reference {
  ScopeId scope;
  ast::StrId name;
  ast::NodeId node;
  SymbolId resolved;
  ReferenceMeaning meaning;
  uint8_t flags;
};

// The meaning and value-use flags that a reference made at a node gets.
struct ReferenceContext {
  ReferenceMeaning meaning = ReferenceMeaning::Value;
  uint8_t flags = reference_flags::kRead;

  bool operator==(const ReferenceContext&) const = default;
};

enum class LinkTag : uint32_t { None, Symbol, Reference, Scope };

// What a node means to the model: the symbol it declares, the reference it is, or the scope it
// made (the last one made for it).
struct NodeSemanticLink {
  LinkTag tag = LinkTag::None;
  uint32_t id = 0;
};

enum class ExportState : uint8_t { None, Export, ExportDefault };

// Where and how the binding identifiers met now are declared. Flags 0 means that they are not.
struct BindingContext {
  ScopeId target = kRootScope;
  SymbolFlags flags = 0;
  // What an existing declaration of the name must not have.
  SymbolFlags excludes = 0;
  uint8_t ambient = 0;
  ExportState export_state = ExportState::None;

  bool operator==(const BindingContext&) const = default;
};

// A name's text with its hash. Every name-keyed map hashes with this one hash, so a name is hashed
// once and then probes binding maps, member maps and public-entry maps alike.
struct Name {
  std::string_view text;
  size_t hash = 0;

  static Name of(std::string_view text) { return {text, ast::StringPool::hash_text(text)}; }
  bool operator==(const Name& other) const { return hash == other.hash && text == other.text; }
};

struct NameHash {
  size_t operator()(const Name& name) const { return name.hash; }
};

template <typename Value>
using NameMap = absl::flat_hash_map<Name, Value, NameHash>;

// A name-keyed map of one scope, kept in the arena so that a scope costs no heap allocation: the
// entries in insertion order and, once there are more than a scan should cover, an
// open-addressing index over them. Most scopes hold a handful of names, found by a scan of the
// hashes. Iteration runs in insertion order; entries are never erased.
template <typename Value>
class ScopeNameMap {
 public:
  struct Entry {
    Name first;
    Value second;
  };
  using iterator = Entry*;
  using const_iterator = const Entry*;

  // A map without an arena for its entries can only be read.
  ScopeNameMap() = default;
  explicit ScopeNameMap(allocator::Arena& arena) : arena_(&arena) {}

  iterator begin() { return entries_; }
  iterator end() { return entries_ + size_; }
  const_iterator begin() const { return entries_; }
  const_iterator end() const { return entries_ + size_; }
  bool empty() const { return size_ == 0; }
  size_t size() const { return size_; }

  iterator find(const Name& name) {
    const uint32_t at = lookup(name);
    return at == kMissing ? end() : entries_ + at;
  }
  const_iterator find(const Name& name) const {
    const uint32_t at = lookup(name);
    return at == kMissing ? end() : entries_ + at;
  }
  bool contains(const Name& name) const { return lookup(name) != kMissing; }
  const Value& at(const Name& name) const {
    const uint32_t at = lookup(name);
    if (at == kMissing) fatal("name not in the scope map");
    return entries_[at].second;
  }
  Value& operator[](const Name& name) { return try_emplace(name, Value{}).first->second; }
  std::pair<iterator, bool> try_emplace(const Name& name, const Value& value) {
    const uint32_t at = lookup(name);
    if (at != kMissing) return {entries_ + at, false};
    return {append(name, value), true};
  }
  std::pair<iterator, bool> insert_or_assign(const Name& name, const Value& value) {
    auto result = try_emplace(name, value);
    if (!result.second) result.first->second = value;
    return result;
  }

 private:
  static constexpr uint32_t kMissing = UINT32_MAX;
  // Up to this many entries a map has no index.
  static constexpr uint32_t kScanLimit = 8;

  uint32_t lookup(const Name& name) const {
    if (index_ == nullptr) {
      for (uint32_t i = 0; i < size_; ++i) {
        if (entries_[i].first == name) return i;
      }
      return kMissing;
    }
    for (uint32_t slot = static_cast<uint32_t>(name.hash) & index_mask_;;
         slot = (slot + 1) & index_mask_) {
      const uint32_t entry = index_[slot];
      if (entry == 0) return kMissing;
      if (entries_[entry - 1].first == name) return entry - 1;
    }
  }

  // Index slots hold an entry's position plus one; zero is an empty slot.
  void index_entry(uint32_t position) {
    uint32_t slot = static_cast<uint32_t>(entries_[position].first.hash) & index_mask_;
    while (index_[slot] != 0) slot = (slot + 1) & index_mask_;
    index_[slot] = position + 1;
  }

  Entry* append(const Name& name, const Value& value) {
    if (size_ == capacity_) grow();
    entries_[size_] = Entry{name, value};
    ++size_;
    if (index_ != nullptr) index_entry(size_ - 1);
    return entries_ + size_ - 1;
  }

  void grow() {
    if (arena_ == nullptr) fatal("scope map written without an arena");
    if (capacity_ > UINT32_MAX / 4) fatal("scope map too large");
    const uint32_t capacity = capacity_ == 0 ? 4 : capacity_ * 2;
    Entry* entries = arena_->allocate_array<Entry>(capacity);
    std::copy(entries_, entries_ + size_, entries);
    entries_ = entries;
    capacity_ = capacity;
    if (capacity > kScanLimit) {
      // Twice as many slots as entries keeps the probes short.
      const uint32_t slots = capacity * 2;
      index_ = arena_->allocate_array<uint32_t>(slots);
      std::fill(index_, index_ + slots, 0u);
      index_mask_ = slots - 1;
      for (uint32_t i = 0; i < size_; ++i) index_entry(i);
    }
  }

  allocator::Arena* arena_ = nullptr;
  Entry* entries_ = nullptr;
  uint32_t* index_ = nullptr;
  uint32_t size_ = 0;
  uint32_t capacity_ = 0;
  uint32_t index_mask_ = 0;
};

using BindingMap = ScopeNameMap<SymbolId>;
using HoistedVarMap = ScopeNameMap<DeclarationId>;

// Meaning bits of member entries: what a member name can stand for when looked up from outside.
namespace member_meaning {
inline constexpr uint8_t kValue = 0x1;
inline constexpr uint8_t kType = 0x2;
inline constexpr uint8_t kNamespace = 0x4;
inline constexpr uint8_t kTypeQueryValue = 0x8;
}  // namespace member_meaning

namespace member_visibility {
inline constexpr uint8_t kPublic = 0x1;   // exported members and the default export
inline constexpr uint8_t kPrivate = 0x2;  // enum members
}  // namespace member_visibility

struct MemberEntry {
  SymbolId symbol;
  uint8_t possible_public_meanings = 0;
  uint8_t certain_public_meanings = 0;
  uint8_t visibility = 0;
  uint8_t private_meanings = 0;
  // A public declaration that is not an alias.
  uint8_t plain_public_declaration = 0;
};

enum class ChainTag : uint32_t { SingleTarget, ChainOfTargets, Unresolved, GlobalOnly };

struct CandidateChainNode;

// The symbols that an exported alias stands for: one, a chain of them, or none yet.
struct CandidateChain {
  ChainTag tag = ChainTag::Unresolved;
  // SingleTarget: the target.
  SymbolId symbol;
  // ChainOfTargets: the first link; it lives in the arena.
  const CandidateChainNode* node = nullptr;
};

// One symbol of a chain, yielded before the rest of the chain.
struct CandidateChainNode {
  CandidateChain rest;
  // 1 when the rest was reached through a type-only export.
  uint32_t rest_mark = 0;
  SymbolId symbol;
  // With rest_mark 1: the export specifier that made the rest type-only.
  ast::NodeId rest_type_only_node;
};

// The public name of a module or namespace member table that an export specifier made; the
// builder enters it unresolved, the binder settles it.
struct PublicEntry {
  CandidateChain chain;
  SymbolId found_symbol;
  // 1 when the export, or one it leads through, is type-only.
  uint32_t mark = 0;
  ast::NodeId type_only_export_node;
  ast::NodeId specifier_node;
  uint8_t type_only = 0;
};

// The members of one namespace-like symbol: a namespace, an enum, a TypeScript source module or
// a global augmentation.
struct MemberTable {
  explicit MemberTable(allocator::Arena& arena) : members(arena) {}

  ScopeNameMap<MemberEntry> members;
  NameMap<PublicEntry> public_entries;
};

// How a scope sees a member table.
enum class MemberLinkKind : uint8_t { Namespace, AmbientNamespace, SourceModule, EnumBody };

struct MemberLink {
  MemberTableId table;
  MemberLinkKind kind;
};

// The run of `member_links` that one scope sees, innermost table first.
struct MemberLinkRange {
  ScopeId scope;
  uint32_t first;
  uint32_t count;
};

// The stack entry of a namespace body or global augmentation being walked (the namespace form),
// or of an ambient module or a namespace without symbol (the ambient-module form).
enum class NamespaceContextForm : uint8_t { Namespace, AmbientModule };

struct NamespaceContext {
  NamespaceContextForm form;
  uint8_t has_body;
  ast::NodeId body;
  // The remaining fields belong to the namespace form.
  MemberTableId table;
  uint32_t first_link;
  uint32_t link_count;
  // The scope whose binding map also receives the exported members: 0 for namespaces, the root
  // scope for `declare global`.
  ScopeId binding_scope;
  // The body's scope, once the body is entered.
  ScopeId block_scope;
  uint8_t implicit_exports;
  // 1 for a namespace, 0 for `declare global`.
  uint8_t is_namespace;
};

// The default-export kind of a ModuleContext.
enum class DefaultExportKind : uint8_t { NotFunction, Function, None };

// The module's own records; present only for a TypeScript-language Module source.
struct ModuleContext {
  // Absent (no data) until the first default-export declaration that has a name.
  std::string_view default_export_name;
  bool has_default_export_name = false;
  SymbolId default_export_symbol;
  DefaultExportKind default_export_kind = DefaultExportKind::None;
  SymbolId module_symbol;
  MemberTableId member_table;
  // Every non-alias declaration at module scope is exported (a .d.ts without export lists).
  uint8_t implicit_exports = 0;
};

// Symbols that are one runtime binding (a `var` and a same-named parameter, an Annex B function
// and its var). A symbol without an entry is its own class.
struct UnionFindEntry {
  SymbolId key;
  uint64_t size = 1;
  SymbolId parent;
  // The class's members as a circular list.
  SymbolId next;
};
using SymbolUnionFind = absl::flat_hash_map<SymbolId, UnionFindEntry>;

struct HiddenNameKey {
  ScopeId scope;
  ast::StrId name;

  bool operator==(const HiddenNameKey&) const = default;
  template <typename H>
  friend H AbslHashValue(H h, const HiddenNameKey& key) {
    return H::combine(std::move(h), key.scope.raw, key.name.start, key.name.end);
  }
};

// What the declarations of one name in one scope amount to.
struct DeclarationMeaning {
  uint32_t default_declared = 0;
  ast::NodeId default_node;
  SymbolFlags default_flags = 0;
  SymbolId symbol;
  uint8_t is_function = 0;
  uint8_t has_value = 0;
};

struct ScopedName {
  ScopeId scope;
  Name name;

  bool operator==(const ScopedName&) const = default;
};

struct ScopedNameHash {
  size_t operator()(const ScopedName& key) const {
    return absl::HashOf(key.scope.raw, key.name.hash);
  }
};

// A function declaration in a block that Annex B may also bind in the enclosing function.
struct AnnexBCandidate {
  ScopeId block;
  ast::NodeId name;
};

// An export specifier without `from` in a TypeScript module or namespace, whose target the binder
// resolves.
struct PendingExportAlias {
  uint32_t duplicate;
  ast::NodeId existing_export_node;
  std::string_view exported_name;
  MemberTableId table;
  ReferenceId local_reference;
  ast::NodeId specifier;
  uint8_t type_only;
};

// An import-equals declaration that names an entity.
struct AliasRecord {
  SymbolId symbol;
  ReferenceId reference;
  ast::NodeId node;
};

// A `name.member = value` assignment in TypeScript code.
struct PropertyAssignmentSite {
  ast::NodeId target;
  ScopeId function_scope;
  ScopeId block_scope;
};

// Built by the binder.
struct ScopeFacts;
struct ImportMeaningTable;

// An element that the tables must hold; a missing one is a broken invariant.
template <typename T>
T& checked_element(std::vector<T>& items, uint32_t index) {
  if (index >= items.size()) fatal("index out of bounds");
  return items[index];
}
template <typename T>
const T& checked_element(const std::vector<T>& items, uint32_t index) {
  if (index >= items.size()) fatal("index out of bounds");
  return items[index];
}

// The meaning classes of one symbol's declarations in one scope, apart for exported and local
// ones, as the rule that they must be all exported or all local reads them. `seen` counts the
// symbol's declarations (the first, then the further ones) already taken in, so that a symbol
// declared many times is not read again from the start at each declaration.
struct ExportMeaningSummary {
  uint32_t seen = 0;
  uint8_t exported = 0;
  uint8_t local = 0;
};

// Whether one of a symbol's declarations (in one scope, or in any when the scope is none) is a
// class outside an ambient context, with the count of declarations taken in as above.
struct ClassDeclarationSummary {
  uint32_t seen = 0;
  bool non_ambient = false;
};

struct SemanticTables {
  explicit SemanticTables(allocator::Arena& arena);
  SemanticTables(const SemanticTables&) = delete;
  SemanticTables& operator=(const SemanticTables&) = delete;

  Symbol& symbol(SymbolId id) { return symbols[id.index()]; }
  const Symbol& symbol(SymbolId id) const { return symbols[id.index()]; }
  Declaration& declaration(DeclarationId id) { return declarations[id.index()]; }
  const Declaration& declaration(DeclarationId id) const { return declarations[id.index()]; }
  Reference& reference(ReferenceId id) { return references[id.index()]; }
  MemberTable& member_table(MemberTableId id) { return checked_element(member_tables, id.index()); }
  const MemberTable& member_table(MemberTableId id) const {
    return checked_element(member_tables, id.index());
  }
  NodeSemanticLink& link(ast::NodeId node) { return node_links[node.index]; }
  const NodeSemanticLink& link(ast::NodeId node) const { return node_links[node.index]; }
  // The maps of a scope. A scope that the maps have not reached yet reads as empty, and writing
  // grows the maps to it.
  BindingMap& binding_map(ScopeId id) {
    reach_scope(id);
    return binding_maps[id.index()];
  }
  const BindingMap& binding_map(ScopeId id) const {
    return id.index() < binding_maps.size() ? binding_maps[id.index()] : kNoBindings;
  }
  HoistedVarMap& hoisted_var_map(ScopeId id) {
    reach_scope(id);
    return hoisted_var_maps[id.index()];
  }
  const HoistedVarMap& hoisted_var_map(ScopeId id) const {
    return id.index() < hoisted_var_maps.size() ? hoisted_var_maps[id.index()] : kNoHoistedVars;
  }
  void reach_scope(ScopeId id) {
    if (!id) fatal("index out of bounds");
    if (id.index() >= binding_maps.size()) {
      while (binding_maps.size() < id.raw) {
        binding_maps.emplace_back(arena);
        hoisted_var_maps.emplace_back(arena);
      }
    }
  }

  std::vector<NamespaceContext> namespace_contexts;
  std::vector<SymbolId> enum_owners;
  std::vector<BindingContext> binding_context_stack;
  std::optional<ModuleContext> module_context;
  allocator::Arena& arena;
  absl::flat_hash_map<HiddenNameKey, SymbolId> hidden_names;
  allocator::ArenaVec<Symbol> symbols;
  SymbolUnionFind symbol_union_find;
  allocator::ArenaVec<Reference> references;
  allocator::ArenaVec<Declaration> declarations;
  absl::flat_hash_map<SymbolId, std::vector<DeclarationId>> further_declarations;
  allocator::ArenaVec<NodeSemanticLink> node_links;
  // One map per scope, at the scope's index.
  std::vector<BindingMap> binding_maps;
  static const BindingMap kNoBindings;
  // Per scope: the `var` declarations hoisted through it on their way to their var scope. An
  // empty map stands for one not yet made.
  std::vector<HoistedVarMap> hoisted_var_maps;
  static const HoistedVarMap kNoHoistedVars;
  std::vector<AnnexBCandidate> annex_b_candidates;
  absl::flat_hash_map<ScopeId, SymbolId> type_parameter_owners;
  absl::flat_hash_map<SymbolId, NameMap<SymbolId>> shared_type_parameters;
  absl::flat_hash_map<ScopedName, DeclarationMeaning, ScopedNameHash> declaration_meanings;
  absl::flat_hash_map<SymbolId, MemberTableId> member_table_index;
  std::vector<MemberTable> member_tables;
  std::vector<MemberLink> member_links;
  std::vector<MemberLinkRange> member_link_ranges;
  std::vector<PendingExportAlias> pending_export_aliases;
  std::vector<AliasRecord> alias_records;
  std::vector<PropertyAssignmentSite> property_assignment_sites;
  absl::flat_hash_map<uint32_t, uint8_t> instance_state_memo;
  absl::flat_hash_map<std::pair<SymbolId, ScopeId>, ExportMeaningSummary> export_meanings;
  absl::flat_hash_map<std::pair<SymbolId, ScopeId>, ClassDeclarationSummary> class_declarations;
  // Per Program or module block that an export list of a namespace looked a name up in: the
  // statements that declare each name, in order. Many namespaces that export names of one long
  // statement list then need not scan it once each.
  absl::flat_hash_map<uint32_t, NameMap<std::vector<ast::NodeId>>> declarers_by_block;
  const ScopeFacts* scope_facts = nullptr;
  const ImportMeaningTable* import_meanings = nullptr;
  BindingContext binding_context;
  // The symbol of the `declare global` being walked. Not saved with the binding context.
  SymbolId global_augmentation;
};

}  // namespace zarn::semantic
