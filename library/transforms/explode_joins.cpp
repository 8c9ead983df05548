/*
 * Rewrites a SELECT whose projections explode arrays into joins over UNNEST, for Trino, Presto,
 * Athena and BigQuery; other dialects and statements come back as they were. explode_to_unnest
 * classifies the projections with exploded, gathers the names in use, turns the explodes into
 * Entry records and lets Flavour spell the joins, picks and conditions in the target's form. When
 * no projection is an inner explode, a lone EXPLODE_OUTER goes through outer_explode_join instead.
 * Two name sets, one for columns and one for sources, are shared by the steps and must be filled
 * before the first generated name is drawn from them.
 */
#include "transforms/explode_joins.h"

#include <optional>
#include <set>
#include <string>
#include <vector>

#include "ast/ast_records.h"
#include "core/compound_builders.h"
#include "core/node_builders.h"
#include "core/text_case.h"

namespace trelvane::transforms {
namespace {

using namespace ast;
using NameSet = std::set<std::string>;

// Returns base if it is free, else base_2, base_3 and so on, and records the result so that the
// next call does not hand it out again: with pos and pos_2 in the set, pos gives pos_3. The
// comparison is case-sensitive.
std::string unique_name_in_set(NameSet& names, const std::string& base) {
  std::string name = base;
  for (int n = 2; names.contains(name); ++n) name = base + "_" + std::to_string(n);
  names.insert(name);
  return name;
}

// A POSEXPLODE without arguments is not matched, which lets exploded take args.front() unchecked.
bool is_posexplode(const Expression& e) {
  return e.kind() == Kind::Function && ascii_iequals(e.as<Function>().name, "POSEXPLODE") &&
         !e.as<Function>().args.empty();
}

// EXPLODE_OUTER and POSEXPLODE_OUTER also give a row for an empty array, which an inner
// UNNEST join cannot: a lone EXPLODE_OUTER becomes a LEFT JOIN (below), others stay.
struct Exploded {
  // Borrowed from the projection, so it is valid only while the select list still holds that node.
  const Expression* array;
  std::optional<std::string> value_name;
  std::optional<std::string> position_name;
  bool with_position;
};

// Sees an explode as the whole projection or directly under its alias; one nested in a larger
// expression gives nullopt, and that projection is kept as written.
std::optional<Exploded> exploded(const Expression& projection) {
  const Expression* e = &projection;
  const Alias* alias = nullptr;
  if (e->kind() == Kind::Alias) {
    alias = &e->as<Alias>();
    e = alias->this_.get();
  }
  if (!e) return std::nullopt;
  std::optional<std::string> alias_name;
  if (alias && !alias->alias.name.empty()) alias_name = alias->alias.name;
  if (e->kind() == Kind::Explode) return Exploded{e->as<UnaryFunc>().this_.get(), alias_name, std::nullopt, false};
  if (!is_posexplode(*e)) return std::nullopt;
  const Expression* array = e->as<Function>().args.front().get();
  // POSEXPLODE(a) AS (p, v) names the position first and the value second. With another number of
  // column names the plain alias, if there is one, names the value, and the position name is
  // generated.
  if (alias && alias->column_aliases.size() == 2)
    return Exploded{array, alias->column_aliases[1].name, alias->column_aliases[0].name, true};
  return Exploded{array, alias_name, std::nullopt, true};
}

// The name a projection, array or source shows by itself; an expression without one gives nullopt
// and so reserves nothing.
std::optional<std::string> plain_name(const Expression& e) {
  switch (e.kind()) {
    case Kind::Identifier: return e.as<Identifier>().name;
    case Kind::Column: return e.as<Column>().name.name;
    case Kind::Alias:
      if (!e.as<Alias>().alias.name.empty()) return e.as<Alias>().alias.name;
      return std::nullopt;
    default: return std::nullopt;
  }
}

void add_source_name_to_set(const Expression& source, NameSet& names) {
  switch (source.kind()) {
    case Kind::Table: {
      const TableRef& table = source.as<TableRef>();
      // An alias hides the table's own name, so FROM orders AS o reserves o and leaves orders
      // free.
      names.insert(table.alias ? table.alias->name : table.name.name);
      break;
    }
    case Kind::Subquery:
      if (source.as<Subquery>().alias) names.insert(source.as<Subquery>().alias->name);
      break;
    default:
      if (auto name = plain_name(source)) names.insert(*name);
  }
}

// One array to join, with the names drawn for it. The Presto form qualifies value and position
// with alias; the BigQuery form refers to them bare and leaves alias unused, so there the column
// names alone must tell the arrays apart.
struct Entry {
  ExprPtr array;
  std::string value, position, alias;
};

// Spells the same plan in two dialect forms. Positions run from 1 to the size when presto is set,
// and from 0 to the size less one otherwise; last_position, series_source and the subtraction in
// explode_to_unnest depend on that base and must change together.
struct Flavour {
  bool presto;
  std::string series, series_alias;

