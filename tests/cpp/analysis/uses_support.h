// The column uses of one statement, prepared as query analysis prepares them: the written
// form as parsed, the analysed form qualified against the schema (when there is one) and
// typed, the span confidences of the written form.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "analysis/column_uses/column_uses.h"
#include "optimizer/analysis_helpers.h"
#include "optimizer/annotate_types.h"
#include "optimizer/qualify_for_analysis.h"
#include "optimizer/schema_lookup.h"
#include "parser/core/parse_entry.h"
#include "semantic/schema_index.h"
#include "semantic/scope.h"

namespace trelvane::analysis::test {

// Limits high enough that only the size of the input counts.
inline ComplexityGuardOptions unlimited_guard() {
  constexpr std::uint64_t kHuge = std::uint64_t{1} << 40;
  return {kHuge, kHuge, kHuge, kHuge, kHuge, kHuge, kHuge};
}

inline ast::ExprPtr parse(std::string_view sql, DialectType dialect = DialectType::Generic,
                          std::optional<ComplexityGuardOptions> guard = std::nullopt) {
  auto parsed = parse_one_statement(sql, dialect, guard);
  EXPECT_TRUE(parsed.has_value()) << (parsed ? "" : parsed.error().message);
  return parsed ? std::move(*parsed) : ast::ExprPtr();
}

// Tables given as (name, columns); no types needed here.
struct TableColumns {
  std::string name;
  std::vector<std::string> columns;
};

inline semantic::ValidationSchema schema_of(const std::vector<TableColumns>& tables) {
  semantic::ValidationSchema schema;
  for (const TableColumns& table : tables) {
    semantic::SchemaTable entry{.name = table.name};
    for (const std::string& column : table.columns) entry.columns.push_back({.name = column, .type = "INT"});
    schema.tables.push_back(std::move(entry));
  }
  return schema;
}

struct Analysis {
  ast::ExprPtr written;
  ast::ExprPtr analysed;
  semantic::SchemaIndex schema;
  SpanConfidenceMap confidence;
  semantic::Scope written_scope;
  semantic::Scope analysed_scope;
  QueryAnalysisContext context;
};

inline std::unique_ptr<Analysis> analyse(std::string_view sql, std::optional<std::vector<TableColumns>> tables = {},
                                         DialectType dialect = DialectType::Generic,
                                         std::optional<ComplexityGuardOptions> guard = std::nullopt) {
  auto analysis = std::make_unique<Analysis>();
  analysis->written = parse(sql, dialect, guard);
  if (!analysis->written) return analysis;
  analysis->analysed = analysis->written;
  analysis->schema = tables ? semantic::build_schema_index(schema_of(*tables), dialect) : semantic::SchemaIndex(dialect);
  optimizer::SchemaIndexLookup lookup(analysis->schema);
  if (tables) {
    auto qualified = optimizer::qualify_for_analysis(analysis->analysed, lookup, dialect);
    if (qualified) analysis->analysed = std::move(*qualified);
  }
  optimizer::annotate_types_in_tree(*analysis->analysed, tables ? &lookup : nullptr, dialect);
  analysis->analysed_scope = semantic::build_scope(*analysis->analysed);
  analysis->written_scope = semantic::build_scope(*analysis->written);
  WrittenScopes written_scopes(analysis->written_scope, analysis->schema);
  written_scopes.collect_column_confidence(analysis->confidence);
  analysis->context.guard = guard;
  analysis->context.schema_index = &analysis->schema;
  analysis->context.span_confidence = &analysis->confidence;
  analysis->context.dialect = dialect;
  collect_column_uses(analysis->context, written_scopes, analysis->analysed_scope);
  return analysis;
}

// A reference as a short text: "source.column" with the table when it differs, the
// confidence when it is not resolved, "~" for unqualified and "@" when it has a span.
inline std::string reference_text(const ColumnUseReference& reference) {
  std::string text = reference.source_name.value_or("?") + "." + reference.column;
  if (reference.table && reference.table != reference.source_name) text += "[" + *reference.table + "]";
  if (reference.confidence != ReferenceConfidence::Resolved)
    text += " " + std::string(optimizer::column_confidence_text(reference.confidence));
  if (reference.source_kind != semantic::SourceKind::Table)
    text += " " + std::string(semantic::source_kind_text(reference.source_kind));
  if (reference.unqualified) text += " ~";
  if (reference.span) text += " @";
  return text;
}

inline std::vector<std::string> reference_texts(const ColumnUse& use) {
  std::vector<std::string> texts;
  for (const ColumnUseReference& reference : use.references) texts.push_back(reference_text(reference));
  return texts;
}

// context scope_path expression_path: expression_sql
inline std::string use_text(const ColumnUse& use) {
  return std::string(column_use_context_text(use.context)) + " " + use.scope_path + " " + use.expression_path + ": " +
         use.expression_sql;
}

inline std::vector<std::string> use_texts(const Analysis& analysis) {
  std::vector<std::string> texts;
  for (const ColumnUse& use : analysis.context.column_uses) texts.push_back(use_text(use));
  return texts;
}

}  // namespace trelvane::analysis::test
