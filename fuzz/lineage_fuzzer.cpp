// The lineage functions on any statement, with no schema or one made from the statement's own
// names (the second byte shapes it): its output columns, the lineage of each of the first ones
// by position and by name, the tables each reads, and the count of what writing a tree would
// write. Each gives a result or an error, and never crashes.
#include <set>

#include "core/compound_builders.h"
#include "core/guard.h"
#include "fuzz_support.h"
#include "lineage/lineage.h"
#include "optimizer/schema_lookup.h"
#include "parser/core/parse_entry.h"

using namespace trelvane;

namespace {

// Past these, more columns of a wide query trace nothing new.
constexpr std::size_t kColumnsTraced = 6;

void trace(Result<lineage::LineageTree> tree) {
  if (!tree) return;
  std::set<std::string> tables;
  lineage::collect_source_tables(*tree->root, tables);
  (void)lineage::charge_written_nodes(*tree->root);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  auto input = fuzz::split_dialect_byte(data, size);
  if (!input) return 0;
  const std::uint8_t shape = fuzz::take_byte(input->text);
  const Dialect dialect = builtin_dialect(input->dialect);
  auto statements = parse_sql_with_guard(dialect, input->text, default_guard_options_for(input->dialect));
  if (!statements || statements->size() != 1) return 0;
  const ast::Expression& statement = *statements->front();
  const auto schema = fuzz::schema_from_statement(statement, shape);
  const semantic::SchemaIndex index = semantic::build_schema_index(*schema, input->dialect);
  const optimizer::SchemaIndexLookup lookup(index);
  const bool with_schema = shape % 3 != 0;
  const auto given = input->dialect == DialectType::Generic ? std::nullopt : std::optional(input->dialect);
  auto prepared = lineage::prepare_lineage_statement(statement, with_schema ? &lookup : nullptr, given,
                                                     lineage::NodeTypes::Annotated);
  if (!prepared) return 0;
  auto columns = lineage::list_output_columns(*prepared->query, input->dialect);
  if (!columns) return 0;
  for (std::size_t i = 0; i < columns->columns.size() && i < kColumnsTraced; ++i) {
    const lineage::OutputColumn& column = columns->columns[i];
    if (column.ordinal)
      trace(with_schema ? lineage::build_lineage_at_with_schema(*column.ordinal, statement, lookup, input->dialect)
                        : lineage::build_lineage_at(*column.ordinal, statement, input->dialect));
    if (column.name)
      trace(with_schema ? lineage::build_lineage_with_schema(*column.name, statement, lookup, input->dialect)
                        : lineage::build_lineage(*column.name, statement, input->dialect));
  }
  // A position past the outputs, and a name none has.
  trace(lineage::build_lineage_at(columns->columns.size(), statement, input->dialect));
  trace(lineage::build_lineage("no_such_column", statement, input->dialect));
  return 0;
}
