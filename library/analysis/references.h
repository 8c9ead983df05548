// Column references of query analysis: from the leaves of a lineage tree, from the columns of
// an expression in a scope, and how sure each is given the spans recorded as ambiguous or
// unknown. Also the dotted name of a table source and the SQL text of a data type.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "analysis/records.h"
#include "ast/ast_records.h"
#include "ast/expression.h"
#include "core/dialect_type.h"
#include "lineage/context.h"
#include "lineage/lineage.h"
#include "semantic/scope.h"

namespace trelvane::analysis {

// Appends one reference per leaf of the tree that reads a column or a star, leaves in depth-first
// order. A node that several paths share is walked once: the references it would give again
// repeat earlier ones, and lineage trees share steps heavily.
void lineage_leaf_references(const lineage::LineageNode& node, std::vector<ColumnReference>& out);

// Whether a leaf of the tree is a step lineage could not trace (a query no scope stands for,
// as ARRAY(SELECT ...)): its columns are the expression's, not the tree's.
bool has_untraced_step(const lineage::LineageNode& node);

// The first of each group of equal references, in their order.
std::vector<ColumnReference> dedupe_column_references(std::vector<ColumnReference> references);

// The references of an output column over base-table columns alone, as its trace's leaves
// would give them, deduplicated.
std::vector<ColumnReference> base_table_references(const lineage::BaseTableOutput& output);

// How sure the columns of an expression or a lineage tree are: ambiguous when any of their spans
// was recorded ambiguous, else unknown when any was recorded unknown, else none.
using SpanConfidence = std::optional<ReferenceConfidence>;
SpanConfidence expression_span_confidence(const ast::Expression& expression, const SpanConfidenceMap& spans);
SpanConfidence lineage_span_confidence(const lineage::LineageNode& node, const SpanConfidenceMap& spans);

// The columns an expression reads, deduplicated: each resolved against the sources of the scope,
// or of the nested query it stands in (found in the scope's tree by its node); with
// `into_queries` false, those outside nested queries alone.
std::vector<ColumnReference> expression_column_references(const ast::Expression& expression,
                                                          const semantic::Scope& scope, bool into_queries = true);

// The references a lineage tree ends in, each with `span` and `unqualified`; a reference that ends
// in a CTE, derived table or unknown source is "unknown", and a recorded span of any column on the
// way decides the confidence of all.
std::vector<ColumnUseReference> lineage_node_references(const QueryAnalysisContext& context,
                                                        const lineage::LineageNode& node,
                                                        std::optional<SpanPosition> span, bool unqualified);
// The same of an output column or a source's column read without its trace's nodes: its spans
// are those of the projection and of the steps below it.
std::vector<ColumnUseReference> base_table_use_references(const QueryAnalysisContext& context,
                                                          const lineage::BaseTableOutput& output,
                                                          std::optional<SpanPosition> span, bool unqualified);

// The dotted name of a `table` node (catalog.schema.name, the parts that are present); none for
// any other node (or none at all).
std::optional<std::string> source_qualified_table_name(const ast::Expression* source);
// The name a schema resolves a reference's table by: its dotted name, or, when the table
// source it read has quoted parts and the dialect keeps the case of quoted names, the parts
// with those in double quotes ("S".t and s.t are different tables there), kept in `storage`.
std::string_view table_lookup_name(const std::string& table, const ast::Expression* source, DialectType dialect,
                                   std::string& storage);

// The SQL text of a data type in the dialect; none when it cannot be generated. ClickHouse
// writes the bare type, without the Nullable(...) wrapper its column types get.
std::optional<std::string> data_type_sql(const ast::DataType& type, DialectType dialect);

}  // namespace trelvane::analysis
