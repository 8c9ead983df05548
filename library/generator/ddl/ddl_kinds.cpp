/*
 * Collects the DDL writer functions' row spans into one vector, in the fixed order listed here;
 * the vector holds only views, so the rows behind each span must outlive it.
 */
#include "generator/ddl/ddl_writer_rows.h"

namespace trelvane::gen {

std::vector<std::span<const KindWriterRow>> ddl_writer_row_lists() {
  return {create_table_writer_rows(),
          table_constraint_writer_rows(),
          tidb_writer_rows(),
          property_writer_rows(),
          storage_property_writer_rows(),
          column_node_writer_rows(),
          alter_table_writer_rows(),
          table_maintenance_writer_rows(),
          view_writer_rows(),
          object_writer_rows(),
          routine_writer_rows(),
          sequence_writer_rows(),
          partition_writer_rows()};
}

}  // namespace trelvane::gen
