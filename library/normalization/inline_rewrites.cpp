#include "normalization/rules.h"

#include <string>

#include "ast/ast_records.h"
#include "core/compound_builders.h"
#include "core/dialect_families.h"
#include "core/node_builders.h"

namespace trelvane::normalization {
namespace {

using namespace ast;
using D = DialectType;

// ---- date parts for targets without YEAR(), MONTH(), DAY() ... ----------------------------

struct DatePart {
  Kind kind;
  DateTimeField field;
  std::string_view strftime_format;
};

const DatePart* date_part_of(Kind kind) {
  static const DatePart kDateParts[] = {
      {Kind::Year, {DateTimeField::Year{}}, "%Y"},     {Kind::Month, {DateTimeField::Month{}}, "%m"},
      {Kind::Day, {DateTimeField::Day{}}, "%d"},       {Kind::Hour, {DateTimeField::Hour{}}, "%H"},
      {Kind::Minute, {DateTimeField::Minute{}}, "%M"}, {Kind::Second, {DateTimeField::Second{}}, "%S"},
  };
  for (const DatePart& part : kDateParts)
    if (part.kind == kind) return &part;
  return nullptr;
}

// Targets whose date parts are read only through EXTRACT.
constexpr DialectSet kExtractOnlyTargets{D::PostgreSQL, D::CockroachDB, D::BigQuery, D::Oracle};

// YEAR(x) and its siblings where the target has no such function: EXTRACT(YEAR FROM x), and
// for SQLite CAST(STRFTIME('%Y', x) AS INTEGER).
bool date_part_for_target(ExprPtr& node, const NormalizationContext& context) {
  const DatePart* part = date_part_of(node->kind());
  if (!part || !node->as<UnaryFunc>().this_) return false;
  ExprPtr operand = std::move(node->as<UnaryFunc>().this_);
  if (context.target == D::SQLite) {
    std::vector<ExprPtr> args;
    args.push_back(make_string_literal(std::string(part->strftime_format)));
    args.push_back(std::move(operand));
    node = make_cast(make_function_expr("STRFTIME", std::move(args)), DataType{DataType::Int{}});
    return true;
  }
  if (!kExtractOnlyTargets.contains(context.target)) {
    node->as<UnaryFunc>().this_ = std::move(operand);
    return false;
  }
  ExtractFunc extract;
  extract.this_ = std::move(operand);
  extract.field = part->field;
  node = make_node(Kind::Extract, std::move(extract));
  return true;
}

}  // namespace

bool apply_source_specific_rewrite(ExprPtr&, const NormalizationContext&) { return false; }

bool apply_cross_dialect_rewrite(ExprPtr& node, const NormalizationContext& context) {
  if (context.target == D::SQLite || kExtractOnlyTargets.contains(context.target))
    if (date_part_for_target(node, context)) return true;
  return false;
}

}  // namespace trelvane::normalization
