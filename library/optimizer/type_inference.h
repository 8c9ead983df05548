// The data type of one expression node, from its kind, its children's types, the schema for
// column references and the dialect. None means no type (the node stays untyped), which is
// not the `Unknown` type some rules give.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <unordered_map>
#include <vector>

#include "ast/ast_records.h"
#include "ast/expression.h"
#include "core/dialect_type.h"
#include "optimizer/schema_lookup.h"

namespace trelvane::optimizer {

// Types by node for one inference step. An entry stays put once made (a type handed out is
// read while more are added); entries come four to a block, small enough for the allocator's
// quick lists, and are found in one probe of open addressing, where a node map allocated
// every entry and divided at every lookup. The first block is held in line and searched down
// the list: most steps type a literal or two and nothing else, and allocate nothing.
class StepTypes {
 public:
  using Type = std::optional<ast::DataType>;
  StepTypes() noexcept {}
  // A type handed out points into the table: it stays where it was made.
  StepTypes(const StepTypes&) = delete;
  StepTypes& operator=(const StepTypes&) = delete;
  ~StepTypes();
  const Type* find(const ast::Expression* node) const noexcept;
  // Sets the node's type, replacing one it had; the reference stays valid while the table
  // stays in place.
  const Type& assign(const ast::Expression* node, Type type);

 private:
  struct Entry {
    const ast::Expression* node = nullptr;
    Type type;
  };
  static constexpr std::uint32_t kBlock = 4;
  Entry& entry(std::uint32_t index) const noexcept {
    return index < kBlock ? first_.at[index] : blocks_[index / kBlock - 1][index % kBlock];
  }
  // The first block, its entries made as they are assigned: a step that types nothing makes none.
  union Line {
    Line() noexcept {}
    ~Line() {}
    Entry at[kBlock];
  };
  std::size_t first_slot(const ast::Expression* node) const noexcept;
  void grow();

  mutable Line first_;
  std::vector<std::unique_ptr<Entry[]>> blocks_;
  // Entry index + 1, 0 for a free slot; at most half full. Empty while the first block holds all.
  std::vector<std::uint32_t> slots_;
  std::uint32_t size_ = 0;
};

// The state of one inference step.
struct TypeContext {
  TypeContext(const SchemaLookup* schema, std::optional<DialectType> dialect)
      : schema(schema), parent(schema), dialect(dialect) {}

  const SchemaLookup* schema = nullptr;  // asked for column types; absent: columns stay untyped
  const SchemaLookup* parent = nullptr;  // the parent scope handed to nested queries
  std::optional<DialectType> dialect;
  bool unknown_function = false;  // set when a function name has no rule of its own
  // Types already worked out in this step, by node. The annotation walk types children
  // before parents, so a parent reads its children's types here instead of working them out
  // again; a node not seen yet is typed on the spot.
  StepTypes known_types;
  // Output columns of the queries annotated in this step, by query node.
  std::unordered_map<const ast::Expression*, std::vector<TypedColumn>> query_columns;
};

// Parentheses and annotations: their type is the type of the node inside.
inline bool is_type_wrapper(const ast::Expression& node) {
  return node.kind() == ast::Kind::Paren || node.kind() == ast::Kind::Annotated;
}
// The node below any parentheses and annotations around it.
const ast::Expression* through_wrappers(const ast::Expression* node);

TypeContext new_type_context(const SchemaLookup* schema, std::optional<DialectType> dialect);

std::optional<ast::DataType> infer_expression_type(TypeContext& context, const ast::Expression& expression);
// A column's type without a copy: the type a scope holds, else one a schema answers, kept in
// `answered`; null when none knows the column.
const ast::DataType* column_type_ref(TypeContext& context, const ast::Column& column,
                                     std::optional<ast::DataType>& answered);
std::optional<ast::DataType> literal_type(const ast::Literal& literal);
std::optional<ast::DataType> function_call_type(TypeContext& context, const ast::Function& function);
std::optional<ast::DataType> coerce_types(const TypeContext& context, const ast::DataType& a, const ast::DataType& b);

// Whether a call's name has a return-type rule of its own: the call without its arguments,
// typed in a fresh context without a schema, does not fall to the first-argument default.
bool function_name_has_rule(const ast::Function& function, std::optional<DialectType> dialect);

}  // namespace trelvane::optimizer
