/*
 * Splits a constant format string into parts and builds the CONCAT from text literals and the
 * call's own arguments, which are moved out of the node, while a form it cannot follow returns an
 * error with the reason.
 */
#include "transpile/postgres_format.h"

#include <string>
#include <vector>

#include "ast/ast_records.h"
#include "core/node_builders.h"
#include "core/node_shapes.h"
#include "normalization/format_placeholders.h"
#include "traversal/transform.h"

namespace trelvane::transpile {

using namespace ast;

Result<ExprPtr> rewrite_postgres_format(ExprPtr node, DialectType target) {
  if (node->kind() != Kind::Function || node->as<Function>().name.size() != 6 || !is_function_named(*node, "format"))
    return node;
  auto refuse = [&](std::string reason) {
    return std::unexpected(traversal::unsupported_postgres_format(target, std::move(reason)));
  };
  auto& args = node->as<Function>().args;
  if (args.empty()) return refuse("missing format string");
  auto format = string_kind_literal_text(*args.front());
  if (!format) return refuse("dynamic format strings");
  auto reading = normalization::read_postgres_format(*format, args.size() - 1);
  if (!reading) return refuse(std::move(reading.error()));
  // format('%s', a, b) has two values and takes one, so it is refused.
  if (reading->values_taken < args.size() - 1) return refuse("unused format arguments");
  // CONCAT writes NULL as ''; a truth value, which T-SQL holds as a bit, is written t or f.
  std::vector<ExprPtr> pieces;
  for (auto& part : reading->parts) {
    if (!part.value) {
      pieces.push_back(make_string_literal(std::move(part.text)));
      continue;
    }
    // Values count from 0 after the format string, so value 0 is args[1].
    ExprPtr& value = args[*part.value + 1];
    if (value) normalization::note_format_value_of_unknown_type(*value);
    pieces.push_back(normalization::truth_value_as_format_text(std::move(value)));
  }
  if (pieces.empty()) return make_string_literal("");
  // A lone text piece needs no CONCAT: format('abc') is just 'abc'. This comes before the padding
  // below, which is there because T-SQL's CONCAT wants two arguments: format('%s', a) becomes
  // CONCAT(a, '').
  if (pieces.size() == 1 && string_kind_literal_text(*pieces.front())) return std::move(pieces.front());
  if (pieces.size() == 1) pieces.push_back(make_string_literal(""));
  return make_function_expr("CONCAT", std::move(pieces));
}

}  // namespace trelvane::transpile
