// The clause writers that CREATE TABLE, ALTER TABLE and the other DDL statements share:
// column definitions and their constraints, table constraints with their options and
// referential actions, TiDB table options, property lists, routine parameters and data
// types, and partition specifications.
#pragma once

#include <string_view>
#include <vector>

#include "generator/statements/statement_writers.h"

namespace trelvane::gen {

// ---- Columns ----

// One column of CREATE TABLE or ALTER TABLE: name, type, attributes, constraints, options.
Status generate_column_definition(Generator& g, const ast::ColumnDef& c);
// The identity or auto-increment clause of a column in the target's spelling.
Status generate_identity_column(Generator& g, const ast::ColumnDef& c);
Status generate_computed_column(Generator& g, const ast::ComputedColumn& c);
Status generate_row_generated_column(Generator& g, const ast::GeneratedAsRow& r);
// GENERATED {ALWAYS | BY DEFAULT [ON NULL]} AS IDENTITY with its sequence options.
Status write_generated_as_identity(Generator& g, const ast::GeneratedAsIdentity& id);
// REFERENCES table [(columns)] with its MATCH, actions and DEFERRABLE.
Status write_references(Generator& g, const ast::ForeignKeyRef& r);

// ---- Table constraints ----

Status generate_table_constraint(Generator& g, const ast::TableConstraint& c);
// Each item with its leading blank; nothing when no item applies.
Status generate_constraint_options(Generator& g, const ast::ConstraintModifiers& m);
Status generate_column_constraint_options(Generator& g, const ast::ConstraintModifiers& m);
Status generate_foreign_key_actions(Generator& g, const ast::ForeignKeyRef& r);
void write_referential_action(Generator& g, ast::ReferentialAction a);
// Index key parts separated by ", ": expression, (length), operator class, direction, NULLS.
Status generate_ordered_column_list(Generator& g, const std::vector<ast::IndexKeyPart>& parts);
// The key expression written from `at` to the output's end, in the parentheses the target
// reads it in.
void parenthesize_key_expression(Generator& g, std::size_t at);

// ---- ALTER ----

Status generate_alter_column_action(Generator& g, const ast::AlterColumnAction& a);
// The value of a stage option list: a tuple's items separated by blanks, anything else whole.
Status generate_alter_set_property(Generator& g, const Expression& e);

// ---- TiDB ----

Status generate_tidb_table_options(Generator& g, const ast::TiDBTableOption& o, bool force);
Status generate_auto_random(Generator& g, const ast::TiDBAutoRandom& a);

// ---- Properties ----

// An option value held as text (key = value pairs, table options): a value that is one
// single-quoted literal, its inner quotes doubled, is written as a string literal of the
// target; any other value as a stored text.
Status write_stored_value(Generator& g, std::string_view text, std::string_view what);

// An error when a generic key = value property of the list has no value: the readers of
// OPTIONS, PROPERTIES, TBLPROPERTIES, CREATE SCHEMA ... WITH, TAG (...) and Snowflake's stage
// options take a value after each key, so a key alone would not read back.
Status refuse_property_without_value(const std::vector<ExprPtr>& items, std::string_view list);
// A `properties` node in the target's container: TBLPROPERTIES (Hive family), PROPERTIES
// (Doris, StarRocks) or OPTIONS.
Status write_properties_container(Generator& g, const ast::Properties& p);
Status generate_tblproperties(Generator& g, const std::vector<ExprPtr>& items);
// SYSTEM_VERSIONING=ON(...) or =OFF, each option value rendered on its own.
Status generate_system_versioning(Generator& g, const ast::WithSystemVersioningProperty& p, bool default_config);

// ---- Routines ----

Status generate_function_parameters(Generator& g, const std::vector<ast::FunctionParameter>& params);
// A body written as single-quoted text: quotes (and, for Snowflake, backslashes) escaped by
// a backslash where the target reads backslash escapes, the quote doubled elsewhere.
void write_body_literal(Generator& g, std::string_view body);
// A dollar-quoted body: $tag$ content $tag$ with a tag the content does not hold.
Status write_dollar_quoted(Generator& g, std::string_view content, const std::optional<std::string>& tag);

// ---- Partitions ----

Status generate_partition_spec(Generator& g, const ast::PartitionSpec& s, bool nested);
Status generate_partition_interval(Generator& g, const Expression& e);

}  // namespace trelvane::gen
