/*
 * Tries a table of small rules on a node and stops at the first that reports success. Each rule is
 * tied to a node kind and takes the node by reference, so it can edit it in place or put another
 * in its stead. A rule returns true when it has changed the node or noted a construct that stays
 * as written, and false to let the next rule of that kind try. The set of kinds is computed from
 * the same table, which lets nodes of other kinds pass without a search.
 */
#include "normalization/last_resort_rewrites.h"

#include <algorithm>
#include <array>
#include <string>
#include <vector>

#include "ast/ast_records.h"
#include "core/compound_builders.h"
#include "core/dialect_families.h"
#include "core/node_builders.h"
#include "core/node_shapes.h"
#include "core/text_case.h"
#include "dialects/transform_notes.h"
#include "traversal/uncommented.h"

namespace trelvane::normalization {
namespace {

using namespace ast;
using D = DialectType;

// ClickHouse reads TRIM(LEADING chars FROM x) only in the standard form.
bool standard_leading_trim(ExprPtr& node, const NormalizationContext& context) {
  auto& trim = node->as<TrimFunc>();
  // Only the short form with explicit characters needs the switch; a trim already in the standard
  // form reports no change.
  if (context.target != D::ClickHouse || trim.position != TrimPosition::Leading || !trim.characters ||
      trim.sql_standard_syntax)
    return false;
  trim.sql_standard_syntax = true;
  return true;
}

// Oracle's DBMS_RANDOM.VALUE, a number in [0, 1), as each target's random call.
bool oracle_random_value(ExprPtr& node, const NormalizationContext& context) {
  const auto& call = node->as<MethodCall>();
  // DBMS_RANDOM.VALUE(low, high) draws from a given range, so a call with arguments is not taken
  // for the plain one.
  if (context.source != D::Oracle || context.target == D::Oracle || !call.args.empty() ||
      !ascii_iequals(call.method.name, "value") || !call.this_)
    return false;
  const Expression& receiver = *call.this_;
  // The package name may arrive as a bare identifier or as a column; a column qualified by a table
  // is something else and is refused.
  const bool named = (receiver.kind() == Kind::Identifier && ascii_iequals(receiver.as<Identifier>().name, "DBMS_RANDOM")) ||
                     (receiver.kind() == Kind::Column && !receiver.as<Column>().table &&
                      ascii_iequals(receiver.as<Column>().name.name, "DBMS_RANDOM"));
  if (!named) return false;
  constexpr DialectSet kRandomTargets{D::PostgreSQL, D::DuckDB, D::SQLite, D::Redshift};
  node = make_function_expr(kRandomTargets.contains(context.target) ? "RANDOM" : "RAND", {});
  return true;
}

// BigQuery's own namespaces of functions: SAFE.f(...) is f giving NULL where it would fail,
// NET.HOST(u) and the others are calls no other engine has. Kept as read, and noted.
constexpr std::string_view kBigQueryNamespaces[] = {"SAFE", "NET", "HLL_COUNT", "KEYS", "AEAD", "DETERMINISTIC_ENCRYPT"};
bool bigquery_namespace(std::string_view name) {
  // The whole name must match, in any case: safe counts, SAFER does not.
  return std::ranges::any_of(kBigQueryNamespaces, [&](std::string_view n) { return ascii_iequals(n, name); });
}
void note_namespace_call(std::string_view space, std::string_view function) {
  dialects::note_unsupported("BigQuery's " + ascii_uppercase(space) + "." + ascii_uppercase(function));
}
bool bigquery_namespace_method(ExprPtr& node, const NormalizationContext& context) {
  if (context.source != D::BigQuery || context.target == D::BigQuery) return false;
  const auto& call = node->as<MethodCall>();
  const Expression* receiver = call.this_.get();
  // Only an unqualified name can be the namespace; with a table before it, it is an ordinary
  // column.
  if (!receiver || receiver->kind() != Kind::Column || receiver->as<Column>().table ||
      !bigquery_namespace(receiver->as<Column>().name.name))
    return false;
  note_namespace_call(receiver->as<Column>().name.name, call.method.name);
  // True although the node is unchanged: the note is the result, and it ends the search.
  return true;
}
// SAFE.ABS(n) is read as one call of a dotted name.
bool bigquery_namespace_function(ExprPtr& node, const NormalizationContext& context) {
  if (context.source != D::BigQuery || context.target == D::BigQuery) return false;
  const std::string_view name = node->as<Function>().name;
  // The split is at the first dot: NET.HOST gives the namespace NET and the function HOST. A name
  // without a dot is an ordinary function.
  const auto dot = name.find('.');
  if (dot == std::string_view::npos || !bigquery_namespace(name.substr(0, dot))) return false;
  note_namespace_call(name.substr(0, dot), name.substr(dot + 1));
  return true;
}

bool start_transaction(ExprPtr& node, const NormalizationContext& context) {
  // Trino opens a transaction with START TRANSACTION and has no BEGIN.
  if (!kTrinoFamily.contains(context.target)) return false;
  auto& transaction = node->as<Transaction>();
  // A node that already says START is reported as unchanged; any other word, or none, is replaced.
  if (transaction.this_ && transaction.this_->kind() == Kind::Identifier &&
      transaction.this_->as<Identifier>().name == "START")
    return false;
  transaction.this_ = make_node(Kind::Identifier, make_identifier("START"));
  return true;
}

ExprPtr lower(ExprPtr operand) {
  std::vector<ExprPtr> args;
  args.push_back(std::move(operand));
  return make_function_expr("LOWER", std::move(args));
}

// Doris and StarRocks have no ILIKE.
bool ilike_as_lowered_like(ExprPtr& node, const NormalizationContext& context) {
  if (context.target != D::Doris && context.target != D::StarRocks) return false;
  LikeOp like = std::move(node->as<LikeOp>());
  if (!like.left || !like.right) return false;
  // Both sides are lowered, or a pattern with capitals would never match: 'ABC' ILIKE 'aB%'
  // becomes LOWER('ABC') LIKE LOWER('aB%'). The rest of the record moves along unchanged.
  like.left = lower(std::move(like.left));
  like.right = lower(std::move(like.right));
  node = make_node(Kind::Like, std::move(like));
  return true;
}

ExprPtr plain_between(ExprPtr value, ExprPtr low, ExprPtr high, bool negated) {
  // `symmetric` stays unset, so the result is an ordinary BETWEEN.
  Between between;
  between.this_ = std::move(value);
  between.low = std::move(low);
  between.high = std::move(high);
  between.not_ = negated;
  return make_node(Kind::Between, std::move(between));
}

// BETWEEN SYMMETRIC accepts the bounds in either order.
bool symmetric_between(ExprPtr& node, const NormalizationContext& context) {
  auto& between = node->as<Between>();
  // The flag has three states: unset for a plain BETWEEN, false for a written ASYMMETRIC, and true
  // for SYMMETRIC. PostgreSQL and Dremio keep the node as it is.
  if (!between.symmetric || context.target == D::PostgreSQL || context.target == D::Dremio) return false;
  // ASYMMETRIC is what a plain BETWEEN means, so dropping the word is enough.
  if (!*between.symmetric) {
    between.symmetric.reset();
    return true;
  }
  if (!between.this_ || !between.low || !between.high) return false;
  // 5 BETWEEN SYMMETRIC 9 AND 1 tests 9 to 1 (false) OR 1 to 9 (true), which is true. Negated,
  // both tests must fail, so they are joined by AND: true AND false is false.
  const bool negated = between.not_;
  // The second test repeats the operands without their comments: the first keeps them, once.
  ExprPtr first = plain_between(copy_node(*between.this_), copy_node(*between.low), copy_node(*between.high), negated);
  // This moves the operands out of the node, so the copies for the first test have to be made
  // before it.
  ExprPtr second = plain_between(traversal::uncommented(std::move(between.this_)), traversal::uncommented(std::move(between.high)),
                                 traversal::uncommented(std::move(between.low)), negated);
  // The parentheses keep the OR together when the test stands inside a larger AND or NOT.
  node = make_paren(make_binary(negated ? Kind::And : Kind::Or, std::move(first), std::move(second)));
  return true;
}

// Redshift has IS FALSE but not IS NOT FALSE.
bool redshift_is_not_false(ExprPtr& node, const NormalizationContext& context) {
  auto& test = node->as<IsTrueFalse>();
  if (context.target != D::Redshift || !test.not_) return false;
  // The flag is cleared before wrapping, or the test would be negated twice. NULL keeps its
  // result: NULL IS FALSE is false, and NOT makes it true, as IS NOT FALSE gives.
  test.not_ = false;
  node = make_not(std::move(node));
  return true;
}

// Snowflake's REGEXP_REPLACE replaces every match; PostgreSQL's and DuckDB's only the first
// unless told 'g'.
bool global_regexp_replace(ExprPtr& node, const NormalizationContext& context) {
  if (context.source != D::Snowflake || (context.target != D::PostgreSQL && context.target != D::DuckDB) ||
      !is_function_named(*node, "REGEXP_REPLACE"))
    return false;
  // `args` refers into the node, so the new list is completed before the node is replaced.
  const auto& args = node->as<Function>().args;
  if (args.size() != 3 && args.size() != 4) return false;
  std::vector<ExprPtr> copied;
  for (const ExprPtr& arg : args) copied.push_back(copy_node(*arg));
  copied.push_back(make_string_literal("g"));
  node = make_function_expr("REGEXP_REPLACE", std::move(copied));
  return true;
}

// `rewrite` may replace the node it is given; its result says whether the search ends.
struct LastResortRule {
  Kind kind;
  bool (*rewrite)(ExprPtr& node, const NormalizationContext& context);
};

// Rules that share a kind ask for different sources (Oracle and BigQuery for method calls,
// Snowflake and BigQuery for functions), so their order does not affect the result.
constexpr LastResortRule kLastResortRules[] = {
    {Kind::Trim, standard_leading_trim},         {Kind::MethodCall, oracle_random_value},
    {Kind::Transaction, start_transaction},      {Kind::ILike, ilike_as_lowered_like},
    {Kind::Between, symmetric_between},          {Kind::IsFalse, redshift_is_not_false},
    {Kind::Function, global_regexp_replace},     {Kind::MethodCall, bigquery_namespace_method},
    {Kind::Function, bigquery_namespace_function},
};

// Derived from the table at compile time, so a rule added there has its kind admitted without a
// second list to keep in step.
constexpr KindSet kRuledKinds = [] {
  KindSet kinds;
  for (const LastResortRule& rule : kLastResortRules) kinds.add(rule.kind);
  return kinds;
}();

}  // namespace

KindSet last_resort_kinds() { return kRuledKinds; }

ExprPtr apply_last_resort_rewrite(ExprPtr node, const NormalizationContext& context) {
  // The node must not be null here, as its kind is read at once.
  if (!kRuledKinds.contains(node->kind())) return node;
  for (const LastResortRule& rule : kLastResortRules)
    if (rule.kind == node->kind() && rule.rewrite(node, context)) break;
  return node;
}

}  // namespace trelvane::normalization
