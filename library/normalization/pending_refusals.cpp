#include "normalization/pending_refusals.h"

#include <string>

#include "ast/ast_records.h"
#include "core/dialect_families.h"
#include "core/node_shapes.h"

namespace trelvane::normalization {
namespace {

using namespace ast;
using D = DialectType;

bool is_interval_valued(const Expression* e) {
  while (e && e->kind() == Kind::Paren) e = e->as<Paren>().this_.get();
  if (!e) return false;
  if (e->kind() == Kind::Interval) return true;
  return (e->kind() == Kind::Cast || e->kind() == Kind::TryCast) &&
         std::holds_alternative<DataType::Interval>(e->as<Cast>().to.v);
}

// a + INTERVAL ..., a - INTERVAL ...: the date and time family spells these out where the
// target has no interval arithmetic (SQLite's date functions, T-SQL's DATEADD).
bool interval_arithmetic(const Expression& node) {
  if (node.kind() != Kind::Add && node.kind() != Kind::Sub) return false;
  const auto& op = node.as<BinaryOp>();
  return is_interval_valued(op.left.get()) || is_interval_valued(op.right.get());
}

// Calls SQLite has no function for, and which its rewrites do not spell out: written as they
// are they fail there, so a strict call refuses them.
bool regexp_replace(const Expression& node) {
  return node.kind() == Kind::RegexpReplace || is_function_named(node, "REGEXP_REPLACE");
}

bool deviation_or_variance(const Expression& node) {
  switch (node.kind()) {
    case Kind::Stddev:
    case Kind::StddevPop:
    case Kind::StddevSamp:
    case Kind::Variance:
    case Kind::VarPop:
    case Kind::VarSamp: return true;
    case Kind::Function:
      return is_function_named_any(node, {"STD", "STDDEV", "STDDEV_POP", "STDDEV_SAMP", "VARIANCE", "VAR_POP", "VAR_SAMP"});
    default: return false;
  }
}

struct PendingRefusal {
  DialectSet targets;
  bool (*matches)(const Expression& node);
  std::string_view feature;
};

constexpr PendingRefusal kPendingRefusals[] = {
    {{D::SQLite, D::TSQL, D::Fabric}, interval_arithmetic, "date and time arithmetic with INTERVAL values"},
};

struct MissingFunction {
  DialectSet targets;
  bool (*matches)(const Expression& node);
  std::string_view feature;
};

constexpr MissingFunction kMissingFunctions[] = {
    {{D::SQLite}, regexp_replace, "REGEXP_REPLACE"},
    {{D::SQLite}, deviation_or_variance, "the STDDEV and VARIANCE family"},
};

}  // namespace

Result<void> refuse_pending_construct(const Expression& node, const NormalizationContext& context) {
  for (const PendingRefusal& row : kPendingRefusals)
    if (row.targets.contains(context.target) && row.matches(node))
      return std::unexpected(SqlError::unsupported(std::string(row.feature), dialect_name_string(context.target)));
  if (!context.strict) return {};
  for (const MissingFunction& row : kMissingFunctions)
    if (row.targets.contains(context.target) && row.matches(node))
      return std::unexpected(SqlError::unsupported(std::string(row.feature), dialect_name_string(context.target)));
  return {};
}

}  // namespace trelvane::normalization
