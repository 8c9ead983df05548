#include "normalization/normalize.h"

#include "ast/ast_records.h"
#include "core/column_definitions.h"
#include "core/dialect_families.h"
#include "core/node_builders.h"
#include "core/node_classification.h"
#include "core/node_shapes.h"
#include "dialects/hana/hana.h"
#include "dialects/one_row_tables.h"
#include "normalization/actions.h"
#include "normalization/functions/integer_parameters.h"
#include "normalization/later_passes.h"
#include "normalization/numeric_class.h"
#include "normalization/pending_refusals.h"
#include "normalization/rules.h"
#include "normalization/statements/statement_normalization.h"
#include "normalization/types/type_actions.h"
#include "normalization/types/type_names.h"
#include "traversal/rewrite_walk.h"

namespace trelvane::normalization {
namespace {

using namespace ast;

bool kept_as_is(const Expression& node) {
  if (source_dialect_of(node)) return true;
  return node.kind() == Kind::Function && !node.as<Function>().qualified_name.empty();
}

// A zone written in a cast's format belongs to the parse, not to a value: such casts are
// rewritten before the walk would rewrite the zone on its own.
bool is_zoned_format_cast(const Expression& node) {
  if (node.kind() != Kind::Cast && node.kind() != Kind::SafeCast && node.kind() != Kind::TryCast) return false;
  const ExprPtr& format = node.as<Cast>().format;
  return format && format->kind() == Kind::AtTimeZone;
}

constexpr std::size_t kParseFormattedCast = 6;

Result<ExprPtr> parse_zoned_format_casts(ExprPtr statement, const NormalizationContext& context) {
  return traversal::walk_if(std::move(statement), KindSet{Kind::Cast, Kind::SafeCast, Kind::TryCast}, is_zoned_format_cast, [&](ExprPtr node) -> Result<ExprPtr> {
    if (!is_zoned_format_cast(*node)) return node;
    return types::type_executors()[kParseFormattedCast](std::move(node), context);
  });
}

}  // namespace

Result<ExprPtr> normalize_for_target(ExprPtr statement, DialectType source, DialectType target, bool strict,
                                     std::vector<std::string>* notes) {
  return normalize_in_context(std::move(statement), NormalizationContext{source, target, strict, notes});
}

Result<ExprPtr> normalize_in_context(ExprPtr statement, const NormalizationContext& context) {
  const DialectType source = context.source, target = context.target;
  if (source == DialectType::HANA && target != DialectType::HANA) {
    if (auto checked = dialects::check_hana_dummy_references(*statement, target); !checked)
      return std::unexpected(std::move(checked.error()));
  }
  if (kDualTableDialects.contains(source) && source != target) {
    // Oracle's DUAL has a column, DUMMY; MySQL's has none.
    const bool target_has_it = source == DialectType::Oracle ? false : kDualTableDialects.contains(target);
    auto replaced = target_has_it ? dialects::quote_shadowed_dual_tables(*statement, target)
                                  : dialects::replace_dual_tables(*statement, target);
    if (!replaced) return std::unexpected(std::move(replaced.error()));
  }
  auto reshaped = normalize_statements(std::move(statement), context);
  if (!reshaped) return reshaped;
  statement = std::move(*reshaped);
  if (target == DialectType::BigQuery) {
    auto parsed = parse_zoned_format_casts(std::move(statement), context);
    if (!parsed) return parsed;
    statement = std::move(*parsed);
  }
  NumericClassMemo numeric_classes;
  NormalizationContext walk_context = context;
  walk_context.numeric_classes = &numeric_classes;
  const bool keep_comments = RewritesKeepComments::on();
  auto normalized = traversal::walk(std::move(statement), [&](ExprPtr node) {
    return rewritten_keeping_comments(keep_comments, std::move(node),
                                      [&](ExprPtr n) { return normalize_node(std::move(n), walk_context); });
  });
  // The calls the rewrites left and built, whose integer parameters the target types strictly.
  if (!normalized || !functions::has_integer_parameters(context.target) || source == target) return normalized;
  return traversal::walk_if(
      std::move(*normalized), functions::integer_parameter_kinds(target),
      [&](const Expression& node) { return functions::takes_integer_parameters(node, target); },
      [&](ExprPtr node) -> Result<ExprPtr> { return functions::with_integer_date_parts(std::move(node), target); });
}

namespace {

// A column's type takes the rewrites of a type node, as a cast's does: one mapping of the
// source's type names for columns and casts alike.
Result<void> normalize_column_types(Expression& node, const NormalizationContext& context) {
  if (node.kind() == Kind::CreateTable && context.source == DialectType::SQLite && context.target != DialectType::SQLite)
    types::sqlite_row_id_numbered(node.as<CreateTable>());
  Result<void> outcome;
  NormalizationContext column_context = context;
  column_context.column_type = true;
  for_each_column_type(node, [&](DataType& type) {
    if (!outcome) return;
    ExprPtr type_node = make_node(Kind::DataType, DataType(type));
    auto action = plan_action(*type_node, column_context);
    auto done = action ? run_planned_action(*action, std::move(type_node), column_context) : Result<ExprPtr>(std::move(type_node));
    if (!done) {
      outcome = std::unexpected(std::move(done.error()));
      return;
    }
    if ((*done)->kind() == Kind::DataType) type = std::move((*done)->as<DataType>());
  });
  return outcome;
}

// The node's rewrites for the target: the first rule or action that applies.
Result<ExprPtr> translate_node(ExprPtr node, const NormalizationContext& context) {
  if (node->kind() == Kind::CreateTable || node->kind() == Kind::AlterTable || node->kind() == Kind::ColumnDef)
    if (auto typed = normalize_column_types(*node, context); !typed) return std::unexpected(std::move(typed.error()));
  if (context.source == DialectType::Vertica && context.target != DialectType::Vertica) {
    auto rewritten = normalize_vertica_source_node(std::move(node), context.target);
    if (!rewritten) return rewritten;
    node = std::move(*rewritten);
  }
  if (apply_source_specific_rewrite(node, context)) return node;
  if (apply_cross_dialect_rewrite(node, context)) return node;
  if (auto action = plan_action(*node, context)) {
    // A planned rewrite may keep a construct the target lacks (a window's NULL placement
    // leaves its call as it is).
    auto done = run_planned_action(*action, std::move(node), context);
    if (!done || !*done) return done;
    if (auto refused = refuse_pending_construct(**done, context); !refused) return std::unexpected(std::move(refused.error()));
    return done;
  }
  return rewrite_postgres_interval_arithmetic(std::move(node), context);
}

}  // namespace

Result<ExprPtr> normalize_node(ExprPtr node, const NormalizationContext& context) {
  if (kept_as_is(*node)) return node;
  return translate_node(std::move(node), context);
}

}  // namespace trelvane::normalization