  // A generated column: qualified by its unnest alias in the Presto form.
  ExprPtr column(const std::string& table, const std::string& name) const {
    return presto ? make_qualified_column(table, name) : make_column(name);
  }
  ExprPtr size(const Entry& e) const {
    // The array is copied rather than moved because the same entry supplies it again to the
    // conditions, the series and the join.
    std::vector<ExprPtr> args{e.array};
    return make_function_expr(presto ? "CARDINALITY" : "ARRAY_LENGTH", std::move(args));
  }
  ExprPtr matches(const Entry& e) const {
    return make_binary(Kind::Eq, column(series_alias, series), column(e.alias, e.position));
  }
  // IF(positions match, value): NULL in the rows of another array's longer tail.
  ExprPtr pick(const Entry& e, ExprPtr value, const std::string& name) const {
    std::vector<ExprPtr> args;
    args.push_back(matches(e));
    args.push_back(std::move(value));
    // BigQuery's IF requires all three arguments, while the Presto one gives NULL when the third
    // is left out.
    if (!presto) args.push_back(make_null());
    return make_alias(make_function_expr("IF", std::move(args)), name);
  }
  // The last position of an array: ordinality counts from 1, offsets from 0.
  ExprPtr last_position(const Entry& e) const {
    return presto ? size(e) : make_paren(make_binary(Kind::Sub, size(e), make_number_text("1")));
  }
  // Keeps one row of a shorter array for the series positions past its end; otherwise those rows
  // would vanish along with the longer array's elements. With sizes 3 and 2 in the Presto form,
  // series position 3 matches nothing in the second array, but 3 > 2 holds, so its row at position
  // 2 passes; pick then finds 3 = 2 false and yields NULL.
  ExprPtr condition(const Entry& e) const {
    ExprPtr tail = make_binary(Kind::And, make_binary(Kind::Gt, column(series_alias, series), last_position(e)),
                               make_binary(Kind::Eq, column(e.alias, e.position), last_position(e)));
    return make_binary(Kind::Or, matches(e), make_paren(std::move(tail)));
  }
  // The series is as long as the longest array: sizes 3 and 2 give SEQUENCE(1, GREATEST(...)),
  // which is 1 to 3, or GENERATE_ARRAY(0, GREATEST(...) - 1), which is 0 to 2.
  ExprPtr series_source(const std::vector<Entry>& entries) const {
    std::vector<ExprPtr> sizes;
    for (const Entry& e : entries) sizes.push_back(size(e));
    ExprPtr greatest = make_function_expr("GREATEST", std::move(sizes));
    std::vector<ExprPtr> bounds;
    UnnestFunc unnest;
    Alias alias;
    if (presto) {
      bounds.push_back(make_number_text("1"));
      bounds.push_back(std::move(greatest));
      unnest.this_ = make_function_expr("SEQUENCE", std::move(bounds));
      alias.alias = make_identifier(series_alias);
      alias.column_aliases.push_back(make_identifier(series));
    } else {
      bounds.push_back(make_number_text("0"));
      bounds.push_back(make_binary(Kind::Sub, std::move(greatest), make_number_text("1")));
      unnest.this_ = make_function_expr("GENERATE_ARRAY", std::move(bounds));
      // In BigQuery the alias of an UNNEST names the element itself, so the series column goes
      // here and series_alias is not written.
      alias.alias = make_identifier(series);
    }
    alias.this_ = make_node(Kind::Unnest, std::move(unnest));
    return make_node(Kind::Alias, std::move(alias));
  }
  ExprPtr array_source(const Entry& e) const {
    UnnestFunc unnest;
    unnest.this_ = e.array;
    unnest.with_ordinality = true;
    if (!presto) {
      // The element takes the UNNEST's alias and the position its offset alias, matching the bare
      // names that column() gives.
      unnest.alias = make_identifier(e.value);
      unnest.offset_alias = make_identifier(e.position);
      return make_node(Kind::Unnest, std::move(unnest));
    }
    Alias alias;
    alias.this_ = make_node(Kind::Unnest, std::move(unnest));
    alias.alias = make_identifier(e.alias);
    // WITH ORDINALITY appends the position after the element, so the order of these two names
    // matters.
    alias.column_aliases = {make_identifier(e.value), make_identifier(e.position)};
    return make_node(Kind::Alias, std::move(alias));
  }
};


// The projection that is EXPLODE_OUTER(array) [AS name], when it is the statement's only
// explode of any kind and the statement reads from a source.
std::optional<std::size_t> lone_outer_explode(const Select& select, const std::vector<std::optional<Exploded>>& forms) {
  // forms must run parallel to the select list. An inner explode, a second EXPLODE_OUTER or an
  // alias without an expression gives up the rewrite, since the single LEFT JOIN built from the
  // result serves one array.
  std::optional<std::size_t> outer;
  for (std::size_t i = 0; i < select.expressions.size(); ++i) {
    const Expression* e = select.expressions[i].get();
    if (e->kind() == Kind::Alias) e = e->as<Alias>().this_.get();
    if (forms[i] || !e) return std::nullopt;
    if (e->kind() != Kind::ExplodeOuter) continue;
    if (outer) return std::nullopt;
    outer = i;
  }
  // A LEFT JOIN needs a left side, so a query without FROM is left alone.
  if (!select.from || select.from->expressions.empty()) return std::nullopt;
  return outer;
}

// SELECT ..., EXPLODE_OUTER(a) AS v FROM t as SELECT ..., _u.v FROM t LEFT JOIN UNNEST(a) AS
// _u(v) ON TRUE: an empty or NULL array keeps its row, with NULL, as EXPLODE_OUTER keeps it.
ExprPtr outer_explode_join(ExprPtr statement, std::size_t at, bool presto) {
  Select& select = statement->as<Select>();
  NameSet outputs, sources;
  for (const ExprPtr& p : select.expressions)
    if (auto name = plain_name(*p)) outputs.insert(*name);
  for (const ExprPtr& source : select.from->expressions) add_source_name_to_set(*source, sources);
  for (const Join& join : select.joins) add_source_name_to_set(*join.this_, sources);
  ExprPtr& item = select.expressions[at];
  std::optional<std::string> given;
  if (item->kind() == Kind::Alias) {
    // Copied out before the next line replaces the alias node that holds it.
    given = item->as<Alias>().alias.name;
    item = std::move(item->as<Alias>().this_);
  }
  // The projection's own alias was collected above; unless it is released, EXPLODE_OUTER(a) AS v
  // would come out as v_2.
  if (given) outputs.erase(*given);
  const std::string value = unique_name_in_set(outputs, given.value_or("col"));
  const std::string table = unique_name_in_set(sources, "_u");
  UnnestFunc unnest;
  unnest.this_ = std::move(item->as<UnaryFunc>().this_);
  Join join;
  join.kind = JoinKind::Left;
  if (presto) {
    Alias alias;
    alias.this_ = make_node(Kind::Unnest, std::move(unnest));
    alias.alias = make_identifier(table);
    alias.column_aliases.push_back(make_identifier(value));
    join.this_ = make_node(Kind::Alias, std::move(alias));
    join.on = make_boolean(true);
    item = make_alias(make_qualified_column(table, value), value);
  } else {
    // BigQuery needs no ON for a joined array and reads the element by the alias alone: SELECT id,
    // EXPLODE_OUTER(a) AS v FROM t becomes SELECT id, v FROM t LEFT JOIN UNNEST(a) AS v.
    join.this_ = make_alias(make_node(Kind::Unnest, std::move(unnest)), value);
    item = make_column(value);
  }
  select.joins.push_back(std::move(join));
  return statement;
}

}  // namespace

Join cross_join(ExprPtr source) {
  Join join;
  join.this_ = std::move(source);
  join.kind = JoinKind::Cross;
  return join;
}

Result<ExprPtr> explode_to_unnest(ExprPtr statement, DialectType dialect) {
  const bool presto = dialect == DialectType::Trino || dialect == DialectType::Presto || dialect == DialectType::Athena;
  if (statement->kind() != Kind::Select || (!presto && dialect != DialectType::BigQuery)) return statement;
  Select& select = statement->as<Select>();
  std::vector<std::optional<Exploded>> forms;
  bool any = false;
  for (const ExprPtr& p : select.expressions) {
    forms.push_back(exploded(*p));
    any = any || forms.back().has_value();
  }
  if (!any) {
    if (auto outer = lone_outer_explode(select, forms)) return outer_explode_join(std::move(statement), *outer, presto);
    return statement;
  }

  NameSet outputs, sources;
  for (const ExprPtr& p : select.expressions)
    if (auto name = plain_name(*p)) outputs.insert(*name);
  // Reserving the array's own name keeps a generated column from clashing with the column it is
  // read from: EXPLODE(col) names its value col_2. An array that is not a plain column reserves
  // nothing.
  for (const auto& form : forms)
    if (form && form->array)
      if (auto name = plain_name(*form->array)) outputs.insert(*name);
  if (select.from)
    for (const ExprPtr& source : select.from->expressions) add_source_name_to_set(*source, sources);
  for (const Join& join : select.joins) add_source_name_to_set(*join.this_, sources);
  // The series draws its names before the arrays do: for SELECT EXPLODE(a) FROM t it gets pos and
  // _u, and the array then gets _u_2, col and pos_2. If the query also selects a column pos, the
  // series becomes pos_2 and the array's position pos_3.
  Flavour flavour{presto, unique_name_in_set(outputs, "pos"), unique_name_in_set(sources, "_u")};

  std::vector<ExprPtr> projections;
  std::vector<Entry> entries;
  for (std::size_t i = 0; i < select.expressions.size(); ++i) {
    if (!forms[i] || !forms[i]->array) {
      projections.push_back(std::move(select.expressions[i]));
      continue;
    }
    const Exploded& form = *forms[i];
    // A name given in the query is released before it is claimed, because a projection's alias is
    // already in outputs and would otherwise collide with itself and gain a suffix.
    auto own_name = [&](const std::optional<std::string>& given, const std::string& fallback) {
      if (!given) return unique_name_in_set(outputs, fallback);
      outputs.erase(*given);
      return unique_name_in_set(outputs, *given);
    };
    // The copy detaches the array from the select list, which is replaced below while the entry is
    // still needed for the joins.
    Entry entry{copy_node(*form.array), "", "", unique_name_in_set(sources, "_u")};
    entry.value = own_name(form.value_name, "col");
    entry.position = own_name(form.position_name, "pos");
    projections.push_back(flavour.pick(entry, flavour.column(entry.alias, entry.value), entry.value));
    if (form.with_position) {
      // POSEXPLODE counts from 0; an ordinality from 1.
      ExprPtr position = flavour.column(entry.alias, entry.position);
      if (presto) position = make_binary(Kind::Sub, std::move(position), make_number_text("1"));
      projections.push_back(flavour.pick(entry, std::move(position), entry.position));
    }
    entries.push_back(std::move(entry));
  }
  select.expressions = std::move(projections);

  std::vector<ExprPtr> conditions;
  // AND binds tighter than OR, so with several arrays each condition needs its own parentheses; a
  // lone condition is wrapped below when it joins an existing WHERE.
  for (const Entry& e : entries) conditions.push_back(entries.size() == 1 ? flavour.condition(e) : make_paren(flavour.condition(e)));
  ExprPtr aligned = make_chain(Kind::And, std::move(conditions));
  select.where_clause = select.where_clause
                            ? Where{make_binary(Kind::And, std::move(select.where_clause->this_), make_paren(std::move(aligned)))}
                            : Where{std::move(aligned)};

  // The statement's own sources and joins stay; the series and the arrays join after them.
  ExprPtr series = flavour.series_source(entries);
  // The array sizes and UNNEST(a) refer to columns of the sources before them, so the new joins
  // are appended. Without a FROM the series becomes the first source and the arrays join to it.
  if (select.from && !select.from->expressions.empty()) {
    select.joins.push_back(cross_join(std::move(series)));
  } else {
    std::vector<ExprPtr> from;
    from.push_back(std::move(series));
    select.from = From{std::move(from)};
  }
  for (const Entry& e : entries) select.joins.push_back(cross_join(flavour.array_source(e)));
  return statement;
}

}  // namespace trelvane::transforms
