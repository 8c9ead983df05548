/*
 * Walks a whole statement for array-collecting aggregates that could take in a NULL, and leaves a
 * single note however many it finds. An aggregate is passed over when it ignores NULLs or when its
 * filter requires the collected value itself to be non-null.
 */
#include "transpile/collection_nulls.h"

#include <optional>

#include "ast/ast_records.h"
#include "core/node_shapes.h"
#include "dialects/transform_notes.h"
#include "traversal/walks.h"

namespace trelvane::transpile {
namespace {

using namespace ast;

// One side of an AND is enough to keep NULLs out, so both are searched; an OR proves nothing and
// fails. For ARRAY_AGG(x), the filter x IS NOT NULL AND y > 0 passes, while y IS NOT NULL does
// not.
bool is_not_null_test_of(const Expression* test, const Expression& value) {
  if (!test) return false;
  if (test->kind() == Kind::And)
    return is_not_null_test_of(test->as<BinaryOp>().left.get(), value) ||
           is_not_null_test_of(test->as<BinaryOp>().right.get(), value);
  return test->kind() == Kind::IsNull && test->as<IsNull>().not_ && test->as<IsNull>().this_ &&
         *test->as<IsNull>().this_ == value;
}

// An unset ignore_nulls counts like false: only an explicit true rules NULLs out.
bool may_meet_null(const Expression* value, const Expression* filter, std::optional<bool> ignore_nulls) {
  return value && ignore_nulls != true && !is_not_null_test_of(filter, *value);
}

// ARRAY_AGG, and DuckDB's LIST read as a call.
bool collection_may_meet_null(const Expression& node) {
  if (node.kind() == Kind::ArrayAgg) {
    const auto& agg = node.as<AggFunc>();
    return may_meet_null(agg.this_.get(), agg.filter.get(), agg.ignore_nulls);
  }
  if (node.kind() != Kind::AggregateFunction || !is_call_named_any(node, {"LIST", "ARRAY_AGG"})) return false;
  const auto& call = node.as<AggregateFunction>();
  return !call.args.empty() && may_meet_null(call.args.front().get(), call.filter.get(), call.ignore_nulls);
}

}  // namespace

void note_array_agg_nulls_left_out(const Expression& statement) {
  bool meets_null = false;
  traversal::PreOrderWalk walk(statement);
  while (const Expression* node = walk.next())
    meets_null = meets_null || collection_may_meet_null(*node);
  if (meets_null)
    dialects::note_unsupported("ARRAY_AGG's NULL elements, which the target's collection leaves out (and gives [] "
                               "over no rows)");
}

}  // namespace trelvane::transpile
