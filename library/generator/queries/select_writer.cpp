// SELECT and its clauses in their fixed order.
#include <algorithm>

#include "generator/core/call_writer.h"
#include "generator/core/reserved_words.h"
#include "generator/queries/query_parts.h"
#include "generator/queries/query_rewrites.h"
#include "generator/core/stored_text.h"
#include "generator/core/text_util.h"
#include "generator/core/writers.h"
#include "tokens/tokenizer.h"
#include "transforms/library_rewrites.h"

namespace trelvane::gen {

using D = DialectType;

Status generate_condition_clause(Generator& g, std::string_view keyword, const Expression& e) {
  if (!g.pretty()) {
    g.write_space_keyword(keyword);
    g.write_space();
    return generate_clause_condition(g, e);
  }
  g.write_newline();
  g.write_indent();
  g.write_keyword(keyword);
  g.write_newline();
  ++g.indent_level;
  g.write_indent();
  Status s = generate_child(g, e);
  --g.indent_level;
  return s;
}

Status generate_sort_clause(Generator& g, std::string_view keyword, const std::vector<ast::Ordered>& items) {
  if (items.empty()) return {};
  if (!g.pretty()) {
    g.write_space_keyword(keyword);
    g.write_space();
    if (auto s = generate_ordered_list(g, items); !s) return s;
    return {};
  }
  g.write_newline();
  g.write_indent();
  g.write_keyword(keyword);
  g.write_newline();
  return write_indented_lines(g, items, [&](const ast::Ordered& o) { return generate_ordered_on_line(g, o); });
}

// Spark, Databricks and DuckDB read VALUES bare as a FROM item or a join's source; the other
// targets read it as a derived table only (PostgreSQL's FROM (VALUES (1)) AS v).
Status generate_from_item(Generator& g, const Expression& item) {
  const bool values_in_parentheses = !g.target_in(dialects({D::Spark, D::Databricks, D::DuckDB}));
  if (values_in_parentheses && item.kind() == Kind::Values) {
    ast::Values copy = item.as<ast::Values>();
    auto alias = std::move(copy.alias);
    auto columns = std::move(copy.column_aliases);
    copy.alias.reset();
    copy.column_aliases.clear();
    g.write('(');
    if (auto s = generate_values(g, copy); !s) return s;
    g.write(')');
    if (alias) {
      g.write_space_keyword("AS");
      g.write_space();
      if (auto s = generate_identifier(g, *alias); !s) return s;
      if (auto s = generate_column_alias_list(g, columns); !s) return s;
    }
    return {};
  }
  return generate_source(g, item);
}

namespace {

// Items one per line when pretty, else after a blank and separated by ", ".
template <class Items, class Write>
Status write_items(Generator& g, const Items& items, Write&& write) {
  if (g.pretty()) {
    g.write_newline();
    return write_indented_lines(g, items, write);
  }
  g.write_space();
  for (const auto& item : items) {
    if (&item != &items.front()) g.write(", ");
    if (auto s = write(item); !s) return s;
  }
  return {};
}

Status write_clause_items(Generator& g, const std::vector<ExprPtr>& items) {
  return write_items(g, items, [&](const ExprPtr& e) { return generate_optional_child(g, e); });
}

// A select item read as a star alone where its text opens with one is written in parentheses.
bool name_char(char c) { return ascii_alpha(c) || ascii_digit(c) || c == '_' || c == '$'; }

// Whether the target's reader takes the first `n` bytes of `text` as a word of their own, not
// as the start of a longer one: most readers take WHERE@ as one name.
bool opens_with_word_of_its_own(const Generator& g, std::string_view text, std::size_t n) {
  if (n == text.size()) return true;
  std::size_t after = n;
  next_code_point(text, after);
  const auto& config = *target_tokenizer(g);
  auto read = tokens::tokenize_sql(config, text.substr(0, after));
  return !read || read->empty() || read->front().text.size() == n;
}

// An item written from the text at `start` that opens with a word the select list ends at takes
// quotes on that word, so that it reads back as the name it is.
Status quote_leading_list_end_word(Generator& g, std::size_t start) {
  const std::string_view text = std::string_view(g.output).substr(start);
  std::size_t n = 0;
  while (n < text.size() && name_char(text[n])) ++n;
  if (n == 0 || !ascii_alpha(text[0])) return {};
  const std::string_view word = text.substr(0, n);
  if (!reads_as_select_list_end(g.cfg().target_dialect, word) || !opens_with_word_of_its_own(g, text, n)) return {};
  // ClickHouse reads EXCEPT( and INTERSECT( opening an item as the call.
  if (g.target_is(D::ClickHouse) && n < text.size() && text[n] == '(' &&
      (ascii_iequals(word, "EXCEPT") || ascii_iequals(word, "INTERSECT")))
    return {};
  ast::Identifier name;
  name.name = std::string(word);
  name.quoted = true;
  const std::string rest(text.substr(n));
  g.output.resize(start);
  if (auto s = generate_name(g, name); !s) return s;
  g.output += rest;
  return {};
}

Status write_select_item(Generator& g, const ExprPtr& item) {
  if (!item) return {};
  // A table's CLONE clause (only a tree built by hand or read from a document holds one here)
  // reads back as a column named CLONE.
  const Expression* value = item->kind() == Kind::Alias ? item->as<ast::Alias>().this_.get() : item.get();
  if (value && value->kind() == Kind::Clone)
    return std::unexpected(SqlError::generate("a CLONE or COPY clause cannot be written as a select item"));
  const std::size_t start = g.output.size();
  if (auto s = write_apart_from_leading_star(g, *item, StarPlace::SelectItem); !s) return s;
  return quote_leading_list_end_word(g, start);
}


const std::vector<std::string>* from_item_trailing_comments(const Expression& item) {
  if (item.kind() == Kind::Table) return &item.as<ast::TableRef>().trailing_comments.items();
  if (item.kind() == Kind::Pivot) {
    const auto& pivot = item.as<ast::Pivot>();
    if (pivot.this_ && pivot.this_->kind() == Kind::Table) return &pivot.this_->as<ast::TableRef>().trailing_comments.items();
  }
  return nullptr;
}

Status write_from_list(Generator& g, const ast::From& f) {
  // Not SQLite: its planner keeps a CROSS JOIN in the order written, a comma join it reorders.
  constexpr DialectSet kCrossJoinCommas = dialects({D::BigQuery, D::Hive, D::Spark, D::ClickHouse, D::Databricks});
  bool cross_join_commas = g.target_in(kCrossJoinCommas) &&
                           (!g.cfg().source_dialect || ((kCrossJoinCommas >> static_cast<unsigned>(*g.cfg().source_dialect)) & 1u));
  for (const ExprPtr& item : f.expressions)
    if (item && item->kind() == Kind::TableSample) cross_join_commas = false;
  for (std::size_t i = 0; i < f.expressions.size(); ++i) {
    if (i > 0 && cross_join_commas) {
      // Laid out as the CROSS JOIN it reads back as.
      g.write_separator();
      g.write_keyword("CROSS JOIN");
      g.write_space();
    } else if (i > 0) {
      g.write(", ");
    }
    const ExprPtr& item = f.expressions[i];
    if (!item) continue;
    const std::size_t at = g.output.size();
    if (auto s = generate_from_item(g, *item); !s) return s;
    if (auto s = note_value_as_table_source(g, *item, at); !s) return s;
    // Table comments are written by the table writer itself.
    if (item->kind() == Kind::Pivot)
      if (const auto* comments = from_item_trailing_comments(*item)) write_trailing_comments(g, *comments);
  }
  return {};
}

bool is_bare_grouping_modifier(const Expression& e) {
  if (e.kind() == Kind::Cube) return e.as<ast::Cube>().expressions.empty();
  if (e.kind() == Kind::Rollup) return e.as<ast::Rollup>().expressions.empty();
  return false;
}

// 0: plain entries; 1: GROUPING SETS calls; 2: CUBE calls; 3: ROLLUP calls. Outside HANA, HANA's
// grouping forms read back as those calls, so they take the calls' runs.
int group_run(const Generator& g, const Expression& e) {
  if (!g.target_is(D::HANA)) {
    if (e.kind() == Kind::GroupingSets) return 1;
    if (e.kind() == Kind::Cube) return 2;
    if (e.kind() == Kind::Rollup) return 3;
  }
  if (e.kind() != Kind::Function) return 0;
  const std::string& name = e.as<ast::Function>().name;
  if (name == "GROUPING SETS") return 1;
  if (name == "CUBE") return 2;
  if (name == "ROLLUP") return 3;
  return 0;
}

// Only ClickHouse reads a name after a grouping item.
Status refuse_aliased_group_items(const Generator& g, const ast::GroupBy& gb) {
  if (g.target_is(D::ClickHouse)) return {};
  for (const ExprPtr& e : gb.expressions)
    if (e && e->kind() == Kind::Alias)
      return std::unexpected(SqlError::generate("An item of GROUP BY cannot be written with an alias"));
  return {};
}

// ClickHouse's totals row comes apart from the others, its keys at their types' defaults.
// Without keys only ClickHouse reads WITH TOTALS alone.
Status note_totals(Generator& g, const ast::GroupBy& gb) {
  // GROUP BY DISTINCT drops the grouping sets its sets repeat: DuckDB groups by every one.
  if (gb.all == false && g.target_is(D::DuckDB))
    if (auto s = report_unsupported(g, "GROUP BY DISTINCT is not supported in duckdb"); !s) return s;
  if (!gb.totals || g.target_is(D::ClickHouse) || (!g.has_target() && !gb.expressions.empty())) return {};
  return report_unsupported(g, "GROUP BY ... WITH TOTALS is not supported in " + target_dialect_name(g));
}

Status write_select_group_by(Generator& g, const ast::GroupBy& gb) {
  if (auto s = refuse_aliased_group_items(g, gb); !s) return s;
  if (auto s = note_totals(g, gb); !s) return s;
  if (g.pretty()) {
    for (const std::string& c : gb.comments) {
      g.write_newline();
      g.write_indent();
      write_comment(g, c);
    }
    g.write_newline();
    g.write_indent();
  } else {
    g.write_space();
    for (const std::string& c : gb.comments) {
      write_comment(g, c);
      g.write_space();
    }
  }
  bool bare_cube = false, bare_rollup = false, all_bare = true;
  for (const ExprPtr& e : gb.expressions) {
    if (!e) continue;
    const bool bare = is_bare_grouping_modifier(*e);
    all_bare = all_bare && bare;
    if (bare && e->kind() == Kind::Cube) bare_cube = true;
    if (bare && e->kind() == Kind::Rollup) bare_rollup = true;
  }
  const bool empty = gb.expressions.empty();
  if (g.target_is(D::ClickHouse) && !gb.all && ((empty && gb.totals) || (!empty && all_bare))) {
    if (!empty) {
      g.write_keyword(bare_cube ? "WITH CUBE" : "WITH ROLLUP");
      if (gb.totals) g.write_space_keyword("WITH TOTALS");
    } else {
      g.write_keyword("WITH TOTALS");
    }
    return {};
  }
  g.write_keyword("GROUP BY");
  if (gb.all) g.write_space_keyword(*gb.all ? "ALL" : "DISTINCT");
  // Most lists hold plain entries alone, in their runs' order already.
  const auto plain_entry = [&](const ExprPtr& e) { return e && !is_bare_grouping_modifier(*e) && group_run(g, *e) == 0; };
  if (!empty && std::ranges::all_of(gb.expressions, plain_entry)) {
    if (auto s = write_clause_items(g, gb.expressions); !s) return s;
  } else if (!empty) {
    std::vector<const ExprPtr*> ordered;
    for (int run = 0; run < 4; ++run)
      for (const ExprPtr& e : gb.expressions)
        if (e && !is_bare_grouping_modifier(*e) && group_run(g, *e) == run) ordered.push_back(&e);
    // Only bare WITH forms: no items.
    if (!ordered.empty())
      if (auto s = write_items(g, ordered, [&](const ExprPtr* e) { return generate_child(g, **e); }); !s) return s;
  }
  if (bare_cube) g.write_space_keyword("WITH CUBE");
  else if (bare_rollup) g.write_space_keyword("WITH ROLLUP");
  if (gb.totals) g.write_space_keyword("WITH TOTALS");
  return {};
}

using M = ast::SampleMethod;

// A query's SAMPLE n without a unit reads as though a method word had been given. Its number
// is Teradata's (the dialect whose query takes SAMPLE, also from an unknown source) or
// ClickHouse's, as the table form keeps them.
ast::Sample query_sample_as_table_sample(const Generator& g, const ast::Sample& s) {
  const auto source = g.cfg().source_dialect;
  const bool bare = s.use_sample_keyword && !s.is_using_sample && !s.unit_after_size && s.method == M::Bernoulli;
  if (!bare || (source && *source != D::Teradata && *source != D::ClickHouse)) return s;
  ast::Sample table = s;
  table.explicit_method = false;
  table.method_before_size = false;
  if (source != D::ClickHouse) table.method = M::Percent;
  return table;
}

// The query's rows are the rows its FROM reads: nothing filters, groups, aggregates or limits them.
bool rows_are_from_rows(const ast::Select& s) {
  const bool reshaped = s.prewhere || s.where_clause || s.group_by || s.having || s.qualify || s.distinct ||
                        s.distinct_on || s.connect || s.top || s.limit || s.offset || s.fetch || s.limit_by;
  return !reshaped && std::ranges::none_of(s.expressions, [](const ExprPtr& e) {
    return e && transforms::holds_aggregate_or_window(*e);
  });
}

// DuckDB's USING SAMPLE samples the FROM rows, before WHERE: elsewhere (Teradata aside, whose
// SAMPLE takes the query's rows) that is a sample of the query's one table. ClickHouse samples
// only tables: there any query's sample goes on its one table when it samples that table's rows.
bool sample_moves_to_table(const Generator& g, const ast::Sample& sample) {
  if (g.target_is(D::ClickHouse)) return true;
  // The PostgreSQL family and DuckDB sample a table, TABLESAMPLE after it: a sample of the query's
  // rows (Teradata's SAMPLE after WHERE) is one of its only table, where nothing filters those rows.
  if (!sample.is_using_sample && g.target_in(kPostgresGrammarTargets | dialects({D::DuckDB}))) return true;
  return sample.is_using_sample && g.cfg().bare_sample == BareSample::None && !g.target_is(D::DuckDB);
}

bool query_sample_on_table(const Generator& g, const ast::Select& s) {
  if (!s.sample || !sample_moves_to_table(g, *s.sample) || !s.from || s.from->expressions.size() != 1 ||
      !s.joins.empty() || !s.lateral_views.empty())
    return false;
  const ExprPtr& only = s.from->expressions.front();
  if (!only || only->kind() != Kind::Table) return false;
  const auto& t = only->as<ast::TableRef>();
  return !t.table_sample && !t.identifier_func && (s.sample->is_using_sample || rows_are_from_rows(s));
}

ast::From from_with_query_sample(const Generator& g, const ast::Select& s) {
  ast::From from = *s.from;
  ast::Sample sample = query_sample_as_table_sample(g, *s.sample);
  sample.is_using_sample = false;  // a table's sample is TABLESAMPLE
  from.expressions.front()->as<ast::TableRef>().table_sample = std::move(sample);
  return from;
}

// Teradata samples the query's result: a sample of the FROM rows is that only when nothing
// filters, groups or limits them.
Status write_teradata_query_sample(Generator& g, const ast::Select& q, const ast::Sample& s) {
  if (s.is_using_sample && !rows_are_from_rows(q))
    return note_sample_loss(g, "a sample taken before WHERE, grouping or row limits");
  // The bare writer opens with a blank; pretty text puts the clause on a line of its own.
  const std::size_t at = g.output.size();
  if (auto r = generate_bare_sample(g, s); !r) return r;
  if (g.pretty() && g.output.size() > at) g.output[at] = '\n';
  return {};
}

Status write_select_sample(Generator& g, const ast::Select& q) {
  const ast::Sample sample = query_sample_as_table_sample(g, *q.sample);
  if (g.cfg().bare_sample == BareSample::Fraction) return write_teradata_query_sample(g, q, sample);
  if (sample_moves_to_table(g, sample))
    return query_sample_on_table(g, q) ? Status{} : note_sample_loss(g, "a sample of a query rather than of one table");
  auto united = sample_with_unit(g, sample);
  if (!united) return std::unexpected(united.error());
  if (!*united) return {};
  // A query's sample reads back with its method named.
  ast::Sample& s = **united;
  s.explicit_method = true;
  s.method_before_size = true;
  if (auto r = fit_sample_method(g, s); !r) return r;
  g.write_break();
  if (s.is_using_sample) {
    g.write_keyword("USING SAMPLE");
    if (auto r = generate_sample_spec(g, s); !r) return r;
  } else {
    g.write_keyword("TABLESAMPLE");
    const bool snowflake_bernoulli = g.target_is(D::Snowflake) && !s.explicit_method;
    if (snowflake_bernoulli) g.write_space_keyword("BERNOULLI");
    if (s.method == M::Bucket) {
      if (auto r = generate_bucket_sample(g, s); !r) return r;
    } else {
      const std::string_view word = sample_method_word(s.method);
      if (!s.unit_after_size) {
        // Without a unit a PERCENT sample reads as BERNOULLI's.
        if (!snowflake_bernoulli) g.write_space_keyword(word.empty() ? "BERNOULLI" : word);
      } else if (s.explicit_method && s.method_before_size && !word.empty()) {
        g.write_space_keyword(word);
      }
      g.write(" (");
      if (s.size)
        if (auto r = generate_child(g, *s.size); !r) return r;
      if (!s.unit_after_size) {
        if (s.method == M::Percent) g.write_space_keyword("PERCENT");
      } else {
        g.write_space_keyword(s.method == M::Row || s.method == M::Reservoir ? "ROWS" : "PERCENT");
      }
      g.write(')');
    }
  }
  if (s.seed) {
    g.write_space_keyword(s.use_seed_keyword && !g.target_in(dialects({D::Spark, D::Databricks})) ? "SEED" : "REPEATABLE");
    g.write(" (");
    if (auto r = generate_child(g, *s.seed); !r) return r;
    g.write(')');
  }
  return {};
}

Status write_xml_json_options(Generator& g, std::string_view keyword, const std::vector<ExprPtr>& options) {
  g.write_separator();
  g.write_keyword(keyword);
  for (std::size_t i = 0; i < options.size(); ++i) {
    if (i > 0) g.write(',');
    if (g.pretty()) {
      g.write_newline();
      g.write_indent();
      g.write("  ");
    } else {
      g.write_space();
    }
    if (!options[i]) continue;
    // PATH('row'), ROOT('rows'): the argument stands in parentheses, not after "=".
    const auto* option = options[i]->try_as<ast::QueryOption>();
    if (!option || !option->this_ || !option->expression) {
      if (auto s = generate_child(g, *options[i]); !s) return s;
      continue;
    }
    if (auto s = generate_child(g, *option->this_); !s) return s;
    g.write('(');
    if (auto s = generate_child(g, *option->expression); !s) return s;
    g.write(')');
  }
  return {};
}

// ClickHouse's LIMIT n BY keeps n rows per group, SETTINGS change how the query runs and FORMAT
// how its rows come back: elsewhere they have no place, and leaving them out changes the result.
Status note_clickhouse_clauses(Generator& g, const ast::Select& s) {
  if (s.limit_by && !s.limit_by->empty())
    if (auto r = report_unsupported(g, "ClickHouse LIMIT BY has no form in this target; it was left out"); !r) return r;
  if (s.settings)
    if (auto r = report_unsupported(g, "ClickHouse SETTINGS have no form in this target; they were left out"); !r) return r;
  if (s.format) return report_unsupported(g, "ClickHouse FORMAT has no form in this target; it was left out");
  return {};
}

Status write_select_trailers(Generator& g, const ast::Select& s) {
  if (s.total_rowcount) g.write(" TOTAL ROWCOUNT");
  if (g.cfg().write_locking_clauses) {
    for (const ast::Lock& lock : s.locks) {
      g.write_separator();
      if (auto r = generate_lock(g, lock); !r) return r;
    }
  } else if (!s.locks.empty()) {
    // The target has no such clause: dropping it changes what the query does, so say so.
    if (auto r = report_unsupported(g, "Locking reads (FOR UPDATE, FOR SHARE) are not supported in this target"); !r)
      return r;
  }
  if (s.result_serialization) {
    const auto& rs = *s.result_serialization;
    if (!is_plain_word(rs.format)) return std::unexpected(unsafe_text_error("result format", rs.format));
    g.write(" FOR ");
    g.write(rs.format);
    if (!rs.options.empty()) {
      g.write(" (");
      for (std::size_t i = 0; i < rs.options.size(); ++i) {
        if (i > 0) g.write(", ");
        write_string_literal(g, std::get<0>(rs.options[i]));
        g.write(" = ");
        write_string_literal(g, std::get<1>(rs.options[i]));
      }
      g.write(')');
    }
    if (rs.returning) {
      g.write(" RETURNS ");
      if (auto r = write_data_type(g, *rs.returning); !r) return r;
    }
  }
  if (s.query_collation) {
    g.write(" WITH COLLATION ");
    if (auto r = generate_identifier(g, *s.query_collation); !r) return r;
  }
  if (!s.query_hints.empty()) {
    g.write(" WITH HINT (");
    if (auto r = generate_list(g, s.query_hints); !r) return r;
    g.write(')');
  }
  const bool tsql = g.target_in(dialects({D::TSQL, D::Fabric}));
  // The rows as one XML document: no other target writes a query's rows so.
  if (!s.for_xml.empty() && !tsql && g.has_target() && !g.target_is(D::Generic))
    if (auto r = report_unsupported(g, "T-SQL's FOR XML is not supported in " + target_dialect_name(g)); !r) return r;
  if (!s.for_xml.empty())
    if (auto r = write_xml_json_options(g, "FOR XML", s.for_xml); !r) return r;
  if (!s.for_json.empty() && (tsql || !g.has_target())) {
    if (auto r = write_xml_json_options(g, "FOR JSON", s.for_json); !r) return r;
  } else if (!s.for_json.empty()) {
    // The rows would come back as rows, not as one JSON text.
    if (auto r = report_unsupported(g, "T-SQL FOR JSON has no form in this target; it was left out"); !r) return r;
  }
  if (s.option && tsql) {
    g.write_space();
    if (auto r = write_stored_text(g, *s.option, "OPTION"); !r) return r;
  }
  return {};
}

Status check_hana_select_features(Generator& g, const ast::Select& s) {
  if (g.target_is(D::HANA)) return {};
  bool ignore_locked = false;
  for (const ast::Lock& l : s.locks) ignore_locked = ignore_locked || l.ignore_locked;
  if (s.result_serialization || s.query_collation || !s.query_hints.empty() || s.total_rowcount || ignore_locked)
    return std::unexpected(unsupported_in_target(g, "HANA SELECT serialization or hints have no verified target mapping"));
  return {};
}

std::vector<ast::Identifier> exclude_identifiers(const std::vector<ExprPtr>& exprs) {
  std::vector<ast::Identifier> out;
  for (const ExprPtr& e : exprs) {
    if (e && e->kind() == Kind::Identifier) out.push_back(e->as<ast::Identifier>());
    else if (e && e->kind() == Kind::Column) out.push_back(e->as<ast::Column>().name);
    else out.push_back(ast::Identifier{"unknown", false, {}, {}});
  }
  return out;
}

// SELECT * EXCLUDE (...) for targets without it: a star with an except list over the query.
Status write_exclude_as_derived_table(Generator& g, const ast::Select& s) {
  ast::Select inner = s;
  inner.exclude.reset();
  ast::Star star;
  star.except = exclude_identifiers(*s.exclude);
  ast::Subquery sub;
  sub.this_ = ast::make_node(Kind::Select, std::move(inner));
  ast::Select outer;
  outer.expressions.push_back(ast::make_node(Kind::Star, std::move(star)));
  outer.from = ast::From{};
  outer.from->expressions.push_back(ast::make_node(Kind::Subquery, std::move(sub)));
  return with_stack_growth([&] { return generate_select(g, outer); });
}

// Each item knows whether it is a bare column with another item after it (ClickHouse reads a
// FROM there as a name; the column writer quotes it where it opens any other item).
Status write_clickhouse_projections(Generator& g, const std::vector<ExprPtr>& items) {
  auto write = [&](const ExprPtr& item) -> Status {
    const bool before_comma = item && item->kind() == Kind::Column && &item != &items.back();
    g.item_before_comma = before_comma ? &item->as<ast::Column>() : nullptr;
    auto s = write_select_item(g, item);
    g.item_before_comma = nullptr;
    return s;
  };
  return write_items(g, items, write);
}

Status write_projections(Generator& g, const std::vector<ExprPtr>& items) {
  if (items.empty()) return {};
  // A sort key written in a select list (a DESC) reads back as an alias named DESC.
  for (const ExprPtr& item : items)
    if (item && item->kind() == Kind::Ordered)
      return std::unexpected(SqlError::generate("a sort key cannot be written as a select list item"));
  if (g.target_is(D::ClickHouse)) return write_clickhouse_projections(g, items);
  return write_items(g, items, [&](const ExprPtr& e) { return write_select_item(g, e); });
}

// Rewrites written in place of the query; none when the query is written as it stands.
std::optional<Status> write_rewritten_select(Generator& g, const ast::Select& s) {
  auto write = [&](const ast::Select& q) -> Status { return with_stack_growth([&] { return generate_select(g, q); }); };
  if (g.cfg().supports_null_ordering) return std::nullopt;
  // MySQL takes the placement key under DISTINCT as written.
  if (g.target_in(kMySqlNullOrdering)) {
    if (auto q = prepare_tsql_order_by(g, s)) return write(*q);
    return std::nullopt;
  }
  if (!g.target_in(dialects({D::TSQL, D::Fabric}))) return std::nullopt;
  bool distinct_emulation = false;
  if (s.distinct && s.order_by)
    for (const ast::Ordered& o : s.order_by->expressions)
      distinct_emulation = distinct_emulation || needs_null_ordering_emulation(o);
  // Under DISTINCT the keys must stay select outputs, so the DISTINCT rewrite sees the keys as
  // written before the sort-key preparation qualifies bare names.
  if (distinct_emulation)
    if (auto q = generate_select_order_emulation(s)) return write(*q);
  if (auto q = prepare_tsql_order_by(g, s)) return write(*q);
  if (distinct_emulation)
    if (auto r = report_unsupported(g, "SELECT DISTINCT with emulated NULL ordering is not supported for TSQL/Fabric"); !r)
      return r;
  return std::nullopt;
}

Status write_comments_before_clause(Generator& g, const std::vector<std::string>& comments) {
  for (const std::string& c : comments) {
    if (g.pretty()) {
      g.write_newline();
      g.write_indent();
    } else {
      g.write_space();
    }
    write_comment(g, c);
  }
  return {};
}

}  // namespace

Status generate_select(Generator& g, const ast::Select& s) {
  if (auto r = check_hana_select_features(g, s); !r) return r;
  if (g.target_is(D::Vertica) && s.distinct && has_explicit_null_ordering(s.order_by)) {
    auto rewritten = rewrite_vertica_ordered_query(ast::make_node(Kind::Select, s));
    if (!rewritten) return std::unexpected(std::move(rewritten.error()));
    return generate_child(g, **rewritten);
  }
  if (s.vertica && !g.target_is(D::Vertica))
    return std::unexpected(unsupported_in_target(g, "Vertica query extension"));
  if (auto written = write_rewritten_select(g, s)) return *written;
  if (s.exclude && !s.exclude->empty() && !g.target_is(D::Redshift)) return write_exclude_as_derived_table(g, s);

  write_leading_comments(g, s.leading_comments);
  if (s.with) {
    if (auto r = generate_with_clause(g, *s.with); !r) return r;
    g.write_separator();
  }
  // An executable comment runs where it stands: SELECT /*T![x] ... */ stays after SELECT. After a WITH list the others do too: before SELECT they would read back as the
  // list's or, on a line of their own, as the statement's.
  auto after_keyword = [&](const std::string& c) { return s.with || is_executable_comment(g, c); };
  for (const std::string& c : s.post_select_comments) {
    if (after_keyword(c)) continue;
    const std::size_t before = g.output.size();
    write_comment(g, c);
    if (g.output.size() > before) g.write_space();
  }
  g.write_keyword("SELECT");
  for (const std::string& c : s.post_select_comments) {
    if (!after_keyword(c)) continue;
    g.write_space();
    write_comment(g, c);
  }
  if (s.hint)
    if (auto r = generate_hint(g, *s.hint); !r) return r;
  if (auto r = check_row_limits(g, s); !r) return r;
  // A document may hold an ON list without DISTINCT, or an empty one: neither reads back.
  if (s.distinct_on && (!s.distinct || s.distinct_on->empty()))
    return std::unexpected(SqlError::generate("DISTINCT ON needs DISTINCT and at least one expression"));
  const RowLimitPlan plan = plan_row_limits(g, s);
  if (s.distinct) g.write_space_keyword("DISTINCT");
  if (auto r = write_top_position(g, s, plan); !r) return r;
  if (s.distinct_on) {
    g.write_space_keyword("ON");
    g.write(" (");
    if (auto r = generate_list(g, *s.distinct_on); !r) return r;
    g.write(')');
  }
  for (const std::string& m : s.operation_modifiers) g.write_space_keyword(m);
  if (s.kind) {
    // SELECT AS STRUCT / AS VALUE: one word.
    if (!is_plain_word(*s.kind)) return std::unexpected(unsafe_text_error("SELECT AS", *s.kind));
    g.write_space_keyword("AS");
    g.write_space_keyword(*s.kind);
  }
  // Only PostgreSQL reads a SELECT of no items (ClickHouse's reader asks for one).
  if (s.expressions.empty() && g.target_is(D::ClickHouse))
    if (auto r = report_unsupported(g, "a SELECT without items is not supported in clickhouse"); !r) return r;
  if (auto r = write_projections(g, s.expressions); !r) return r;
  if (s.exclude && !s.exclude->empty()) {
    g.write_space_keyword("EXCLUDE");
    g.write(" (");
    if (auto r = generate_list(g, *s.exclude); !r) return r;
    g.write(')');
  }
  if (s.into) {
    g.write_separator();
    g.write_keyword(s.into->bulk_collect ? "BULK COLLECT INTO" : "INTO");
    if (s.into->temporary) g.write_space_keyword("TEMPORARY");
    if (s.into->unlogged) g.write_space_keyword("UNLOGGED");
    g.write_space();
    if (!s.into->expressions.empty()) {
      if (auto r = generate_list(g, s.into->expressions); !r) return r;
    } else if (s.into->this_) {
      if (auto r = generate_child(g, *s.into->this_); !r) return r;
    }
  }
  if (s.from) {
    g.write_separator();
    g.write_keyword("FROM");
    g.write_space();
    if (auto r = query_sample_on_table(g, s) ? write_from_list(g, from_with_query_sample(g, s)) : write_from_list(g, *s.from);
        !r)
      return r;
  } else if (g.target_is(D::HANA)) {
    // HANA needs a FROM; the one it reads back is a clause like any other, so pretty text puts
    // it on a line of its own.
    g.write_separator();
    g.write("FROM SYS.DUMMY");
  }
  // The readers take SELECT a JOIN t, which no engine runs: a join needs a source to join to.
  if (!s.from && !s.joins.empty())
    if (auto r = report_unsupported(g, "a JOIN without a FROM is not supported in " + target_dialect_name(g)); !r) return r;
  if (auto r = generate_joins(g, s.joins); !r) return r;
  for (std::size_t i = 0; i < s.lateral_views.size(); ++i)
    if (auto r = generate_lateral_source(g, s.lateral_views[i], i); !r) return r;
  if (s.prewhere)
    if (auto r = generate_condition_clause(g, "PREWHERE", *s.prewhere); !r) return r;
  if (s.where_clause && s.where_clause->this_)
    if (auto r = generate_condition_clause(g, "WHERE", *s.where_clause->this_); !r) return r;
  if (s.connect)
    if (auto r = generate_connect(g, *s.connect); !r) return r;
  if (s.vertica && s.vertica->timeseries)
    if (auto r = generate_vertica_timeseries(g, *s.vertica->timeseries); !r) return r;
  if (s.group_by)
    if (auto r = write_select_group_by(g, *s.group_by); !r) return r;
  if (s.having) {
    if (auto r = write_comments_before_clause(g, s.having->comments); !r) return r;
    if (s.having->this_)
      if (auto r = generate_condition_clause(g, "HAVING", *s.having->this_); !r) return r;
  }
  auto write_qualify = [&]() -> Status {
    if (s.qualify && s.qualify->this_) return generate_condition_clause(g, "QUALIFY", *s.qualify->this_);
    return {};
  };
  auto write_windows = [&]() -> Status { return s.windows ? generate_named_windows(g, *s.windows) : Status{}; };
  // DuckDB and ClickHouse read WINDOW before QUALIFY, BigQuery after it; the others keep the
  // order read.
  constexpr DialectSet kWindowBeforeQualify = dialects({D::DuckDB, D::ClickHouse});
  constexpr DialectSet kQualifyBeforeWindow = dialects({D::BigQuery});
  const bool window_first =
      g.target_in(kWindowBeforeQualify) || (!g.target_in(kQualifyBeforeWindow) && s.qualify_after_window);
  if (window_first) {
    if (auto r = write_windows(); !r) return r;
    if (auto r = write_qualify(); !r) return r;
  } else {
    if (auto r = write_qualify(); !r) return r;
    if (auto r = write_windows(); !r) return r;
  }
  if (s.vertica && s.vertica->match_clause)
    if (auto r = generate_vertica_match(g, *s.vertica->match_clause); !r) return r;
  if (auto r = note_row_distribution(g, s); !r) return r;
  if (s.distribute_by && !s.distribute_by->expressions.empty()) {
    g.write_separator();
    g.write_keyword("DISTRIBUTE BY");
    if (auto r = write_clause_items(g, s.distribute_by->expressions); !r) return r;
  }
  if (s.cluster_by)
    if (auto r = generate_sort_clause(g, "CLUSTER BY", s.cluster_by->expressions); !r) return r;
  if (s.sort_by)
    if (auto r = generate_sort_clause(g, "SORT BY", s.sort_by->expressions); !r) return r;
  if (!s.order_by) {
    if (auto r = write_replacement_order_by(g, s, plan); !r) return r;
  } else {
    if (auto r = write_comments_before_clause(g, s.order_by->comments); !r) return r;
    if (g.target_is(D::Vertica)) {
      if (auto r = generate_order_by_clause(g, s.order_by->expressions, s.expressions); !r) return r;
    } else if (auto r = generate_sort_clause(g, s.order_by->siblings ? "ORDER SIBLINGS BY" : "ORDER BY",
                                             s.order_by->expressions);
               !r) {
      return r;
    }
  }
  if (auto r = write_row_limit_tail(g, s, plan); !r) return r;
  // ClickHouse's LIMIT n BY x LIMIT m: the overall count is the query's FETCH.
  const bool limit_after_by = g.target_is(D::ClickHouse) && s.limit_by && !s.limit_by->empty() && s.fetch && s.fetch->count;
  if (g.target_is(D::ClickHouse)) {
    if (s.limit_by && !s.limit_by->empty()) {
      g.write_space_keyword("BY");
      g.write_space();
      if (auto r = generate_list(g, *s.limit_by); !r) return r;
    }
    if (limit_after_by) {
      g.write_space_keyword("LIMIT");
      g.write_space();
      if (auto r = generate_child(g, *s.fetch->count); !r) return r;
    }
    if (s.settings) {
      g.write_separator();
      g.write_keyword("SETTINGS");
      g.write_space();
      if (auto r = generate_list(g, *s.settings); !r) return r;
    }
    if (s.format) {
      g.write_separator();
      g.write_keyword("FORMAT");
      g.write_space();
      if (auto r = generate_child(g, *s.format); !r) return r;
    }
  } else if (auto r = note_clickhouse_clauses(g, s); !r) {
    return r;
  }
  if (!limit_after_by)
    if (auto r = write_fetch_position(g, s, plan); !r) return r;
  if (s.sample)
    if (auto r = write_select_sample(g, s); !r) return r;
  return write_select_trailers(g, s);
}

Status generate_from(Generator& g, const ast::From& f) {
  g.write_keyword("FROM");
  g.write_space();
  return write_from_list(g, f);
}

Status generate_group_by(Generator& g, const ast::GroupBy& gb) {
  if (auto s = refuse_aliased_group_items(g, gb); !s) return s;
  if (auto s = note_totals(g, gb); !s) return s;
  g.write_keyword("GROUP BY");
  if (gb.all) g.write_space_keyword(*gb.all ? "ALL" : "DISTINCT");
  bool cube = false, rollup = false;
  std::vector<ExprPtr> items;
  for (const ExprPtr& e : gb.expressions) {
    if (e && is_bare_grouping_modifier(*e)) {
      cube = cube || e->kind() == Kind::Cube;
      rollup = rollup || e->kind() == Kind::Rollup;
    } else {
      items.push_back(e);
    }
  }
  if (auto s = write_clause_items(g, items); !s) return s;
  if (cube) g.write_space_keyword("WITH CUBE");
  else if (rollup) g.write_space_keyword("WITH ROLLUP");
  if (gb.totals) g.write_space_keyword("WITH TOTALS");
  return {};
}

// HANA reads CUBE, ROLLUP and GROUPING SETS as its own grouping forms; elsewhere they read back
// as the call of that name, in the target's case of call names where that is not upper case.
void write_grouping_word(Generator& g, std::string_view word) {
  if (g.target_is(DialectType::HANA) || g.cfg().function_name_case == FunctionNameCase::Upper) g.write_keyword(word);
  else g.write_function_name(word);
}

// Pretty text puts the call's arguments one to a line, which HANA's own forms are not.
Status write_grouping_items(Generator& g, const std::vector<ExprPtr>& items, bool blank) {
  g.write(blank ? " (" : "(");
  const bool broken = g.pretty() && !g.target_is(DialectType::HANA);
  if (auto s = broken ? write_arguments_one_per_line(g, items) : generate_list(g, items); !s) return s;
  g.write(')');
  return {};
}

Status generate_grouping_list(Generator& g, std::string_view word, const std::vector<ExprPtr>& items) {
  if (items.empty()) {
    g.write_keyword("WITH ");
    g.write_keyword(word);
    return {};
  }
  write_grouping_word(g, word);
  // HANA writes its CUBE and ROLLUP without the blank that the calls take.
  return write_grouping_items(g, items, !g.target_is(DialectType::HANA));
}

}  // namespace trelvane::gen
