/*
 * Replaces a cast whose type is spelled in a plain string with an ordinary typed cast, parsing the
 * text by ClickHouse's rules. A type that is not a plain string, or text that does not parse,
 * leaves a note and the node unchanged.
 */
#include "transpile/clickhouse_string_casts.h"

#include <string>
#include <utility>

#include "ast/ast_records.h"
#include "core/node_shapes.h"
#include "dialects/transform_notes.h"
#include "parser/core/parse_entry.h"

namespace trelvane::transpile {

using namespace ast;

ExprPtr clickhouse_cast_to_named_type(ExprPtr node) {
  if (node->kind() != Kind::CastToStrType) return node;
  auto& cast = node->as<CastToStrType>();
  const auto name = cast.to ? plain_string_literal_text(*cast.to) : std::nullopt;
  if (!name) {
    dialects::note_unsupported("ClickHouse's CAST(x, T) to a type given by a value");
    return node;
  }
  auto type = parse_data_type(*name, DialectType::ClickHouse);
  if (!type) {
    dialects::note_unsupported("ClickHouse's CAST(x, '" + std::string(*name) + "') to a text that names no type");
    return node;
  }
  // The operand moves out only once the type has parsed, so each early return above hands back a
  // whole cast.
  Cast typed;
  typed.this_ = std::move(cast.this_);
  typed.to = std::move(*type);
  return make_node(Kind::Cast, std::move(typed));
}

}  // namespace trelvane::transpile
