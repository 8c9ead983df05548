// CREATE TABLE: the order of its clauses, the element list of columns and constraints, the
// clone, PARTITION OF and T-SQL SELECT INTO forms, and the per-target choice of which table
// options are written and how.
#include <algorithm>
#include <span>

#include "core/dialect_families.h"
#include "core/node_accessors.h"
#include "core/node_builders.h"
#include "core/stack_growth.h"
#include "core/stable_sort.h"
#include "core/text_words.h"
#include "dialects/tsql/tsql.h"
#include "generator/core/text_util.h"
#include "generator/ddl/ddl_writer_rows.h"
#include "generator/ddl/ddl_writers.h"
#include "generator/ddl/property_placement.h"
#include "generator/ddl/table_clause_rules.h"
#include "generator/queries/clause_writers.h"
#include "generator/core/reserved_words.h"
#include "generator/core/stored_text.h"
#include "traversal/children.h"
#include "traversal/comment_fields.h"
#include "traversal/uncommented.h"
#include "traversal/walks.h"

namespace trelvane::gen {

using D = DialectType;
using TC = ast::TableConstraint;

Status check_hana_table_storage_scope(const ast::CreateTable& c, DialectType target) {
  if (c.source_dialect != D::HANA || target == D::HANA || !c.table_modifier) return {};
  std::string_view words = *c.table_modifier;
  std::size_t i = 0;
  while (i < words.size()) {
    while (i < words.size() && is_unicode_space(static_cast<unsigned char>(words[i]))) ++i;
    const std::size_t start = i;
    while (i < words.size() && !is_unicode_space(static_cast<unsigned char>(words[i]))) ++i;
    const std::string_view word = words.substr(start, i - start);
    if (word == "ROW" || word == "LOCAL" || word == "COLUMN" || word == "GLOBAL")
      return std::unexpected(SqlError::unsupported("HANA table storage/scope has no verified target mapping",
                                                   std::string(dialect_name(target))));
  }
  return {};
}

namespace {

// ---- T-SQL SELECT INTO ----

ExprPtr alias_of(ExprPtr item, ast::Identifier name) {
  ast::Alias a;
  a.this_ = std::move(item);
  a.alias = std::move(name);
  return ast::make_node(Kind::Alias, std::move(a));
}

ExprPtr aliased_select_items(const ExprPtr& e);

// SELECT ... INTO needs a name for every output: plain columns get themselves as alias.
ExprPtr aliased_query(const ExprPtr& e) {
  if (e->kind() == Kind::Subquery) {
    ast::Subquery s = e->as<ast::Subquery>();
    s.this_ = aliased_select_items(s.this_);
    return ast::make_node(Kind::Subquery, std::move(s));
  }
  if (e->kind() == Kind::Paren) {
    ast::Paren p = e->as<ast::Paren>();
    p.this_ = aliased_select_items(p.this_);
    return ast::make_node(Kind::Paren, std::move(p));
  }
  if (e->kind() != Kind::Select) return e;
  ast::Select s = e->as<ast::Select>();
  for (ExprPtr& item : s.expressions) {
    if (!item) continue;
    if (item->kind() == Kind::Identifier) {
      ast::Identifier name = item->as<ast::Identifier>();
      item = alias_of(std::move(item), std::move(name));
    } else if (item->kind() == Kind::Column) {
      ast::Identifier name = item->as<ast::Column>().name;
      item = alias_of(std::move(item), std::move(name));
    } else if (item->kind() == Kind::Subquery) {
      item = aliased_select_items(item);
    }
  }
  if (s.from)
    for (ExprPtr& source : s.from->expressions) source = aliased_select_items(source);
  return ast::make_node(Kind::Select, std::move(s));
}

ExprPtr aliased_select_items(const ExprPtr& e) {
  return e ? with_stack_growth([&] { return aliased_query(e); }) : nullptr;
}

// What the table of a SELECT INTO, which takes its columns from the query alone, cannot say.
std::string_view lost_in_select_into(const ast::CreateTable& c) {
  if (!c.columns.empty()) return "column definitions";
  if (!c.constraints.empty()) return "table constraints";
  if (c.if_not_exists) return "IF NOT EXISTS";
  if (!c.properties.empty() || !c.with_properties.empty() || !c.post_table_properties.empty()) return "table properties";
  return {};
}

// SELECT INTO makes a plain table: T-SQL's own external one (CREATE EXTERNAL TABLE AS SELECT)
// or one with options (its distribution, location or format) is written as read, as T-SQL's
// warehouses read it. Another dialect's options are not T-SQL's: noted, the table made plain.
bool written_as_select_into(const Generator& g, const ast::CreateTable& c) {
  if (!c.as_select) return false;
  const auto source = g.cfg().source_dialect;
  if (source && !kTsqlFamily.contains(*source)) return true;
  return !(c.table_modifier && ascii_iequals(*c.table_modifier, "EXTERNAL")) && c.properties.empty() &&
         c.with_properties.empty() && c.post_table_properties.empty();
}

// SELECT * INTO t FROM (query) AS temp, built as a query and written as any query is (laid out
// on lines when pretty), which is how it reads back.
Status write_select_into(Generator& g, const ast::CreateTable& c) {
  if (const std::string_view lost = lost_in_select_into(c); !lost.empty())
    if (auto s = report_unsupported(g, "CREATE TABLE ... AS with " + std::string(lost) + " is not supported in " +
                                           target_dialect_name(g));
        !s)
      return s;
  ast::Select select;
  select.leading_comments = c.leading_comments;
  if (c.with_cte) select.with = *c.with_cte;
  ast::Subquery derived;
  // Named as T-SQL's transform names a derived table's columns, the query reads back as written.
  derived.this_ = aliased_select_items(c.as_select);
  // T-SQL reads no WITH inside a derived table: the query's list goes before SELECT INTO.
  if (ast::OptionalBox<ast::With>* with = node_with_clause(*derived.this_); with && *with) {
    if (select.with) select.with->ctes.insert(select.with->ctes.end(), (*with)->ctes.begin(), (*with)->ctes.end());
    else select.with = std::move(*with);
    with->reset();
  }
  select.expressions.push_back(ast::make_node(Kind::Star, ast::Star{}));
  ast::TableRef target = c.name;
  if (c.temporary) target.name.name = "#" + target.name.name;
  ast::SelectInto into;
  into.this_ = ast::make_node(Kind::Table, std::move(target));
  select.into = std::move(into);
  dialects::tsql::name_query_projections(derived.this_);
  derived.alias_explicit_as = true;
  select.from = ast::From{{ast::make_node(Kind::Subquery, std::move(derived))}};
  ExprPtr statement = ast::make_node(Kind::Select, std::move(select));
  statement->as<ast::Select>().from->expressions.front()->as<ast::Subquery>().alias =
      make_identifier(traversal::unused_table_name(*statement, "temp"));
  return generate_child(g, *statement);
}

// ---- CREATE form ----

bool teradata_modifier(std::string_view m) {
  const std::string upper = ascii_uppered(m);
  return upper == "SET" || upper == "MULTISET" || upper.find("VOLATILE") != std::string::npos ||
         upper.starts_with("SET ") || upper.starts_with("MULTISET ");
}

// Teradata's words before TABLE elsewhere: a VOLATILE table lives as long as the session, as a
// TEMPORARY one does; a SET table refuses a duplicate row, which no other target's table does.
Status write_teradata_modifier(Generator& g, const std::string& upper) {
  const auto words = ascii_words(upper);
  if (std::ranges::find(words, "SET") != words.end())
    if (auto s = report_unsupported(g, "Teradata's SET table (no duplicate rows) is not supported in " + target_dialect_name(g));
        !s)
      return s;
  if (std::ranges::find(words, "VOLATILE") != words.end()) g.write_space_keyword("TEMPORARY");
  return {};
}

// Snowflake's transient table keeps no Fail-safe copy; elsewhere a table is a table.
Status note_transient(Generator& g) {
  return report_unsupported(g, "a TRANSIENT table (kept without Fail-safe) is not supported in " + target_dialect_name(g));
}

// The word before TABLE, as the target takes it; false when the target has no such word.
Status write_table_modifier(Generator& g, const std::string& m, bool& dictionary) {
  dictionary = ascii_iequals(m, "DICTIONARY");
  if (teradata_modifier(m) && !g.target_is(D::Teradata)) return write_teradata_modifier(g, ascii_uppered(m));
  if (ascii_iequals(m, "TRANSIENT") && g.has_target() && !g.target_is(D::Snowflake)) return note_transient(g);
  g.write_space();
  // The reader keeps the words upper-cased; a tree built otherwise writes them so too.
  return write_stored_keyword(g, ascii_uppered(m), "table modifier");
}

// A one-column key moves onto its column only when it carries nothing a column key cannot
// say (ON CONFLICT, INCLUDE and the other options would be lost there, as would the comments
// on its column's name).
const TC::PrimaryKey* inlinable_primary_key(const TC& constraint) {
  const auto* pk = std::get_if<TC::PrimaryKey>(&constraint.v);
  if (!pk || pk->name || pk->columns.size() != 1 || !pk->timeseries_columns.empty() || !pk->include_columns.empty() ||
      pk->modifiers != ast::ConstraintModifiers{} || !pk->columns.front().trailing_comments.empty())
    return nullptr;
  return pk;
}

bool written_inline(const Generator& g, const TC& constraint) {
  const auto* pk = inlinable_primary_key(constraint);
  if (!pk) return false;
  const std::string name = ascii_lowered(pk->columns.front().name);
  return std::find(g.inline_primary_key_columns.begin(), g.inline_primary_key_columns.end(), name) !=
         g.inline_primary_key_columns.end();
}

// The elements of a list: each column definition, then each table constraint.
struct Element {
  const ast::ColumnDef* column = nullptr;
  const TC* constraint = nullptr;
};

Status write_element(Generator& g, const Element& e) {
  return e.column ? generate_column_definition(g, *e.column) : generate_table_constraint(g, *e.constraint);
}

// Where a LIKE stands among the columns: before the column of this index, or none.
std::optional<std::size_t> like_place(const ast::CreateTable& c, const TC& k) {
  const auto* like = std::get_if<TC::Like>(&k.v);
  if (!like || !like->columns_before || *like->columns_before >= c.columns.size()) return std::nullopt;
  return static_cast<std::size_t>(*like->columns_before);
}

std::vector<Element> elements_of(const Generator& g, const ast::CreateTable& c, bool skip_inline_keys) {
  std::vector<Element> out;
  // A LIKE written among the columns stays there: its source's columns come in at its place.
  const bool placed_likes = std::any_of(c.constraints.begin(), c.constraints.end(), [&](const TC& k) { return like_place(c, k); });
  for (std::size_t i = 0; i < c.columns.size(); ++i) {
    if (placed_likes)
      for (const TC& k : c.constraints)
        if (like_place(c, k) == i) out.push_back({nullptr, &k});
    out.push_back({&c.columns[i], nullptr});
  }
  for (const TC& k : c.constraints)
    if (!like_place(c, k) && (!skip_inline_keys || !written_inline(g, k))) out.push_back({nullptr, &k});
  return out;
}

Status write_element_list(Generator& g, const std::vector<Element>& elements, bool parenthesized) {
  if (!parenthesized) {
    for (std::size_t i = 0; i < elements.size(); ++i) {
      g.write(i == 0 ? " " : ", ");
      if (auto s = write_element(g, elements[i]); !s) return s;
    }
    return {};
  }
  if (g.pretty()) {
    g.write(" (");
    g.write_newline();
    if (auto s = write_indented_lines(g, elements, [&](const Element& e) { return write_element(g, e); }); !s) return s;
    g.write_newline();
    g.write(')');
    return {};
  }
  g.write(" (");
  for (std::size_t i = 0; i < elements.size(); ++i) {
    if (i > 0) g.write(", ");
    if (auto s = write_element(g, elements[i]); !s) return s;
  }
  g.write(')');
  return {};
}

template <class Variant>
bool all_constraints_are(const ast::CreateTable& c) {
  return std::all_of(c.constraints.begin(), c.constraints.end(),
                     [](const TC& k) { return std::holds_alternative<Variant>(k.v); });
}

constexpr DialectSet kParenthesizedLike = dialects({D::PostgreSQL, D::Trino, D::Presto, D::Redshift, D::Athena,
                                                    D::Materialize, D::RisingWave, D::CockroachDB});

Status write_table_elements(Generator& g, const ast::CreateTable& c) {
  if (c.columns.empty() && c.constraints.empty()) {
    // INHERITS follows a column list, empty or not; PostgreSQL reads no table without one
    // (CREATE TABLE t () WITH (fillfactor = 70)).
    const bool listed = !c.inherits.empty() || (g.target_in(dialects({D::PostgreSQL, D::CockroachDB})) && !c.clone_source);
    if (listed && !c.as_select) g.write(" ()");
    return {};
  }
  const std::vector<Element> elements = elements_of(g, c, !c.columns.empty());
  if (!c.columns.empty()) return write_element_list(g, elements, true);
  // CREATE TABLE t LIKE s: parenthesized only where the target reads it so, or where INCLUDING
  // and EXCLUDING options follow, which only the parenthesized form reads.
  if (all_constraints_are<TC::Like>(c)) {
    const bool options = std::any_of(c.constraints.begin(), c.constraints.end(),
                                     [](const TC& k) { return !std::get<TC::Like>(k.v).options.empty(); });
    return write_element_list(g, elements, options || g.target_in(kParenthesizedLike));
  }
  return write_element_list(g, elements, !all_constraints_are<TC::Tags>(c));
}

Status write_short_element_list(Generator& g, const ast::CreateTable& c) {
  if (c.columns.empty() && c.constraints.empty()) return {};
  return write_element_list(g, elements_of(g, c, false), true);
}

Status write_clone(Generator& g, const ast::CreateTable& c) {
  g.write_space();
  if (c.is_copy && g.cfg().copy_keyword) g.write_keyword("COPY");
  else if (c.shallow_clone) g.write_keyword("SHALLOW CLONE");
  else if (c.deep_clone) g.write_keyword("DEEP CLONE");
  else g.write_keyword("CLONE");
  g.write_space();
  if (auto s = generate_table(g, *c.clone_source); !s) return s;
  if (!c.clone_at_clause) return {};
  g.write_space();
  return generate_child(g, *c.clone_at_clause);
}

Status write_partition_of(Generator& g, const ast::CreateTable& c) {
  g.write_space();
  const Expression& p = *c.partition_of;
  if (p.kind() == Kind::PartitionedOfProperty) {
    const auto& of = p.as<ast::PartitionedOfProperty>();
    g.write_keyword("PARTITION OF ");
    if (auto s = generate_optional_child(g, of.this_); !s) return s;
    if (auto s = write_short_element_list(g, c); !s) return s;
    if (of.expression && of.expression->kind() == Kind::PartitionBoundSpec) {
      g.write_space_keyword("FOR VALUES");
      g.write_space();
      if (auto s = generate_child(g, *of.expression); !s) return s;
    } else {
      g.write_space_keyword("DEFAULT");
    }
  } else {
    if (auto s = generate_child(g, p); !s) return s;
    if (auto s = write_short_element_list(g, c); !s) return s;
  }
  for (const ExprPtr& property : c.properties) {
    g.write_space();
    if (auto s = generate_optional_child(g, property); !s) return s;
  }
  return {};
}

Status write_with_properties(Generator& g, const ast::CreateTable& c) {
  const auto write_pair = [&](const std::tuple<std::string, std::string>& pair) -> Status {
    // A key is a name: one quoted stays so in the target's quotes, a word the target reads as an
    // operator or a clause's (NOT) takes them.
    const std::string& key = std::get<0>(pair);
    if (is_one_quoted_name(key)) {
      write_quoted_name_text(g, key);
    } else if (is_plain_word(key) && reads_as_keyword_not_name(g.cfg().target_dialect, key)) {
      if (auto s = generate_identifier(g, ast::Identifier{key, true, {}, {}}); !s) return s;
    } else if (auto s = write_stored_text(g, key, "table property"); !s) {
      return s;
    }
    g.write('=');
    return write_stored_value(g, std::get<1>(pair), "table property");
  };
  // Snowflake's Iceberg and dynamic tables take their parameters bare.
  if (g.target_is(D::Snowflake) && c.table_modifier && (*c.table_modifier == "ICEBERG" || *c.table_modifier == "DYNAMIC")) {
    for (const auto& pair : c.with_properties) {
      g.write_space();
      if (auto s = write_pair(pair); !s) return s;
    }
    return {};
  }
  if (!g.pretty()) {
    g.write_space_keyword("WITH");
    g.write(" (");
    for (std::size_t i = 0; i < c.with_properties.size(); ++i) {
      if (i > 0) g.write(", ");
      if (auto s = write_pair(c.with_properties[i]); !s) return s;
    }
    g.write(')');
    return {};
  }
  g.write_newline();
  g.write_keyword("WITH");
  g.write(" (");
  g.write_newline();
  if (auto s = write_indented_lines(g, c.with_properties, write_pair); !s) return s;
  g.write_newline();
  g.write(')');
  return {};
}

// BigQuery reads CLUSTER BY a, b only: the parentheses other dialects write around the names go.
Status write_bigquery_cluster_by(Generator& g, std::string_view raw) {
  constexpr std::string_view head = "CLUSTER BY (";
  if (raw.size() <= head.size() || !ascii_istarts_with(raw, head) || raw.back() != ')')
    return write_stored_text(g, raw, "raw SQL");
  g.write_keyword("CLUSTER BY ");
  return write_stored_text(g, raw.substr(head.size(), raw.size() - head.size() - 1), "raw SQL");
}

Status write_property(Generator& g, const Expression& property) {
  if (property.kind() == Kind::Properties) return write_properties_container(g, property.as<ast::Properties>());
  if (property.kind() == Kind::Raw && g.target_is(D::BigQuery))
    return write_bigquery_cluster_by(g, property.as<ast::Raw>().sql);
  // Teradata's NO PRIMARY INDEX stands among the table properties as one phrase.
  return generate_phrase_child(g, property);
}

Status write_post_table_property(Generator& g, const Expression& property) {
  if (property.kind() == Kind::WithSystemVersioningProperty) {
    g.write(" WITH(");
    if (auto s = generate_system_versioning(g, property.as<ast::WithSystemVersioningProperty>(), false); !s) return s;
    g.write(')');
    return {};
  }
  g.write_space();
  if (property.kind() == Kind::Properties)
    return write_property_list_clause(g, property_list_keyword(g, PropertyList::PostTable),
                                      property.as<ast::Properties>().expressions);
  return generate_child(g, property);
}

// Which MySQL-style options a call writes: all, or only the comment or only the others.
enum class OptionsPart : std::uint8_t { All, Comment, NotComment };

Status write_mysql_table_options(Generator& g, const ast::CreateTable& c, OptionsPart part = OptionsPart::All) {
  for (const auto& [key, value] : c.mysql_table_options) {
    const bool comment = key == "COMMENT";
    if ((part == OptionsPart::Comment && !comment) || (part == OptionsPart::NotComment && comment)) continue;
    // A target outside the MySQL family reads no ENGINE, AUTO_INCREMENT or CHARSET: the option
    // goes, and its loss is noted.
    if (!mysql_table_option_written(g, comment)) {
      if (auto s = report_unsupported(g, "the table option " + key + " is not supported in " + target_dialect_name(g)); !s)
        return s;
      continue;
    }
    if (g.target_is(D::MySQL) && g.pretty()) {
      g.write_newline();
      g.write_indent();
    } else {
      g.write_space();
    }
    if (auto s = write_stored_keyword(g, key, "table option"); !s) return s;
    if (comment && !g.cfg().comment_property_equals) g.write_space();
    else g.write('=');
    if (auto s = write_stored_value(g, value, "table option"); !s) return s;
  }
  return {};
}

Status write_teradata_indexes(Generator& g, const ast::CreateTable& c) {
  static constexpr std::string_view kWords[] = {"NO PRIMARY INDEX", "PRIMARY INDEX", "PRIMARY AMP INDEX",
                                                "UNIQUE INDEX",     "UNIQUE PRIMARY INDEX", "INDEX"};
  for (const ast::TeradataIndex& index : c.teradata_indexes) {
    g.write_space_keyword(kWords[static_cast<std::size_t>(index.kind)]);
    if (index.name) {
      g.write_space();
      if (auto s = write_stored_name(g, *index.name); !s) return s;
    }
    if (index.columns.empty()) continue;
    g.write(" (");
    for (std::size_t i = 0; i < index.columns.size(); ++i) {
      if (i > 0) g.write(", ");
      if (auto s = write_stored_name(g, index.columns[i]); !s) return s;
    }
    g.write(')');
  }
  return {};
}

Status write_on_commit(Generator& g, const ast::CreateTable& c) {
  if (!c.on_commit) return {};
  if (*c.on_commit == ast::OnCommitAction::Drop && !g.target_in(dialects({D::Generic, D::PostgreSQL, D::CockroachDB})))
    return report_unsupported(g, "ON COMMIT DROP is not supported in " + target_dialect_name(g));
  g.write_space_keyword("ON COMMIT");
  switch (*c.on_commit) {
    case ast::OnCommitAction::PreserveRows: g.write_space_keyword("PRESERVE ROWS"); break;
    case ast::OnCommitAction::DeleteRows: g.write_space_keyword("DELETE ROWS"); break;
    case ast::OnCommitAction::Drop: g.write_space_keyword("DROP"); break;
  }
  return {};
}

std::uint8_t bigquery_clause_rank(const Expression& property);

// The property among `clauses` where the target reads it; else its loss is noted.
Status keep_written(Generator& g, const Expression& property, bool trailing, std::vector<const Expression*>& clauses) {
  Result<bool> written = table_clause_written(g, property, trailing);
  if (!written) return std::unexpected(written.error());
  if (*written) clauses.push_back(&property);
  return {};
}

Status write_properties_at(Generator& g, const ast::CreateTable& c, PropertyLocation where, bool separator) {
  std::vector<const Expression*> clauses;
  for (const ExprPtr& property : c.properties)
    if (property && create_table_property_location(g, *property, c.as_select != nullptr) == where)
      if (auto s = keep_written(g, *property, false, clauses); !s) return s;
  if (g.target_is(D::BigQuery)) stable_sort_items(clauses, {}, [](const Expression* e) { return bigquery_clause_rank(*e); });
  for (const Expression* property : clauses) {
    if (separator) g.write_break();
    else g.write_space();
    if (auto s = write_property(g, *property); !s) return s;
  }
  return {};
}

// Hive reads its table clauses in one order: COMMENT, PARTITIONED BY, CLUSTERED BY, ROW FORMAT,
// STORED AS or BY, LOCATION, TBLPROPERTIES. Other property kinds keep their place after them.
struct ClauseRank {
  Kind kind;
  std::uint8_t rank;
};

constexpr ClauseRank kHiveClauseRanks[] = {
    {Kind::SchemaCommentProperty, 0},  {Kind::PartitionedByProperty, 1},      {Kind::ClusteredByProperty, 2},
    {Kind::RowFormatProperty, 3},      {Kind::RowFormatDelimitedProperty, 3}, {Kind::RowFormatSerdeProperty, 3},
    {Kind::SerdeProperties, 3},        {Kind::FileFormatProperty, 4},         {Kind::StorageHandlerProperty, 4},
    {Kind::InputOutputFormat, 4},      {Kind::LocationProperty, 5},           {Kind::Properties, 6},
};

// BigQuery reads PARTITION BY, then CLUSTER BY, then OPTIONS; the clauses before them keep
// their place.
constexpr ClauseRank kBigQueryClauseRanks[] = {
    {Kind::PartitionByProperty, 1}, {Kind::ClusterByColumnsProperty, 2}, {Kind::OptionsProperty, 3}};

std::uint8_t clause_rank(std::span<const ClauseRank> ranks, const Expression& property, std::uint8_t otherwise) {
  for (const ClauseRank& row : ranks)
    if (row.kind == property.kind()) return row.rank;
  return otherwise;
}

std::uint8_t hive_clause_rank(const Expression& property) { return clause_rank(kHiveClauseRanks, property, 7); }
std::uint8_t bigquery_clause_rank(const Expression& property) { return clause_rank(kBigQueryClauseRanks, property, 0); }

// A Hive partition column is declared with its type; only CREATE TABLE ... AS names it bare.
Status note_untyped_hive_partition(Generator& g, const Expression& property, bool has_query) {
  if (has_query || property.kind() != Kind::PartitionedByProperty) return {};
  const ExprPtr& inner = property.as<ast::PartitionedByProperty>().this_;
  if (!inner || inner->kind() != Kind::Tuple) return {};
  for (const ExprPtr& element : inner->as<ast::Tuple>().expressions)
    if (element && element->kind() != Kind::ColumnDef)
      return report_unsupported(g, "a partition column without its type is not supported in hive");
  return {};
}

Status write_hive_table_clauses(Generator& g, const ast::CreateTable& c) {
  std::vector<const Expression*> clauses;
  for (const ExprPtr& property : c.properties)
    if (property && create_table_property_location(g, *property, c.as_select != nullptr) != PropertyLocation::AfterQuery)
      if (auto s = keep_written(g, *property, false, clauses); !s) return s;
  stable_sort_items(clauses, {}, [](const Expression* e) { return hive_clause_rank(*e); });
  for (const Expression* property : clauses) {
    if (auto s = note_untyped_hive_partition(g, *property, c.as_select != nullptr); !s) return s;
    g.write_break();
    if (auto s = write_property(g, *property); !s) return s;
  }
  return {};
}

Status write_with_partition_columns(Generator& g, const ast::CreateTable& c) {
  g.write_break();
  g.write_keyword("WITH PARTITION COLUMNS");
  g.write(" (");
  if (!g.pretty()) {
    for (std::size_t i = 0; i < c.with_partition_columns.size(); ++i) {
      if (i > 0) g.write(", ");
      if (auto s = generate_column_definition(g, c.with_partition_columns[i]); !s) return s;
    }
  } else {
    g.write_newline();
    if (auto s = write_indented_lines(g, c.with_partition_columns,
                                      [&](const ast::ColumnDef& col) { return generate_column_definition(g, col); });
        !s)
      return s;
    g.write_newline();
  }
  g.write(')');
  return {};
}

constexpr DialectSet kDorisFamily = dialects({D::Doris, D::StarRocks});
constexpr DialectSet kOptionsBeforePartitioning = dialects({D::MySQL, D::TiDB, D::SingleStore});

bool is_data_model_key(const Expression& e) {
  const Kind k = e.kind();
  return k == Kind::DuplicateKeyProperty || k == Kind::UniqueKeyProperty || k == Kind::PrimaryKey;
}

// Which post-body properties a call writes.
enum class PostTablePart : std::uint8_t { All, DataModel, Distribution, PropertyList };

Status write_post_table_properties(Generator& g, const ast::CreateTable& c, PostTablePart part) {
  for (const ExprPtr& property : c.post_table_properties) {
    if (!property) continue;
    const bool list = property->kind() == Kind::Properties;
    const bool key = is_data_model_key(*property);
    const bool wanted = part == PostTablePart::All || (part == PostTablePart::DataModel && key) ||
                        (part == PostTablePart::PropertyList && list) || (part == PostTablePart::Distribution && !key && !list);
    if (!wanted) continue;
    Result<bool> written = table_clause_written(g, *property, true);
    if (!written) return std::unexpected(written.error());
    if (!*written) continue;
    if (auto s = write_post_table_property(g, *property); !s) return s;
  }
  return {};
}

// Doris and StarRocks read their table clauses in one order: ENGINE, the data model, COMMENT,
// the partitioning, the distribution, the rollup indexes, PROPERTIES.
Status write_doris_family_clauses(Generator& g, const ast::CreateTable& c) {
  if (auto s = write_mysql_table_options(g, c, OptionsPart::NotComment); !s) return s;
  if (auto s = write_post_table_properties(g, c, PostTablePart::DataModel); !s) return s;
  if (auto s = write_mysql_table_options(g, c, OptionsPart::Comment); !s) return s;
  if (auto s = write_properties_at(g, c, PropertyLocation::BeforeWithProperties, true); !s) return s;
  if (!c.with_properties.empty())
    if (auto s = write_with_properties(g, c); !s) return s;
  if (auto s = write_properties_at(g, c, PropertyLocation::PropertyList, true); !s) return s;
  if (auto s = write_post_table_properties(g, c, PostTablePart::Distribution); !s) return s;
  if (c.rollup) {
    g.write_space();
    if (auto s = generate_rollup_property(g, *c.rollup); !s) return s;
  }
  return write_post_table_properties(g, c, PostTablePart::PropertyList);
}

// ClickHouse's CREATE TABLE t AS source without a column list.
bool source_follows_name(const Generator& g, const ast::CreateTable& c) {
  return g.target_is(D::ClickHouse) && c.clone_source && c.columns.empty() && c.constraints.empty();
}

// SQLite's WITHOUT ROWID and STRICT; elsewhere the CREATE TABLE stage keeps what they mean
// or notes it.
Status write_sqlite_table_options(Generator& g, const ast::CreateTable& c) {
  if (g.has_target() && !g.target_in(dialects({D::SQLite, D::Generic}))) return {};
  if (c.without_rowid) g.write_space_keyword("WITHOUT ROWID");
  if (c.strict) {
    if (c.without_rowid) g.write(',');
    g.write_space_keyword("STRICT");
  }
  return {};
}

Status write_clauses_after_elements(Generator& g, const ast::CreateTable& c) {
  if (g.target_is(D::ClickHouse) && c.clone_source && (!c.columns.empty() || !c.constraints.empty())) {
    g.write_space_keyword("AS");
    g.write_space();
    if (auto s = generate_table(g, *c.clone_source); !s) return s;
  }
  if (c.on_property) {
    g.write_space_keyword("ON");
    g.write_space();
    if (auto s = generate_optional_child(g, c.on_property->this_); !s) return s;
  }
  if (!c.with_partition_columns.empty())
    if (auto s = write_with_partition_columns(g, c); !s) return s;
  if (c.with_connection) {
    g.write_break();
    g.write_keyword("WITH CONNECTION ");
    if (auto s = generate_table(g, *c.with_connection); !s) return s;
  }
  if (g.target_in(kDorisFamily)) {
    if (auto s = write_doris_family_clauses(g, c); !s) return s;
  } else if (g.target_is(D::Hive)) {
    // The only MySQL-style option Hive keeps is the table comment, its first clause.
    if (auto s = write_mysql_table_options(g, c); !s) return s;
    if (auto s = write_hive_table_clauses(g, c); !s) return s;
    if (!c.with_properties.empty())
      if (auto s = write_with_properties(g, c); !s) return s;
    if (auto s = write_post_table_properties(g, c, PostTablePart::All); !s) return s;
  } else {
    // MySQL reads its table options before the partitioning, and nothing after it.
    const bool options_first = g.target_in(kOptionsBeforePartitioning);
    if (options_first)
      if (auto s = write_mysql_table_options(g, c); !s) return s;
    if (auto s = write_properties_at(g, c, PropertyLocation::BeforeWithProperties, true); !s) return s;
    if (!c.with_properties.empty() && !source_follows_name(g, c))
      if (auto s = write_with_properties(g, c); !s) return s;
    if (auto s = write_properties_at(g, c, PropertyLocation::PropertyList, true); !s) return s;
    if (auto s = write_post_table_properties(g, c, PostTablePart::All); !s) return s;
    if (!options_first)
      if (auto s = write_mysql_table_options(g, c); !s) return s;
  }
  for (const ast::TiDBTableOption& option : c.tidb_table_options) {
    g.write_separator();
    if (auto s = generate_tidb_table_options(g, option, false); !s) return s;
  }
  // Spark's temporary table names a format; one read with its own USING keeps that one.
  const bool has_format = std::ranges::any_of(c.properties, [](const ExprPtr& p) { return p && p->kind() == Kind::FileFormatProperty; });
  if (g.target_in(dialects({D::Spark, D::Databricks})) && c.temporary && !c.as_select && !has_format)
  {
    g.write_separator();  // where the format it reads back as is written
    g.write_keyword("USING PARQUET");
  }
  if (!c.inherits.empty()) {
    g.write_space_keyword("INHERITS");
    g.write(" (");
    for (std::size_t i = 0; i < c.inherits.size(); ++i) {
      if (i > 0) g.write(", ");
      if (auto s = generate_table(g, c.inherits[i]); !s) return s;
    }
    g.write(')');
  }
  if (auto s = write_sqlite_table_options(g, c); !s) return s;
  if (!c.as_select) return write_on_commit(g, c);
  g.write_space_keyword("AS");
  g.write_space();
  const bool parens = c.as_select_parenthesized && !(g.target_is(D::ClickHouse) && g.source_is(D::ClickHouse));
  if (parens) g.write('(');
  if (auto s = generate_child(g, *c.as_select); !s) return s;
  if (parens) g.write(')');
  if (c.with_data) g.write_space_keyword(*c.with_data ? "WITH DATA" : "WITH NO DATA");
  if (c.with_statistics) g.write_space_keyword(*c.with_statistics ? "AND STATISTICS" : "AND NO STATISTICS");
  if (auto s = write_teradata_indexes(g, c); !s) return s;
  if (auto s = write_on_commit(g, c); !s) return s;
  return write_properties_at(g, c, PropertyLocation::AfterQuery, false);
}

// Oracle reads GLOBAL TEMPORARY TABLE back as text, which holds no comment written before it:
// those are written after the statement, where they read back.
bool leading_comments_go_after(const Generator& g, const ast::CreateTable& c) {
  return c.temporary && g.target_is(D::Oracle);
}

Status write_create_head(Generator& g, const ast::CreateTable& c, bool& dictionary) {
  if (c.with_cte) {
    if (auto s = generate_with_clause(g, *c.with_cte); !s) return s;
    g.write_space();
  }
  if (!leading_comments_go_after(g, c)) write_leading_comments(g, c.leading_comments);
  g.write_keyword("CREATE");
  if (c.or_replace) g.write_space_keyword("OR REPLACE");
  const bool modifier_has_temporary = g.target_is(D::HANA) && c.table_modifier &&
                                      c.table_modifier->find("TEMPORARY") != std::string::npos;
  if (c.temporary && !modifier_has_temporary)
    g.write_space_keyword(g.target_is(D::Oracle) ? "GLOBAL TEMPORARY" : "TEMPORARY");
  if (c.table_modifier)
    if (auto s = write_table_modifier(g, *c.table_modifier, dictionary); !s) return s;
  if (!dictionary) g.write_space_keyword("TABLE");
  if (c.if_not_exists) g.write_space_keyword("IF NOT EXISTS");
  g.write_space();
  if (auto s = generate_table(g, c.name); !s) return s;
  if (c.uuid) {
    g.write_space_keyword("UUID");
    g.write_space();
    write_string_literal(g, *c.uuid);
  }
  if (c.on_cluster) {
    g.write_space_keyword("ON CLUSTER");
    g.write_space();
    if (auto s = generate_optional_child(g, c.on_cluster->this_); !s) return s;
  }
  // Teradata's options after the name (FALLBACK, JOURNAL, CHECKSUM, ...) keep copies, journals
  // and block space, which change no row: another target leaves them out, noted.
  for (const std::string& option : c.teradata_post_name_options) {
    if (!g.target_is(D::Teradata)) {
      if (auto s = report_unsupported(g, "the table option " + option + " is not supported in " + target_dialect_name(g)); !s)
        return s;
      continue;
    }
    g.write(", ");
    if (auto s = write_stored_text(g, option, "table option"); !s) return s;
  }
  if (c.copy_grants) g.write_space_keyword("COPY GRANTS");
  return {};
}

Status write_create_form(Generator& g, const ast::CreateTable& c) {
  bool dictionary = false;
  if (auto s = write_create_head(g, c, dictionary); !s) return s;
  const std::size_t after_name = g.output.size();
  if (c.using_template) {
    g.write_space_keyword("USING TEMPLATE");
    g.write_space();
    return generate_child(g, *c.using_template);
  }
  if (c.clone_source && !g.target_is(D::ClickHouse)) return write_clone(g, c);
  if (source_follows_name(g, c)) {
    // Its reader takes WITH (...) before AS only.
    if (!c.with_properties.empty())
      if (auto s = write_with_properties(g, c); !s) return s;
    g.write_space_keyword(c.clones_rows ? "CLONE AS" : "AS");
    g.write_space();
    if (auto s = generate_table(g, *c.clone_source); !s) return s;
  }
  if (c.partition_of) return write_partition_of(g, c);
  g.inline_primary_key_columns.clear();
  if (g.target_is(D::SQLite)) {
    for (const TC& k : c.constraints) {
      const auto* pk = inlinable_primary_key(k);
      if (!pk) continue;
      const std::string name = ascii_lowered(pk->columns.front().name);
      const bool is_column = std::any_of(c.columns.begin(), c.columns.end(),
                                         [&](const ast::ColumnDef& col) { return ascii_lowered(col.name.name) == name; });
      if (is_column) g.inline_primary_key_columns.push_back(name);
    }
  }
  if (auto s = write_table_elements(g, c); !s) return s;
  if (auto s = write_clauses_after_elements(g, c); !s) return s;
  // CREATE TABLE t () has nothing after its name but the empty list, which is what reads back.
  if (g.output.size() == after_name) g.write(" ()");
  return {};
}

// The same text keeps no comment inside it either: all of the statement's are written after it.
Status write_with_comments_after(Generator& g, const ast::CreateTable& c) {
  const ExprPtr statement = ast::make_node(Kind::CreateTable, ast::CreateTable(c));
  std::vector<std::string> comments;
  std::vector<const ast::Expression*> pending{statement.get()};
  while (!pending.empty()) {
    const ast::Expression* node = pending.back();
    pending.pop_back();
    traversal::collect_own_comments(*node, comments);
    traversal::push_child_refs(*node, pending);
  }
  const ExprPtr bare = traversal::uncommented_copy(*statement);
  if (auto s = write_create_form(g, bare->as<ast::CreateTable>()); !s) return s;
  write_trailing_comments(g, comments);
  return {};
}

Status generate_create_table(Generator& g, const ast::CreateTable& c) {
  if (auto s = check_hana_table_storage_scope(c, g.cfg().target_dialect.value_or(D::Generic)); !s) return s;
  // BigQuery's external table reads files and takes no query.
  const bool external = c.table_modifier && ascii_iequals(*c.table_modifier, "EXTERNAL");
  if (external && c.as_select && g.target_is(D::BigQuery))
    if (auto s = report_unsupported(g, "CREATE EXTERNAL TABLE ... AS a query is not supported in bigquery"); !s) return s;
  const bool saved = g.athena_hive_context;
  if (g.target_is(D::Athena))
    g.athena_hive_context = external || !c.as_select;
  Status status = g.target_is(D::TSQL) && written_as_select_into(g, c) ? write_select_into(g, c)
                  : leading_comments_go_after(g, c)     ? write_with_comments_after(g, c)
                                                        : write_create_form(g, c);
  g.athena_hive_context = saved;
  return status;
}

}  // namespace

std::span<const KindWriterRow> create_table_writer_rows() {
  static constexpr KindWriterRow rows[] = {
      {Kind::CreateTable, write_payload<ast::CreateTable, generate_create_table>},
  };
  return rows;
}

}  // namespace trelvane::gen
