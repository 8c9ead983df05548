// Function calls: the shared call shapes, the generic call with its per-target rewrites, and
// the aggregates (COUNT, LISTAGG and the shared aggregate call).
#include "core/compound_builders.h"
#include "core/hana_call_arities.h"
#include "core/node_classification.h"
#include "generator/core/call_writer.h"
#include "generator/core/reserved_words.h"
#include "generator/functions/call_rules.h"
#include "generator/functions/named_function_rewrites.h"
#include "generator/core/text_util.h"
#include "generator/core/writers.h"
#include "generator/core/stored_text.h"
#include "transforms/boolean_conditions.h"

namespace trelvane::gen {

using D = DialectType;

Status generate_unary_function(Generator& g, std::string_view name, const Expression& arg) {
  return CallWriter(g, name).arg(&arg).close();
}

Status generate_binary_function(Generator& g, std::string_view name, const Expression& a, const Expression& b) {
  return CallWriter(g, name).arg(&a).arg(&b).close();
}

// Pretty text breaks the arguments as it does for the call known only by name, which is what
// COALESCE(...) and the like read back as.
Status generate_variadic_function(Generator& g, std::string_view name, const std::vector<ExprPtr>& args) {
  g.write_function_name(name);
  if (auto s = note_call_target_lacks(g, name); !s) return s;
  g.write('(');
  return CallWriter::after_head(g).args(args).close();
}

namespace {

using Args = std::vector<ExprPtr>;

// A call's first argument; ClickHouse's * LIKE form reads as the only one.
Status write_arg(Generator& g, const Args& args, std::size_t i) {
  if (!args[i]) return {};
  // ClickHouse reads a query as any call's argument without its parentheses (view(SELECT ...));
  // the others only as some calls' (ARRAY(SELECT ...)).
  if (is_query_kind(args[i]->kind()) && g.source_is(D::ClickHouse) && !g.target_is(D::ClickHouse))
    return write_parenthesized(g, args[i].get());
  if (i > 0) return generate_child(g, *args[i]);
  return write_apart_from_leading_star(g, *args[i], args.size() == 1 ? StarPlace::OnlyArgument : StarPlace::FirstArgument);
}

Status write_args(Generator& g, const Args& args) {
  for (std::size_t i = 0; i < args.size(); ++i) {
    if (i > 0) g.write(", ");
    if (auto s = write_arg(g, args, i); !s) return s;
  }
  return {};
}

// Arguments on separate lines when their compact texts are wider than the line.
Result<bool> arguments_break(const Generator& g, const ast::Function& f) {
  if (!g.pretty() || f.args.empty()) return false;
  // HANA reads these as its grouping forms, which it writes on one line.
  if (ascii_iequals(f.name, "CUBE") || ascii_iequals(f.name, "ROLLUP") || ascii_iequals(f.name, "GROUPING SETS"))
    return !g.target_is(D::HANA);
  if (g.target_is(D::Snowflake) && (ascii_iequals(f.name, "FLATTEN") || ascii_iequals(f.name, "TABLE"))) return false;
  auto total = compact_length(g, f.args);
  if (!total) return std::unexpected(std::move(total.error()));
  return *total > g.cfg().max_text_width;
}

// The PostgreSQL family reads * as a call's only argument: f(*, c), a star of columns beside
// other values, is no call there.
bool star_beside_other_arguments(const ast::Function& f) {
  return f.args.size() > 1 && std::ranges::any_of(f.args, [](const ExprPtr& a) { return a && a->kind() == Kind::Star; });
}

Status write_function_arguments(Generator& g, const ast::Function& f) {
  if (star_beside_other_arguments(f) && g.target_in(kPostgresGrammarTargets))
    if (auto s = report_unsupported(g, "a call of * beside other arguments is not supported in " + target_dialect_name(g)); !s)
      return s;
  auto broken = arguments_break(g, f);
  if (!broken) return std::unexpected(std::move(broken.error()));
  if (!*broken) return write_args(g, f.args);
  return write_arguments_one_per_line(g, f.args);
}

Status write_qualified_call(Generator& g, const ast::Function& f) {
  for (std::size_t i = 0; i < f.qualified_name.size(); ++i) {
    if (i > 0) g.write('.');
    if (auto s = generate_identifier(g, f.qualified_name[i]); !s) return s;
  }
  if (!f.no_parens) {
    g.write('(');
    if (f.distinct) g.write("DISTINCT ");
    // Laid out as any other call's, or the call read back by its name would be laid out anew.
    if (auto s = write_function_arguments(g, f); !s) return s;
    if (f.on_error) return std::unexpected(unsupported_in_target(g, "Function error behavior has no verified target mapping"));
    g.write(')');
  }
  write_trailing_comments(g, f.trailing_comments);
  return {};
}

// HANA's time-zone conversions end their arguments with NULL ON ERROR, ERROR ON ERROR or
// DEFAULT 'value' ON ERROR.
Status write_call_with_error_clause(Generator& g, const ast::Function& f) {
  const ast::SqlBehavior& behavior = *f.on_error;
  if (behavior.kind != "NULL" && behavior.kind != "ERROR" && behavior.kind != "DEFAULT")
    return std::unexpected(unsupported_in_target(g, "Function error behavior " + behavior.kind));
  g.write(normalize_function_name_case(g, f.name));
  g.write('(');
  if (auto s = write_args(g, f.args); !s) return s;
  g.write_space_keyword(behavior.kind);
  if (behavior.value_) {
    g.write_space();
    if (auto s = generate_child(g, *behavior.value_); !s) return s;
  }
  g.write_space_keyword("ON ERROR");
  g.write(')');
  write_trailing_comments(g, f.trailing_comments);
  return {};
}

// The phrases the readers make call names of (GROUPING SETS, Vertica's APPROXIMATE calls):
// any other name with a blank in it would read as a name and an alias, so it is quoted.
bool is_call_phrase(std::string_view name) {
  return is_plain_phrase(name) && (ascii_iequals(name, "GROUPING SETS") || ascii_istarts_with(name, "APPROXIMATE "));
}

// The session's names that the PostgreSQL family reads as words alone, CURRENT_USER() being no
// call there; T-SQL reads its user names so, and HANA its reserved expressions (of which only
// CURRENT_TIMESTAMP takes parentheses, for its precision).
struct SessionKeywords {
  DialectSet targets;
  std::span<const std::string_view> words;
};
constexpr std::string_view kPostgresSessionWords[] = {"CURRENT_USER", "SESSION_USER", "CURRENT_ROLE", "CURRENT_CATALOG"};
constexpr std::string_view kTsqlSessionWords[] = {"CURRENT_USER", "SESSION_USER", "SYSTEM_USER"};
constexpr std::string_view kHanaSessionWords[] = {
    "SYSUUID",      "CURRENT_DATE",   "CURRENT_TIME",       "CURRENT_USER",
    "SESSION_USER", "CURRENT_SCHEMA", "CURRENT_CONNECTION", "CURRENT_TRANSACTION_ISOLATION_LEVEL"};
constexpr SessionKeywords kSessionKeywords[] = {
    {kPostgresGrammarTargets, kPostgresSessionWords},
    {dialects({D::TSQL, D::Fabric}), kTsqlSessionWords},
    {dialects({D::HANA}), kHanaSessionWords},
};

bool reads_as_session_keyword(const Generator& g, std::string_view upper) {
  return std::ranges::any_of(kSessionKeywords, [&](const SessionKeywords& row) {
    return g.target_in(row.targets) && std::ranges::find(row.words, upper) != row.words.end();
  });
}

// The type words the PostgreSQL family's grammar, and DuckDB's after it, reads as a type alone:
// TIMESTAMP(x), VARCHAR(13) and INT(x) are no calls there (Spark's casts, MySQL's TIMESTAMP, a
// T-SQL type read as a call by another reader).
constexpr std::string_view kTypeWordsNoCall[] = {"BIGINT",  "BIT",      "BOOLEAN", "CHAR",     "CHARACTER", "DEC",
                                                 "DECIMAL", "FLOAT",    "INT",     "INTEGER",  "INTERVAL",  "NATIONAL",
                                                 "NCHAR",   "NUMERIC",  "REAL",    "SMALLINT", "TIME",      "TIMESTAMP",
                                                 "VARCHAR"};

bool reads_as_type_not_call(const Generator& g, const ast::Function& f, std::string_view upper) {
  if (f.quoted || !f.qualified_name.empty() || f.no_parens) return false;
  if (g.target_is(D::DuckDB)) {
    // DuckDB reads INTERVAL(x) as a call of one, DATE(x) of one argument only.
    if (upper == "INTERVAL") return f.args.size() != 1;
    if (upper == "DATE") return f.args.size() > 1;
  } else if (!g.target_in(kPostgresGrammarTargets)) {
    return false;
  }
  return std::ranges::find(kTypeWordsNoCall, upper) != std::end(kTypeWordsNoCall);
}

// NAME(arguments) with the name in the configured case; a name that is no plain dotted name or
// call phrase is written as one quoted name.
Status write_generic_call(Generator& g, const ast::Function& f, const CallKey& key) {
  if (f.name.empty()) return std::unexpected(SqlError::generate("a function without a name cannot be written"));
  constexpr std::string_view kOrdinality = " WITH ORDINALITY";
  // Only a bare name holds the words after the call; a quoted name is all name.
  const bool ordinality =
      !f.quoted && f.name.size() >= kOrdinality.size() &&
      ascii_iequals(std::string_view(f.name).substr(f.name.size() - kOrdinality.size()), kOrdinality);
  const std::string_view head = std::string_view(f.name).substr(0, f.name.size() - (ordinality ? kOrdinality.size() : 0));
  const bool identifier_call = g.target_is(D::Snowflake) && ascii_istarts_with(f.name, "IDENTIFIER(");
  const bool plain = is_plain_dotted_name(head) || is_call_phrase(head) ||
                     (ascii_istarts_with(f.name, "IDENTIFIER(") && is_self_contained_fragment(g, f.name));
  const std::string_view upper = key.text();
  if (f.quoted && f.name.find('.') == std::string::npos) {
    // Bare, the name would change case where quoted names keep theirs, or read as a keyword form.
    if (auto s = generate_identifier(g, ast::Identifier{f.name, true, {}, {}}); !s) return s;
  } else if (f.name.find('.') != std::string::npos && !ordinality && (f.quoted || !plain)) {
    // A dotted name that needs quotes reads back quoted: it takes the back-ticks of one.
    write_quoted_identifier(g, f.name, U'`', U'`');
  } else if (!plain) {
    write_quoted_identifier(g, head, g.cfg().identifier_quote_open, g.cfg().identifier_quote_close);
    if (ordinality) g.write_space_keyword("WITH ORDINALITY");
  } else if ((f.name.find('.') != std::string::npos && !ordinality) || identifier_call) {
    g.write(f.name);
  } else if (upper == "GROUPING" && f.args.size() > 1 && g.target_in(dialects({D::TSQL, D::Fabric}))) {
    g.write("GROUPING_ID");
  } else if (reads_as_keyword_not_call(g.cfg().target_dialect, head) ||
             opens_statement_reading(g, [&] { return opens_statement_not_call(g.cfg().target_dialect, head); })) {
    // ClickHouse's join(x), Athena's div(a, b) in Hive, Vertica's AT opening a statement: quoted,
    // the word is the call's name.
    if (auto s = generate_identifier(g, ast::Identifier{std::string(head), true, {}, {}}); !s) return s;
  } else {
    g.write_function_name(head);
    if (!f.no_parens)
      if (auto s = note_call_target_lacks(g, head, f.source_dialect, true); !s) return s;
  }
  if (reads_as_type_not_call(g, f, upper))
    if (auto s = report_unsupported(g, "a call named by the type word " + std::string(upper) + " is not supported in " +
                                           target_dialect_name(g));
        !s)
      return s;
  const bool user_function = upper == "CURRENT_USER" || upper == "SESSION_USER" || upper == "SYSTEM_USER";
  // The MySQL family's user names are calls: its SESSION_USER alone names a column.
  if (((f.no_parens && !(user_function && g.target_in(dialects({D::MySQL, D::SingleStore, D::TiDB, D::Snowflake, D::Hive,
                                                                 D::Spark, D::Databricks})))) ||
       reads_as_session_keyword(g, upper)) &&
      f.args.empty() && !f.distinct) {
    write_trailing_comments(g, f.trailing_comments);
    return {};
  }
  // HANA reads CUBE and ROLLUP as its grouping forms, which it writes without the blank.
  if (upper == "GROUPING SETS" || ((upper == "CUBE" || upper == "ROLLUP") && !g.target_is(D::HANA))) g.write(" (");
  else g.write(f.use_bracket_syntax ? '[' : '(');
  if (f.distinct) {
    g.write_keyword("DISTINCT");
    g.write_space();
  }
  if (auto s = write_function_arguments(g, f); !s) return s;
  g.write(f.use_bracket_syntax ? ']' : ')');
  if (ordinality) g.write_space_keyword("WITH ORDINALITY");
  write_trailing_comments(g, f.trailing_comments);
  return {};
}

// HANA keeps a quoted call name as a name of one part; other targets read that name back as a
// call's own quoted name, so they write it as one.
bool only_call_name(const ast::Function& f) {
  return f.qualified_name.size() == 1 && f.qualified_name[0].name == f.name && f.qualified_name[0].quoted == f.quoted;
}

}  // namespace

Status write_arguments_one_per_line(Generator& g, const std::vector<ExprPtr>& args) {
  g.write_newline();
  ++g.indent_level;
  for (std::size_t i = 0; i < args.size(); ++i) {
    g.write_indent();
    if (auto s = write_arg(g, args, i); !s) return s;
    if (i + 1 < args.size()) g.write(',');
    g.write_newline();
  }
  --g.indent_level;
  g.write_indent();
  return {};
}

Status generate_function(Generator& g, const ast::Function& f) {
  const CallKey key(f.name);
  if (g.target_is(D::Vertica) && !f.quoted && f.qualified_name.empty() && key.text() == "TIMESTAMPDIFF") {
    const auto source = f.source_dialect ? f.source_dialect : g.cfg().source_dialect;
    if (source == D::MySQL || source == D::TiDB)
      return std::unexpected(
          SqlError::unsupported("MySQL TIMESTAMPDIFF elapsed-unit semantics have no verified Vertica mapping", "vertica"));
  }
  if (f.source_dialect == D::HANA && !g.target_is(D::HANA)) return generate_hana_source_call(g, f);
  if (!f.qualified_name.empty() && !(only_call_name(f) && !g.target_is(D::HANA))) return write_qualified_call(g, f);
  if (f.on_error) {
    if (g.target_is(D::HANA) && !f.quoted && is_plain_dotted_name(f.name)) return write_call_with_error_clause(g, f);
    return std::unexpected(unsupported_in_target(g, "Function error behavior has no verified target mapping"));
  }
  if (g.target_is(D::HANA) && !f.quoted && hana_refuses_call(key))
    return std::unexpected(SqlError::unsupported(f.name + " requires a verified conversion to HANA semantics", "hana"));
  // HANA's reader holds its built-ins to their argument counts (BITOR of two).
  const bool hana_call = g.target_is(D::HANA) && !f.quoted && !f.no_parens && key.fits();
  if (hana_call && !hana_takes_argument_count(key.text(), f.args.size())) {
    const std::string count = std::to_string(f.args.size()) + (f.args.size() == 1 ? " argument" : " arguments");
    if (auto s = report_unsupported(g, std::string(key.text()) + " with " + count + " is not supported in hana"); !s) return s;
  }
  // A quoted name is the user's own function, whatever known function it is spelt like.
  if (!f.quoted)
    if (auto written = write_call_by_rule(g, f, key)) return *written;
  return write_generic_call(g, f, key);
}

// Targets without an aggregate's FILTER clause, where a plain aggregate takes its filter as
// CASE WHEN filter THEN value END, which the aggregate skips as NULL.
constexpr DialectSet kFilterAsCase =
    dialects({D::Vertica, D::MySQL, D::TiDB, D::SingleStore, D::BigQuery, D::Oracle, D::Hive, D::Teradata, D::HANA,
              D::Exasol, D::Doris, D::StarRocks, D::Solr, D::Tableau, D::Drill, D::Dremio});
constexpr DialectSet kFilterBeforeNullTreatment = dialects({D::Spark, D::Databricks});

Status write_aggregate_filter(Generator& g, const Expression& filter) {
  if (g.target_is(D::Vertica))
    return std::unexpected(SqlError::unsupported("aggregate FILTER without a verified CASE rewrite", "vertica"));
  if (g.target_in(kFilterAsCase))
    if (auto s = report_unsupported(g, "an aggregate's FILTER is not supported in " + target_dialect_name(g)); !s) return s;
  g.write_space_keyword("FILTER");
  g.write('(');
  g.write_keyword("WHERE");
  g.write_space();
  if (auto s = generate_child(g, filter); !s) return s;
  g.write(')');
  return {};
}

namespace {

// The filter as a WHEN condition: Oracle has no boolean values, so a bare value there is
// compared with 0 (and TRUE is 1 = 1), as its WHERE conditions are.
Status write_filter_condition(Generator& g, const Expression& filter) {
  if (!g.target_is(D::Oracle)) return generate_child(g, filter);
  const ExprPtr condition = transforms::ensure_boolean_condition(copy_node(filter));
  return generate_child(g, *condition);
}

// CASE WHEN filter THEN value END: Vertica has no FILTER clause.
Status write_filter_as_case(Generator& g, const Expression& filter, const Expression* value) {
  g.write_keyword("CASE WHEN");
  g.write_space();
  if (auto s = write_filter_condition(g, filter); !s) return s;
  g.write_space_keyword("THEN");
  g.write_space();
  if (value) {
    if (auto s = generate_child(g, *value); !s) return s;
  } else {
    g.write('1');
  }
  g.write_space_keyword("END");
  return {};
}

void write_null_treatment(Generator& g, bool ignore) {
  g.write_space_keyword(ignore ? "IGNORE NULLS" : "RESPECT NULLS");
}

// COUNT(DISTINCT a, b) for targets with one DISTINCT argument: a row where any item is NULL
// must not count, as it would not with the items apart.
Status write_distinct_items_as_case(Generator& g, const std::vector<ExprPtr>& items) {
  // Built as a CASE node, so that pretty text lays it out as the CASE it reads back as.
  CaseBranches branches;
  ast::Tuple tuple;
  for (const ExprPtr& item : items) {
    if (!item) continue;
    branches.emplace_back(make_binary(Kind::Is, copy_node(*item), make_null()), make_null());
    tuple.expressions.push_back(copy_node(*item));
  }
  return generate_child(g, *make_case(std::move(branches), ast::make_node(Kind::Tuple, std::move(tuple))));
}

// ORDER BY and LIMIT inside an aggregate's parentheses; a two-item tuple is LIMIT offset, count.
Status write_call_order_and_limit(Generator& g, const std::vector<ast::Ordered>& order_by, const ast::ExprPtr& limit) {
  if (!order_by.empty()) {
    g.write_space_keyword("ORDER BY");
    g.write_space();
    if (auto s = generate_ordered_list(g, order_by); !s) return s;
  }
  if (!limit) return {};
  g.write_space_keyword("LIMIT");
  g.write_space();
  if (limit->kind() == Kind::Tuple && limit->as<ast::Tuple>().expressions.size() == 2)
    return generate_list(g, limit->as<ast::Tuple>().expressions);
  return generate_child(g, *limit);
}

}  // namespace

// An aggregate with no node kind of its own, read under any name.
Status generate_aggregate_function(Generator& g, const ast::AggregateFunction& f) {
  if (f.source_dialect == D::HANA && !g.target_is(D::HANA))
    return std::unexpected(unsupported_in_target(g, "HANA aggregate " + f.name + " has no verified target mapping"));
  std::string name = normalize_function_name_case(g, f.name);
  const bool min_by = ascii_iequals(f.name, "min_by");
  if (min_by || ascii_iequals(f.name, "max_by")) {
    if (g.target_is(D::ClickHouse)) name = min_by ? "argMin" : "argMax";
    else if (g.target_is(D::DuckDB)) name = min_by ? "ARG_MIN" : "ARG_MAX";
  }
  if (is_plain_dotted_name(name)) g.write(name);
  else write_quoted_identifier(g, name, g.cfg().identifier_quote_open, g.cfg().identifier_quote_close);
  if (name.find('.') == std::string::npos)
    if (auto s = note_call_target_lacks(g, name, f.source_dialect, true); !s) return s;
  g.write('(');
  if (f.distinct) {
    g.write_keyword("DISTINCT");
    g.write_space();
  }
  const bool count_distinct = ascii_iequals(name, "count") && f.distinct && f.args.size() >= 2 &&
                              !g.cfg().multi_argument_distinct;
  // One argument opening with a bare star takes parentheses, as a plain call's does.
  const bool one = f.args.size() == 1 && f.args.front();
  if (auto s = count_distinct ? write_distinct_items_as_case(g, f.args)
               : one          ? write_apart_from_leading_star(g, *f.args.front(), StarPlace::OnlyArgument)
                              : generate_list(g, f.args);
      !s)
    return s;
  const bool inside = g.cfg().null_treatment_inside_call && !g.target_in(dialects({D::DuckDB, D::ClickHouse}));
  if (f.ignore_nulls && inside) write_null_treatment(g, *f.ignore_nulls);
  if (auto s = write_call_order_and_limit(g, f.order_by, f.limit); !s) return s;
  g.write(')');
  const bool outside = !g.target_is(D::DuckDB) && (g.target_is(D::ClickHouse) || !g.cfg().null_treatment_inside_call);
  if (f.ignore_nulls && outside) write_null_treatment(g, *f.ignore_nulls);
  if (f.filter) return write_aggregate_filter(g, *f.filter);
  return {};
}

Status generate_aggregate_call(Generator& g, std::string_view name, const ast::AggFunc& f) {
  bool filter_as_case = false;
  if (f.filter && g.target_in(kFilterAsCase)) {
    const bool simple = (name == "SUM" || name == "AVG" || name == "MIN" || name == "MAX") && !f.ignore_nulls &&
                        !f.having_max && !f.limit && f.order_by.empty();
    if (!simple && g.target_is(D::Vertica))
      return std::unexpected(SqlError::unsupported("aggregate FILTER without a verified CASE rewrite", "vertica"));
    filter_as_case = simple;
  }
  const bool as_written = g.cfg().function_name_case == FunctionNameCase::AsWritten;
  const bool own_name = as_written && f.name && is_plain_dotted_name(*f.name);
  if (own_name) g.write(*f.name);
  else if (as_written) g.write_lowered(name);
  else g.write_function_name(name);
  if (const std::string_view written = own_name ? std::string_view(*f.name) : name;
      written.find('.') == std::string_view::npos)
    if (auto s = note_call_target_lacks(g, written); !s) return s;
  g.write('(');
  if (f.distinct) {
    g.write_keyword("DISTINCT");
    g.write_space();
  }
  const bool empty_mode = ascii_iequals(name, "MODE") && f.this_ && f.this_->kind() == Kind::Null;
  if (filter_as_case) {
    if (auto s = write_filter_as_case(g, *f.filter, f.this_.get()); !s) return s;
  } else if (!empty_mode && f.this_) {
    if (auto s = generate_child(g, *f.this_); !s) return s;
  }
  const bool nulls = f.ignore_nulls && !g.target_is(D::DuckDB);
  if (nulls && g.cfg().null_treatment_inside_call) write_null_treatment(g, *f.ignore_nulls);
  if (f.having_max) {
    g.write_space_keyword("HAVING");
    g.write_space_keyword(std::get<1>(*f.having_max) ? "MAX" : "MIN");
    g.write_space();
    if (const auto& e = std::get<0>(*f.having_max))
      if (auto s = generate_child(g, *e); !s) return s;
  }
  if (auto s = write_call_order_and_limit(g, f.order_by, f.limit); !s) return s;
  g.write(')');
  // Spark reads a call's FILTER before its IGNORE NULLS.
  const bool filter = f.filter && !filter_as_case;
  if (filter && g.target_in(kFilterBeforeNullTreatment))
    if (auto s = write_aggregate_filter(g, *f.filter); !s) return s;
  if (nulls && !g.cfg().null_treatment_inside_call) write_null_treatment(g, *f.ignore_nulls);
  if (filter && !g.target_in(kFilterBeforeNullTreatment)) return write_aggregate_filter(g, *f.filter);
  return {};
}

// The dialects that read COUNT() as the count of rows; the others refuse the empty call.
constexpr DialectSet kEmptyCountReaders = dialects({D::ClickHouse, D::DuckDB});

Status generate_count(Generator& g, const ast::CountFunc& c) {
  // COUNT(DISTINCT) with nothing to count reads as no call at all.
  if (c.distinct && !c.star && !c.this_)
    return std::unexpected(SqlError::generate("COUNT(DISTINCT) without an argument cannot be written"));
  switch (g.cfg().function_name_case) {
    case FunctionNameCase::Upper: g.write("COUNT"); break;
    case FunctionNameCase::Lower: g.write("count"); break;
    case FunctionNameCase::AsWritten: g.write(written_name_or(c.original_name, "COUNT")); break;
  }
  g.write('(');
  if (c.distinct) {
    g.write_keyword("DISTINCT");
    g.write_space();
  }
  // COUNT(DISTINCT a, b) holds its values as a tuple; any other tuple is one value, written in
  // its parentheses (COUNT(a, b) reads as another call).
  const bool tuple = c.distinct && c.this_ && c.this_->kind() == Kind::Tuple;
  bool order_written = false;
  // Several values take no CASE: Vertica refuses them, the others keep FILTER, noted.
  const bool filter_as_case = c.filter && g.target_in(kFilterAsCase) && (!tuple || g.target_is(D::Vertica));
  if (filter_as_case) {
    if (tuple) return std::unexpected(SqlError::unsupported("multi-argument COUNT FILTER", "vertica"));
    if (auto s = write_filter_as_case(g, *c.filter, c.star ? nullptr : c.this_.get()); !s) return s;
  } else if (c.star) {
    if (c.this_ && c.this_->kind() == Kind::Star) {
      if (auto s = generate_child(g, *c.this_); !s) return s;
    } else {
      g.write('*');
    }
  } else if (tuple) {
    const auto& items = c.this_->as<ast::Tuple>().expressions;
    if (items.size() >= 2 && c.distinct && !g.cfg().multi_argument_distinct) {
      if (auto s = write_distinct_items_as_case(g, items); !s) return s;
    } else if (auto s = generate_list(g, items); !s) {
      return s;
    }
  } else if (c.this_) {
    if (auto s = write_apart_from_leading_star(g, *c.this_); !s) return s;
  } else if (g.cfg().target_dialect && !g.target_in(kEmptyCountReaders)) {
    g.write('*');
  } else if (!c.order_by.empty() && !c.ignore_nulls) {
    // DuckDB's COUNT(ORDER BY y): the order alone inside the parentheses.
    g.write_keyword("ORDER BY");
    g.write_space();
    if (auto s = generate_ordered_list(g, c.order_by); !s) return s;
    order_written = true;
  }
  const bool after = g.target_is(D::ClickHouse);
  if (c.ignore_nulls && !after) write_null_treatment(g, *c.ignore_nulls);
  if (!order_written)
    if (auto s = write_call_order_and_limit(g, c.order_by, nullptr); !s) return s;
  g.write(')');
  if (c.ignore_nulls && after) write_null_treatment(g, *c.ignore_nulls);
  if (c.filter && !filter_as_case) return write_aggregate_filter(g, *c.filter);
  return {};
}

Status generate_list_agg(Generator& g, const ast::ListAggFunc& l) {
  const bool from_vertica = l.source_dialect == D::Vertica;
  const bool to_vertica = g.target_is(D::Vertica);
  if (from_vertica != to_vertica)
    return std::unexpected(unsupported_in_target(g, "Vertica LISTAGG byte limit and overflow behavior"));
  if (auto s = note_call_target_lacks(g, "LISTAGG"); !s) return s;
  g.write_keyword("LISTAGG");
  g.write('(');
  if (l.distinct) {
    g.write_keyword("DISTINCT");
    g.write_space();
  }
  if (l.this_)
    if (auto s = generate_child(g, *l.this_); !s) return s;
  if (l.max_length && !to_vertica)
    return std::unexpected(unsupported_in_target(g, "Vertica LISTAGG byte limit"));
  if (to_vertica) {
    bool first = true;
    auto param = [&](std::string_view name) {
      if (first) {
        g.write_space_keyword("USING PARAMETERS");
        g.write_space();
      } else {
        g.write(", ");
      }
      first = false;
      g.write(name);
      g.write(" = ");
    };
    if (l.separator) {
      param("separator");
      if (auto s = generate_child(g, *l.separator); !s) return s;
    }
    if (l.max_length) {
      param("max_length");
      if (auto s = generate_child(g, *l.max_length); !s) return s;
    }
    if (l.on_overflow) {
      param("on_overflow");
      g.write(std::holds_alternative<ast::ListAggOverflow::Error>(l.on_overflow->v) ? "'ERROR'" : "'TRUNCATE'");
    }
  } else {
    if (l.separator) {
      g.write(", ");
      if (auto s = generate_child(g, *l.separator); !s) return s;
    } else if (g.target_in(dialects({D::Trino, D::Presto}))) {
      g.write(", ','");
    }
    if (l.on_overflow) {
      g.write_space_keyword("ON OVERFLOW");
      if (const auto* t = std::get_if<ast::ListAggOverflow::Truncate>(&l.on_overflow->v)) {
        g.write_space_keyword("TRUNCATE");
        if (t->filler) {
          g.write_space();
          if (auto s = generate_child(g, *t->filler); !s) return s;
        }
        g.write_space_keyword(t->with_count ? "WITH COUNT" : "WITHOUT COUNT");
      } else {
        g.write_space_keyword("ERROR");
      }
    }
  }
  auto write_order = [&]() -> Status {
    g.write_keyword("ORDER BY");
    g.write_space();
    if (auto s = generate_ordered_list(g, *l.order_by); !s) return s;
    return {};
  };
  if (g.target_is(D::DuckDB)) {
    if (l.order_by) {
      g.write_space();
      if (auto s = write_order(); !s) return s;
    }
    g.write(')');
  } else {
    g.write(')');
    if (l.order_by) {
      g.write_space_keyword("WITHIN GROUP");
      g.write(" (");
      if (auto s = write_order(); !s) return s;
      g.write(')');
    }
  }
  if (l.filter) return write_aggregate_filter(g, *l.filter);
  return {};
}

Status generate_fixed_call(Generator& g, std::string_view name, std::initializer_list<const Expression*> args,
                           const std::vector<ExprPtr>* rest) {
  g.write_keyword(name);
  g.write('(');
  bool first = true;
  for (const Expression* a : args) {
    if (!a) continue;
    if (!first) g.write(", ");
    first = false;
    if (auto s = generate_child(g, *a); !s) return s;
  }
  if (rest) {
    for (const ExprPtr& e : *rest) {
      if (!first) g.write(", ");
      first = false;
      if (e)
        if (auto s = generate_child(g, *e); !s) return s;
    }
  }
  g.write(')');
  return {};
}

}  // namespace trelvane::gen
