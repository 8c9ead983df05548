// Regular-expression extraction and replacement calls: names, argument orders and defaults
// of Snowflake, Trino and BigQuery carried to DuckDB and Snowflake.
#include "core/compound_builders.h"
#include "core/node_builders.h"
#include "core/node_shapes.h"
#include "normalization/functions/builders.h"
#include "normalization/functions/regexp_references.h"
#include "normalization/integer_text.h"
#include "normalization/operators/operator_builders.h"
#include "normalization/operators/operator_rules.h"

namespace trelvane::normalization::operators {

using namespace ast;
using D = DialectType;
using functions::fn;
using functions::fn_list;
using functions::plain_string_text;

namespace {

bool is_one(const ExprPtr& e) { return is_number_text(e.get(), "1"); }
bool is_zero(const ExprPtr& e) { return is_number_text(e.get(), "0"); }

ExprPtr substring(ExprPtr s, ExprPtr pos) { return fn("SUBSTRING", std::move(s), std::move(pos)); }

ExprPtr array_slice(ExprPtr array, ExprPtr start, ExprPtr end) {
  ArraySlice slice;
  slice.this_ = std::move(array);
  slice.start = std::move(start);
  slice.end = std::move(end);
  return make_node(Kind::ArraySlice, std::move(slice));
}


// The replacement's references in the target's words; one that is no literal is noted where
// they differ. `refused`: a literal the target cannot read alike fails at every strictness.
Result<ExprPtr> replacement_for_target(ExprPtr replacement, const Ctx& context, bool refused = false) {
  if (!functions::replacement_references_differ(context.source, context.target)) return replacement;
  auto text = plain_string_text(replacement.get());
  if (!text) {
    if (auto noted = note_unkept(context, "REGEXP_REPLACE of a replacement that is not a literal"); !noted)
      return std::unexpected(std::move(noted.error()));
    return replacement;
  }
  auto converted = refused ? functions::replacement_for_duckdb(*text, context.source)
                           : functions::replacement_for_target(*text, context.source, context.target);
  if (!converted && refused)
    return std::unexpected(SqlError::unsupported(std::string(converted.error()), dialect_name_string(context.target)));
  if (!converted) {
    if (auto noted = note_unkept(context, converted.error()); !noted) return std::unexpected(std::move(noted.error()));
    return replacement;
  }
  return make_string_literal(std::move(*converted));
}

}  // namespace

Rewrite regexp_replace_global_flag(ExprPtr node, const Ctx& context) {
  auto& args = node->as<Function>().args;
  if (args.size() < 3) return node;
  // A position, occurrence or flags have no place beside the flag written.
  if (args.size() > 3)
    if (auto noted = note_unkept(context, "REGEXP_REPLACE with more than 3 arguments"); !noted)
      return std::unexpected(std::move(noted.error()));
  auto replacement = replacement_for_target(std::move(args[2]), context);
  if (!replacement) return std::unexpected(replacement.error());
  return fn("REGEXP_REPLACE", std::move(args[0]), std::move(args[1]), std::move(*replacement), make_string_literal("g"));
}

Rewrite regexp_extract_via_extract_all(ExprPtr node, const Ctx&) {
  node->as<Function>().name = "REGEXP_EXTRACT_ALL";
  return fn("ARRAY_EXTRACT", std::move(node), make_number_literal(1));
}

// DuckDB replaces only the first match unless asked for all, and writes groups as \1. It reads
// $12 and $a as literal text: Trino's replacement holding one is refused.
Rewrite duckdb_regexp_replace(ExprPtr node, const Ctx& context) {
  auto& args = node->as<Function>().args;
  if (args.size() == 2) args.push_back(make_string_literal(""));
  if (args.size() >= 3) {
    auto replacement = replacement_for_target(std::move(args[2]), context, true);
    if (!replacement) return std::unexpected(replacement.error());
    args[2] = std::move(*replacement);
  }
  args.push_back(make_string_literal("g"));
  return node;
}

// Snowflake's REGEXP_SUBSTR(s, p, position, occurrence[, parameters[, group]]) on DuckDB: the
// occurrence read from the list of matches, NULL where there is none (DuckDB's REGEXP_EXTRACT
// gives ''), and the e parameter's group 1 unless another is named. Parameters other than the
// case's and e, and a group that is no literal, are noted.
Rewrite regexp_substr_to_extract(ExprPtr node, const Ctx& context) {
  if (node->kind() != Kind::Function) return node;
  auto& a = node->as<Function>().args;
  const std::size_t n = a.size();
  if (n < 4) return node;
  const auto parameters = n >= 5 ? plain_string_text(a[4].get()) : std::optional<std::string_view>("");
  const bool known_group = n < 6 || number_literal_text(*a[5]);
  if (!parameters || parameters->find_first_not_of("cie") != std::string_view::npos || !known_group)
    return unkept(context, "Snowflake's REGEXP_SUBSTR of these parameters or group", std::move(node));
  const std::size_t case_letter = parameters->find_last_of("ci");
  const bool ignore_case = case_letter != std::string_view::npos && (*parameters)[case_letter] == 'i';
  ExprPtr group = n >= 6 ? std::move(a[5]) : make_number_literal(parameters->find('e') != std::string_view::npos ? 1 : 0);
  std::vector<ExprPtr> args;
  args.push_back(is_one(a[2]) ? std::move(a[0])
                              : fn("NULLIF", substring(std::move(a[0]), std::move(a[2])), make_string_literal("")));
  args.push_back(std::move(a[1]));
  // DuckDB takes the group before the options, which a case flag needs.
  if (ignore_case || !is_zero(group)) args.push_back(std::move(group));
  if (ignore_case) args.push_back(make_string_literal("i"));
  return fn("ARRAY_EXTRACT", fn_list("REGEXP_EXTRACT_ALL", std::move(args)), std::move(a[3]));
}

// Snowflake's REGEXP_SUBSTR parameters where the target's flags have no e: its group is the
// target's sixth argument, 1 under e unless another is named; MySQL's takes no group.
// Parameters other than the case's and e are noted.
Rewrite regexp_substr_for_postgres(ExprPtr node, const Ctx& context) {
  if (node->kind() != Kind::Function) return node;
  auto& a = node->as<Function>().args;
  const auto parameters = a.size() >= 5 ? plain_string_text(a[4].get()) : std::nullopt;
  if (a.size() < 5) return node;
  if (!parameters || parameters->find_first_not_of("cie") != std::string_view::npos)
    return unkept(context, "Snowflake's REGEXP_SUBSTR of these parameters", std::move(node));
  std::string flags;
  for (const char letter : *parameters)
    if (letter != 'e') flags += letter;
  const bool extract = parameters->find('e') != std::string_view::npos;
  if (context.target == D::MySQL && (a.size() == 6 ? !is_zero(a[5]) : extract))
    return unkept(context, "Snowflake's REGEXP_SUBSTR of a group", std::move(node));
  if (a.size() == 6 && context.target == D::MySQL) a.pop_back();
  // Oracle reads '' as NULL.
  if (flags.empty() && context.target != D::PostgreSQL) flags = "c";
  a[4] = make_string_literal(std::move(flags));
  if (a.size() == 5 && extract) a.push_back(make_number_literal(1));
  if (context.target == D::MySQL) return functions::null_where_nothing_matched(std::move(node), context);
  return node;
}

Rewrite regexp_substr_all_to_extract_all(ExprPtr node, const Ctx&) {
  if (node->kind() != Kind::Function) return node;
  auto& a = node->as<Function>().args;
  const std::size_t n = a.size();
  if (n <= 2) return fn_list("REGEXP_EXTRACT_ALL", std::move(a));
  if (n == 5 || (n >= 6 && is_zero(a[5]))) return fn("REGEXP_EXTRACT_ALL", std::move(a[0]), std::move(a[1]));
  if (n >= 6) return fn("REGEXP_EXTRACT_ALL", std::move(a[0]), std::move(a[1]), std::move(a[5]));
  ExprPtr s = is_one(a[2]) ? std::move(a[0]) : substring(std::move(a[0]), std::move(a[2]));
  ExprPtr all = fn("REGEXP_EXTRACT_ALL", std::move(s), std::move(a[1]));
  if (n == 3 || is_one(a[3])) return all;
  return array_slice(std::move(all), std::move(a[3]), nullptr);
}

Rewrite drop_regexp_substr_zero_group(ExprPtr node, const Ctx&) {
  if (node->kind() != Kind::Function) return node;
  auto& f = node->as<Function>();
  if (f.args.size() != 6) return node;
  if (is_zero(f.args[5])) f.args.pop_back();
  return fn_list(f.name, std::move(f.args));
}

// The characters before the position are kept as they are; the rest is replaced.
Rewrite regexp_replace_with_position(ExprPtr node, const Ctx&) {
  auto& a = node->as<Function>().args;
  if (a.size() != 5) return node;
  const bool global = is_zero(a[4]);
  if (is_one(a[3]) && (is_one(a[4]) || global)) {
    if (global) return fn("REGEXP_REPLACE", std::move(a[0]), std::move(a[1]), std::move(a[2]), make_string_literal("g"));
    return fn("REGEXP_REPLACE", std::move(a[0]), std::move(a[1]), std::move(a[2]));
  }
  auto pos_text = number_literal_text(*a[3]);
  auto pos_value = pos_text ? signed_integer_text(*pos_text) : std::nullopt;
  ExprPtr prefix_length = pos_value && *pos_value != INT64_MIN
                              ? make_number_literal(*pos_value - 1)
                              : make_binary(Kind::Sub, copy_node(*a[3]), make_number_literal(1));
  ExprPtr prefix = fn("SUBSTRING", copy_node(*a[0]), make_number_literal(1), std::move(prefix_length));
  ExprPtr rest = substring(std::move(a[0]), std::move(a[3]));
  ExprPtr replaced = global ? fn("REGEXP_REPLACE", std::move(rest), std::move(a[1]), std::move(a[2]), make_string_literal("g"))
                            : fn("REGEXP_REPLACE", std::move(rest), std::move(a[1]), std::move(a[2]));
  return pipe(std::move(prefix), std::move(replaced));
}

Rewrite regexp_extract_all_to_substr_all(ExprPtr node, const Ctx&) {
  if (node->kind() != Kind::Function) return node;
  auto& a = node->as<Function>().args;
  if (a.size() < 2) return fn_list("REGEXP_SUBSTR_ALL", std::move(a));
  // BigQuery returns the capture group when the pattern has one; Snowflake asks for it.
  auto pattern = plain_string_text(a[1].get());
  if (pattern && pattern->find('(') != std::string_view::npos && pattern->find(')') != std::string_view::npos)
    return fn("REGEXP_SUBSTR_ALL", std::move(a[0]), std::move(a[1]), make_number_literal(1), make_number_literal(1),
              make_string_literal("c"), make_number_literal(1));
  return fn("REGEXP_SUBSTR_ALL", std::move(a[0]), std::move(a[1]));
}

}  // namespace trelvane::normalization::operators
