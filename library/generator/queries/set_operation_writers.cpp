// UNION / INTERSECT / EXCEPT, parenthesised subqueries and WITH clauses.
#include "generator/queries/query_parts.h"
#include "generator/queries/query_rewrites.h"
#include "generator/core/text_util.h"
#include "generator/core/stored_text.h"
#include "core/kind_set.h"
#include "core/node_shapes.h"
#include "generator/core/writers.h"
#include "tokens/tokenizer.h"

namespace trelvane::gen {

using D = DialectType;

namespace {

// Whether a set operation's text starts with a parenthesis (its first operand is a subquery).
bool opens_with_parenthesis(const Expression* e) {
  for (;;) {
    if (!e) return false;
    switch (e->kind()) {
      case Kind::Union: e = e->as<ast::Union>().left.get(); break;
      case Kind::Intersect: e = e->as<ast::Intersect>().left.get(); break;
      case Kind::Except: e = e->as<ast::Except>().left.get(); break;
      default: return e->kind() == Kind::Subquery || e->kind() == Kind::Paren;
    }
  }
}

// Whether ClickHouse reads the text as one call, name(...) or a.name(...): in parentheses as a
// source, that is a table function there, whose alias it writes with AS.
bool reads_as_one_call(std::string_view text) {
  auto tokens = tokens::tokenize_sql(*tokens::builtin_tokenizer_config(D::ClickHouse), text);
  if (!tokens) return false;
  const std::vector<tokens::Token>& t = *tokens;
  std::size_t open = 1;
  while (open + 1 < t.size() && t[open].token_type == tokens::TokenType::Dot) open += 2;
  if (open >= t.size() || t[open].token_type != tokens::TokenType::LParen) return false;
  std::size_t depth = 0;
  for (std::size_t i = open; i < t.size(); ++i) {
    if (t[i].token_type == tokens::TokenType::LParen) ++depth;
    else if (t[i].token_type == tokens::TokenType::RParen && --depth == 0) return i + 1 == t.size();
  }
  return false;
}

Status write_vertica_ordered(Generator& g, ExprPtr query) {
  auto rewritten = rewrite_vertica_ordered_query(std::move(query));
  if (!rewritten) return std::unexpected(std::move(rewritten.error()));
  return generate_child(g, **rewritten);
}

// T-SQL and Teradata allow no row limits on a set operation: SELECT * FROM (<set operation>) AS _l_0 ...
template <class R>
Status wrap_set_operation_as_select(Generator& g, const Expression& node) {
  R u = node.as<R>();
  ast::Select outer;
  outer.with = std::move(u.with);
  outer.order_by = std::move(u.order_by);
  if (u.limit) {
    if (u.limit->kind() == Kind::Limit) outer.limit = std::move(u.limit->template as<ast::Limit>());
    else if (u.limit->kind() == Kind::Fetch) outer.fetch = std::move(u.limit->template as<ast::Fetch>());
    else outer.limit = ast::Limit{std::move(u.limit), false, {}};
  }
  if (u.offset) {
    ExprPtr count = u.offset->kind() == Kind::Offset ? std::move(u.offset->template as<ast::Offset>().this_) : std::move(u.offset);
    outer.offset = ast::Offset{std::move(count), true};
    // An offset needs an ordering there: ORDER BY (SELECT NULL) stands in for a missing one.
    if (!outer.order_by) outer.order_by = order_by_select_null();
  }
  u.with.reset();
  u.order_by.reset();
  u.limit = nullptr;
  u.offset = nullptr;
  ast::Subquery sub;
  sub.this_ = ast::make_node(node.kind(), std::move(u));
  sub.alias = ast::Identifier{"_l_0", false, {}, {}};
  sub.alias_explicit_as = true;
  outer.expressions.push_back(ast::make_node(Kind::Star, ast::Star{}));
  outer.from = ast::From{};
  outer.from->expressions.push_back(ast::make_node(Kind::Subquery, std::move(sub)));
  return with_stack_growth([&] { return generate_select(g, outer); });
}

bool select_needs_parentheses(const Generator& g, const ast::Select& s) {
  if (g.target_in(dialects({D::TSQL, D::Fabric}))) return s.offset || s.fetch;
  if (g.target_is(D::Teradata)) return s.offset || s.fetch || s.limit;
  if (g.cfg().limit_style == LimitStyle::Fetch) return s.offset || s.fetch || s.limit || s.top;
  return s.offset || s.fetch || s.limit || (s.top && !s.top->percent && !s.top->with_ties);
}

// SQLite reads no parenthesised operand: it selects from it, laid out as that SELECT reads back.
void write_select_all_from(Generator& g) {
  if (!g.pretty()) return g.write("SELECT * FROM ");
  g.write_keyword("SELECT");
  g.write_newline();
  ++g.indent_level;
  g.write_indent();
  g.write('*');
  --g.indent_level;
  g.write_separator();
  g.write_keyword("FROM ");
}

// The targets that read a bare VALUES list as a side of a set operation (SQLite does, but then
// reads no ORDER BY after it).
constexpr DialectSet kValuesSetOperands =
    dialects({D::PostgreSQL, D::CockroachDB, D::Materialize, D::RisingWave, D::DuckDB, D::Spark, D::Databricks,
              D::Hive, D::Trino, D::Presto, D::Athena});

// The VALUES list of a side read as one (VALUES (1) UNION ...), held as SELECT * FROM <values>
// AS _values with nothing else, which names no columns of its own; null for any other side.
const ast::Values* values_read_as_side(const Expression& operand) {
  if (operand.kind() != Kind::Select) return nullptr;
  const auto& select = operand.as<ast::Select>();
  if (select.expressions.size() != 1 || !select.from || select.from->expressions.size() != 1) return nullptr;
  const ExprPtr& source = select.from->expressions.front();
  if (!source || source->kind() != Kind::Values) return nullptr;
  const auto& values = source->as<ast::Values>();
  if (!values.alias || values.alias->name != "_values" || values.alias->quoted || !values.column_aliases.empty()) return nullptr;
  ast::Select wrapper;
  wrapper.expressions.push_back(ast::make_node(Kind::Star, ast::Star{}));
  wrapper.from = ast::From{};
  wrapper.from->expressions.push_back(source);
  return select == wrapper ? &values : nullptr;
}

Status generate_set_operation_operand(Generator& g, const Expression& operand) {
  // A VALUES side goes back as it was read where the target reads it so.
  if (g.target_in(kValuesSetOperands))
    if (const ast::Values* values = values_read_as_side(operand)) {
      ast::Values bare = *values;
      bare.alias.reset();
      return generate_values(g, bare);
    }
  if (operand.kind() == Kind::Annotated) {
    const auto& a = operand.as<ast::Annotated>();
    if (a.this_)
      if (auto s = with_stack_growth([&] { return generate_set_operation_operand(g, *a.this_); }); !s) return s;
    write_trailing_comments(g, a.trailing_comments);
    return {};
  }
  const bool sqlite = g.target_is(D::SQLite);
  if (operand.kind() == Kind::Select && !g.target_is(D::ClickHouse) &&
      select_needs_parentheses(g, operand.as<ast::Select>())) {
    if (sqlite) write_select_all_from(g);
    // Laid out as the parenthesized query it reads back as.
    open_parenthesized(g, g.pretty());
    if (auto s = generate_child(g, operand); !s) return s;
    close_parenthesized(g, g.pretty());
    return {};
  }
  if (operand.kind() == Kind::Subquery && sqlite) {
    const auto& sub = operand.as<ast::Subquery>();
    const bool outer_modifiers = (sub.order_by || sub.limit || sub.offset) && !sub.modifiers_inside;
    write_select_all_from(g);
    if (outer_modifiers) {
      g.write('(');
      write_select_all_from(g);
    }
    if (auto s = generate_child(g, operand); !s) return s;
    if (outer_modifiers) g.write(')');
    return {};
  }
  return generate_child(g, operand);
}

template <class R>
Status write_set_operator(Generator& g, Kind kind, const R& u) {
  if (kind == Kind::Union) {
    g.write_keyword("UNION");
    if (u.all) g.write_space_keyword("ALL");
    else if (u.distinct) g.write_space_keyword("DISTINCT");
    return {};
  }
  if (kind == Kind::Except && g.target_is(D::BigQuery)) {
    if (u.all)
      if (auto s = report_unsupported(g, "EXCEPT ALL is not supported"); !s) return s;
    g.write_keyword("EXCEPT");
    g.write_space_keyword(u.all ? "ALL" : "DISTINCT");
    return {};
  }
  if (kind == Kind::Except && g.target_is(D::Oracle)) {
    g.write_keyword(u.all ? "EXCEPT ALL" : "MINUS");
    return {};
  }
  const std::string_view word = kind == Kind::Except ? "EXCEPT" : "INTERSECT";
  g.write_keyword(word);
  if (kind == Kind::Except && g.target_is(D::ClickHouse)) {
    const bool keep_all = !g.cfg().source_dialect || g.source_is(D::ClickHouse);
    if (u.all && keep_all) g.write_space_keyword("ALL");
    if (u.distinct) g.write_space_keyword("DISTINCT");
    return {};
  }
  if (u.all) {
    if (!g.cfg().supports_except_intersect_all)
      if (auto s = report_unsupported(g, kind == Kind::Except ? "EXCEPT ALL is not supported" : "INTERSECT ALL is not supported"); !s)
        return s;
    g.write_space_keyword("ALL");
  } else if (u.distinct) {
    g.write_space_keyword("DISTINCT");
  }
  return {};
}

Status write_items_after(Generator& g, std::string_view keyword, const std::vector<ast::Ordered>& items) {
  g.write_space_keyword(keyword);
  g.write_space();
  if (auto s = generate_ordered_list(g, items); !s) return s;
  return {};
}

// Whether some reader reads `operand` back as a side of a set operation: a query, VALUES, or
// (in FROM) a parenthesized source or joined tables. Another node (NULL, a column, a bare table)
// would be written as text no dialect reads.
bool reads_as_set_operand(const Expression* operand) {
  while (operand && operand->kind() == Kind::Annotated) operand = operand->as<ast::Annotated>().this_.get();
  if (!operand) return false;
  switch (operand->kind()) {
    case Kind::Select: case Kind::Union: case Kind::Intersect: case Kind::Except: case Kind::Subquery:
    case Kind::Values: case Kind::Paren: case Kind::JoinedTable:
      return true;
    default: return false;
  }
}

Status refuse_non_query_operand(const Expression* operand) {
  if (reads_as_set_operand(operand)) return {};
  return std::unexpected(SqlError::generate(
      operand ? "a side of a set operation must be a query, not " + std::string(operand->kind_name())
              : std::string("a side of a set operation is missing")));
}

}  // namespace

namespace {

template <class R>
Status write_set_operation(Generator& g, const Expression& node) {
  const Kind kind = node.kind();
  const auto& top = node.as<R>();
  if (g.target_is(D::Vertica) && has_explicit_null_ordering(top.order_by))
    return write_vertica_ordered(g, ast::make_node(kind, top));
  if ((top.limit || top.offset || has_explicit_null_ordering(top.order_by)) && g.target_in(dialects({D::TSQL, D::Fabric})))
    return wrap_set_operation_as_select<R>(g, node);
  // Teradata's TOP stands in a SELECT alone.
  if ((top.limit || top.offset) && g.target_is(D::Teradata)) return wrap_set_operation_as_select<R>(g, node);
  // Left-nested chains of one operator are written in a loop, so long UNION lists cost no stack.
  std::vector<const Expression*> chain{&node};
  while (true) {
    const auto& u = chain.back()->as<R>();
    if (!u.left || u.left->kind() != kind) break;
    chain.push_back(u.left.get());
  }
  if (auto s = refuse_non_query_operand(chain.back()->as<R>().left.get()); !s) return s;
  for (const Expression* link : chain)
    if (auto s = refuse_non_query_operand(link->as<R>().right.get()); !s) return s;
  if (top.with) {
    if (auto s = generate_with_clause(g, *top.with); !s) return s;
    g.write_space();
  }
  if (auto s = generate_set_operation_operand(g, *chain.back()->as<R>().left); !s) return s;
  for (auto it = chain.rbegin(); it != chain.rend(); ++it) {
    const auto& u = (*it)->as<R>();
    g.write_separator();
    if (u.side) {
      if (auto s = write_stored_keyword(g, *u.side, "set operation side"); !s) return s;
      g.write_space();
    }
    if (u.kind) {
      if (auto s = write_stored_keyword(g, *u.kind, "set operation kind"); !s) return s;
      g.write_space();
    }
    if (auto s = write_set_operator(g, kind, u); !s) return s;
    if (u.corresponding || u.by_name) g.write_space_keyword("BY NAME");
    if (!u.on_columns.empty()) {
      g.write_space_keyword("ON");
      g.write(" (");
      if (auto s = generate_list(g, u.on_columns); !s) return s;
      g.write(')');
    }
    g.write_separator();
    if (auto s = generate_set_operation_operand(g, *u.right); !s) return s;
    if (u.order_by) {
      g.write_break();
      g.write_keyword("ORDER BY");
      g.write_space();
      if (auto s = generate_ordered_list(g, u.order_by->expressions); !s) return s;
    }
    if (auto s = generate_set_operation_tail(g, u.limit.get(), u.offset.get()); !s) return s;
    if (auto s = note_row_distribution(g, u); !s) return s;
    if (u.distribute_by) {
      g.write_space_keyword("DISTRIBUTE BY");
      g.write_space();
      if (auto s = generate_list(g, u.distribute_by->expressions); !s) return s;
    }
    if (u.sort_by)
      if (auto s = write_items_after(g, "SORT BY", u.sort_by->expressions); !s) return s;
    if (u.cluster_by)
      if (auto s = write_items_after(g, "CLUSTER BY", u.cluster_by->expressions); !s) return s;
  }
  return {};
}

// A parenthesised query with nothing of its own around it: no alias, modifiers or LATERAL.
bool is_bare_subquery(const Expression& e) {
  if (e.kind() != Kind::Subquery) return false;
  const auto& s = e.as<ast::Subquery>();
  return s.this_ && !s.alias && s.column_aliases.empty() && !s.order_by && !s.limit && !s.offset &&
         !s.distribute_by && !s.sort_by && !s.cluster_by && !s.lateral;
}

// Where a row limit after a parenthesised query has no form (T-SQL) or reads back as another
// query's (FETCH): the subquery's ORDER BY, LIMIT and OFFSET move into the SELECT it holds when that SELECT limits and orders
// nothing itself, else onto SELECT * FROM (<query>) AS _l_0; the SELECT writer then writes
// TOP or OFFSET ... FETCH.
ast::Select limited_inner_query(const ast::Subquery& s) {
  const ExprPtr* inner = &s.this_;
  while (*inner && is_bare_subquery(**inner)) inner = &(*inner)->as<ast::Subquery>().this_;
  const auto* sel = *inner && (*inner)->kind() == Kind::Select ? &(*inner)->as<ast::Select>() : nullptr;
  ast::Select q;
  if (sel && !sel->order_by && !sel->limit && !sel->offset && !sel->fetch && !sel->top && !sel->into &&
      sel->locks.empty()) {
    q = *sel;
  } else {
    q.expressions.push_back(ast::make_node(Kind::Star, ast::Star{}));
    q.from = ast::From{};
    q.from->expressions.push_back(make_aliased_subquery(*inner, ast::Identifier{"_l_0", false, {}, {}}));
  }
  q.order_by = s.order_by;
  q.limit = s.limit;
  q.offset = s.offset;
  return q;
}

}  // namespace

Status generate_set_operation(Generator& g, const Expression& node) {
  switch (node.kind()) {
    case Kind::Intersect: return write_set_operation<ast::Intersect>(g, node);
    case Kind::Except: return write_set_operation<ast::Except>(g, node);
    default: return write_set_operation<ast::Union>(g, node);
  }
}


// A named derived table as a statement of its own, as a statement of VALUES AS v(a, b) is
// written for a target without VALUES tables: no reader takes a name after the parentheses there.
bool is_named_statement_table(const Generator& g, const ast::Subquery& s) {
  // A tree built or read as an expression (a builder's derived table) is written as it is.
  if (!g.root || !g.cfg().source_dialect || !(s.alias || !s.column_aliases.empty())) return false;
  const Expression& root = held_by_comments(*g.root);
  return root.kind() == Kind::Subquery && &root.as<ast::Subquery>() == &s;
}

Status generate_subquery(Generator& g, const ast::Subquery& s) {
  if (is_named_statement_table(g, s)) {
    g.write_keyword("SELECT");
    g.write(" * ");
    g.write_keyword("FROM");
    g.write_space();
    // Written again below the root, as the derived table it is.
    ast::Subquery table = s;
    return generate_subquery(g, table);
  }
  if (g.target_is(D::Vertica) && has_explicit_null_ordering(s.order_by) && s.this_) {
    ast::Subquery ordering;
    ordering.this_ = s.this_;
    ordering.order_by = s.order_by;
    ordering.limit = s.limit;
    ordering.offset = s.offset;
    auto rewritten = rewrite_vertica_ordered_query(ast::make_node(Kind::Subquery, std::move(ordering)));
    if (!rewritten) return std::unexpected(std::move(rewritten.error()));
    ast::Subquery shell = s;
    shell.this_ = std::move(*rewritten);
    shell.order_by.reset();
    shell.limit.reset();
    shell.offset.reset();
    return generate_subquery(g, shell);
  }
  // A FETCH after a parenthesised query reads back as SELECT * FROM (<query>) _l_0 FETCH ...,
  // so a target writing row counts as FETCH moves the limit inside as T-SQL does.
  const bool fetch_after = fetch_style(g) && s.limit && s.limit->this_ && !is_limit_all(*s.limit->this_);
  if (((s.limit || s.offset) && g.target_in(dialects({D::TSQL, D::Fabric}))) || fetch_after) {
    ast::Subquery shell = s;
    shell.this_ = ast::make_node(Kind::Select, limited_inner_query(s));
    shell.order_by.reset();
    shell.limit.reset();
    shell.offset.reset();
    return generate_subquery(g, shell);
  }
  // Kept text with a $ in it has its comments written before it, which in parentheses read
  // back after them: they go there.
  if (s.this_ && s.this_->kind() == Kind::Annotated && s.this_->as<ast::Annotated>().this_ &&
      kept_text_with_dollar(*s.this_->as<ast::Annotated>().this_)) {
    ast::Subquery shell = s;
    const auto& annotated = s.this_->as<ast::Annotated>();
    shell.trailing_comments = annotated.trailing_comments;
    shell.trailing_comments.insert(shell.trailing_comments.end(), s.trailing_comments.begin(), s.trailing_comments.end());
    shell.this_ = annotated.this_;
    return generate_subquery(g, shell);
  }
  // No reader reads an alias after those clauses where they stay outside: only a tree built by
  // hand or read from a document names such a query.
  if (has_outer_modifiers(s) && (s.alias || !s.column_aliases.empty()))
    return std::unexpected(SqlError::generate("a parenthesized query with ORDER BY, LIMIT or OFFSET after it cannot take an alias"));
  if (s.lateral) {
    if (auto r = note_lateral_source(g); !r) return r;
    g.write_keyword("LATERAL");
    g.write_space();
  }
  const Expression* inner = s.this_.get();
  const bool own_parens = inner && inner->kind() == Kind::Paren && inner->as<ast::Paren>().this_ &&
                          (is_query_node(*inner->as<ast::Paren>().this_) ||
                           inner->as<ast::Paren>().this_->kind() == Kind::Subquery);
  const bool pretty_block = g.pretty() && inner && (is_query_node(*inner) || inner->kind() == Kind::Merge ||
                                                    (holds_parenthesized_expression(s) && !written_as_paren(g, inner)));
  if (!own_parens) open_parenthesized(g, pretty_block);
  const std::size_t inner_start = g.output.size();
  if (inner)
    if (auto r = generate_child(g, *inner); !r) return r;
  const bool written_as_call = g.target_is(D::ClickHouse) && s.alias && inner && !is_query_node(*inner) &&
                               reads_as_one_call(std::string_view(g.output).substr(inner_start));
  auto write_order_and_limits = [&]() -> Status {
    if (s.order_by) {
      g.write_space_keyword("ORDER BY");
      g.write_space();
      if (auto r = generate_ordered_list(g, s.order_by->expressions); !r) return r;
    }
    return generate_subquery_modifiers(g, s);
  };
  if (s.modifiers_inside)
    if (auto r = write_order_and_limits(); !r) return r;
  if (!own_parens) close_parenthesized(g, pretty_block);
  // Clauses after the parentheses leave the comments read after ")" there.
  const bool comments_at_close = has_outer_modifiers(s);
  if (comments_at_close) write_trailing_comments(g, s.trailing_comments);
  if (!s.modifiers_inside) {
    if (auto r = write_order_and_limits(); !r) return r;
    if (auto r = note_row_distribution(g, s); !r) return r;
    if (s.distribute_by) {
      g.write_space_keyword("DISTRIBUTE BY");
      g.write_space();
      if (auto r = generate_list(g, s.distribute_by->expressions); !r) return r;
    }
    if (s.sort_by)
      if (auto r = write_items_after(g, "SORT BY", s.sort_by->expressions); !r) return r;
    if (s.cluster_by)
      if (auto r = write_items_after(g, "CLUSTER BY", s.cluster_by->expressions); !r) return r;
  }
  if (s.alias) {
    g.write_space();
    if (g.target_is(D::ClickHouse)) {
      // ClickHouse reads "((" as a parenthesized expression, and one call as a table function,
      // whose aliases it writes with AS.
      if (s.alias_explicit_as || opens_with_parenthesis(inner) || written_as_call) {
        g.write(s.alias_keyword ? std::string_view(*s.alias_keyword) : "AS");
        g.write_space();
      }
    } else if (!g.target_is(D::Oracle)) {
      g.write_keyword("AS");
      g.write_space();
    }
    if (auto r = generate_identifier(g, *s.alias); !r) return r;
    if (auto r = generate_column_alias_list(g, s.column_aliases); !r) return r;
  } else if (!s.column_aliases.empty() && g.target_is(D::ClickHouse)) {
    // ClickHouse names a subquery's columns without naming the subquery.
    g.write_space();
    if (auto r = generate_column_alias_list(g, s.column_aliases); !r) return r;
  }
  if (!comments_at_close) write_trailing_comments(g, s.trailing_comments);
  return {};
}

namespace {

// MySQL and SQLite name queries alone in WITH: a statement changing rows has no place there.
Status note_changing_cte(Generator& g, const ast::Cte& c) {
  constexpr KindSet kChanges{Kind::Insert, Kind::Update, Kind::Delete, Kind::Merge};
  if (!c.this_ || !kChanges.contains(c.this_->kind()) || !g.target_in(dialects({D::MySQL, D::SingleStore, D::TiDB, D::SQLite})))
    return {};
  return report_unsupported(g, "a statement changing rows in WITH is not supported in " + target_dialect_name(g));
}

}  // namespace

Status generate_with_clause(Generator& g, const ast::With& w) {
  write_leading_comments(g, w.leading_comments);
  g.write_keyword("WITH");
  if (w.recursive && g.cfg().write_recursive_keyword) g.write_space_keyword("RECURSIVE");
  g.write_space();
  for (std::size_t i = 0; i < w.ctes.size(); ++i) {
    const ast::Cte& c = w.ctes[i];
    if (i > 0) g.write(", ");
    if (g.target_is(D::ClickHouse) && !c.alias_first) {
      if (c.this_)
        if (auto s = generate_child(g, *c.this_); !s) return s;
      g.write_space_keyword("AS");
      g.write_space();
      // The name is whole: a quoted g(1) is no name with a length after it.
      if (auto s = generate_name(g, c.alias); !s) return s;
      write_trailing_comments(g, c.comments);
      continue;
    }
    if (auto s = generate_listed_name(g, c.alias); !s) return s;
    // Written for BigQuery too, which names no CTE columns: dropped, the names would be lost
    // (a transpile into BigQuery makes them the query's aliases first).
    if (!c.columns.empty())
      if (auto s = generate_column_alias_list(g, c.columns); !s) return s;
    if (!c.key_expressions.empty()) {
      g.write_space_keyword("USING KEY");
      g.write(" (");
      if (auto s = generate_identifier_list(g, c.key_expressions); !s) return s;
      g.write(')');
    }
    // Before AS, where the reader takes them from the token ahead of it (the name or a ")").
    write_trailing_comments(g, c.comments);
    g.write_space_keyword("AS");
    if (c.materialized) g.write_space_keyword(*c.materialized ? "MATERIALIZED" : "NOT MATERIALIZED");
    g.write_space();
    if (auto s = note_changing_cte(g, c); !s) return s;
    open_parenthesized(g, g.pretty());
    if (g.target_in(dialects({D::Spark, D::Databricks})) && c.this_ && c.this_->kind() == Kind::Values) {
      g.write_keyword("SELECT");
      g.write(" * ");
      g.write_keyword("FROM");
      g.write_space();
    }
    if (c.this_)
      if (auto s = generate_child(g, *c.this_); !s) return s;
    close_parenthesized(g, g.pretty());
  }
  if (w.search) {
    g.write_space();
    return generate_child(g, *w.search);
  }
  return {};
}

Status generate_cte(Generator& g, const ast::Cte& c) {
  if (g.target_is(D::ClickHouse) && !c.alias_first) {
    if (c.this_)
      if (auto s = generate_child(g, *c.this_); !s) return s;
    g.write_space_keyword("AS");
    g.write_space();
    return generate_name(g, c.alias);
  }
  // A lone CTE keeps its names as stored; one that is no plain name is quoted.
  write_plain_or_quoted_name(g, c.alias.name);
  auto write_names = [&](const std::vector<ast::Identifier>& ids) {
    g.write('(');
    for (std::size_t i = 0; i < ids.size(); ++i) {
      if (i > 0) g.write(", ");
      write_plain_or_quoted_name(g, ids[i].name);
    }
    g.write(')');
  };
  if (!c.columns.empty()) write_names(c.columns);
  if (!c.key_expressions.empty()) {
    g.write_space_keyword("USING KEY");
    g.write_space();
    write_names(c.key_expressions);
  }
  g.write_space_keyword("AS");
  g.write_space();
  if (c.materialized) {
    g.write_keyword(*c.materialized ? "MATERIALIZED" : "NOT MATERIALIZED");
    g.write_space();
  }
  if (auto s = note_changing_cte(g, c); !s) return s;
  g.write('(');
  if (c.this_)
    if (auto s = generate_child(g, *c.this_); !s) return s;
  g.write(')');
  return {};
}

}  // namespace trelvane::gen
