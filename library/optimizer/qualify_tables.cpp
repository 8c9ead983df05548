#include "optimizer/qualify_tables.h"

#include <cstdint>
#include <string_view>
#include <unordered_map>
#include <unordered_set>
#include <utility>
#include <vector>

#include "ast/ast_records.h"
#include "core/keyword_names.h"
#include "core/node_text.h"
#include "core/stack_growth.h"
#include "core/text_case.h"
#include "optimizer/quote_identifiers.h"
#include "semantic/names.h"
#include "semantic/scope.h"
#include "traversal/children.h"

namespace trelvane::optimizer {
namespace {

using K = ast::Kind;

// How a text is cased before it becomes a schema, catalog or alias name.
enum class CaseRule : std::uint8_t { LowerCase, UpperCase, AsWritten };

struct CaseRuleRow {
  DialectType dialect;
  CaseRule rule;
};

// Every dialect not listed, and no dialect, lower-cases.
constexpr CaseRuleRow kCaseRules[] = {
    {DialectType::Snowflake, CaseRule::UpperCase}, {DialectType::Oracle, CaseRule::UpperCase},
    {DialectType::Exasol, CaseRule::UpperCase},    {DialectType::HANA, CaseRule::UpperCase},
    {DialectType::MySQL, CaseRule::AsWritten},     {DialectType::ClickHouse, CaseRule::AsWritten},
};

CaseRule case_rule_for(std::optional<DialectType> dialect) {
  if (!dialect) return CaseRule::LowerCase;
  for (const CaseRuleRow& row : kCaseRules)
    if (row.dialect == *dialect) return row.rule;
  return CaseRule::LowerCase;
}

std::string apply_case_rule(CaseRule rule, std::string_view text) {
  switch (rule) {
    case CaseRule::UpperCase: return semantic::unicode_upper(text);
    case CaseRule::AsWritten: return std::string(text);
    default: return semantic::unicode_lower(text);
  }
}

bool is_set_operation(const ast::Expression* node) {
  return node && (node->kind() == K::Union || node->kind() == K::Intersect || node->kind() == K::Except);
}

// Calls `f` with the mutable record of a UNION, INTERSECT or EXCEPT node.
template <class F>
void visit_set_operation_record(ast::Expression& node, F&& f) {
  switch (node.kind()) {
    case K::Intersect: f(node.as<ast::Intersect>()); break;
    case K::Except: f(node.as<ast::Except>()); break;
    default: f(node.as<ast::Union>()); break;
  }
}

const ast::With* with_of(const ast::Expression& node) {
  if (node.kind() == K::Select) return node.as<ast::Select>().with ? &*node.as<ast::Select>().with : nullptr;
  const ast::With* found = nullptr;
  if (is_set_operation(&node))
    semantic::visit_set_operation(node, [&](const auto& op) { found = op.with ? &*op.with : nullptr; });
  return found;
}

// A subquery holding nothing but its query.
bool is_bare_subquery(ast::Subquery& subquery) {
  ast::ExprPtr inner = std::move(subquery.this_);
  const bool bare = subquery == ast::Subquery{};
  subquery.this_ = std::move(inner);
  return bare;
}

bool is_bare_star(const ast::Expression& node) {
  return node.kind() == K::Star && node.as<ast::Star>() == ast::Star{};
}

// SELECT * FROM item and nothing more.
bool is_pass_through_select(ast::Select& select) {
  if (select.expressions.size() != 1 || !is_bare_star(*select.expressions[0]) || !select.from ||
      select.from->expressions.size() != 1 || !select.joins.empty())
    return false;
  ast::Select probe;
  probe.expressions.push_back(ast::make_node(K::Star, ast::Star{}));
  probe.from.emplace().expressions.emplace_back();
  probe.source_dialect = select.source_dialect;  // where it was read from, not a clause
  ast::ExprPtr item = std::move(select.from->expressions[0]);
  const bool same = select == probe;
  select.from->expressions[0] = std::move(item);
  return same;
}

// The place of the set operation a pass-through SELECT reads from, if it reads from one.
ast::ExprPtr* set_operation_read_by(ast::Select& select) {
  if (!is_pass_through_select(select)) return nullptr;
  ast::ExprPtr* item = &select.from->expressions[0];
  if ((*item)->kind() == K::Paren) item = &(*item)->as<ast::Paren>().this_;
  if (*item && (*item)->kind() == K::Subquery) {
    auto& subquery = (*item)->as<ast::Subquery>();
    if (!is_bare_subquery(subquery)) return nullptr;
    item = &subquery.this_;
  }
  return is_set_operation(item->get()) ? item : nullptr;
}

ast::ExprPtr star_from(ast::ExprPtr source) {
  ast::Select select;
  select.expressions.push_back(ast::make_node(K::Star, ast::Star{}));
  select.from.emplace().expressions.push_back(std::move(source));
  return ast::make_node(K::Select, std::move(select));
}

// Old source name (in comparison form) to the name that replaces it. A table that had no alias
// but was named with its schema (s.t, c.s.t) is also entered under its name parts joined by NUL
// bytes: a column written s.t.a must then name the alias, or the table's own name.
using AliasMap = std::unordered_map<std::string, ast::Identifier>;

// The CTE names a query level sees, with how many definitions of each are in view; an entry
// added through a `CtesInView` leaves again when it ends.
using CteNameCounts = std::unordered_map<std::string, std::size_t>;

class CtesInView {
 public:
  explicit CtesInView(CteNameCounts& counts) : counts_(counts) {}
  ~CtesInView() {
    for (const std::string& name : added_) {
      auto it = counts_.find(name);
      if (it != counts_.end() && --it->second == 0) counts_.erase(it);
    }
  }
  CtesInView(const CtesInView&) = delete;
  CtesInView& operator=(const CtesInView&) = delete;
  void add(std::string name) {
    ++counts_[name];
    added_.push_back(std::move(name));
  }

