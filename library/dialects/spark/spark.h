// Spark's per-node transform: generic calls, operators and types in the forms Spark spells.
#pragma once

#include <cstddef>
#include <vector>

#include "ast/ast_records.h"
#include "ast/expression.h"
#include "core/kind_set.h"
#include "core/sql_error.h"

namespace trelvane::dialects {

struct CallRow;
// GET_PATH(v, path) as GET_JSON_OBJECT(v, '$.path'); Spark and Databricks share it.
ast::ExprPtr get_path_call(ast::Function& call, const CallRow& row);

// Databricks' v:a.b as GET_JSON_OBJECT(v, '$.a.b'): both give the text of the value found, a
// string's without its quotes.
ast::ExprPtr colon_path_as_get_json_object(ast::ExprPtr node);
Result<ast::ExprPtr> transform_spark_node(ast::ExprPtr node);
// The kinds `transform_spark_node` acts on: it hands every other node back as it came.
const KindSet& spark_transform_kinds();
ast::ExprPtr rewrite_spark_function(ast::Function call);
// The columns a DDL statement names with Spark's other integer names (BYTE, SHORT, LONG) as
// the integers they are; Databricks shares them.
ast::ExprPtr spark_column_types(ast::ExprPtr node);
// Cast targets: VARCHAR / CHAR without a length and TEXT become STRING, inside structs too.
ast::DataType map_spark_data_type(ast::DataType type);
// Every STRUCT argument named: a bare column by its name, anything else colN by position;
// stars and aliases kept. `position` is the number of the first element.
std::vector<ast::ExprPtr> alias_struct_fields(std::vector<ast::ExprPtr> args, std::size_t position);

}  // namespace trelvane::dialects
