#include "normalization/normalize.h"

#include <array>
#include <bit>
#include <cstdint>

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
#include "normalization/pair_tables.h"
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

// A family of a node's rewrites: a step, true when the node it leaves is final, and the
// kinds it may act on for a pair of dialects (null: any kind). A family that takes what the
// others made of a node is offered it after one of them has decided too.
struct NodeFamily {
  KindSet (*kinds)(DialectType source, DialectType target);
  Result<bool> (*step)(ExprPtr& node, const NormalizationContext& context);
  bool after_decided = false;
};

Result<bool> column_types_step(ExprPtr& node, const NormalizationContext& context) {
  if (auto typed = normalize_column_types(*node, context); !typed) return std::unexpected(std::move(typed.error()));
  return false;
}

Result<bool> vertica_source_step(ExprPtr& node, const NormalizationContext& context) {
  auto rewritten = normalize_vertica_source_node(std::move(node), context.target);
  if (!rewritten) return std::unexpected(std::move(rewritten.error()));
  node = std::move(*rewritten);
  return false;
}

Result<bool> planned_action_step(ExprPtr& node, const NormalizationContext& context) {
  auto action = plan_action(*node, context);
  if (!action) return false;
  // A planned rewrite may keep a construct the target lacks (a window's NULL placement
  // leaves its call as it is).
  auto done = run_planned_action(*action, std::move(node), context);
  if (!done) return std::unexpected(std::move(done.error()));
  node = std::move(*done);
  if (node)
    if (auto refused = refuse_pending_construct(*node, context); !refused) return std::unexpected(std::move(refused.error()));
  return true;
}

Result<bool> interval_arithmetic_step(ExprPtr& node, const NormalizationContext& context) {
  auto rewritten = rewrite_postgres_interval_arithmetic(std::move(node), context);
  if (!rewritten) return std::unexpected(std::move(rewritten.error()));
  node = std::move(*rewritten);
  return true;
}

template <bool (*rule)(ExprPtr&, const NormalizationContext&)>
Result<bool> rule_step(ExprPtr& node, const NormalizationContext& context) {
  return rule(node, context);
}

// The families in the order they are tried; the first whose step says so decides.
constexpr NodeFamily kNodeFamilies[] = {
    // Column types take a cast's type rewrites.
    {[](DialectType, DialectType) { return KindSet{Kind::CreateTable, Kind::AlterTable, Kind::ColumnDef}; },
     column_types_step},
    {[](DialectType s, DialectType t) {
       return s == DialectType::Vertica && t != DialectType::Vertica ? vertica_source_kinds() : KindSet{};
     },
     vertica_source_step},
    {source_specific_kinds, rule_step<apply_source_specific_rewrite>},
    {cross_dialect_kinds, rule_step<apply_cross_dialect_rewrite>},
    {planned_action_kinds, planned_action_step},
    {[](DialectType, DialectType t) { return postgres_interval_arithmetic_kinds(t); }, interval_arithmetic_step},
    // Last, on the node every other family has rewritten (a match into DuckDB is one by then).
    {choice_test_kinds, rule_step<choice_tested_inside_branch>, true},
};
constexpr std::size_t kFamilyCount = std::size(kNodeFamilies);

// For one pair of dialects, by kind: the families to try, one bit each in table order; and
// the kinds some family acts on, which alone the walk hands to the families.
using FamilyMask = std::uint16_t;
static_assert(kFamilyCount <= 16);
constexpr FamilyMask kAfterDecided = [] {
  FamilyMask mask = 0;
  for (std::size_t f = 0; f < kFamilyCount; ++f)
    if (kNodeFamilies[f].after_decided) mask |= static_cast<FamilyMask>(1u << f);
  return mask;
}();
struct FamiliesByKind {
  std::array<FamilyMask, kKindCount> masks{};
  KindSet kinds;
  FamilyMask operator[](std::size_t kind) const { return masks[kind]; }
};

FamiliesByKind families_by_kind(DialectType source, DialectType target) {
  FamiliesByKind by_kind{};
  for (std::size_t f = 0; f < kFamilyCount; ++f) {
    const auto bit = static_cast<FamilyMask>(1u << f);
    if (!kNodeFamilies[f].kinds) {
      for (FamilyMask& mask : by_kind.masks) mask |= bit;
      continue;
    }
    const KindSet kinds = kNodeFamilies[f].kinds(source, target);
    for (std::size_t k = 0; k < kKindCount; ++k)
      if (kinds.contains(static_cast<Kind>(k))) by_kind.masks[k] |= bit;
  }
  for (std::size_t k = 0; k < kKindCount; ++k)
    if (by_kind.masks[k]) by_kind.kinds.add(static_cast<Kind>(k));
  return by_kind;
}

const FamiliesByKind& families_of(DialectType source, DialectType target) {
  return pair_table<FamiliesByKind, families_by_kind>(source, target);
}

// The node's rewrites for the target: the families of its kind, in order, until one decides;
// the node it decided on, moved or rebuilt, is still offered to the later families that take
// what the others made. A family that rebuilt the node as another kind leaves it to the later
// families of that kind.
Result<ExprPtr> translate_node(ExprPtr node, const NormalizationContext& context, const FamiliesByKind& families) {
  Kind kind = node->kind();
  FamilyMask left = families[static_cast<std::size_t>(kind)];
  FamilyMask offered = static_cast<FamilyMask>(~0u);
  while (left) {
    const int f = std::countr_zero(left);
    auto decided = kNodeFamilies[f].step(node, context);
    if (!decided) return std::unexpected(std::move(decided.error()));
    if (*decided) {
      // A family may have taken the node away (written as nothing).
      if (!node) return node;
      offered = kAfterDecided;
    }
    const auto later = static_cast<FamilyMask>(~((2u << f) - 1));
    if (node->kind() != kind) {
      kind = node->kind();
      left = families[static_cast<std::size_t>(kind)];
    }
    left &= later & offered;
  }
  return node;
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
  if (source != target && (target == DialectType::Oracle || kMySqlFamily.contains(target)))
    walk_context.numbered_parameters_in_order = numbered_parameters_in_order(*statement);
  const bool keep_comments = RewritesKeepComments::on();
  const FamiliesByKind& families = families_of(source, target);
  // The walk hands over only the nodes of kinds some family of the pair acts on.
  auto normalized = traversal::walk(std::move(statement), families.kinds, [&](ExprPtr node) -> Result<ExprPtr> {
    return rewritten_keeping_comments(keep_comments, std::move(node), [&](ExprPtr n) -> Result<ExprPtr> {
      if (kept_as_is(*n)) return n;
      return translate_node(std::move(n), walk_context, families);
    });
  });
  // The calls the rewrites left and built, whose integer parameters the target types strictly.
  if (!normalized || !functions::has_integer_parameters(context.target) || source == target) return normalized;
  return traversal::walk_if(
      std::move(*normalized), functions::integer_parameter_kinds(target),
      [&](const Expression& node) { return functions::takes_integer_parameters(node, target); },
      [&](ExprPtr node) -> Result<ExprPtr> { return functions::with_integer_date_parts(std::move(node), target); });
}

Result<ExprPtr> normalize_node(ExprPtr node, const NormalizationContext& context) {
  if (kept_as_is(*node)) return node;
  return translate_node(std::move(node), context, families_of(context.source, context.target));
}

}  // namespace trelvane::normalization