 private:
  CteNameCounts& counts_;
  std::vector<std::string> added_;
};

class TableQualifier {
 public:
  TableQualifier(const QualifyTablesOptions& options, const ast::Expression& tree)
      : options_(options),
        tree_(tree),
        dialect_(options.dialect.value_or(DialectType::Generic)),
        rule_(case_rule_for(options.dialect)),
        prefix_(options.alias_prefix.empty() ? "_" : options.alias_prefix) {
    // Without these options the tree stays as read until the first name is made, so the names
    // taken can wait for it: most statements make none.
    if (options.canonicalize_table_aliases || options.alias_unaliased_tables ||
        options.normalize_set_operation_subqueries || options.db || options.catalog)
      collect_taken_names();
  }

  ast::ExprPtr qualify(ast::ExprPtr node) {
    if (!node) return node;
    return with_stack_growth([&]() -> ast::ExprPtr {
      switch (node->kind()) {
        case K::Select:
          if (options_.normalize_set_operation_subqueries)
            if (ast::ExprPtr* inner = set_operation_read_by(node->as<ast::Select>()))
              return qualify(std::move(*inner));
          qualify_select(*node);
          return std::move(node);
        case K::Union:
        case K::Intersect:
        case K::Except:
          qualify_set_operation(*node);
          return std::move(node);
        default:
          return std::move(node);
      }
    });
  }

 private:
  // A name as the dialect compares table, source and CTE names.
  std::string key(const ast::Identifier& name) const {
    return semantic::normalize_identifier_name(identifier_text(name), dialect_, true);
  }

  // A name this pass makes up or takes from an option is written as one plain name: quoted
  // only when it could not be read bare (a dot in a db name, a prefix starting with a digit,
  // a db named * or date, which would read as a star or a typed literal before the dot).
  ast::Identifier made_identifier(std::string name) const {
    // Most statements make no name: the words are gathered for the first one.
    if (!reserved_) reserved_ = build_optimizer_reserved_words(dialect_);
    const bool quoted = name_needs_quotes(name, *reserved_) || needs_quotes_as_name(name, NamePlace::Qualifier);
    return ast::Identifier{.name = std::move(name), .quoted = quoted};
  }

  ast::Identifier new_identifier(std::string_view text) const { return made_identifier(apply_case_rule(rule_, text)); }

  // The table's own name as its alias. A quoted name stays exactly as written, since casing
  // it would name another table. An unquoted one stays unquoted and changes the case of its
  // ASCII letters only: engines that fold names fold those (PostgreSQL and SQLite fold no others),
  // so the qualifiers written like the table name still name the alias.
  ast::Identifier alias_for_table_name(const ast::Identifier& name) const {
    if (name.quoted) return ast::Identifier{.name = name.name, .quoted = true};
    switch (rule_) {
      case CaseRule::UpperCase: return ast::Identifier{.name = ascii_uppercase(name.name), .quoted = false};
      case CaseRule::AsWritten: return ast::Identifier{.name = name.name, .quoted = false};
      default: return ast::Identifier{.name = ascii_lowercase(name.name), .quoted = false};
    }
  }

