#include "optimizer/qualify_for_analysis.h"

#include "optimizer/qualify_tables.h"

namespace trelvane::optimizer {

QualifyResult qualify_for_analysis(ast::ExprPtr statement, const SchemaIndexLookup& schema,
                                   std::optional<DialectType> dialect, bool outputs_only) {
  if (!dialect) dialect = schema.dialect();
  const QualifyTablesOptions tables{.db = std::nullopt,
                                    .catalog = std::nullopt,
                                    .dialect = dialect,
                                    .canonicalize_table_aliases = false,
                                    .alias_unaliased_tables = false,
                                    .alias_unaliased_subqueries = true,
                                    .alias_prefix = "_",
                                    .normalize_set_operation_subqueries = false};
  const QualifyColumnsOptions columns{.replace_alias_references = true,
                                      .expand_wildcards = true,
                                      .allow_unresolved = true,
                                      .bare_columns = outputs_only ? BareColumns::InOutputs : BareColumns::Qualified,
                                      .infer_unknown_source = std::nullopt,
                                      .dialect = dialect};
  return qualify_columns(qualify_tables_in_tree(std::move(statement), tables), schema, columns);
}

}  // namespace trelvane::optimizer
