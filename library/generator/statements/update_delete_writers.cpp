// UPDATE and DELETE, with the per-target placement of joined and FROM tables and the four
// DELETE heads, and the standalone ORDER BY that both statements carry.
#include "generator/statements/statement_writers.h"
#include "generator/core/stored_text.h"
#include "generator/statements/writer_rows.h"

namespace trelvane::gen {

using D = DialectType;

Status generate_order_by(Generator& g, const ast::OrderBy& o) {
  g.write_keyword("ORDER BY");
  const auto& items = o.expressions;
  if (g.target_is(D::ClickHouse) && items.size() == 1 && items[0].this_) {
    const ast::Ordered& item = items[0];
    const Expression& key = *item.this_;
    // A single parenthesised sort key is laid out over three lines in pretty output.
    if (g.pretty() && key.kind() == Kind::Paren && key.as<ast::Paren>().this_ &&
        key.as<ast::Paren>().this_->kind() != Kind::Tuple) {
      g.write(" (");
      g.write_newline();
      ++g.indent_level;
      g.write_indent();
      if (auto s = generate_child(g, *key.as<ast::Paren>().this_); !s) return s;
      --g.indent_level;
      g.write_newline();
      g.write(')');
      return {};
    }
    if (key.kind() == Kind::Tuple && !item.desc && !item.nulls_first) {
      g.write(" (");
      if (auto s = generate_list(g, key.as<ast::Tuple>().expressions); !s) return s;
      g.write(')');
      return {};
    }
  }
  g.write_space();
  for (std::size_t i = 0; i < items.size(); ++i) {
    const ast::Ordered& item = items[i];
    if (i > 0) g.write(", ");
    if (auto s = generate_optional_child(g, item.this_); !s) return s;
    if (item.desc) g.write_space_keyword("DESC");
    else if (item.explicit_asc) g.write_space_keyword("ASC");
    if (!item.nulls_first) continue;
    // Dremio sorts NULLs last already; the explicit placement is left to the target.
    if (*item.nulls_first) g.write_space_keyword("NULLS FIRST");
    else if (g.keep_null_ordering || !g.target_is(D::Dremio)) g.write_space_keyword("NULLS LAST");
  }
  return {};
}

namespace {

constexpr DialectSet kJoinedUpdate = dialects({D::MySQL, D::SingleStore});

ExprPtr boolean_true() { return ast::make_node(Kind::Boolean, ast::BooleanLiteral{true}); }

// The assigned column holds a qualified name in one text (t.a, "My T".a): each part is quoted
// for the target on its own, never the whole as one name.
Status write_assignment(Generator& g, const ast::Identifier* qualifier, const ast::Identifier& column,
                        const ExprPtr& value) {
  if (qualifier) {
    if (auto s = generate_identifier(g, *qualifier); !s) return s;
    g.write('.');
  }
  if (auto s = write_dotted_name_text(g, column); !s) return s;
  g.write(" = ");
  return generate_optional_child(g, value);
}

Status write_from_items(Generator& g, const ast::From& from) {
  g.write_space_keyword("FROM");
  g.write_space();
  return generate_list(g, from.expressions);
}

// A deferred condition follows the joins nested in it, as in a query.
Status write_joins(Generator& g, const std::vector<ast::Join>& joins) { return generate_joins(g, joins); }

// WHERE condition, or WHERE CURRENT OF cursor for a positioned UPDATE or DELETE.
Status write_where(Generator& g, const std::optional<ast::Where>& where, const ast::OptionalBox<ast::Identifier>& cursor) {
  if (where && cursor)
    return std::unexpected(SqlError::generate("a statement has both a WHERE condition and WHERE CURRENT OF a cursor"));
  if (cursor) {
    g.write_space_keyword("WHERE CURRENT OF");
    g.write_space();
    return generate_identifier(g, *cursor);
  }
  if (!where) return {};
  g.write_space_keyword("WHERE");
  g.write_space();
  return generate_optional_child(g, where->this_);
}

// Targets with PostgreSQL's row assignment SET (a, b) = row; Oracle takes it from a subquery only.
constexpr DialectSet kRowAssignment =
    dialects({D::Generic, D::PostgreSQL, D::CockroachDB, D::RisingWave, D::Materialize, D::SQLite});

bool row_assignment_kept(const Generator& g, const Expression& value) {
  if (!g.has_target() || g.target_in(kRowAssignment)) return true;
  return g.target_is(D::Oracle) && value.kind() == Kind::Subquery;
}

// SET (a, b) = row: kept where the target has the form; a row constructor of as many values is
// written as one assignment per column elsewhere, which means the same (every value is computed
// from the row before the update); any other row is written as read, with a note.
Status write_row_assignment(Generator& g, const ast::Identifier* qualifier, const std::vector<ast::Identifier>& columns,
                            const ExprPtr& value) {
  if (!value) return std::unexpected(SqlError::generate("a row assignment of UPDATE has no value"));
  const bool kept = row_assignment_kept(g, *value);
  if (!kept && value->kind() == Kind::Tuple && value->as<ast::Tuple>().expressions.size() == columns.size()) {
    const auto& values = value->as<ast::Tuple>().expressions;
    for (std::size_t i = 0; i < columns.size(); ++i) {
      if (i > 0) g.write(", ");
      if (auto s = write_assignment(g, qualifier, columns[i], values[i]); !s) return s;
    }
    return {};
  }
  if (!kept)
    if (auto s = report_unsupported(g, "UPDATE ... SET (columns) = row is not supported in " + target_dialect_name(g)); !s) return s;
  g.write('(');
  for (std::size_t i = 0; i < columns.size(); ++i) {
    if (i > 0) g.write(", ");
    if (qualifier) {
      if (auto s = generate_identifier(g, *qualifier); !s) return s;
      g.write('.');
    }
    if (auto s = write_dotted_name_text(g, columns[i]); !s) return s;
  }
  g.write(") = ");
  return generate_child(g, *value);
}

// T-SQL has no LIMIT: the row count of DELETE and UPDATE is TOP (n) after the keyword.
bool limit_as_top(const Generator& g) { return g.target_in(dialects({D::TSQL, D::Fabric})); }

Status write_top(Generator& g, const ExprPtr& limit) {
  if (!limit || !limit_as_top(g)) return {};
  g.write_space_keyword("TOP");
  g.write(" (");
  if (auto s = generate_child(g, *limit); !s) return s;
  g.write(')');
  return {};
}

// The MySQL family and SQLite change the first rows in an order, T-SQL some rows (TOP); the
// others change every row that matches, so the clauses are noted where they have no place.
constexpr DialectSet kOrderedChanges = dialects({D::MySQL, D::TiDB, D::SingleStore, D::SQLite});

Status write_order_by_and_limit(Generator& g, const ast::OptionalBox<ast::OrderBy>& order_by, const ExprPtr& limit) {
  const bool lacked = order_by ? !g.target_in(kOrderedChanges) : limit && !g.target_in(kOrderedChanges) && !limit_as_top(g);
  if (lacked && g.cfg().target_dialect)
    if (auto s = report_unsupported(g, "ORDER BY or LIMIT on UPDATE and DELETE is not supported in " + target_dialect_name(g)); !s)
      return s;
  if (order_by) {
    g.write_space();
    if (auto s = generate_order_by(g, *order_by); !s) return s;
  }
  if (!limit || limit_as_top(g)) return {};
  g.write_space_keyword("LIMIT");
  g.write_space();
  return generate_child(g, *limit);
}

// MySQL and SingleStore have no UPDATE ... FROM: the FROM tables become joins ON TRUE and
// unqualified target columns take the target's name.
std::vector<ast::Join> joins_for_mysql_from(const ast::Update& u) {
  std::vector<ast::Join> joins = u.table_joins;
  for (const ExprPtr& item : u.from_clause->expressions) {
    ast::Join j;
    j.this_ = item;
    j.kind = ast::JoinKind::Inner;
    j.on = boolean_true();
    joins.push_back(std::move(j));
  }
  for (const ast::Join& from_join : u.from_joins) {
    ast::Join j = from_join;
    if (!j.on && j.using_.empty()) j.on = boolean_true();
    joins.push_back(std::move(j));
  }
  return joins;
}

Status generate_update(Generator& g, const ast::Update& u) {
  write_leading_comments(g, u.leading_comments);
  if (u.with) {
    if (auto s = generate_with_clause(g, *u.with); !s) return s;
    g.write_space();
  }
  g.write_keyword("UPDATE");
  if (u.hint)
    if (auto s = generate_hint(g, *u.hint); !s) return s;
  if (auto s = write_top(g, u.limit); !s) return s;
  g.write_space();
  if (auto s = generate_table(g, u.table); !s) return s;
  const bool mysql_from = g.target_in(kJoinedUpdate) && u.from_clause;
  for (const ast::TableRef& t : u.extra_tables) {
    g.write(", ");
    if (auto s = generate_table(g, t); !s) return s;
  }
  if (auto s = write_joins(g, mysql_from ? joins_for_mysql_from(u) : u.table_joins); !s) return s;
  bool from_written = mysql_from;
  if (g.target_is(D::Teradata)) {
    if (u.from_clause)
      if (auto s = write_from_items(g, *u.from_clause); !s) return s;
    if (auto s = write_joins(g, u.from_joins); !s) return s;
    from_written = true;
  }
  g.write_space_keyword("SET");
  g.write_space();
  const ast::Identifier& target_name = u.table.alias ? *u.table.alias : u.table.name;
  for (std::size_t i = 0; i < u.set.size(); ++i) {
    const auto& [column, value] = u.set[i];
    if (i > 0) g.write(", ");
    const bool qualify = mysql_from && column.name.find('.') == std::string::npos;
    if (auto s = write_assignment(g, qualify ? &target_name : nullptr, column, value); !s) return s;
  }
  for (std::size_t i = 0; i < u.row_set.size(); ++i) {
    const auto& [columns, value] = u.row_set[i];
    if (i > 0 || !u.set.empty()) g.write(", ");
    if (auto s = write_row_assignment(g, mysql_from ? &target_name : nullptr, columns, value); !s) return s;
  }
  if (u.output)
    if (auto s = generate_output_clause(g, *u.output); !s) return s;
  if (!from_written) {
    if (u.from_clause)
      if (auto s = write_from_items(g, *u.from_clause); !s) return s;
    if (auto s = write_joins(g, u.from_joins); !s) return s;
  }
  if (auto s = write_where(g, u.where_clause, u.current_of); !s) return s;
  if (auto s = write_returning_list(g, u.returning); !s) return s;
  return write_order_by_and_limit(g, u.order_by, u.limit);
}

Status write_alias(Generator& g, const ast::Identifier& alias, bool with_as) {
  g.write_space();
  if (with_as) g.write_keyword("AS ");
  return generate_identifier(g, alias);
}

// A USING entry: a table, or a derived table held in the first hint of a nameless entry.
Status write_using_entry(Generator& g, const ast::TableRef& t) {
  if (!t.name.name.empty() || t.hints.empty()) return generate_table(g, t);
  if (auto s = generate_optional_child(g, t.hints.front()); !s) return s;
  if (!t.alias) return {};
  if (auto s = write_alias(g, *t.alias, t.alias_explicit_as); !s) return s;
  return generate_column_alias_list(g, t.column_aliases);
}

Status write_table_list(Generator& g, const std::vector<ast::TableRef>& tables) {
  for (std::size_t i = 0; i < tables.size(); ++i) {
    if (i > 0) g.write(", ");
    if (auto s = generate_table(g, tables[i]); !s) return s;
  }
  return {};
}

Status write_delete_head(Generator& g, const ast::Delete& d, bool& multi_table) {
  g.write_keyword("DELETE");
  if (d.hint)
    if (auto s = generate_hint(g, *d.hint); !s) return s;
  if (auto s = write_top(g, d.limit); !s) return s;
  multi_table = !d.tables.empty() && !d.tables_from_using;
  if (multi_table) {
    g.write_space();
    if (auto s = write_table_list(g, d.tables); !s) return s;
    if (d.output)
      if (auto s = generate_output_clause(g, *d.output); !s) return s;
    g.write_space_keyword("FROM");
    g.write_space();
    return generate_table(g, d.table);
  }
  if (!d.tables.empty()) {
    g.write_space_keyword("FROM");
    g.write_space();
    return write_table_list(g, d.tables);
  }
  if (!(d.no_from && g.target_is(D::BigQuery))) g.write_space_keyword("FROM");
  g.write_space();
  return generate_table(g, d.table);
}

Status generate_delete(Generator& g, const ast::Delete& d) {
  if (d.with) {
    if (auto s = generate_with_clause(g, *d.with); !s) return s;
    g.write_space();
  }
  write_leading_comments(g, d.leading_comments);
  bool multi_table = false;
  if (auto s = write_delete_head(g, d, multi_table); !s) return s;
  if (d.on_cluster) {
    g.write_space_keyword("ON CLUSTER");
    g.write_space();
    if (auto s = generate_optional_child(g, d.on_cluster->this_); !s) return s;
  }
  if (d.partition) {
    // Only ClickHouse deletes within one partition; without the clause the delete would reach
    // the whole table, so it is written as read and noted.
    if (g.has_target() && !g.target_is(D::ClickHouse))
      if (auto s = report_unsupported(g, "DELETE ... IN PARTITION is not supported in " + target_dialect_name(g)); !s) return s;
    g.write_space_keyword("IN PARTITION");
    g.write_space();
    if (auto s = generate_child(g, *d.partition); !s) return s;
  }
  if (d.force_index) {
    g.write_space_keyword("FORCE INDEX");
    g.write(" (");
    if (auto s = write_stored_name(g, *d.force_index); !s) return s;
    g.write(')');
  }
  if (d.alias)
    if (auto s = write_alias(g, *d.alias, d.alias_explicit_as || g.target_is(D::BigQuery)); !s) return s;
  // Joins read after USING join its sources; without USING they join the target's FROM.
  const bool joins_after_using = d.tables_from_using || !d.using_.empty();
  if (!joins_after_using)
    if (auto s = write_joins(g, d.joins); !s) return s;
  if (!d.using_.empty()) {
    g.write_space_keyword("USING");
    for (std::size_t i = 0; i < d.using_.size(); ++i) {
      g.write(i == 0 ? " " : ", ");
      if (auto s = write_using_entry(g, d.using_[i]); !s) return s;
    }
  }
  if (joins_after_using)
    if (auto s = write_joins(g, d.joins); !s) return s;
  if (d.output && !multi_table)
    if (auto s = generate_output_clause(g, *d.output); !s) return s;
  if (auto s = write_where(g, d.where_clause, d.current_of); !s) return s;
  if (auto s = write_order_by_and_limit(g, d.order_by, d.limit); !s) return s;
  return write_returning_list(g, d.returning);
}

}  // namespace

std::span<const KindWriterRow> update_delete_writer_rows() {
  static constexpr KindWriterRow rows[] = {
      {Kind::Update, write_payload<ast::Update, generate_update>},
      {Kind::Delete, write_payload<ast::Delete, generate_delete>},
      {Kind::OrderBy, write_payload<ast::OrderBy, generate_order_by>},
  };
  return rows;
}

}  // namespace trelvane::gen