  // The source names of every scope of the tree as read.
  void collect_taken_names() {
    taken_collected_ = true;
    // An unaliased subquery is known as "_0", the name source_name_of gives it.
    const semantic::Scope root = semantic::build_scope(tree_);
    for (const semantic::Scope* scope : semantic::traverse_scopes(root))
      for (const auto& [name, source] : scope->sources)
        taken_.insert(name.empty() ? std::string("_0") : apply_case_rule(rule_, name));
  }

  // Generated names are handed out in case-ruled form, so the alias and the qualifiers
  // rewritten to it are the same identifier in every dialect.
  std::string next_unique_name() {
    if (!taken_collected_) collect_taken_names();
    while (true) {
      std::string name = apply_case_rule(rule_, prefix_ + std::to_string(counter_++));
      if (taken_.insert(name).second) return name;
    }
  }

  void qualify_set_operation(ast::Expression& node) {
    visit_set_operation_record(node, [&](auto& op) {
      // The operation's CTE bodies are qualified only on request, but the branches read its CTEs.
      CtesInView in_view(cte_names_);
      if (op.with && options_.set_operation_ctes)
        for (ast::Cte& cte : op.with->ctes) cte.this_ = qualify(std::move(cte.this_));
      if (op.with && tracks_ctes())
        for (const ast::Cte& cte : op.with->ctes) in_view.add(key(cte.alias));
      op.left = qualify_branch(std::move(op.left));
      op.right = qualify_branch(std::move(op.right));
    });
  }

  // A branch stays a query of its own: a pass-through SELECT is not replaced by the set
  // operation it reads, which would be written without parentheses and bind differently.
  ast::ExprPtr qualify_branch(ast::ExprPtr branch) {
    if (!branch) return branch;
    if (branch->kind() == K::Select) {
      with_stack_growth([&] { qualify_select(*branch); });
      return branch;
    }
    if (branch->kind() != K::Subquery) return qualify(std::move(branch));
    auto& subquery = branch->as<ast::Subquery>();
    if (!is_bare_subquery(subquery) || is_set_operation(subquery.this_.get())) return branch;
    subquery.this_ = qualify(std::move(subquery.this_));
    AliasMap unused;
    alias_subquery(subquery, unused);
    // A derived table needs an alias in most engines: one left without stays a branch in
    // parentheses.
    if (!subquery.alias) return branch;
    return star_from(std::move(branch));
  }

  void qualify_select(ast::Expression& node) {
    auto& select = node.as<ast::Select>();
    CtesInView in_view(cte_names_);
    if (select.with) {
      // A recursive WITH sees all its names in every body; otherwise a body sees those before it.
      const bool recursive = select.with->recursive;
      if (recursive && tracks_ctes())
        for (const ast::Cte& cte : select.with->ctes) in_view.add(key(cte.alias));
      for (ast::Cte& cte : select.with->ctes) {
        cte.this_ = qualify(std::move(cte.this_));
        if (!recursive && tracks_ctes()) in_view.add(key(cte.alias));
      }
    }
    AliasMap aliases;
    if (select.from)
      for (ast::ExprPtr& item : select.from->expressions) qualify_source(item, aliases);
    for (ast::Join& join : select.joins) qualify_source(join.this_, aliases);
    if (options_.expression_subqueries)
      for_each_clause(node, [&](ast::ExprPtr& child) { qualify_nested_queries(child); });
    if (!aliases.empty()) rewrite_select_qualifiers(node, aliases);
  }

  void qualify_source(ast::ExprPtr& item, AliasMap& aliases) {
    if (!item) return;
    switch (item->kind()) {
      case K::Table:
        qualify_table(item->as<ast::TableRef>(), aliases);
        break;
      case K::Subquery: {
        auto& subquery = item->as<ast::Subquery>();
        subquery.this_ = qualify(std::move(subquery.this_));
        alias_subquery(subquery, aliases);
        break;
      }
      case K::Paren:
        with_stack_growth([&] { qualify_source(item->as<ast::Paren>().this_, aliases); });
        break;
      default:
        break;
    }
  }

  // The CTEs in view matter only to the tables given a default database or catalog, which a
  // table naming a CTE is not.
  bool tracks_ctes() const noexcept { return options_.db || options_.catalog; }

  // s.t and c.s.t of a table as written, in comparison form; none without a schema.
  std::vector<std::string> name_paths(const ast::TableRef& table) const {
    if (!table.schema) return {};
    std::string path = key(*table.schema) + '\0' + key(table.name);
    if (!table.catalog) return {std::move(path)};
    return {path, key(*table.catalog) + '\0' + path};
  }

