// Small clause-level kinds: PIVOT/UNPIVOT, GROUPING SETS, table samples and hints, pipe
// operators, pseudocolumns and the single-purpose forms the dispatcher routes here; the notes
// for Hive's row distribution clauses.
#include "generator/queries/clause_writers.h"

#include "generator/queries/query_parts.h"
#include "generator/core/text_util.h"
#include "generator/core/stored_text.h"

namespace trelvane::gen {

using D = DialectType;

namespace {

// A missing node and an explicit NULL node count as the same here: both mean that the clause has
// no operand of its own, so the writers below leave out its place instead of printing NULL.
bool is_null_node(const ExprPtr& e) { return !e || e->kind() == Kind::Null; }

// The column list hangs on the alias. Without an alias nothing is written, even when columns holds
// names, since a list such as (a, b) has to follow a table name.
Status write_alias_part(Generator& g, const ast::OptionalBox<ast::Identifier>& alias,
                        const std::vector<ast::Identifier>& columns) {
  if (!alias) return {};
  g.write_space_keyword("AS");
  g.write_space();
  if (auto s = generate_identifier(g, *alias); !s) return s;
  return generate_column_alias_list(g, columns);
}

}  // namespace

// Writes no SQL, only reports. It returns at once when no clause is present or the target is
// generic, Hive, Spark or Databricks. Otherwise each clause present is reported under its own
// name, so DISTRIBUTE BY with SORT BY gives two reports, unless the first report comes back as a
// failure and ends the loop.
Status note_row_distribution(Generator& g, bool distribute, bool sort, bool cluster) {
  if (!(distribute || sort || cluster) || g.target_generic() || g.target_in(dialects({D::Hive, D::Spark, D::Databricks})))
    return {};
  const std::pair<bool, std::string_view> clauses[] = {{distribute, "DISTRIBUTE BY"}, {sort, "SORT BY"}, {cluster, "CLUSTER BY"}};
  for (const auto& [present, clause] : clauses)
    if (present)
      if (auto r = report_unsupported(g, std::string(clause) + " is not supported in " + target_dialect_name(g)); !r) return r;
  return {};
}

// One node covers three spellings, told apart by which fields are filled: a bare UNPIVOT of an
// operand, a statement such as PIVOT t ON c USING sum(x), and the table suffix t PIVOT(sum(x) FOR
// c IN (...)). The tests run in that order, and a WITH clause goes ahead of whichever form is
// chosen.
Status generate_pivot(Generator& g, const ast::Pivot& p) {
  const std::string_view keyword = p.unpivot ? "UNPIVOT" : "PIVOT";
  if (p.with) {
    if (auto s = generate_with_clause(g, *p.with); !s) return s;
    g.write_space();
  }
  // True only for an UNPIVOT that has an operand and nothing else to say: no expressions, fields,
  // USING or INTO. It has to be settled before the other forms, as neither of their layouts fits a
  // node with an operand alone.
  const bool short_unpivot =
      p.unpivot && p.expressions.empty() && p.fields.empty() && p.using_.empty() && !p.into && !is_null_node(p.this_);
  if (short_unpivot) {
    g.write_keyword("UNPIVOT");
    g.write_space();
    if (auto s = generate_optional_child(g, p.this_); !s) return s;
    if (p.alias) {
      g.write_space_keyword("AS");
      g.write_space();
      g.write(p.alias->name);
    }
    return {};
  }
  // USING or INTO settles the statement form, because the suffix form has no place for them.
  // Without either, it takes ON expressions, an operand and no FOR fields: PIVOT t ON c has this_
  // = t, expressions = [c] and fields empty, while one FOR field is enough to choose the suffix
  // form.
  const bool statement = !p.using_.empty() || p.into || (p.fields.empty() && !p.expressions.empty() && !is_null_node(p.this_));
  if (statement) {
    g.write_keyword(keyword);
    g.write_space();
    if (auto s = generate_optional_child(g, p.this_); !s) return s;
    // In the statement form expressions holds what follows ON. In the suffix form below, the same
    // vector is what opens the parentheses, ahead of the first FOR.
    if (!p.expressions.empty()) {
      g.write_keyword(" ON ");
      if (auto s = generate_list(g, p.expressions); !s) return s;
    }
    if (p.into) {
      g.write_keyword(" INTO ");
      if (auto s = generate_optional_child(g, p.into); !s) return s;
    }
    if (!p.using_.empty()) {
      g.write_keyword(" USING ");
      if (auto s = generate_list(g, p.using_); !s) return s;
    }
    if (p.group) {
      g.write_space();
      if (auto s = generate_optional_child(g, p.group); !s) return s;
    }
    return write_alias_part(g, p.alias, p.alias_columns);
  }
  // The suffix form puts the relation before the keyword. When it is absent, the text starts with
  // the keyword itself and no leading blank, so the spacing before it is up to the caller.
  if (!is_null_node(p.this_)) {
    if (auto s = generate_optional_child(g, p.this_); !s) return s;
    g.write_space();
  }
  g.write_keyword(keyword);
  g.write('(');
  if (auto s = generate_list(g, p.expressions); !s) return s;
  // Each pivot column has its own FOR: FOR c IN (...) FOR d IN (...).
  for (const ExprPtr& field : p.fields) {
    g.write_space_keyword("FOR");
    g.write_space();
    if (auto s = generate_optional_child(g, field); !s) return s;
  }
  // DEFAULT ON NULL and GROUP BY both belong inside the pivot's parentheses, after the last FOR;
  // the alias comes after the closing one.
  if (p.default_on_null) {
    g.write_space_keyword("DEFAULT ON NULL");
    g.write(" (");
    if (auto s = generate_optional_child(g, p.default_on_null); !s) return s;
    g.write(')');
  }
  if (p.group) {
    g.write_space();
    if (auto s = generate_optional_child(g, p.group); !s) return s;
  }
  g.write(')');
  return write_alias_part(g, p.alias, p.alias_columns);
}

// Writes the form with one FOR, as in t UNPIVOT(v FOR n IN (a, b)) AS u. Several value columns
// share the place of v, so with v, w and the parenthesized flag set it becomes ((v, w) FOR n IN
// (...)).
Status generate_unpivot(Generator& g, const ast::Unpivot& u) {
  if (auto s = generate_optional_child(g, u.this_); !s) return s;
  g.write_space_keyword("UNPIVOT");
  // Three states: unset writes nothing and leaves the choice to the target's default, true writes
  // INCLUDE NULLS and false writes EXCLUDE NULLS. Testing only the inner value would lose the
  // difference between unset and false.
  if (u.include_nulls) {
    g.write_space_keyword(*u.include_nulls ? "INCLUDE NULLS" : "EXCLUDE NULLS");
    g.write_space();
  }
  g.write('(');
  if (u.value_column_parenthesized) g.write('(');
  if (auto s = generate_identifier(g, u.value_column); !s) return s;
  for (const ast::Identifier& extra : u.extra_value_columns) {
    g.write(", ");
    if (auto s = generate_identifier(g, extra); !s) return s;
  }
  if (u.value_column_parenthesized) g.write(')');
  g.write_space_keyword("FOR");
  g.write_space();
  if (auto s = generate_identifier(g, u.name_column); !s) return s;
  g.write_space_keyword("IN");
  g.write(" (");
  if (auto s = generate_list(g, u.columns); !s) return s;
  // The first parenthesis closes the IN list, the second the one opened after UNPIVOT.
  g.write("))");
  return write_alias_part(g, u.alias, u.alias_columns);
}

Status generate_pivot_alias(Generator& g, const ast::PivotAlias& p) {
  if (auto s = generate_optional_child(g, p.this_); !s) return s;
  g.write_space_keyword("AS");
  g.write_space();
  // Some targets want a name after AS where others take a literal. With the setting on, the string
  // 'q1' is turned into an identifier with its quoted flag off, and the number 2000 into one with
  // the flag on, since bare digits would read as a number again. An alias of another kind falls
  // through and is written as the expression it is.
  if (p.alias && g.cfg().pivot_alias_as_identifier) {
    if (is_string_literal(*p.alias))
      return generate_identifier(
          g, ast::Identifier{std::get<ast::Literal::String>(p.alias->as<ast::Literal>().v).value, false, {}, {}});
    if (is_number_literal(*p.alias))
      return generate_identifier(
          g, ast::Identifier{std::get<ast::Literal::Number>(p.alias->as<ast::Literal>().v).value, true, {}, {}});
  }
  return generate_optional_child(g, p.alias);
}

// Other targets get an error here, not a report that lets the writing go on: the options change
// which groups come back and how they are delivered, so dropping them would change the result. The
// words go out in a fixed order, as in GROUPING SETS BEST 1 LIMIT 2 WITH TOTAL (...), and the
// element list comes last.
Status generate_grouping_options(Generator& g, std::string_view keyword, const std::vector<ExprPtr>& elements,
                                 const ast::GroupingOptions& o) {
  if (!g.target_is(D::HANA))
    return std::unexpected(unsupported_in_target(g, "HANA grouping-set selection and result delivery options"));
  // HANA's own syntax: written as HANA spells it, whatever the keyword case.
  g.write(keyword);
  // Holds the addresses of the node's pointers, so nothing is copied. That is why the loop tests
  // *e for presence and writes **e.
  const std::pair<const ExprPtr*, std::string_view> valued[] = {{&o.best, " BEST "}, {&o.limit, " LIMIT "}, {&o.offset, " OFFSET "}};
  for (const auto& [e, word] : valued) {
    if (!*e) continue;
    g.write(word);
    if (auto s = generate_child(g, **e); !s) return s;
  }
  const std::pair<bool, std::string_view> flags[] = {{o.subtotal, " WITH SUBTOTAL"},
                                                     {o.balance, " WITH BALANCE"},
                                                     {o.total, " WITH TOTAL"},
                                                     {o.structured, " STRUCTURED RESULT"},
                                                     {o.overview, " WITH OVERVIEW"}};
  for (const auto& [on, word] : flags)
    if (on) g.write(word);
  if (o.prefix) {
    g.write(" PREFIX ");
    if (auto s = generate_child(g, *o.prefix); !s) return s;
  }
  if (o.multiple_resultsets) g.write(" MULTIPLE RESULTSETS");
  g.write(" (");
  if (auto s = generate_list(g, elements); !s) return s;
  g.write(')');
  return {};
}

// The options decide the path: with them the HANA writer takes over the whole clause, target check
// included; without them the shared grouping helpers write the word and the items.
Status generate_grouping_sets(Generator& g, const ast::GroupingSets& gs) {
  if (gs.options) return generate_grouping_options(g, "GROUPING SETS", gs.expressions, *gs.options);
  write_grouping_word(g, "GROUPING SETS");
  return write_grouping_items(g, gs.expressions, true);
}

// Serves two shapes. With a source and a sample, it writes the source, the sample and, for some
// targets, the alias after the sample. Otherwise it writes the sample clause from the node's own
// fields: method, then buckets, expressions or a percentage.
Status generate_table_sample(Generator& g, const ast::TableSample& t) {
  const std::string& keyword = g.cfg().table_sample_keyword;
  // The PostgreSQL family samples a table's rows alone: a call's or a query's, none.
  if (t.this_ && t.this_->kind() != Kind::Table && g.target_in(kPostgresGrammarTargets))
    if (auto s = report_unsupported(g, "a sample of a source that is no table is not supported in " + target_dialect_name(g)); !s)
      return s;
  if (t.this_ && t.sample) {
    // Passed to write_table_sample as a callback that writes keyword, specification and seed for
    // the Sample it is given. It must therefore read the seed from its parameter s and not from
    // t.sample.
    const auto sample_with_seed = [&](const ast::Sample& s) -> Status {
      g.write_space_keyword(keyword);
      if (auto r = generate_sample_spec(g, s); !r) return r;
      if (s.seed) {
        // Spark and Databricks get REPEATABLE even if the node asks for the SEED word; elsewhere
        // the node's flag decides. A seed of 42 is thus written as SEED (42) or REPEATABLE (42).
        const bool seed_word = s.use_seed_keyword && !g.target_in(dialects({D::Spark, D::Databricks}));
        g.write_space_keyword(seed_word ? "SEED" : "REPEATABLE");
        g.write(" (");
        if (auto r = generate_optional_child(g, s.seed); !r) return r;
        g.write(')');
      }
      return {};
    };
    auto sample_and_seed = [&] { return write_table_sample(g, *t.sample, sample_with_seed); };
    // Hive, Spark and Oracle put the sample between the source and its alias.
    if (g.cfg().table_sample_before_alias && t.this_->kind() == Kind::Alias) {
      const auto& a = t.this_->as<ast::Alias>();
      if (auto r = generate_optional_child(g, a.this_); !r) return r;
      if (auto r = sample_and_seed(); !r) return r;
      g.write_space_keyword("AS");
      g.write_space();
      return generate_identifier(g, a.alias);
    }
    if (g.cfg().table_sample_before_alias && t.this_->kind() == Kind::Subquery && t.this_->as<ast::Subquery>().alias) {
      // A subquery carries its alias inside itself, so generate_subquery would write it too early.
      // The node is const, hence the copy to strip. The alias is copied by value before the reset,
      // because a reference to it would no longer be valid when it is written after the sample.
      ast::Subquery sub = t.this_->as<ast::Subquery>();
      const ast::Identifier alias = *sub.alias;
      sub.alias.reset();
      sub.column_aliases.clear();
      if (auto r = generate_subquery(g, sub); !r) return r;
      if (auto r = sample_and_seed(); !r) return r;
      g.write_space_keyword("AS");
      g.write_space();
      return generate_identifier(g, alias);
    }
    if (auto r = generate_optional_child(g, t.this_); !r) return r;
    return sample_and_seed();
  }
  g.write_keyword(keyword);
  if (t.method) {
    g.write_space();
    // Snowflake gets BERNOULLI written out when the node names no method; other targets get just
    // the keyword.
    if (auto s = write_stored_keyword(g, *t.method, "sample method"); !s) return s;
  } else if (g.target_is(D::Snowflake)) g.write_space_keyword("BERNOULLI");
  // The three size forms exclude each other and the first that fits wins: buckets, which need both
  // numbers, then an expression list, then a percentage. With none of them the clause ends after
  // the method.
  if (t.bucket_numerator && t.bucket_denominator) {
    g.write_space_keyword("BUCKET");
    g.write_space();
    if (auto r = generate_optional_child(g, t.bucket_numerator); !r) return r;
    g.write_space_keyword("OUT OF");
    g.write_space();
    if (auto r = generate_optional_child(g, t.bucket_denominator); !r) return r;
    if (t.bucket_field) {
      g.write_space_keyword("ON");
      g.write_space();
      return generate_optional_child(g, t.bucket_field);
    }
  } else if (!t.expressions.empty()) {
    g.write(" (");
    if (auto r = generate_list(g, t.expressions); !r) return r;
    g.write(')');
  } else if (t.percent) {
    g.write(" (");
    if (auto r = generate_optional_child(g, t.percent); !r) return r;
    g.write_space_keyword("PERCENT");
    g.write(')');
  }
  return {};
}

namespace {

// T-SQL's TRUNCATE ... WITH (PARTITIONS (1, 2 TO 4)): PARTITIONS is a word, never a quoted name.
const ast::Anonymous* partitions_option(const ExprPtr& e) {
  // The name has to be an unquoted identifier and matches in any case, so partitions(1) passes and
  // a quoted "PARTITIONS" does not. The pointer returned looks into e and is valid only as long as
  // that node lives; null means that the item is an ordinary hint.
  if (!e || e->kind() != Kind::Anonymous) return nullptr;
  const auto& call = e->as<ast::Anonymous>();
  if (!call.this_ || call.this_->kind() != Kind::Identifier) return nullptr;
  const auto& name = call.this_->as<ast::Identifier>();
  return !name.quoted && ascii_uppered(name.name) == "PARTITIONS" ? &call : nullptr;
}

}  // namespace

Status generate_with_table_hint(Generator& g, const ast::WithTableHint& h) {
  g.write_keyword("WITH");
  g.write(" (");
  for (std::size_t i = 0; i < h.expressions.size(); ++i) {
    if (i > 0) g.write(", ");
    // The word is written as a keyword and only the arguments go through the expression writer, so
    // the call's name never reaches the identifier path, where it could be quoted.
    if (const ast::Anonymous* partitions = partitions_option(h.expressions[i])) {
      g.write_keyword("PARTITIONS");
      g.write('(');
      if (auto s = generate_list(g, partitions->expressions); !s) return s;
      g.write(')');
    } else if (auto s = generate_optional_child(g, h.expressions[i]); !s) {
      return s;
    }
  }
  g.write(')');
  return {};
}

namespace {

// Hint words such as USE or JOIN are stored as identifiers. Writing them through the identifier
// path could quote them, so they go out as checked keywords; other nodes are generated as usual.
Status write_word_or_child(Generator& g, const ExprPtr& e) {
  if (e && e->kind() == Kind::Identifier) return write_stored_keyword(g, e->as<ast::Identifier>().name, "index hint");
  return generate_optional_child(g, e);
}

}  // namespace

// Gives forms such as USE INDEX FOR JOIN (i1, i2). The parentheses are written even for an empty
// list, so USE INDEX with no names comes out as USE INDEX ().
Status generate_index_table_hint(Generator& g, const ast::IndexTableHint& h) {
  if (auto s = write_word_or_child(g, h.this_); !s) return s;
  g.write_space_keyword("INDEX");
  if (h.target) {
    g.write_space_keyword("FOR");
    g.write_space();
    if (auto s = write_word_or_child(g, h.target); !s) return s;
  }
  g.write(" (");
  if (auto s = generate_list(g, h.expressions); !s) return s;
  g.write(')');
  return {};
}

// Writes a clause such as AT (TIMESTAMP => expr). The leading word and the kind are stored text
// and go through write_stored_keyword, while the value is an ordinary expression.
Status generate_historical_data(Generator& g, const ast::HistoricalData& h) {
  if (h.this_ && h.this_->kind() == Kind::Identifier) {
    if (auto s = write_stored_keyword(g, h.this_->as<ast::Identifier>().name, "historical data clause"); !s) return s;
  } else if (auto s = generate_optional_child(g, h.this_); !s) {
    return s;
  }
  g.write(" (");
  if (auto s = write_stored_keyword(g, h.kind, "historical data kind"); !s) return s;
  g.write(" => ");
  if (auto s = generate_optional_child(g, h.expression); !s) return s;
  g.write(')');
  return {};
}

Status generate_table_from_rows(Generator& g, const ast::TableFromRows& t) {
  g.write_keyword("TABLE");
  g.write('(');
  if (auto s = generate_optional_child(g, t.this_); !s) return s;
  g.write(')');
  if (t.alias) {
    g.write_space_keyword("AS");
    g.write_space();
    return write_stored_name(g, *t.alias);
  }
  return {};
}

Status generate_pseudocolumn(Generator& g, const ast::Pseudocolumn& p) {
  using P = ast::PseudocolumnKind;
  switch (p.kind) {
    case P::Rownum: g.write("ROWNUM"); break;
    case P::Rowid: g.write("ROWID"); break;
    case P::Level: g.write("LEVEL"); break;
    case P::ObjectId: g.write("OBJECT_ID"); break;
    case P::ObjectValue: g.write("OBJECT_VALUE"); break;
    // The one case that depends on the target. Without a target, or for Redshift and Oracle, the
    // name stays; elsewhere it becomes CURRENT_TIMESTAMP, with empty parentheses for the five
    // dialects listed below. MySQL thus gets CURRENT_TIMESTAMP() and PostgreSQL CURRENT_TIMESTAMP.
    case P::Sysdate:
      if (!g.has_target() || g.target_in(dialects({D::Redshift, D::Oracle}))) {
        g.write("SYSDATE");
      } else {
        g.write_keyword("CURRENT_TIMESTAMP");
        if (g.target_in(dialects({D::MySQL, D::Hive, D::Spark, D::ClickHouse, D::Databricks}))) g.write("()");
      }
      break;
  }
  return {};
}

Status generate_pipe_operator(Generator& g, const ast::PipeOperator& p) {
  if (auto s = generate_optional_child(g, p.this_); !s) return s;
  g.write(" |> ");
  return generate_optional_child(g, p.expression);
}

// Both halves are optional: NAME n VALUE a, b in full, or just one of them. A NULL node in the
// name's place counts as no name.
Status generate_unpivot_columns(Generator& g, const ast::UnpivotColumns& u) {
  if (!is_null_node(u.this_)) {
    g.write_keyword("NAME");
    g.write_space();
    if (auto s = generate_optional_child(g, u.this_); !s) return s;
  }
  if (!u.expressions.empty()) {
    g.write_space_keyword("VALUE");
    g.write_space();
    return generate_list(g, u.expressions);
  }
  return {};
}

// The targets whose recursive CTEs number their rows in a search order (SEARCH ... SET) and
// mark a cycle (CYCLE ... SET): DuckDB, MySQL, SQLite, T-SQL and the lake engines have neither.
constexpr DialectSet kSearchAndCycleTargets = dialects({D::PostgreSQL, D::Oracle, D::Generic});

// Writes either CYCLE cols SET mark or SEARCH order FIRST BY cols SET name, followed by the
// optional TO ... DEFAULT and USING parts. On other targets the clause is reported, and if the
// report does not fail it is still written.
Status generate_recursive_with_search(Generator& g, const ast::RecursiveWithSearch& r) {
  if (g.has_target() && !g.target_in(kSearchAndCycleTargets))
    if (auto s = report_unsupported(g, std::string(r.kind == "CYCLE" ? "a recursive CTE's CYCLE" : "a recursive CTE's SEARCH") +
                                           " is not supported in " + target_dialect_name(g));
        !s)
      return s;
  // kind does double duty: exactly CYCLE selects that clause, and any other value is itself the
  // search order, so DEPTH gives SEARCH DEPTH FIRST BY.
  if (r.kind == "CYCLE") {
    g.write_keyword("CYCLE");
  } else {
    g.write_keyword("SEARCH");
    g.write_space();
    if (auto s = write_stored_keyword(g, r.kind, "search order"); !s) return s;
    g.write_space_keyword("FIRST BY");
  }
  g.write_space();
  // The column list takes no parentheses here. A tuple (a, b) is opened up and written as a, b; a
  // single column is written as it stands.
  const bool several = r.this_ && r.this_->kind() == Kind::Tuple;
  if (auto s = several ? generate_list(g, r.this_->as<ast::Tuple>().expressions) : generate_optional_child(g, r.this_); !s)
    return s;
  g.write_space_keyword("SET");
  g.write_space();
  if (auto s = generate_optional_child(g, r.expression); !s) return s;
  // The mark leads the pair: unmarked is looked at only when a mark is set, since DEFAULT has no
  // meaning without the TO before it.
  if (r.mark) {
    g.write_space_keyword("TO");
    g.write_space();
    if (auto s = generate_child(g, *r.mark); !s) return s;
    g.write_space_keyword("DEFAULT");
    g.write_space();
    if (auto s = generate_optional_child(g, r.unmarked); !s) return s;
  }
  if (r.using_) {
    g.write_space_keyword("USING");
    g.write_space();
    return generate_optional_child(g, r.using_);
  }
  return {};
}

Status generate_query_option(Generator& g, const ast::QueryOption& q) {
  if (auto s = generate_optional_phrase_child(g, q.this_); !s) return s;
  if (q.expression) {
    g.write(" = ");
    return generate_optional_child(g, q.expression);
  }
  return {};
}

// No target is checked here; note_row_distribution does that as a separate call.
Status generate_distribute_by(Generator& g, const ast::DistributeBy& d) {
  g.write_keyword("DISTRIBUTE BY");
  g.write_space();
  return generate_list(g, d.expressions);
}

Status generate_table_argument(Generator& g, const ast::TableArgument& t) {
  if (auto s = write_stored_keyword(g, t.prefix, "table argument prefix"); !s) return s;
  g.write_space();
  return generate_optional_child(g, t.this_);
}

// Writes a list comprehension, in full [e FOR x, i IN xs IF cond]. The parts must keep this order;
// position, iterator and condition each bring their own separator or keyword, so an absent one
// leaves no trace.
Status generate_comprehension(Generator& g, const ast::Comprehension& c) {
  g.write('[');
  if (auto s = generate_optional_child(g, c.this_); !s) return s;
  g.write_space_keyword("FOR");
  g.write_space();
  if (auto s = generate_optional_child(g, c.expression); !s) return s;
  if (c.position) {
    g.write(", ");
    if (auto s = generate_optional_child(g, c.position); !s) return s;
  }
  if (c.iterator) {
    g.write_space_keyword("IN");
    g.write_space();
    if (auto s = generate_optional_child(g, c.iterator); !s) return s;
  }
  if (c.condition) {
    g.write_space_keyword("IF");
    g.write_space();
    if (auto s = generate_optional_child(g, c.condition); !s) return s;
  }
  g.write(']');
  return {};
}

Status generate_scope_resolution(Generator& g, const ast::ScopeResolution& s) {
  // The :: belongs to the left side, so without a scope just the expression is written.
  if (s.this_) {
    if (auto r = generate_optional_child(g, s.this_); !r) return r;
    g.write("::");
  }
  return generate_optional_child(g, s.expression);
}

Status generate_cast_to_str_type(Generator& g, const ast::CastToStrType& c) {
  g.write_keyword("CAST");
  g.write('(');
  if (auto s = generate_optional_child(g, c.this_); !s) return s;
  // ClickHouse takes the type as a second argument, CAST(x, type), where the others get CAST(x AS
  // type).
  if (g.target_is(D::ClickHouse)) {
    g.write(", ");
  } else {
    g.write_space_keyword("AS");
    g.write_space();
  }
  if (auto s = generate_optional_child(g, c.to); !s) return s;
  g.write(')');
  return {};
}

// Writes name(subject, pattern, ...) with the optional arguments that are set. A null one is
// skipped together with its comma, so those after it move one place left: with {null, occurrence},
// occurrence becomes the third argument. A caller that needs a fixed position has to fill the gap
// with a value first.
Status generate_regexp_position_call(Generator& g, std::string_view name, const ExprPtr& subject,
                                     const ExprPtr& pattern, std::initializer_list<const ExprPtr*> optional) {
  g.write_keyword(name);
  g.write('(');
  if (auto s = generate_optional_child(g, subject); !s) return s;
  g.write(", ");
  if (auto s = generate_optional_child(g, pattern); !s) return s;
  for (const ExprPtr* e : optional) {
    if (!*e) continue;
    g.write(", ");
    if (auto s = generate_optional_child(g, *e); !s) return s;
  }
  g.write(')');
  return {};
}

Status generate_with_options(Generator& g, const std::vector<ExprPtr>& options) {
  g.write_keyword("WITH");
  g.write_space();
  return generate_list(g, options);
}

Status generate_refresh_trigger_property(Generator& g, const ast::RefreshTriggerProperty& r) {
  g.write_keyword("REFRESH");
  g.write_space();
  if (auto s = write_stored_keyword(g, r.method, "refresh method"); !s) return s;
  // EVERY and STARTS depend on the trigger. With no kind, the clause ends after the method and
  // neither is looked at.
  if (!r.kind) return {};
  g.write_space_keyword("ON");
  g.write_space();
  if (auto s = write_stored_keyword(g, *r.kind, "refresh trigger"); !s) return s;
  if (r.every) {
    g.write_space_keyword("EVERY");
    g.write_space();
    if (auto s = generate_optional_child(g, r.every); !s) return s;
    // The unit is written only as part of EVERY, as in ON SCHEDULE EVERY 1 DAY.
    if (r.unit) g.write_space_keyword(*r.unit);
  }
  if (r.starts) {
    g.write_space_keyword("STARTS");
    g.write_space();
    return generate_optional_child(g, r.starts);
  }
  return {};
}

// Each rollup is a name with its own column list, giving ROLLUP (r1(a, b), r2(c)).
Status generate_rollup_property(Generator& g, const ast::RollupProperty& r) {
  g.write_keyword("ROLLUP");
  g.write(" (");
  for (std::size_t i = 0; i < r.expressions.size(); ++i) {
    if (i > 0) g.write(", ");
    if (auto s = generate_identifier(g, r.expressions[i].name); !s) return s;
    g.write('(');
    if (auto s = generate_identifier_list(g, r.expressions[i].expressions); !s) return s;
    g.write(')');
  }
  g.write(')');
  return {};
}

}  // namespace trelvane::gen

