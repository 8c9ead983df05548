/*
 * Replaces POSEXPLODE calls in a SELECT's own projections and FROM items with a position column
 * and a value column. One helper recognises the call and another builds the column pair, so both
 * places give the same two expressions. In the select list the pair is spliced in where the call
 * stood; in FROM it becomes the body of a derived table. Only a statement that is itself a SELECT
 * is handled, and its nested queries are not entered.
 */
#include "transforms/posexplode.h"

#include <string>
#include <vector>

#include "ast/ast_records.h"
#include "core/compound_builders.h"
#include "core/node_builders.h"
#include "core/text_case.h"

namespace trelvane::transforms {
namespace {

using namespace ast;

// The result points into `e` and is null for anything but a one-argument call, so it has to be
// used before the node it came from is replaced.
const Expression* posexplode_argument(const Expression& e) {
  if (e.kind() != Kind::Function) return nullptr;
  const Function& f = e.as<Function>();
  if (!ascii_iequals(f.name, "posexplode") || f.args.size() != 1) return nullptr;
  return f.args.front().get();
}

// The defaults are the column names Spark gives POSEXPLODE's output when the query states none.
struct Names {
  std::string position = "pos";
  std::string value = "col";
};

// Two column aliases name the position and the value.
std::optional<Names> column_alias_names(const Alias& alias) {
  if (alias.column_aliases.size() != 2) return std::nullopt;
  return Names{alias.column_aliases[0].name, alias.column_aliases[1].name};
}

// GENERATE_SUBSCRIPTS(x, 1) - 1 AS position, UNNEST(x) AS value.
void append_columns(std::vector<ExprPtr>& out, const Expression& array, const Names& names) {
  // A node has one owner, so each column gets its own copy of the array expression. Subscripts
  // count from 1 and POSEXPLODE from 0, hence the subtraction: a two-element array has subscripts
  // 1 and 2, written as positions 0 and 1.
  std::vector<ExprPtr> args;
  args.push_back(copy_node(array));
  args.push_back(make_number_text("1"));
  ExprPtr position = make_binary(Kind::Sub, make_function_expr("GENERATE_SUBSCRIPTS", std::move(args)), make_number_text("1"));
  UnnestFunc unnest;
  unnest.this_ = copy_node(array);
  out.push_back(make_alias(std::move(position), names.position));
  out.push_back(make_alias(make_node(Kind::Unnest, std::move(unnest)), names.value));
}

// Fills a new list because one item may become two; the other items move over in their old order.
void rewrite_projections(Select& select) {
  std::vector<ExprPtr> out;
  for (ExprPtr& item : select.expressions) {
    if (const Expression* array = posexplode_argument(*item)) {
      append_columns(out, *array, Names{});
    } else if (item->kind() == Kind::Alias && item->as<Alias>().this_ &&
               (array = posexplode_argument(*item->as<Alias>().this_))) {
      const Alias& alias = item->as<Alias>();
      // A single alias names just the value: POSEXPLODE(x) AS v gives pos and v, while AS (p, v)
      // gives p and v.
      Names names = column_alias_names(alias).value_or(Names{"pos", alias.alias.name.empty() ? "col" : alias.alias.name});
      append_columns(out, *array, names);
    } else {
      out.push_back(std::move(item));
    }
  }
  select.expressions = std::move(out);
}

// The derived table keeps the table name the source had, so t.p still resolves.
ExprPtr derived_table(const Expression& array, const Names& names, const Identifier* alias) {
  Select body;
  append_columns(body.expressions, array, names);
  Subquery table;
  table.this_ = make_node(Kind::Select, std::move(body));
  if (alias && !alias->name.empty()) table.alias = *alias;
  return make_node(Kind::Subquery, std::move(table));
}

void rewrite_sources(Select& select) {
  if (!select.from) return;
  for (ExprPtr& item : select.from->expressions) {
    if (const Expression* array = posexplode_argument(*item)) {
      item = derived_table(*array, Names{}, nullptr);
    } else if (item->kind() == Kind::Alias && item->as<Alias>().this_ &&
               (array = posexplode_argument(*item->as<Alias>().this_))) {
      const Alias& alias = item->as<Alias>();
      // In FROM a single alias is the table's name, so the columns stay pos and col. The array and
      // alias are copied out of the old item before the assignment destroys it.
      item = derived_table(*array, column_alias_names(alias).value_or(Names{}), &alias.alias);
    }
  }
}

}  // namespace

Result<ExprPtr> rewrite_posexplode_for_duckdb(ExprPtr statement) {
  if (statement->kind() != Kind::Select) return statement;
  rewrite_projections(statement->as<Select>());
  rewrite_sources(statement->as<Select>());
  return statement;
}

}  // namespace trelvane::transforms
