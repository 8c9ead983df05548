/*
 * Walks a statement from the top and replaces the column nodes that name a lambda parameter or a
 * ClickHouse WITH value. Stack entries carry three linked scopes: the source names, lambda
 * parameters and WITH values in force at that point, shared between siblings by pointer. At a node
 * the scopes are first cut or extended according to its kind, then a column is looked up in them,
 * and otherwise the children inherit the result. Extending makes a new link in front of the old
 * scope, so entries still waiting on the stack are not affected.
 */
#include "semantic/lambda_binding.h"

#include <algorithm>
#include <memory>
#include <optional>
#include <vector>

#include "ast/ast_records.h"
#include "core/text_map.h"
#include "semantic/dml_select.h"
#include "semantic/level_walk.h"
#include "semantic/names.h"
#include "semantic/scope.h"
#include "traversal/children.h"
#include "traversal/walks.h"

namespace trelvane::semantic {
namespace {

using K = ast::Kind;
using DT = DialectType;

// How names are made comparable: Upper and Lower fold unquoted names and keep quoted ones,
// Insensitive folds both, and Keep folds neither.
enum class CaseRule { Keep, Upper, Insensitive, Lower };

CaseRule case_rule(DialectType d) {
  switch (d) {
    case DT::MySQL: case DT::ClickHouse: return CaseRule::Keep;
    case DT::Snowflake: case DT::Oracle: case DT::Exasol: case DT::HANA: return CaseRule::Upper;
    case DT::BigQuery: case DT::DuckDB: case DT::SQLite: case DT::Hive: case DT::Spark: case DT::Trino:
    case DT::Presto: case DT::Redshift: case DT::Databricks: return CaseRule::Insensitive;
    default: return CaseRule::Lower;
  }
}

// A parameter and a reference to it must go through the same rule. Under Upper, x and X both
// become X, while a quoted "x" stays x and does not match them.
std::string normalized(const ast::Identifier& id, CaseRule rule) {
  switch (rule) {
    case CaseRule::Keep: return id.name;
    case CaseRule::Upper: return id.quoted ? id.name.str() : unicode_upper(id.name);
    case CaseRule::Insensitive: return unicode_lower(id.name);
    case CaseRule::Lower: return id.quoted ? id.name.str() : unicode_lower(id.name);
  }
  return id.name;
}

// Source names visible at a point, linked to those visible before the innermost query.
struct VisibleNames {
  // Held in lower case whatever the dialect's case rule, so a name must be lower-cased before it
  // is looked up.
  TextSet names;
  std::shared_ptr<const VisibleNames> link;
};
using Names = std::shared_ptr<const VisibleNames>;

// Parameters of the lambdas around a point, innermost first.
struct LambdaScope {
  // The value is the declared type, or null for a parameter without one. It points into the lambda
  // node, which must outlive the scope.
  TextMap<const ast::DataType*> parameters;
  std::shared_ptr<const LambdaScope> link;
};
using Lambdas = std::shared_ptr<const LambdaScope>;

// Drops the names added by the innermost query. With no link left it returns an empty set and not
// null, because callers dereference the result.
Names outer_names(const Names& names) {
  return names->link ? names->link : std::make_shared<const VisibleNames>();
}

bool contains_name(const VisibleNames* names, std::string_view name) {
  for (; names; names = names->link.get())
    if (names->names.contains(name)) return true;
  return false;
}

Names with_query_sources(const Names& names, const ast::Expression& query) {
  Scope scope = build_query_scope(build_level_scope(query));
  auto added = std::make_shared<VisibleNames>();
  added->link = names;
  // Just the names are copied out, so the scope, and the temporary SELECT made for a DML
  // statement, can be destroyed afterwards.
  for (const auto& [name, _] : scope.sources) added->names.insert(unicode_lower(name));
  return added;
}

// An empty optional means no such parameter, while a null pointer inside it means one without a
// declared type. Callers must therefore test the optional and not the pointer. The search goes
// outwards, so an inner parameter hides an outer one of the same name.
std::optional<const ast::DataType*> find_parameter(const LambdaScope* scope, const std::string& name) {
  for (; scope; scope = scope->link.get())
    if (auto it = scope->parameters.find(name); it != scope->parameters.end()) return it->second;
  return std::nullopt;
}

ast::ExprPtr parameter_node(const ast::Identifier& head, const ast::DataType* type) {
  ast::Identifier id{.name = head.name, .quoted = head.quoted, .trailing_comments = head.trailing_comments, .span = head.span};
  ast::ExprPtr node = ast::make_node(K::Identifier, std::move(id));
  // Without a known type the bare identifier is the result; a parameter x declared INT gives
  // CAST(x AS INT) around it.
  if (!type || std::holds_alternative<ast::DataType::Unknown>(type->v)) return node;
  ast::Cast cast;
  cast.this_ = std::move(node);
  cast.to = *type;
  return ast::make_node(K::Cast, std::move(cast));
}

// The replacement of a column that names a parameter, or null when it names none.
ast::ExprPtr bound_column(const ast::Column& column, const VisibleNames* names, const LambdaScope* lambdas, CaseRule rule) {
  // In a.f the parser has put a in the qualifier, so that is the part that may name a parameter,
  // and f becomes a field access on it. For a plain a, the column name itself is tried.
  const ast::Identifier& head = column.table ? *column.table : column.name;
  // t.c with t a source of an enclosing query is a table reference.
  if (column.table && contains_name(names, unicode_lower(column.table->name))) return nullptr;
  auto type = find_parameter(lambdas, normalized(head, rule));
  if (!type) return nullptr;
  ast::ExprPtr parameter = parameter_node(head, *type);
  if (!column.table) return parameter;
  ast::DotAccess dot;
  dot.this_ = std::move(parameter);
  dot.field = column.name;
  return ast::make_node(K::Dot, std::move(dot));
}

Lambdas with_parameters(const Lambdas& outer, const ast::LambdaExpr& lambda, CaseRule rule) {
  auto scope = std::make_shared<LambdaScope>();
  scope->link = outer;
  for (std::size_t i = 0; i < lambda.parameters.size(); ++i) {
    // The type list may be shorter than the parameter list or have gaps, and both cases give a
    // null type.
    const ast::DataType* type =
        i < lambda.parameter_types.size() && lambda.parameter_types[i] ? &*lambda.parameter_types[i] : nullptr;
    scope->parameters.insert_or_assign(normalized(lambda.parameters[i], rule), type);
  }
  return scope;
}

// A CTE of ClickHouse's expression or lambda form: its name stands for a value.
bool names_value(const ast::Cte& cte) { return !cte.alias_first; }

const ast::With* with_of(const ast::Expression& node) {
  const auto of = [](const ast::OptionalBox<ast::With>& with) -> const ast::With* { return with ? &*with : nullptr; };
  switch (node.kind()) {
    case K::Select: return of(node.as<ast::Select>().with);
    case K::Union: return of(node.as<ast::Union>().with);
    case K::Intersect: return of(node.as<ast::Intersect>().with);
    case K::Except: return of(node.as<ast::Except>().with);
    default: return nullptr;
  }
}

// The values a query's WITH names, added to those of the queries around it.
Lambdas with_values(const Lambdas& outer, const ast::Expression& node, CaseRule rule) {
  const ast::With* with = with_of(node);
  // With no value to add, the outer scope itself is passed on, so the chain grows only at queries
  // that name one.
  if (!with || std::ranges::none_of(with->ctes, names_value)) return outer;
  auto scope = std::make_shared<LambdaScope>();
  scope->link = outer;
  // WITH values carry no declared type, so null is stored and a reference to one becomes a bare
  // identifier.
  for (const ast::Cte& cte : with->ctes)
    if (names_value(cte)) scope->parameters.insert_or_assign(normalized(cte.alias, rule), nullptr);
  return scope;
}

// An unqualified column named like a value of a WITH around it.
ast::ExprPtr bound_value(const ast::Column& column, const LambdaScope* values, CaseRule rule) {
  if (column.table || !find_parameter(values, normalized(column.name, rule))) return nullptr;
  return parameter_node(column.name, nullptr);
}

// `slot` points at the owning pointer inside the parent, so a column can be replaced in place. It
// stays valid because the walk replaces columns and leaves their ancestors where they are.
struct Entry {
  ast::ExprPtr* slot;
  Names names;
  Lambdas lambdas;
  Lambdas values;  // names of WITH values (ClickHouse), which cross query boundaries
};

}  // namespace

bool contains_lambda(const ast::Expression& expression) {
  // Asked of every statement analysed, which mostly holds none: any order finds one.
  return any_node(expression, [](const ast::Expression& node) { return node.kind() == K::Lambda; });
}

bool contains_with_value(const ast::Expression& expression, DialectType dialect) {
  if (dialect != DT::ClickHouse) return false;
  return any_node(expression, [](const ast::Expression& node) {
    const ast::With* with = with_of(node);
    return with && std::ranges::any_of(with->ctes, names_value);
  });
}

ast::ExprPtr bind_lambda_parameters(ast::ExprPtr root, DialectType dialect) {
  if (!root || (!contains_lambda(*root) && !contains_with_value(*root, dialect))) return root;
  const CaseRule rule = case_rule(dialect);
  const bool with_values_named = dialect == DT::ClickHouse;
  std::vector<Entry> stack{{&root, std::make_shared<const VisibleNames>(), nullptr, nullptr}};
  std::vector<bool> in_ctes;
  while (!stack.empty()) {
    Entry entry = std::move(stack.back());
    stack.pop_back();
    ast::Expression& node = **entry.slot;
    const K kind = node.kind();
    // Lambda parameters do not cross query boundaries; derived tables and CTEs do not see
    // the enclosing query's sources.
    if (kind == K::Subquery || kind == K::Cte || kind == K::Exists || kind == K::Select || kind == K::Union ||
        kind == K::Intersect || kind == K::Except)
      entry.lambdas = nullptr;
    // An alias is what marks a subquery as a derived table here. One without an alias keeps the
    // names around it, as a correlated subquery may use them.
    if (kind == K::Cte || (kind == K::Subquery && node.as<ast::Subquery>().alias))
      entry.names = outer_names(entry.names);
    if (kind == K::Select) {
      entry.names = with_query_sources(entry.names, node);
    } else if (kind == K::Insert || kind == K::Update || kind == K::Delete || kind == K::Merge) {
      // The statement is copied into a SELECT just to learn its source names; the walk itself goes
      // on over the statement's own nodes.
      if (auto select = dml_as_select(node)) {
        ast::ExprPtr query = ast::make_node(K::Select, std::move(*select));
        entry.names = with_query_sources(entry.names, *query);
      }
    }
    if (kind == K::Lambda) entry.lambdas = with_parameters(entry.lambdas, node.as<ast::LambdaExpr>(), rule);
    if (with_values_named) entry.values = with_values(entry.values, node, rule);
    if (kind == K::Column && (entry.lambdas || entry.values)) {
      const auto& column = node.as<ast::Column>();
      ast::ExprPtr bound = entry.lambdas ? bound_column(column, entry.names.get(), entry.lambdas.get(), rule) : nullptr;
      if (!bound && entry.values) bound = bound_value(column, entry.values.get(), rule);
      if (bound) {
        *entry.slot = std::move(bound);
        // `node` and `column` refer to the node just replaced, so nothing may read them from here
        // on. The replacement is not walked, as no column is left in it to bind.
        continue;
      }
    }
    in_ctes.clear();
    traversal::visit_children_with_path_for_binding(node, in_ctes);
    const std::size_t first = stack.size();
    std::size_t index = 0;
    traversal::for_each_child(node, [&](ast::ExprPtr& child) {
      const bool cte_body = index < in_ctes.size() && in_ctes[index];
      // Counted before the null test, so that the flags stay in step with the slots when a child
      // is null.
      ++index;
      if (!child) return;
      if (!cte_body) {
        stack.push_back({&child, entry.names, entry.lambdas, entry.values});
        return;
      }
      // Under a SELECT the innermost names are its own sources, which its CTE bodies cannot see:
      // in WITH c AS (SELECT ...) SELECT ... FROM t, the body of c does not see t. Lambda
      // parameters are dropped too, while WITH values pass through.
      Names names = (kind == K::Select || kind == K::With) ? outer_names(entry.names) : entry.names;
      stack.push_back({&child, std::move(names), nullptr, entry.values});
    });
    std::reverse(stack.begin() + static_cast<std::ptrdiff_t>(first), stack.end());
  }
  return root;
}

}  // namespace trelvane::semantic
