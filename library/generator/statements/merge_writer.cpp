// MERGE INTO ... USING ... ON with its WHEN [NOT] MATCHED [BY SOURCE] clauses and actions.
#include "generator/core/text_util.h"
#include "generator/statements/statement_writers.h"
#include "generator/statements/writer_rows.h"

namespace trelvane::gen {
namespace {

using D = DialectType;

// These targets take no qualifier on the columns of UPDATE SET and the INSERT column list.
constexpr DialectSet kUnqualifiedMergeColumns =
    dialects({D::PostgreSQL, D::CockroachDB, D::Trino, D::Presto, D::Redshift, D::Athena, D::DuckDB});

// A WHEN clause's MATCHED and BY SOURCE marks: true or false, or, once T-SQL's transform has
// turned every boolean into a number, 1 or 0. A mark of any other kind counts as set.
bool when_mark(const ExprPtr& e) {
  // A missing mark reads as not set, so a clause without a source mark is written as a plain WHEN
  // NOT MATCHED or WHEN MATCHED.
  if (!e) return false;
  if (e->kind() == Kind::Boolean) return e->as<ast::BooleanLiteral>().value_;
  // The number is compared by its text: 1 gives true, and just the exact text 0 gives false.
  if (is_number_literal(*e)) return std::get<ast::Literal::Number>(e->as<ast::Literal>().v).value != "0";
  return true;
}

// The comparison ignores ASCII case, so T.x matches a target recorded as t. While the list is
// empty nothing matches and qualifiers stay as they are.
bool names_merge_target(const Generator& g, std::string_view name) {
  for (const std::string& target : g.merge_target_names)
    if (ascii_iequals(target, name)) return true;
  return false;
}

// Collects the names by which a column can refer to the MERGE target. MERGE INTO users AS u gives
// users and u, because either may stand before a column; without the alias it gives users alone. A
// target of any other kind, or an alias over one, adds no name of its own.
std::vector<std::string> merge_target_names(const Expression& target) {
  const auto name_of = [](const Expression& e) -> std::optional<std::string> {
    if (e.kind() == Kind::Identifier) return e.as<ast::Identifier>().name;
    if (e.kind() == Kind::Table) return e.as<ast::TableRef>().name.name;
    return std::nullopt;
  };
  if (target.kind() == Kind::Alias) {
    const auto& a = target.as<ast::Alias>();
    std::vector<std::string> names;
    if (a.this_)
      if (auto n = name_of(*a.this_)) names.push_back(std::move(*n));
    names.push_back(a.alias.name);
    return names;
  }
  if (auto n = name_of(target)) return {std::move(*n)};
  return {};
}

// A column or t.x access whose qualifier names the MERGE target, written without it.
Status write_without_target_qualifier(Generator& g, const Expression& e) {
  if (e.kind() == Kind::Column) {
    const auto& c = e.as<ast::Column>();
    if (c.table && names_merge_target(g, c.table->name)) {
      // The node is const and belongs to the tree, so the qualifier is dropped from a copy.
      ast::Column bare = c;
      bare.table.reset();
      return generate_column(g, bare);
    }
  } else if (e.kind() == Kind::Dot) {
    const auto& d = e.as<ast::DotAccess>();
    // Just the single step t.x is handled, where the left side is a plain identifier. In a longer
    // chain the left side is another node, and the whole access goes to generate_child with its
    // qualifier kept.
    if (d.this_ && d.this_->kind() == Kind::Identifier && names_merge_target(g, d.this_->as<ast::Identifier>().name))
      return generate_identifier(g, d.field);
  }
  return generate_child(g, e);
}

// Writes one assignment of UPDATE SET. Only the left side loses the target's qualifier: with
// target t, t.a = t.a + s.a becomes a = t.a + s.a, since the right side may read both tables and
// needs its qualifiers to stay unambiguous. With no recorded names, or for an item that is no
// equality, the expression is written unchanged.
Status write_merge_set_item(Generator& g, const Expression& e) {
  if (g.merge_target_names.empty() || e.kind() != Kind::Eq) return generate_child(g, e);
  const auto& eq = e.as<ast::BinaryOp>();
  if (eq.left)
    if (auto s = write_without_target_qualifier(g, *eq.left); !s) return s;
  g.write(" = ");
  return generate_optional_child(g, eq.right);
}

// Callers pass the index where a WHERE may stand, without checking it first. An index past the
// end, a null item or an item of another kind writes nothing and still reports success, so this is
// also the normal way out for an action without a condition.
Status write_trailing_where(Generator& g, const std::vector<ExprPtr>& items, std::size_t i) {
  if (i >= items.size() || !items[i] || items[i]->kind() != Kind::Where) return {};
  g.write_space();
  return generate_where(g, items[i]->as<ast::Where>());
}

// items[0] is the word INSERT, already checked by write_merge_action; what follows is an optional
// column list, the values and an optional WHERE. For INSERT, (a, b), (s.a, s.b) the result is
// INSERT (a, b) VALUES (s.a, s.b).
Status write_insert_action(Generator& g, const std::vector<ExprPtr>& items) {
  g.write_keyword("INSERT");
  if (items.size() == 1) return {};
  if (items[1] && items[1]->kind() == Kind::Star) {
    g.write(" *");
    return write_trailing_where(g, items, 2);
  }
  // A tuple at index 1 is taken as the column list only when something follows it. With two items,
  // INSERT and (s.a, s.b), the tuple is the values and values_at stays 1.
  std::size_t values_at = 1;
  if (items.size() >= 3 && items[1] && items[1]->kind() == Kind::Tuple) {
    g.write(" (");
    const auto& columns = items[1]->as<ast::Tuple>().expressions;
    for (std::size_t i = 0; i < columns.size(); ++i) {
      if (i > 0) g.write(", ");
      if (!columns[i]) continue;
      // Plain names go through generate_listed_name, while qualified ones may need the target's
      // name removed first.
      if (columns[i]->kind() == Kind::Identifier) {
        if (auto s = generate_listed_name(g, columns[i]->as<ast::Identifier>()); !s) return s;
      } else if (auto s = write_without_target_qualifier(g, *columns[i]); !s) {
        return s;
      }
    }
    g.write(')');
    values_at = 2;
  }
  // The index is in range: values_at is 1 with at least two items here, and 2 only when there are
  // at least three.
  const ExprPtr& values = items[values_at];
  if (!values) return {};
  // A WHERE in the values position means the action has no values, so no VALUES keyword may be
  // written before it.
  if (values->kind() == Kind::Where) {
    g.write_space();
    return generate_where(g, values->as<ast::Where>());
  }
  // INSERT ROW takes the whole source row and stands without VALUES; every other form needs the
  // keyword.
  const bool row = values->kind() == Kind::Var && values->as<ast::Var>().this_ == "ROW";
  if (!row) g.write_space_keyword("VALUES");
  g.write_space();
  if (values->kind() == Kind::Tuple) {
    if (auto s = write_parenthesized_list(g, values->as<ast::Tuple>().expressions); !s) return s;
  } else if (auto s = generate_child(g, *values); !s) {
    return s;
  }
  return write_trailing_where(g, items, values_at + 1);
}

// Writes UPDATE SET from items laid out as the word UPDATE, the assignments, an optional WHERE and
// an optional DELETE with its own WHERE.
Status write_update_action(Generator& g, const std::vector<ExprPtr>& items) {
  g.write_keyword("UPDATE");
  if (items.size() == 1) return {};
  // Every column from the source: Delta Lake (Databricks, Spark) reads UPDATE SET *, and no
  // engine reads a bare UPDATE *.
  if (items[1] && items[1]->kind() == Kind::Star) {
    g.write_space_keyword("SET");
    g.write(" *");
    return write_trailing_where(g, items, 2);
  }
  g.write_space_keyword("SET");
  if (g.pretty()) {
    g.write_newline();
    // The level is raised before write_indent so that the first assignment already sits at the
    // deeper indentation, like those after each comma.
    ++g.indent_level;
    g.write_indent();
  } else {
    g.write_space();
  }
  // Failures are kept in status instead of being returned at once, so that the indent level raised
  // above is lowered again on every path. The loop stops at the first failed item.
  Status status;
  if (items[1] && items[1]->kind() == Kind::Tuple) {
    const auto& set = items[1]->as<ast::Tuple>().expressions;
    for (std::size_t i = 0; i < set.size() && status; ++i) {
      if (i > 0) {
        if (g.pretty()) {
          g.write(',');
          g.write_newline();
          g.write_indent();
        } else {
          g.write(", ");
        }
      }
      if (set[i]) status = write_merge_set_item(g, *set[i]);
    }
  } else {
    status = generate_optional_child(g, items[1]);
  }
  if (g.pretty()) --g.indent_level;
  if (!status) return status;
  if (auto s = write_trailing_where(g, items, 2); !s) return s;
  // Oracle's DELETE WHERE after the update's own WHERE.
  for (std::size_t i = 2; i + 1 < items.size(); ++i) {
    // For UPDATE, the assignments, WHERE, DELETE, WHERE, the word is found at index 3 and its
    // condition is read from index 4. Without the update's own WHERE the word is at index 2, which
    // the call above passed over because it is no Where node. The loop bound leaves room for the
    // item after the word.
    if (!items[i] || items[i]->kind() != Kind::Var || items[i]->as<ast::Var>().this_ != "DELETE") continue;
    g.write_space_keyword("DELETE");
    return write_trailing_where(g, items, i + 1);
  }
  return {};
}

// An action arrives either as a tuple led by its word or as a lone word. Words are matched
// exactly, in capitals. Anything else, an empty tuple included, is written as an ordinary
// expression.
Status write_merge_action(Generator& g, const Expression& then) {
  if (then.kind() == Kind::Tuple) {
    const auto& items = then.as<ast::Tuple>().expressions;
    if (!items.empty() && items[0] && items[0]->kind() == Kind::Var) {
      const std::string& word = items[0]->as<ast::Var>().this_;
      if (word == "INSERT") return write_insert_action(g, items);
      if (word == "UPDATE") return write_update_action(g, items);
      if (word == "DELETE") {
        g.write_keyword("DELETE");
        return write_trailing_where(g, items, 1);
      }
    }
  } else if (then.kind() == Kind::Var) {
    const std::string& word = then.as<ast::Var>().this_;
    if (word == "INSERT" || word == "UPDATE" || word == "DELETE" || word == "DO NOTHING") {
      g.write_keyword(word);
      return {};
    }
  }
  return generate_child(g, then);
}

// The qualifier support is tested before any output, so an unsupported clause is replaced as a
// whole by the comment and no half-written WHEN is left behind.
Status generate_when(Generator& g, const ast::When& w) {
  const bool by_source = when_mark(w.source);
  // Without BY SOURCE the clause would act on source rows instead of target rows.
  if (by_source && !g.cfg().merge_source_qualifier)
    return write_unsupported_comment(g, "WHEN NOT MATCHED BY SOURCE is not supported in this target's MERGE");
  g.write_keyword("WHEN ");
  g.write_keyword(when_mark(w.matched) ? "MATCHED" : "NOT MATCHED");
  if (by_source) g.write_space_keyword("BY SOURCE");
  if (w.condition) {
    g.write_space_keyword("AND");
    g.write_space();
    if (auto s = generate_child(g, *w.condition); !s) return s;
  }
  g.write_space_keyword("THEN");
  g.write_space();
  return w.then ? write_merge_action(g, *w.then) : Status{};
}

Status generate_whens(Generator& g, const ast::Whens& w) {
  for (std::size_t i = 0; i < w.expressions.size(); ++i) {
    if (i > 0) g.write_separator();
    if (auto s = generate_optional_child(g, w.expressions[i]); !s) return s;
  }
  return {};
}

Status write_merge_target(Generator& g, const Expression& target) {
  // Oracle takes the target alias without AS.
  if (g.target_is(D::Oracle) && target.kind() == Kind::Alias) {
    // The alias node is taken apart here because generate_child would write it in its general
    // form.
    const auto& a = target.as<ast::Alias>();
    if (auto s = generate_optional_child(g, a.this_); !s) return s;
    g.write_space();
    return generate_identifier(g, a.alias);
  }
  return generate_child(g, target);
}

// Writes everything up to the WHEN clauses; RETURNING is left to generate_merge. The assignments
// and column lists below read g.merge_target_names, so the caller must set it first.
Status write_merge_clauses(Generator& g, const ast::Merge& m) {
  if (m.with_) {
    if (m.with_->kind() == Kind::With) {
      if (auto s = generate_with_clause(g, m.with_->as<ast::With>()); !s) return s;
    } else if (auto s = generate_child(g, *m.with_); !s) {
      return s;
    }
    g.write_space();
  }
  g.write_keyword("MERGE INTO ");
  if (m.this_)
    if (auto s = write_merge_target(g, *m.this_); !s) return s;
  g.write_separator();
  g.write_keyword("USING ");
  if (auto s = generate_optional_child(g, m.using_); !s) return s;
  if (m.on) {
    g.write_separator();
    g.write_keyword("ON ");
    // Oracle reads the condition of a MERGE only in parentheses, laid out as the ones it reads back.
    if (g.target_is(DialectType::Oracle) && m.on->kind() != Kind::Paren) {
      if (auto s = write_parenthesized(g, m.on.get()); !s) return s;
    } else if (auto s = generate_child(g, *m.on); !s) {
      return s;
    }
  }
  if (m.using_cond) {
    g.write_space_keyword("USING");
    g.write(" (");
    if (auto s = write_tuple_elements(g, *m.using_cond); !s) return s;
    g.write(')');
  }
  if (m.whens) {
    g.write_separator();
    if (auto s = generate_child(g, *m.whens); !s) return s;
  }
  return {};
}

Status generate_merge(Generator& g, const ast::Merge& m) {
  // MySQL and SQLite have no MERGE: an upsert keyed by a unique index is no plain translation.
  if (g.target_in(dialects({D::MySQL, D::SingleStore, D::TiDB, D::SQLite})))
    if (auto s = report_unsupported(g, "MERGE is not supported in " + target_dialect_name(g)); !s) return s;
  // The names stay empty for targets that accept qualifiers, and swapping the empty list in also
  // hides the names of any enclosing MERGE.
  std::vector<std::string> names;
  if (m.this_ && g.target_in(kUnqualifiedMergeColumns)) names = merge_target_names(*m.this_);
  std::swap(g.merge_target_names, names);
  Status status = write_merge_clauses(g, m);
  // The second swap puts the earlier list back before the status is examined, so a failed
  // statement cannot leave its target names behind for later ones.
  std::swap(g.merge_target_names, names);
  if (!status || !m.returning) return status;
  g.write_separator();
  return generate_child(g, *m.returning);
}

}  // namespace

// The table has static storage, so the returned span stays valid after the call. Each row ties a
// node kind to its writer, and the payload type named there must be the one that the kind holds.
std::span<const KindWriterRow> merge_writer_rows() {
  static constexpr KindWriterRow rows[] = {
      {Kind::Merge, write_payload<ast::Merge, generate_merge>},
      {Kind::Whens, write_payload<ast::Whens, generate_whens>},
      {Kind::When, write_payload<ast::When, generate_when>},
  };
  return rows;
}

}  // namespace trelvane::gen