  void qualify_table(ast::TableRef& table, AliasMap& aliases) {
    // Most statements name no CTE: the table's key is made only when one is in view, which it
    // is only while defaults are given.
    const bool names_cte = !table.schema && !cte_names_.empty() && cte_names_.contains(key(table.name));
    // Once aliased, a table can no longer be named by its schema-qualified name.
    const std::vector<std::string> paths = table.alias ? std::vector<std::string>() : name_paths(table);
    if (!names_cte) {
      if (options_.db && !table.schema) table.schema = new_identifier(*options_.db);
      if (options_.catalog && table.schema && !table.catalog) table.catalog = new_identifier(*options_.catalog);
    }
    if (options_.canonicalize_table_aliases) {
      ast::Identifier& renamed = aliases[key(table.alias ? *table.alias : table.name)];
      renamed = made_identifier(next_unique_name());
      table.alias = renamed;
    } else if (!table.alias && options_.alias_unaliased_tables) {
      table.alias = alias_for_table_name(table.name);
      table.alias_explicit_as = true;
    }
    // An unaliased table is visible under its bare name as written; a name put in a column is made
    // there, and has no place in the text.
    if (paths.empty() || (!table.alias && !options_.table_paths_to_names)) return;
    ast::Identifier visible = table.alias ? *table.alias : table.name;
    visible.span = std::nullopt;
    visible.trailing_comments.clear();
    for (const std::string& path : paths) aliases[path] = visible;
  }

  void alias_subquery(ast::Subquery& subquery, AliasMap& aliases) {
    if (options_.canonicalize_table_aliases) {
      ast::Identifier name = made_identifier(next_unique_name());
      if (subquery.alias) aliases[key(*subquery.alias)] = name;
      subquery.alias = std::move(name);
      subquery.alias_explicit_as = true;
    } else if (!subquery.alias && options_.alias_unaliased_subqueries) {
      subquery.alias = made_identifier(next_unique_name());
      subquery.alias_explicit_as = true;
    }
  }

  // ---- qualifier rewriting ---------------------------------------------------------------

  // Calls f(slot) on every child of the SELECT but its WITH, FROM items and joined tables.
  template <class F>
  static void for_each_clause(ast::Expression& node, F&& f) {
    auto& select = node.as<ast::Select>();
    struct SetAside {
      ast::Select& select;
      ast::OptionalBox<ast::With> with;
      std::vector<ast::ExprPtr> items;
      std::vector<ast::ExprPtr> joined;
      ~SetAside() {
        select.with = std::move(with);
        if (select.from) select.from->expressions = std::move(items);
        for (std::size_t i = 0; i < joined.size(); ++i) select.joins[i].this_ = std::move(joined[i]);
      }
    } aside{select, std::move(select.with), {}, {}};
    if (select.from) aside.items = std::move(select.from->expressions);
    aside.joined.reserve(select.joins.size());
    for (ast::Join& join : select.joins) aside.joined.push_back(std::move(join.this_));
    traversal::for_each_child(node, f);
  }

  // Every clause of the SELECT but its CTE bodies and its own sources, which cannot see its
  // aliases (a derived table already had its own rewritten); what may see them (LATERAL,
  // UNNEST, table functions) is entered.
  void rewrite_select_qualifiers(ast::Expression& node, const AliasMap& aliases) {
    for_each_clause(node, [&](ast::ExprPtr& child) { rewrite_qualifiers(child, aliases); });
    auto& select = node.as<ast::Select>();
    if (select.from)
      for (ast::ExprPtr& item : select.from->expressions) rewrite_source_qualifiers(item, aliases);
    for (ast::Join& join : select.joins) rewrite_source_qualifiers(join.this_, aliases);
  }

  // The queries nested in an expression (a scalar subquery, IN, EXISTS) are qualified as queries.
  void qualify_nested_queries(ast::ExprPtr& slot) {
    if (!slot) return;
    if (slot->kind() == K::Select || is_set_operation(slot.get())) {
      slot = qualify(std::move(slot));
      return;
    }
    with_stack_growth(
        [&] { traversal::for_each_child(*slot, [&](ast::ExprPtr& child) { qualify_nested_queries(child); }); });
  }

  void rewrite_source_qualifiers(ast::ExprPtr& item, const AliasMap& aliases) {
    if (!item) return;
    switch (item->kind()) {
      case K::Table:
        return;
      case K::Subquery:
        if (item->as<ast::Subquery>().lateral) rewrite_qualifiers(item, aliases);
        return;
      case K::Paren:
        with_stack_growth([&] { rewrite_source_qualifiers(item->as<ast::Paren>().this_, aliases); });
        return;
      default:
        rewrite_qualifiers(item, aliases);
    }
  }