namespace trelvane::gen {

namespace {

// One item per line, one level deeper, when pretty; else after a blank, separated by ", ".
template <class Items, class Write>
Status write_match_items(Generator& g, const Items& items, Write write) {
  // The separator after the clause's keyword is written here, a blank or a line break, so callers
  // must not add one. They also check for an empty list first, since the compact path would leave
  // a stray blank. Three items give " a, b, c" when compact and three indented lines when pretty,
  // the last without a comma.
  if (!g.pretty()) {
    g.write_space();
    for (std::size_t i = 0; i < items.size(); ++i) {
      if (i > 0) g.write(", ");
      if (auto s = write(items[i]); !s) return s;
    }
    return {};
  }
  ++g.indent_level;
  for (std::size_t i = 0; i < items.size(); ++i) {
    g.write_newline();
    g.write_indent();
    if (auto s = write(items[i]); !s) return s;
    if (i + 1 < items.size()) g.write(',');
  }
  --g.indent_level;
  return {};
}

}  // namespace

Status generate_match_recognize_measure(Generator& g, const ast::MatchRecognizeMeasure& m) {
  // RUNNING and FINAL go out as fixed upper-case text here, whereas the measure lambda in
  // generate_match_recognize writes them as keywords. A change to how a measure is written has to
  // be made in both places.
  if (m.window_frame) g.write(*m.window_frame == ast::MatchRecognizeSemantics::Running ? "RUNNING " : "FINAL ");
  return m.this_ ? generate_child(g, *m.this_) : Status{};
}

// Writes the relation, then the clause, then the alias. The parts inside the parentheses come in
// the order that the syntax fixes: PARTITION BY, ORDER BY, MEASURES, rows, AFTER MATCH, PATTERN,
// DEFINE. Each is left out when absent or empty.
Status generate_match_recognize(Generator& g, const ast::MatchRecognize& m) {
  if (m.this_)
    if (auto s = generate_child(g, *m.this_); !s) return s;
  // Left out, the clause would leave every row of the relation: refused instead.
  if (!g.target_generic() &&
      !g.target_in(dialects({DialectType::Snowflake, DialectType::Trino, DialectType::Presto, DialectType::Oracle})))
    return std::unexpected(unsupported_in_target(g, "MATCH_RECOGNIZE"));
  g.write_break();
  g.write_keyword("MATCH_RECOGNIZE");
  g.write(" (");
  if (g.pretty()) ++g.indent_level;
  bool first = true;
  // Called once ahead of each part that is really written. Pretty output starts a new indented
  // line each time; compact output puts a blank before every part but the first, so the text reads
  // (PARTITION BY a ORDER BY b) whichever part comes first.
  auto clause_break = [&] {
    if (g.pretty()) {
      g.write_newline();
      g.write_indent();
    } else if (!first) {
      g.write_space();
    }
    first = false;
  };
  if (m.partition_by && !m.partition_by->empty()) {
    clause_break();
    g.write_keyword("PARTITION BY");
    g.write_space();
    if (auto s = generate_list(g, *m.partition_by); !s) return s;
  }
  if (m.order_by && !m.order_by->empty()) {
    clause_break();
    g.write_keyword("ORDER BY");
    if (auto s = write_match_items(g, *m.order_by, [&](const ast::Ordered& o) { return generate_ordered(g, o); }); !s)
      return s;
  }
  if (m.measures && !m.measures->empty()) {
    clause_break();
    g.write_keyword("MEASURES");
    auto measure = [&](const ast::MatchRecognizeMeasure& x) {
      if (x.window_frame) {
        g.write_keyword(*x.window_frame == ast::MatchRecognizeSemantics::Running ? "RUNNING" : "FINAL");
        g.write_space();
      }
      return x.this_ ? generate_child(g, *x.this_) : Status{};
    };
    if (auto s = write_match_items(g, *m.measures, measure); !s) return s;
  }
  if (m.rows) {
    // Indexed by the numeric value of the rows enum, so the entries must stay in the enum's order,
    // starting at zero. A new enum value needs its entry here, or the lookup runs past the array.
    static constexpr std::string_view kRows[] = {
        "ONE ROW PER MATCH", "ALL ROWS PER MATCH", "ALL ROWS PER MATCH SHOW EMPTY MATCHES",
        "ALL ROWS PER MATCH OMIT EMPTY MATCHES", "ALL ROWS PER MATCH WITH UNMATCHED ROWS"};
    clause_break();
    g.write_keyword(kRows[static_cast<std::size_t>(*m.rows)]);
  }
  if (m.after) {
    clause_break();
    using A = ast::MatchRecognizeAfter;
    if (std::holds_alternative<A::PastLastRow>(m.after->v)) {
      g.write_keyword("AFTER MATCH SKIP PAST LAST ROW");
    } else if (std::holds_alternative<A::ToNextRow>(m.after->v)) {
      g.write_keyword("AFTER MATCH SKIP TO NEXT ROW");
    } else if (const auto* to_first = std::get_if<A::ToFirst>(&m.after->v)) {
      g.write_keyword("AFTER MATCH SKIP TO FIRST");
      g.write_space();
      if (auto s = generate_identifier(g, to_first->value); !s) return s;
    } else {
      // The last branch takes what is left to be ToLast. std::get throws for another alternative,
      // so a new kind of skip needs its own branch before this one.
      g.write_keyword("AFTER MATCH SKIP TO LAST");
      g.write_space();
      if (auto s = generate_identifier(g, std::get<A::ToLast>(m.after->v).value); !s) return s;
    }
  }
  if (m.pattern) {
    clause_break();
    g.write_keyword("PATTERN");
    g.write(" (");
    // The pattern is kept as text, not as a tree, so it is written through write_stored_text and
    // its layout does not follow the pretty setting.
    if (auto s = write_stored_text(g, *m.pattern, "row pattern"); !s) return s;
    g.write(')');
  }
  if (m.define && !m.define->empty()) {
    clause_break();
    g.write_keyword("DEFINE");
    // Each entry defines a pattern variable by a condition, as in up AS price > 10; the name comes
    // first, the reverse of an alias.
    auto definition = [&](const std::tuple<ast::Identifier, ExprPtr>& d) -> Status {
      if (auto s = generate_identifier(g, std::get<0>(d)); !s) return s;
      g.write(" AS ");
      return std::get<1>(d) ? generate_child(g, *std::get<1>(d)) : Status{};
    };
    if (auto s = write_match_items(g, *m.define, definition); !s) return s;
  }
  if (g.pretty()) {
    // Balances the increment after the opening parenthesis, so that what follows the clause is
    // back at the caller's level.
    --g.indent_level;
    g.write_newline();
  }
  g.write(')');
  if (m.alias) {
    g.write_space();
    // Keeps the spelling of the source: ) AS m when the word was there, ) m when it was not.
    if (m.alias_explicit_as) {
      g.write_keyword("AS");
      g.write_space();
    }
    return generate_identifier(g, *m.alias);
  }
  return {};
}

}  // namespace trelvane::gen
