// Record-shaped values between dialects: struct literals as ROW or STRUCT calls, STRUCT
// calls as DuckDB's curly-brace literals, and ROW values typed for Trino so that their
// fields keep their names.
#include "core/compound_builders.h"
#include "core/dialect_families.h"
#include "core/node_builders.h"
#include "core/node_shapes.h"
#include "core/text_case.h"
#include "dialects/transform_notes.h"
#include "normalization/collections/collection_rules.h"
#include "normalization/functions/builders.h"

namespace trelvane::normalization::collections {

using namespace ast;
using D = DialectType;
using functions::fn;
using functions::fn_list;

namespace {

struct NamedValue {
  std::string name;
  ExprPtr value;
};

std::vector<NamedValue> struct_fields_to_named_values(Struct& s) {
  std::vector<NamedValue> named;
  for (auto& [name, value] : s.fields) {
    if (name) named.push_back({*name, std::move(value)});
    else if (value && value->kind() == Kind::NamedArgument)
      named.push_back({value->as<NamedArgument>().name.name, std::move(value->as<NamedArgument>().value_)});
    else named.push_back({"", std::move(value)});
  }
  return named;
}

std::vector<NamedValue> map_entries_to_named_values(MapConstructor& m) {
  std::vector<NamedValue> named;
  for (std::size_t i = 0; i < m.keys.size() && i < m.values.size(); ++i) {
    std::string name;
    if (m.keys[i]->kind() == Kind::Identifier) name = m.keys[i]->as<Identifier>().name;
    // DuckDB's {k: v} names its field by a bare word.
    else if (m.keys[i]->kind() == Kind::Column && !m.keys[i]->as<Column>().table) name = m.keys[i]->as<Column>().name.name;
    else if (auto text = functions::plain_string_text(m.keys[i].get())) name = std::string(*text);
    named.push_back({std::move(name), std::move(m.values[i])});
  }
  return named;
}

std::optional<DataType> literal_type(const Expression& value) {
  if (value.kind() == Kind::Boolean) return DataType{DataType::Boolean{}};
  if (functions::is_plain_string(&value)) return DataType{DataType::VarChar{}};
  if (auto number = number_literal_text(value)) {
    if (number->find('.') != std::string_view::npos) return DataType{DataType::Double{}};
    return DataType{DataType::Int{std::nullopt, true}};
  }
  return std::nullopt;
}

// ROW(values) cast to a struct type naming its fields, when every value's type is known.
// Otherwise the fields go by position, and names the source gave them are noted as lost.
ExprPtr typed_row(std::vector<NamedValue> named, bool names_given) {
  DataType::Struct type;
  type.nested = true;
  bool typed = !named.empty();
  for (const NamedValue& n : named) {
    auto t = literal_type(*n.value);
    if (!t) {
      typed = false;
      break;
    }
    StructField field;
    field.name = n.name;
    field.data_type = std::move(*t);
    type.fields.push_back(std::move(field));
  }
  std::vector<ExprPtr> values;
  for (NamedValue& n : named) values.push_back(std::move(n.value));
  ExprPtr row = fn_list("ROW", std::move(values));
  if (typed) return make_cast(std::move(row), DataType{std::move(type)});
  if (names_given) dialects::note_unsupported("struct field names over values of unknown type");
  return row;
}

bool any_name(const std::vector<NamedValue>& named) {
  return std::ranges::any_of(named, [](const NamedValue& n) { return !n.name.empty(); });
}

}  // namespace

Rewrite struct_literal_to_row(ExprPtr node, const Ctx& context) {
  std::vector<NamedValue> named;
  if (node->kind() == Kind::Struct) named = struct_fields_to_named_values(node->as<Struct>());
  else if (node->kind() == Kind::MapFunc && node->as<MapConstructor>().curly_brace_syntax)
    named = map_entries_to_named_values(node->as<MapConstructor>());
  else return node;
  if (kTrinoFamily.contains(context.target)) {
    const bool names_given = any_name(named);
    return typed_row(std::move(named), names_given);
  }
  // ClickHouse writes a struct as its tuple, noting the names (every field of the literal has
  // one) it keeps by position only.
  if (context.target == D::ClickHouse) {
    Struct record;
    for (NamedValue& n : named)
      record.fields.emplace_back(std::optional(std::move(n.name)), std::move(n.value));
    return make_node(Kind::Struct, std::move(record));
  }
  // Hive names each field before its value.
  if (context.target == D::Hive) {
    std::vector<ExprPtr> pairs;
    for (NamedValue& n : named) {
      pairs.push_back(make_string_literal(std::move(n.name)));
      pairs.push_back(std::move(n.value));
    }
    return fn_list("NAMED_STRUCT", std::move(pairs));
  }
  const bool struct_call = context.target == D::BigQuery || context.target == D::Spark || context.target == D::Databricks;
  std::vector<ExprPtr> values;
  for (NamedValue& n : named) {
    if (struct_call && !n.name.empty()) values.push_back(make_alias(std::move(n.value), n.name));
    else values.push_back(std::move(n.value));
  }
  return fn_list(struct_call ? "STRUCT" : "ROW", std::move(values));
}

Rewrite struct_call_to_row_or_object_literal(ExprPtr node, const Ctx& context) {
  if (node->kind() != Kind::Function) return node;
  const bool duckdb = context.target == D::DuckDB;
  if (!duckdb && !kTrinoFamily.contains(context.target)) return node;
  // Spark names an unnamed field col1, col2, ... by its position; empty keys would collide.
  std::vector<NamedValue> named;
  const bool names_given = std::ranges::any_of(node->as<Function>().args, [](const ExprPtr& arg) { return arg->kind() == Kind::Alias; });
  for (ExprPtr& arg : node->as<Function>().args) {
    if (arg->kind() == Kind::Alias) named.push_back({arg->as<Alias>().alias.name, std::move(arg->as<Alias>().this_)});
    else named.push_back({"col" + std::to_string(named.size() + 1), std::move(arg)});
  }
  if (!duckdb) return typed_row(std::move(named), names_given);
  MapConstructor literal;
  literal.curly_brace_syntax = true;
  for (NamedValue& n : named) {
    literal.keys.push_back(make_string_literal(n.name));
    literal.values.push_back(std::move(n.value));
  }
  return make_node(Kind::MapFunc, std::move(literal));
}

namespace {

bool is_struct_select(const Expression& e) {
  return e.kind() == Kind::Select && e.as<Select>().kind && *e.as<Select>().kind == "STRUCT";
}

// The clauses the aggregated subquery has no place for: they pick or order the rows.
bool orders_or_picks_rows(const Select& s) {
  return s.distinct || s.distinct_on || s.order_by || s.limit || s.offset || s.fetch || s.qualify || s.top || s.with;
}

// (SELECT aggregate FROM ... WHERE ... GROUP BY ... HAVING ...) over the rows of `inner`, noted
// where `inner` orders or picks them.
Rewrite aggregated_rows(Select& inner, ExprPtr aggregate, const Ctx& context, std::string_view form) {
  Select outer;
  outer.expressions.push_back(std::move(aggregate));
  outer.from = std::move(inner.from);
  outer.joins = std::move(inner.joins);
  outer.where_clause = std::move(inner.where_clause);
  outer.group_by = std::move(inner.group_by);
  outer.having = std::move(inner.having);
  ExprPtr result = make_subquery(make_node(Kind::Select, std::move(outer)));
  if (orders_or_picks_rows(inner))
    return unkept(context, std::string(form) + " with DISTINCT, ORDER BY, LIMIT, OFFSET, QUALIFY or WITH", std::move(result));
  return result;
}

}  // namespace

namespace {

const Select* leftmost_select(const Expression& query) {
  const Expression* e = &query;
  while (e && e->kind() == Kind::Union) e = e->as<Union>().left.get();
  return e && e->kind() == Kind::Select ? &e->as<Select>() : nullptr;
}

// ARRAY(SELECT ... UNION [ALL] SELECT ...) as the aggregate of the set operation's one column,
// the set operation whole as a derived table.
Rewrite array_of_set_operation(ExprPtr query, const Ctx& context) {
  const bool ordered = static_cast<bool>(query->as<Union>().order_by);
  Select outer;
  outer.expressions.push_back(fn("ARRAY_AGG", make_qualified_column("_u", "v")));
  outer.from.emplace();
  outer.from->expressions.push_back(aliased_source(make_subquery(std::move(query)), "_u", {"v"}));
  ExprPtr result = make_subquery(make_node(Kind::Select, std::move(outer)));
  // Snowflake's aggregate does not keep the order of the rows it reads.
  if (ordered) return unkept(context, "ARRAY(SELECT ...) with DISTINCT, ORDER BY, LIMIT, OFFSET, QUALIFY or WITH", std::move(result));
  return result;
}

}  // namespace

// BigQuery's ARRAY(SELECT [AS VALUE] x ...) as Snowflake's aggregate of the rows' values:
// Snowflake has no array of a subquery. BigQuery itself refuses one of more than one column.
std::optional<Rewrite> array_of_values_to_aggregate(ExprPtr& query, const Ctx& context) {
  const Select* first = leftmost_select(*query);
  if (!first || (first->kind && *first->kind != "VALUE")) return std::nullopt;
  const bool one_column = first->expressions.size() == 1 && first->expressions.front() &&
                          first->expressions.front()->kind() != Kind::Star;
  if (!one_column) {
    const bool star = first->expressions.size() == 1 && first->expressions.front();
    if (star) return std::nullopt;
    ExprPtr kept = std::move(query);
    return unkept(context, "ARRAY(SELECT ...) of more than one column", fn("ARRAY", std::move(kept)));
  }
  if (query->kind() != Kind::Select) return array_of_set_operation(std::move(query), context);
  Select& inner = query->as<Select>();
  ExprPtr value = std::move(inner.expressions.front());
  if (value->kind() == Kind::Alias) {
    ExprPtr aliased = std::move(value->as<Alias>().this_);
    value = std::move(aliased);
  }
  return aggregated_rows(inner, fn("ARRAY_AGG", std::move(value)), context, "ARRAY(SELECT ...)");
}

// BigQuery's ARRAY(SELECT AS STRUCT ...) as Snowflake's aggregate of objects, one per row.
Rewrite array_select_as_struct_to_object_aggregate(ExprPtr node, const Ctx& context) {
  if (node->kind() != Kind::Function) return node;
  auto& args = node->as<Function>().args;
  if (args.size() != 1) return node;
  if (!is_struct_select(*args.front())) {
    auto aggregated = array_of_values_to_aggregate(args.front(), context);
    return aggregated ? std::move(*aggregated) : std::move(node);
  }
  Select& inner = args.front()->as<Select>();
  std::vector<ExprPtr> fields;
  bool unnamed = false;
  for (ExprPtr& item : inner.expressions) {
    if (item->kind() == Kind::Column) {
      fields.push_back(make_string_literal(item->as<Column>().name.name));
    } else if (item->kind() == Kind::Alias) {
      fields.push_back(make_string_literal(item->as<Alias>().alias.name));
      ExprPtr aliased = std::move(item->as<Alias>().this_);
      item = std::move(aliased);
    } else {
      unnamed = unnamed || item->kind() != Kind::Star;
    }
    fields.push_back(std::move(item));
  }
  Rewrite result =
      aggregated_rows(inner, fn("ARRAY_AGG", fn_list("OBJECT_CONSTRUCT", std::move(fields))), context, "ARRAY(SELECT AS STRUCT ...)");
  // An object needs a key for every value; BigQuery leaves such a field unnamed.
  if (!result || !unnamed) return result;
  return unkept(context, "ARRAY(SELECT AS STRUCT ...) with an unnamed field", std::move(*result));
}

}  // namespace trelvane::normalization::collections
