#include "transpile/string_split_rows.h"

#include <algorithm>
#include <utility>
#include <vector>

#include "ast/ast_records.h"
#include "core/node_builders.h"
#include "core/node_shapes.h"
#include "dialects/transform_notes.h"
#include "normalization/text_patterns.h"

namespace trelvane::transpile {
namespace {

using ast::ExprPtr;
using ast::Kind;

constexpr std::string_view kSplitter = "STRING_SPLIT";

// The enable_ordinal argument: absent or 0 (value only), 1 (value and ordinal), or another
// expression, which no target's rows say.
enum class Ordinal : std::uint8_t { No, Yes, Unknown };

Ordinal ordinal_of(const ast::Function& call) {
  if (call.args.size() < 3) return Ordinal::No;
  const auto digits = call.args[2] ? number_literal_text(*call.args[2]) : std::nullopt;
  if (digits == "0") return Ordinal::No;
  if (digits == "1") return Ordinal::Yes;
  return Ordinal::Unknown;
}

// The target's own split of the text at a literal separator, which gives one empty element
// for '', as STRING_SPLIT gives one row: DuckDB's STR_SPLIT, PostgreSQL's REGEXP_SPLIT_TO_ARRAY
// of the separator as a pattern (its STRING_TO_ARRAY gives none). None where the separator is
// no literal PostgreSQL's pattern can be made of.
ExprPtr split_on_target(ast::Function& call, DialectType target) {
  const auto separator = string_kind_literal_text(*call.args[1]);
  if (target != DialectType::DuckDB && !separator) return nullptr;
  std::vector<ExprPtr> args;
  args.push_back(std::move(call.args[0]));
  args.push_back(target == DialectType::DuckDB ? std::move(call.args[1])
                                               : make_string_literal(normalization::regexp_literal(*separator)));
  ExprPtr split = make_function_expr(target == DialectType::DuckDB ? "STR_SPLIT" : "REGEXP_SPLIT_TO_ARRAY", std::move(args));
  split->as<ast::Function>().source_dialect = target;
  return split;
}

// UNNEST(<split>) AS alias(value[, ordinal]); the alias's own column names stand where it
// gives them.
ExprPtr unnested_split(ExprPtr split, ast::Alias* alias, bool ordinal) {
  ast::UnnestFunc unnest;
  unnest.this_ = std::move(split);
  unnest.with_ordinality = ordinal;
  ast::Alias rows;
  rows.this_ = ast::make_node(Kind::Unnest, std::move(unnest));
  rows.alias = alias ? std::move(alias->alias) : make_identifier("_split");
  rows.alias_explicit_as = true;
  if (alias && !alias->column_aliases.empty()) {
    rows.column_aliases = std::move(alias->column_aliases);
  } else {
    rows.column_aliases.push_back(make_identifier("value"));
    if (ordinal) rows.column_aliases.push_back(make_identifier("ordinal"));
  }
  return ast::make_node(Kind::Alias, std::move(rows));
}

const ast::Expression* unaliased(const ast::Expression& item) {
  return item.kind() == Kind::Alias ? item.as<ast::Alias>().this_.get() : &item;
}

bool is_split_source(const ExprPtr& item) {
  const ast::Expression* source = item ? unaliased(*item) : nullptr;
  return source && is_function_named(*source, kSplitter);
}

void rewrite_source(ExprPtr& item, DialectType target) {
  if (!is_split_source(item)) return;
  ast::Alias* alias = item->kind() == Kind::Alias ? &item->as<ast::Alias>() : nullptr;
  ast::Expression* source = alias ? alias->this_.get() : item.get();
  auto& call = source->as<ast::Function>();
  const Ordinal ordinal = ordinal_of(call);
  const bool known = (target == DialectType::PostgreSQL || target == DialectType::DuckDB) && call.args.size() >= 2 &&
                     call.args.size() <= 3 && ordinal != Ordinal::Unknown && call.args[0] && call.args[1];
  ExprPtr split = known ? split_on_target(call, target) : nullptr;
  if (!split) {
    dialects::note_unsupported(kSplitter);
    return;
  }
  item = unnested_split(std::move(split), alias, ordinal == Ordinal::Yes);
}

}  // namespace

bool has_string_split_source(const ast::Expression& select) {
  if (select.kind() != Kind::Select) return false;
  const auto& s = select.as<ast::Select>();
  return (s.from && std::ranges::any_of(s.from->expressions, is_split_source)) ||
         std::ranges::any_of(s.joins, [](const ast::Join& join) { return is_split_source(join.this_); });
}

Result<ExprPtr> string_split_as_unnested_split(ExprPtr select, DialectType target) {
  if (!select || select->kind() != Kind::Select) return select;
  auto& s = select->as<ast::Select>();
  if (s.from)
    for (ExprPtr& item : s.from->expressions)
      if (item) rewrite_source(item, target);
  for (ast::Join& join : s.joins)
    if (join.this_) rewrite_source(join.this_, target);
  return select;
}

}  // namespace trelvane::transpile
