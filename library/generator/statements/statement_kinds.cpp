// One table from node kind to the writer of every statement and DDL kind, filled once from
// the rows each writer file contributes.
#include <array>

#include "generator/ddl/ddl_writer_rows.h"
#include "generator/statements/writer_rows.h"

namespace trelvane::gen {
namespace {

using KindTable = std::array<KindWriter, ast::kKindCount>;

KindTable build_kind_table() {
  KindTable table{};
  for (auto rows : {insert_writer_rows(), update_delete_writer_rows(), merge_writer_rows(), copy_writer_rows(),
                    show_describe_writer_rows(), session_writer_rows(), procedural_writer_rows(),
                    privilege_writer_rows(), analyze_writer_rows(), utility_writer_rows(), vertica_writer_rows()})
    for (const KindWriterRow& row : rows) table[static_cast<std::size_t>(row.kind)] = row.writer;
  for (auto rows : ddl_writer_row_lists())
    for (const KindWriterRow& row : rows) table[static_cast<std::size_t>(row.kind)] = row.writer;
  return table;
}

}  // namespace

KindWriter statement_kind_writer(Kind k) {
  static const KindTable table = build_kind_table();
  return table[static_cast<std::size_t>(k)];
}

}  // namespace trelvane::gen
