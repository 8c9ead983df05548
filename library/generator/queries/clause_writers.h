// Writers of small clause-level kinds (PIVOT, GROUPING SETS, samples, hints and the like).
#pragma once

#include <initializer_list>

#include "generator/core/writers.h"

namespace trelvane::gen {

// Declares one writer per clause-level node kind. The functions here take the Generator that
// collects the SQL text plus a const node or its bare parts, append the clause to the generator's
// output, and return a Status. A caller has to test that Status and pass a failure up before it
// writes more, because text already appended stays in the output. The writers call back into the
// generator for child expressions, so a clause nests to the depth of its tree.
Status generate_unpivot(Generator& g, const ast::Unpivot& u);
Status generate_pivot_alias(Generator& g, const ast::PivotAlias& p);
Status generate_grouping_sets(Generator& g, const ast::GroupingSets& gs);
// A grouping construct with HANA's selection and result options; HANA only.
Status generate_grouping_options(Generator& g, std::string_view keyword, const std::vector<ExprPtr>& elements,
                                 const ast::GroupingOptions& o);
Status generate_table_sample(Generator& g, const ast::TableSample& t);
Status generate_with_table_hint(Generator& g, const ast::WithTableHint& h);
Status generate_index_table_hint(Generator& g, const ast::IndexTableHint& h);
Status generate_historical_data(Generator& g, const ast::HistoricalData& h);
Status generate_table_from_rows(Generator& g, const ast::TableFromRows& t);
Status generate_pseudocolumn(Generator& g, const ast::Pseudocolumn& p);
Status generate_pipe_operator(Generator& g, const ast::PipeOperator& p);
Status generate_unpivot_columns(Generator& g, const ast::UnpivotColumns& u);
Status generate_recursive_with_search(Generator& g, const ast::RecursiveWithSearch& r);
Status generate_query_option(Generator& g, const ast::QueryOption& q);
Status generate_distribute_by(Generator& g, const ast::DistributeBy& d);
Status generate_table_argument(Generator& g, const ast::TableArgument& t);
Status generate_comprehension(Generator& g, const ast::Comprehension& c);
Status generate_scope_resolution(Generator& g, const ast::ScopeResolution& s);
Status generate_cast_to_str_type(Generator& g, const ast::CastToStrType& c);
// NAME(subject, pattern[, each present optional argument]).
Status generate_regexp_position_call(Generator& g, std::string_view name, const ExprPtr& subject,
                                     const ExprPtr& pattern, std::initializer_list<const ExprPtr*> optional);
// Takes a bare expression list and no node, so code that holds such a vector can call it whatever
// node the list came from.
Status generate_with_options(Generator& g, const std::vector<ExprPtr>& options);
Status generate_refresh_trigger_property(Generator& g, const ast::RefreshTriggerProperty& r);
Status generate_rollup_property(Generator& g, const ast::RollupProperty& r);
Status generate_match_recognize(Generator& g, const ast::MatchRecognize& m);
// A measure is a node type of its own, so it can be written apart from the clause around it.
Status generate_match_recognize_measure(Generator& g, const ast::MatchRecognizeMeasure& m);

}  // namespace trelvane::gen
