// What every normalization rule reads: the two dialects and whether the call is strict, and
// the planned action that hands a node to one family's executor.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "core/dialect_type.h"
#include "ast/expression.h"
#include "core/sql_error.h"

namespace trelvane::normalization {

class NumericClassMemo;

struct NormalizationContext {
  DialectType source = DialectType::Generic;
  DialectType target = DialectType::Generic;
  // The call's unsupported level is raise or immediate: a rewrite that cannot keep the
  // source's meaning fails instead of writing its nearest form.
  bool strict = false;
  // Set at the warn level: what rewrites could not keep of the source's meaning, each text
  // once; the transpile call turns them into warnings.
  std::vector<std::string>* notes = nullptr;
  // Set for the walk of one statement: the classes of its arithmetic already read.
  NumericClassMemo* numeric_classes = nullptr;
  // Set while a column definition's type is planned, which some type rules leave to the
  // target's column writer.
  bool column_type = false;
  // Set while the extractions a rewrite built around MySQL's position [0] are written: their
  // position is read already.
  bool mysql_positions_read = false;
  // The statement's numbered parameters ($n) stand as 1, 2, ... in order: a target that binds
  // its own in the order they stand keeps their binding.
  bool numbered_parameters_in_order = true;
};

// Whether the numbered parameters of the tree stand as 1, 2, ... in order, each once.
bool numbered_parameters_in_order(const ast::Expression& tree);

// A rewrite that cannot keep `feature` on the target: a strict call fails with the
// `Unsupported` error naming the target; otherwise the feature is noted (at the warn level)
// and the rewrite goes on with its nearest form.
Result<void> note_unkept(const NormalizationContext& context, std::string_view feature);
// `nearest`, the best form a rewrite can write for `feature`, after `note_unkept`.
Result<ast::ExprPtr> unkept(const NormalizationContext& context, std::string_view feature, ast::ExprPtr nearest);

// The eight families of planned actions; each numbers its actions from 0.
enum class ActionFamily : std::uint8_t { Scalar, Temporal, Type, Statement, Aggregate, Collection, Json, Operator };

// How many actions each family has, in the order above.
inline constexpr std::uint8_t kFamilyActionCounts[] = {25, 40, 23, 12, 41, 27, 32, 37};

struct PlannedAction {
  ActionFamily family;
  std::uint8_t value;
  bool operator==(const PlannedAction&) const = default;
};

}  // namespace trelvane::normalization
