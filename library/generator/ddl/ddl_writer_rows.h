// The kind-to-writer rows each DDL source file contributes to the kind table.
#pragma once

#include <span>
#include <vector>

#include "generator/statements/statement_writers.h"

namespace trelvane::gen {

std::span<const KindWriterRow> create_table_writer_rows();
std::span<const KindWriterRow> table_constraint_writer_rows();
std::span<const KindWriterRow> tidb_writer_rows();
std::span<const KindWriterRow> property_writer_rows();
std::span<const KindWriterRow> storage_property_writer_rows();
std::span<const KindWriterRow> column_node_writer_rows();
std::span<const KindWriterRow> alter_table_writer_rows();
std::span<const KindWriterRow> table_maintenance_writer_rows();
std::span<const KindWriterRow> view_writer_rows();
std::span<const KindWriterRow> object_writer_rows();
std::span<const KindWriterRow> routine_writer_rows();
std::span<const KindWriterRow> sequence_writer_rows();
std::span<const KindWriterRow> partition_writer_rows();

// Every DDL row list, one per writer file.
std::vector<std::span<const KindWriterRow>> ddl_writer_row_lists();

}  // namespace trelvane::gen