  void rename_qualifier(ast::OptionalBox<ast::Identifier>& qualifier, const AliasMap& aliases) const {
    if (!qualifier) return;
    auto it = aliases.find(key(*qualifier));
    if (it == aliases.end()) return;
    ast::Identifier renamed = it->second;
    renamed.trailing_comments = qualifier->trailing_comments;
    qualifier = std::move(renamed);
  }

  // The names a nested query level defines itself, which hide the outer aliases of the same
  // name inside it.
  void add_own_source_names(const ast::Expression& node, std::vector<std::string>& out) const {
    if (const ast::With* with = with_of(node))
      for (const ast::Cte& cte : with->ctes) out.push_back(key(cte.alias));
    if (node.kind() != K::Select) return;
    const auto& select = node.as<ast::Select>();
    auto add = [&](const ast::ExprPtr& item) {
      if (!item) return;
      const ast::Expression* source = item.get();
      while (source->kind() == K::Paren && source->as<ast::Paren>().this_) source = source->as<ast::Paren>().this_.get();
      if (source->kind() == K::Table) {
        const auto& table = source->as<ast::TableRef>();
        out.push_back(key(table.alias ? *table.alias : table.name));
        if (!table.alias)
          for (std::string& path : name_paths(table)) out.push_back(std::move(path));
      } else if (source->kind() == K::Subquery && source->as<ast::Subquery>().alias) {
        out.push_back(key(*source->as<ast::Subquery>().alias));
      } else {
        out.push_back(semantic::normalize_identifier_name(semantic::source_name_of(*source), dialect_, true));
      }
    };
    if (select.from)
      for (const ast::ExprPtr& item : select.from->expressions) add(item);
    for (const ast::Join& join : select.joins) add(join.this_);
  }

  // s.t.a (a dot over the column s.t) or c.s.t.a naming a table that now has an alias
  // becomes the column a of that alias.
  bool replace_table_path(ast::ExprPtr& node, const AliasMap& aliases) const {
    auto& dot = node->as<ast::DotAccess>();
    if (!dot.this_) return false;
    std::string path;
    const ast::Expression* head = dot.this_.get();
    if (head->kind() == K::Dot && head->as<ast::DotAccess>().this_) {
      path = '\0' + key(head->as<ast::DotAccess>().field);
      head = head->as<ast::DotAccess>().this_.get();
    }
    if (head->kind() != K::Column || !head->as<ast::Column>().table) return false;
    const auto& column = head->as<ast::Column>();
    auto it = aliases.find(key(*column.table) + '\0' + key(column.name) + path);
    if (it == aliases.end()) return false;
    ast::Column replaced;
    replaced.name = std::move(dot.field);
    replaced.table = it->second;
    node = ast::make_node(K::Column, std::move(replaced));
    return true;
  }

  void rewrite_qualifiers(ast::ExprPtr& node, const AliasMap& aliases) {
    with_stack_growth([&] {
      switch (node->kind()) {
        case K::Column:
          rename_qualifier(node->as<ast::Column>().table, aliases);
          return;
        case K::Star:
          rename_qualifier(node->as<ast::Star>().table, aliases);
          break;
        case K::Dot:
          if (replace_table_path(node, aliases)) return;
          break;
        case K::Select:
        case K::Union:
        case K::Intersect:
        case K::Except: {
          std::vector<std::string> own;
          add_own_source_names(*node, own);
          std::erase_if(own, [&](const std::string& name) { return !aliases.contains(name); });
          if (own.empty()) break;
          AliasMap visible = aliases;
          for (const std::string& name : own) visible.erase(name);
          if (!visible.empty())
            traversal::for_each_child(*node, [&](ast::ExprPtr& child) { rewrite_qualifiers(child, visible); });
          return;
        }
        default:
          break;
      }
      traversal::for_each_child(*node, [&](ast::ExprPtr& child) { rewrite_qualifiers(child, aliases); });
    });
  }

  const QualifyTablesOptions& options_;
  const ast::Expression& tree_;
  DialectType dialect_;
  CaseRule rule_;
  std::string prefix_;
  mutable std::optional<ReservedWords> reserved_;
  std::uint64_t counter_ = 0;
  std::unordered_set<std::string> taken_;  // case-ruled names generated names must avoid
  bool taken_collected_ = false;
  CteNameCounts cte_names_;
};

}  // namespace

ast::ExprPtr qualify_tables_in_tree(ast::ExprPtr tree, const QualifyTablesOptions& options) {
  if (!tree || (tree->kind() != K::Select && !is_set_operation(tree.get()))) return tree;
  TableQualifier qualifier(options, *tree);
  return qualifier.qualify(std::move(tree));
}

}  // namespace trelvane::optimizer
