// The TPC-H tables and their columns, as a schema document, for qualification against a
// real schema (the same tables as tests/python/fixtures/tpch_schema.py).
#pragma once

#include <array>
#include <string_view>
#include <utility>

#include "semantic/schema_index.h"

namespace trelvane::test {

// A schema document from (table, "column:TYPE column:TYPE ...") pairs.
template <std::size_t N>
semantic::ValidationSchema schema_document(
    const std::array<std::pair<std::string_view, std::string_view>, N>& tables) {
  semantic::ValidationSchema schema;
  for (const auto& [name, columns] : tables) {
    semantic::SchemaTable table{.name = std::string(name)};
    std::string_view rest = columns;
    // An empty column string skips the loop and gives a table without columns. Columns must be
    // parted by exactly one blank, since a second one would be read as an empty column; a single
    // blank at the very end does no harm.
    while (!rest.empty()) {
      // The last column has no blank after it, so find gives npos and the minimum turns that into
      // the length of the rest.
      const std::size_t end = std::min(rest.find(' '), rest.size());
      const std::string_view column = rest.substr(0, end);
      const std::size_t colon = column.find(':');
      // The first colon parts name from type, so each entry needs one. For "r_regionkey:INT" the
      // colon is at 11, giving "r_regionkey" and "INT".
      table.columns.push_back({.name = std::string(column.substr(0, colon)), .type = std::string(column.substr(colon + 1))});
      // Drops the column and its blank: 15 + 1 = 16 characters for "r_regionkey:INT ". After the
      // last column end + 1 would pass the end of the view, which remove_prefix does not allow,
      // hence the minimum.
      rest.remove_prefix(std::min(end + 1, rest.size()));
    }
    schema.tables.push_back(std::move(table));
  }
  return schema;
}

inline semantic::ValidationSchema tpch_schema() {
  // The rows follow the format schema_document reads, with one blank between columns and none
  // inside a type. The count must be raised along with any new row.
  static constexpr std::array<std::pair<std::string_view, std::string_view>, 8> kTables = {{
      {"region", "r_regionkey:INT r_name:CHAR(25) r_comment:VARCHAR(152)"},
      {"nation", "n_nationkey:INT n_name:CHAR(25) n_regionkey:INT n_comment:VARCHAR(152)"},
      {"part",
       "p_partkey:INT p_name:VARCHAR(55) p_mfgr:CHAR(25) p_brand:CHAR(10) p_type:VARCHAR(25) p_size:INT "
       "p_container:CHAR(10) p_retailprice:DECIMAL(15,2) p_comment:VARCHAR(23)"},
      {"supplier",
       "s_suppkey:INT s_name:CHAR(25) s_address:VARCHAR(40) s_nationkey:INT s_phone:CHAR(15) "
       "s_acctbal:DECIMAL(15,2) s_comment:VARCHAR(101)"},
      {"partsupp", "ps_partkey:INT ps_suppkey:INT ps_availqty:INT ps_supplycost:DECIMAL(15,2) ps_comment:VARCHAR(199)"},
      {"customer",
       "c_custkey:INT c_name:VARCHAR(25) c_address:VARCHAR(40) c_nationkey:INT c_phone:CHAR(15) "
       "c_acctbal:DECIMAL(15,2) c_mktsegment:CHAR(10) c_comment:VARCHAR(117)"},
      {"orders",
       "o_orderkey:INT o_custkey:INT o_orderstatus:CHAR(1) o_totalprice:DECIMAL(15,2) o_orderdate:DATE "
       "o_orderpriority:CHAR(15) o_clerk:CHAR(15) o_shippriority:INT o_comment:VARCHAR(79)"},
      {"lineitem",
       "l_orderkey:INT l_partkey:INT l_suppkey:INT l_linenumber:INT l_quantity:DECIMAL(15,2) "
       "l_extendedprice:DECIMAL(15,2) l_discount:DECIMAL(15,2) l_tax:DECIMAL(15,2) l_returnflag:CHAR(1) "
       "l_linestatus:CHAR(1) l_shipdate:DATE l_commitdate:DATE l_receiptdate:DATE l_shipinstruct:CHAR(25) "
       "l_shipmode:CHAR(10) l_comment:VARCHAR(44)"},
  }};
  return schema_document(kTables);
}

}  // namespace trelvane::test
