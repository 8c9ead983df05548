/*
 * Rewrites one syntax node at a time into Solr's forms, with a kind table at the top and a call
 * table beneath it. A node enters through transform_solr_node, and a generic function call goes on
 * to the second table, which looks at its name.
 */
#include "dialects/solr/solr.h"

#include <utility>

#include "core/node_builders.h"
#include "dialects/transform_helpers.h"
#include "dialects/transform_rules.h"

namespace trelvane::dialects {
namespace {

using ast::Kind;

ExprPtr pipe_concat_call(ExprPtr node) {
  auto& pipe = node->as<ast::DPipe>();
  return call_of_two("CONCAT", std::move(pipe.this_), std::move(pipe.expression));
}

constexpr CallRow kSolrCalls[] = {{"STR_POSITION", str_position_call}, {"DATE_ADD", timestampadd_step}, {"DATE_SUB", timestampadd_step, "SUB"}};

ExprPtr solr_function(ExprPtr node) {
  static const CallTable table{kSolrCalls};
  return table.apply(std::move(node));
}

// Date steps are covered twice, as typed nodes here and as DATE_ADD or DATE_SUB calls in
// kSolrCalls, so a change to one usually concerns both.
constexpr KindRow kSolrKinds[] = {
    {Kind::IntDiv, int_div_truncated<kTruncateCall>},
    {Kind::DateAdd, date_step_as_timestampadd},
    {Kind::DateSub, date_step_as_timestampadd},
    {Kind::Function, solr_function},
    {Kind::StrPosition, position_with_start},
    {Kind::DPipe, pipe_concat_call},
    {Kind::Concat, concat_operator_to_call},
    {Kind::UnixToTime, noted_epoch_conversion},
};

}  // namespace

Result<ExprPtr> transform_solr_node(ExprPtr node) {
  static const KindTable table{kSolrKinds};
  return table.apply(std::move(node));
}

const KindSet& solr_transform_kinds() {
  static const KindSet kinds = row_kinds({kSolrKinds});
  return kinds;
}

}  // namespace trelvane::dialects
