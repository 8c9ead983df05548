// The ClickBench table definitions of 19 systems, with the statements around them, parse whole
// in each system's own dialect; the CREATE TABLE holds every column with its type, the key and
// the table options (Vertica's ORDER BY as its physical design), and the whole file is written
// back as a fixed point.
#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "ddl_cases.h"

namespace trelvane::parser::testing {
namespace {

// Returns the whole file as one string. A file that cannot be opened puts no characters into the
// stream, so the result is an empty string and not an exception. The test loop checks for that
// before it parses, and clickbench_columns() then cannot reach the 105 names the test asks for
// first.
std::string read_create_sql(std::string_view system) {
  // TRELVANE_CORPUS_DIR is a macro used as the directory that holds clickbench/. Wrapping it in
  // std::string makes the whole chain a string concatenation, and the view needs its own
  // conversion to join it. For the system mysql the path ends in /clickbench/mysql/create.sql.
  std::ifstream in(std::string(TRELVANE_CORPUS_DIR) + "/clickbench/" + std::string(system) + "/create.sql");
  std::stringstream text;
  // The text goes in unedited, SQL comments and line breaks included. The comments matter: the
  // clickhouse and mssql rows expect them in their trees.
  text << in.rdbuf();
  return text.str();
}

// What one CREATE TABLE holds, as texts a row can state.
struct TableSummary {
  // The order counts: expect_table compares it position by position, except for datafusion, doris
  // and starrocks.
  std::vector<std::string> names;  // the columns' names in order
  // The entries are sorted by the text of the shape, not by first appearance, so moving a column
  // within a file changes names but leaves this string as it is.
  std::string shapes;              // each distinct column definition without its name, with its count
  std::string rest;                // the statement's tree without its columns
};

// The CREATE TABLE object inside a statement's tree: the statement itself, or the table a
// Vertica physical design wraps.
ast::InterchangeValue& create_table_in(ast::InterchangeValue& tree) {
  // Returns a reference into the argument and not a new value. The caller must keep the tree alive
  // while it uses the result, and whatever it erases there is gone from the tree too; summarize()
  // depends on that.
  return tree.contains("vertica") ? tree.at("vertica").at("this").at("create_table") : tree.at("create_table");
}

// Accepts the same two shapes that create_table_in() can unwrap, so a statement that passes here
// can be given to summarize(). A third wrapper would have to be added to both functions.
bool is_create_table(const ast::Expression& statement) {
  ast::InterchangeValue tree = ast::encode_expression(statement);
  return tree.contains("create_table") || (tree.contains("vertica") && tree.at("vertica").at("this").contains("create_table"));
}

// Splits one CREATE TABLE into the three texts of a TableSummary. The statement must be one that
// is_create_table() accepts. If it has no columns, the loop does not run and names and shapes stay
// empty, which is what the datafusion row expects.
TableSummary summarize(const ast::Expression& statement) {
  ast::InterchangeValue tree = ast::encode_expression(statement);
  ast::InterchangeValue& table = create_table_in(tree);
  TableSummary out;
  std::map<std::string, int> shapes;
  // The loop variable is taken by value and not by reference, because its name is erased from it
  // in the body.
  for (ast::InterchangeValue column : table.at("columns")) {
    out.names.push_back(column.at("name").at("name").get<std::string>());
    // The name must be read before this line removes it. Without the name, columns that agree in
    // type and constraints have the same text and share one key: the 48 small_int columns of the
    // mysql file become a single entry.
    column.erase("name");
    // A shape seen for the first time starts from a zero count, so it reaches 1 here.
    ++shapes[tree_text(column)];
  }
  // The map hands out its keys in byte order, which makes the string repeatable and fixes the
  // order of the expected texts. Since d sorts before the opening brace, data_type(date) and
  // data_type(text) come ahead of {data_type=big_int}. One entry reads as the shape, then x and
  // its count, as in x48, with a semicolon between entries.
  for (const auto& [shape, count] : shapes) out.shapes += (out.shapes.empty() ? "" : "; ") + shape + " x" + std::to_string(count);
  // The columns go only after the loop has read them and before the tree is turned into text.
  // Erasing through the reference edits the outer tree, so for Vertica the text below still holds
  // the wrapper and its physical design.
  table.erase("columns");
  out.rest = tree_text(tree);
  return out;
}

// Joins the kinds with commas in statement order, so a missing, extra or misplaced statement shows
// up as a different string. The singlestore file gives set_statement, set_statement, create_table;
// an empty list gives an empty string.
std::string statement_kinds(const std::vector<ast::ExprPtr>& statements) {
  std::string out;
  for (const ast::ExprPtr& s : statements) out += (out.empty() ? "" : ", ") + std::string(s->kind_key());
  return out;
}

// One system's file and what it must yield. The dialect is used both to read the file and to write
// it back, and the last three fields are compared as exact strings.
struct CorpusTable {
  std::string_view system;         // the folder under clickbench/
  DialectType dialect;
  std::string_view statements;     // the kinds of the file's statements, in order
  // Empty for a table that declares no columns. Otherwise the entries have to be listed in the
  // sorted order that summarize() produces.
  std::string_view column_shapes;  // see TableSummary
  // For Vertica this starts at the outer vertica node and not at the table, because the ORDER BY
  // is kept beside the table and not inside it.
  std::string_view table;          // the CREATE TABLE tree without its columns
};

// The 105 ClickBench columns in their usual order, as the PostgreSQL file declares them.
const std::vector<std::string>& clickbench_columns() {
  // The lambda runs on the first call only, so the file is read and parsed once, and the returned
  // reference stays valid for the rest of the program. Callers that need another order must sort
  // their own copy.
  static const std::vector<std::string> names = [] {
    auto parsed = parse_sql(read_create_sql("postgresql"), PG);
    // A failed or empty parse gives an empty list, so front() is not called on nothing; the size
    // check at the start of the test then reports it. Taking front() relies on the CREATE TABLE
    // being the first statement, as the postgresql row states.
    return parsed && !parsed->empty() ? summarize(*parsed->front()).names : std::vector<std::string>{};
  }();
  return names;
}

// Checks the column names by one of three rules chosen by the system, then compares shapes and
// rest in the same way for all. The statement must already have passed is_create_table().
void expect_table(const CorpusTable& row, const ast::Expression& statement) {
  const TableSummary summary = summarize(statement);
  if (row.system == "datafusion") {
    EXPECT_TRUE(summary.names.empty()) << row.system;  // an external table over a Parquet file
  } else if (row.system == "doris" || row.system == "starrocks") {
    // The key columns come first; the set is the same.
    std::vector<std::string> sorted = summary.names, expected = clickbench_columns();
    // Both vectors are local copies, so sorting them leaves the shared list in its usual order for
    // the systems that follow. Sorting keeps duplicates, so a name that appears twice still fails
    // the comparison.
    std::ranges::sort(sorted);
    std::ranges::sort(expected);
    EXPECT_EQ(sorted, expected) << row.system;
  } else {
    // An exact sequence match: the same names in the same order and spelling, including letter
    // case. For the postgresql row this compares the file with a list read from that same file, so
    // there the expected strings carry the check.
    EXPECT_EQ(summary.names, clickbench_columns()) << row.system;
  }
  // This check and the next do not stop the function, so a change that touches both the columns
  // and the table options is reported in full in one run.
  EXPECT_EQ(summary.shapes, row.column_shapes) << row.system;
  EXPECT_EQ(summary.rest, row.table) << row.system;
}

// The file written back in its own dialect is a fixed point: read again and written again, it
// comes out the same, holds no unsupported note, and every statement keeps its tree (type
// names take the writer's spelling, so the second reading is the one compared).
void expect_fixed_point(const CorpusTable& row, const std::vector<ast::ExprPtr>& statements) {
  const Dialect dialect = builtin_dialect(row.dialect);
  // All statements of the file are written, not just the table, so the views, SET statements and
  // schema statements must survive the round trip as well.
  auto text = detail::generate_statements(dialect, statements);
  // A fatal check in this helper returns from the helper only. The caller goes on with the next
  // system, while the steps below, which would read a missing result, are skipped.
  ASSERT_TRUE(text) << row.system << ": " << text.error().display();
  // The search covers the whole text and is case-sensitive, so the lowercase word would also fail
  // the test if it stood in an identifier or in a comment of the file.
  EXPECT_EQ(text->find("unsupported"), std::string::npos) << row.system << ": " << *text;
  auto again = parse_sql(*text, row.dialect);
  ASSERT_TRUE(again) << row.system << ": " << again.error().display() << "\n" << *text;
  auto text_again = detail::generate_statements(dialect, *again);
  ASSERT_TRUE(text_again) << row.system;
  // Not fatal, so that a difference in the text does not hide one in the trees compared below.
  EXPECT_EQ(*text_again, *text) << row.system;
  auto third = parse_sql(*text_again, row.dialect);
  ASSERT_TRUE(third) << row.system;
  EXPECT_EQ(detail::statements_structure(*third), detail::statements_structure(*again)) << row.system;
}

// One row per system, in alphabetical order. The counts of a row with columns add up to 105:
// bigquery has 1 + 6 + 19 + 48 + 28 + 3. Where types differ, the counts show how the columns
// moved: vertica's 73 big_int are the 6, 19 and 48 integer columns of other files together, and
// redshift has 5 big_int and one decimal in place of 6. Hive and presto have 9 big_int and 20 int
// because their three times and the date are stored as numbers.
constexpr CorpusTable kTables[] = {
    {"bigquery", BQ, "create_table",
     "{constraint_order=[NotNull], data_type=data_type(date)} x1; {constraint_order=[NotNull], data_type={data_type=big_int}} x6; {constraint_order=[NotNull], data_type={data_type=int, integer_spelling=true}} x19; {constraint_order=[NotNull], data_type={data_type=small_int}} x48; {constraint_order=[NotNull], data_type={data_type=string}} x28; {constraint_order=[NotNull], data_type={data_type=timestamp, timezone=true}} x3",
     "create_table(name={name=hits, schema=test}, properties=[cluster_by_columns_property(columns=[CounterID, EventDate, UserID, EventTime])])"},
    {"clickhouse", CH, "create_table",
     "{constraint_order=[NotNull], data_type=data_type(date)} x1; {constraint_order=[NotNull], data_type={data_type=big_int}} x6; {constraint_order=[NotNull], data_type={data_type=custom, name=String}} x28; {constraint_order=[NotNull], data_type={data_type=int, integer_spelling=true}} x19; {constraint_order=[NotNull], data_type={data_type=small_int}} x48; {constraint_order=[NotNull], data_type={data_type=timestamp}} x3",
     "create_table(constraints=[{PrimaryKey={columns=[CounterID, EventDate, UserID, EventTime, WatchID], modifiers={}}}], name={name=hits}, or_replace=true, properties=[engine_property(MergeTree), settings_property([eq(fsync_after_insert, 1), eq(column(name=auto_statistics_types, trailing_comments=[ https://github.com/ClickHouse/ClickBench/issues/678]), "
     "annotated('', trailing_comments=[ per-column uniqState blobs grow with cardinality (~140 KB for high-card columns × ~30 such columns ≈ 4 MB per part of statistics.packed). Cold queries pay the load cost before cached_estimator is populated by the bg refresh task. Disabling stops the auto-stats files from being created on merge.]))])])"},
    {"cockroachdb", DialectType::CockroachDB, "create_table",
     "{constraint_order=[NotNull], data_type=data_type(date)} x1; {constraint_order=[NotNull], data_type=data_type(text)} x26; {constraint_order=[NotNull], data_type={data_type=big_int}} x6; {constraint_order=[NotNull], data_type={data_type=char}} x1; {constraint_order=[NotNull], data_type={data_type=int, integer_spelling=true}} x19; {constraint_order=[NotNull], data_type={data_type=small_int}} x48; {constraint_order=[NotNull], data_type={data_type=timestamp}} x3; {constraint_order=[NotNull], data_type={data_type=var_char, length=255}} x1",
     "create_table(name={name=hits})"},
    {"datafusion", DF, "create_table, create_view",
     "",
     "create_table(name={name=hits_raw}, properties=[file_format_property(PARQUET, hive_format=TRUE), location_property('hits.parquet'), properties([property('binary_as_string', value='true')])], table_modifier=EXTERNAL)"},
    {"doris", DORIS, "create_table",
     "{constraint_order=[NotNull], data_type={data_type=big_int}} x6; {constraint_order=[NotNull], data_type={data_type=char}} x1; {constraint_order=[NotNull], data_type={data_type=custom, name=DateTimeV2}} x3; {constraint_order=[NotNull], data_type={data_type=custom, name=DateV2}} x1; {constraint_order=[NotNull], data_type={data_type=int}} x19; {constraint_order=[NotNull], data_type={data_type=small_int}} x48; {constraint_order=[NotNull], data_type={data_type=string}} x26; {constraint_order=[NotNull], data_type={data_type=var_char, length=255}} x1",
     "create_table(name={name=hits}, post_table_properties=[duplicate_key_property([CounterID, EventDate, UserID, EventTime, WatchID]), distributed_by_property([UserID], buckets=192, kind=HASH), properties([eq(\"replication_num\", \"1\")])])"},
    {"duckdb", DUCK, "create_table",
     "{constraint_order=[NotNull], data_type=data_type(date)} x1; {constraint_order=[NotNull], data_type={data_type=big_int}} x6; {constraint_order=[NotNull], data_type={data_type=char}} x1; {constraint_order=[NotNull], data_type={data_type=int, integer_spelling=true}} x19; {constraint_order=[NotNull], data_type={data_type=small_int}} x48; {constraint_order=[NotNull], data_type={data_type=timestamp}} x3; {constraint_order=[NotNull], data_type={data_type=var_char, length=255}} x1; {data_type=data_type(text)} x26",
     "create_table(name={name=hits})"},
    {"hive", HIVE, "create_database, use, drop_view, drop_table, create_table, create_view",
     "{data_type={data_type=big_int}} x9; {data_type={data_type=int}} x20; {data_type={data_type=small_int}} x48; {data_type={data_type=string}} x28",
     "create_table(name={name=hits_raw}, properties=[file_format_property(PARQUET, hive_format=TRUE), location_property('file:///clickbench/hits')], table_modifier=EXTERNAL)"},
    {"mssql", TSQL, "create_table",
     "{constraint_order=[NotNull], data_type=data_type(date)} x1; {constraint_order=[NotNull], data_type={data_type=big_int}} x6; {constraint_order=[NotNull], data_type={data_type=custom, name=DATETIME2}} x3; {constraint_order=[NotNull], data_type={data_type=int}} x19; {constraint_order=[NotNull], data_type={data_type=small_int}} x48; {constraint_order=[Null], data_type={data_type=char, length=1}, nullable=true} x1; {constraint_order=[Null], data_type={data_type=custom, name=VARCHAR(MAX)}, nullable=true} x26; {constraint_order=[Null], data_type={data_type=var_char, length=255}, nullable=true} x1",
     "create_table(leading_comments=[ String columns are declared NULL rather than NOT NULL because bcp's,  character-mode default for an empty TSV field is NULL (whereas,  Postgres COPY, MariaDB cpimport, etc. write empty strings). Forcing,  NOT NULL here makes the bulk load fail on the first empty Title/URL/,  SearchPhrase/... cell with SQLState 23000 \"Cannot insert NULL\".,  Queries that filter with `<> ''` see NULLs as unknown (effectively,  excluded), matching the behavior of the canonical text-empty rows.], name={name=hits})"},
    {"mysql", MY, "create_table",
     "{constraint_order=[NotNull], data_type=data_type(date)} x1; {constraint_order=[NotNull], data_type=data_type(text)} x26; {constraint_order=[NotNull], data_type={data_type=big_int}} x6; {constraint_order=[NotNull], data_type={data_type=char}} x1; {constraint_order=[NotNull], data_type={data_type=int, integer_spelling=true}} x19; {constraint_order=[NotNull], data_type={data_type=small_int}} x48; {constraint_order=[NotNull], data_type={data_type=timestamp}} x3; {constraint_order=[NotNull], data_type={data_type=var_char, length=255}} x1",
     "create_table(constraints=[{PrimaryKey={columns=[CounterID, EventDate, UserID, EventTime, WatchID], modifiers={}}}], mysql_table_options=[[ENGINE, InnoDB]], name={name=hits})"},
    {"postgresql", PG, "create_table",
     "{constraint_order=[NotNull], data_type=data_type(date)} x1; {constraint_order=[NotNull], data_type=data_type(text)} x26; {constraint_order=[NotNull], data_type={data_type=big_int}} x6; {constraint_order=[NotNull], data_type={data_type=char}} x1; {constraint_order=[NotNull], data_type={data_type=int, integer_spelling=true}} x19; {constraint_order=[NotNull], data_type={data_type=small_int}} x48; {constraint_order=[NotNull], data_type={data_type=timestamp}} x3; {constraint_order=[NotNull], data_type={data_type=var_char, length=255}} x1",
     "create_table(name={name=hits})"},
    {"presto", PRESTO, "create_schema, create_table, create_view",
     "{data_type={data_type=big_int}} x9; {data_type={data_type=int, integer_spelling=true}} x20; {data_type={data_type=small_int}} x48; {data_type={data_type=var_char}} x28",
     "create_table(name={catalog=hive, name=hits_raw, schema=clickbench}, with_properties=[[external_location, 'file:///clickbench/hits'], [format, 'PARQUET']])"},
    {"redshift", RS, "create_table",
     "{constraint_order=[NotNull], data_type=data_type(date)} x1; {constraint_order=[NotNull], data_type={data_type=big_int}} x5; {constraint_order=[NotNull], data_type={data_type=custom, name=VARCHAR(MAX)}} x28; {constraint_order=[NotNull], data_type={data_type=decimal, precision=38, scale=0}} x1; {constraint_order=[NotNull], data_type={data_type=int, integer_spelling=true}} x19; {constraint_order=[NotNull], data_type={data_type=small_int}} x48; {constraint_order=[NotNull], data_type={data_type=timestamp}} x3",
     "create_table(constraints=[{PrimaryKey={columns=[CounterID, EventDate, UserID, EventTime, WatchID], modifiers={}}}], name={name=hits})"},
    {"singlestore", S2, "set_statement, set_statement, create_table",
     "{constraint_order=[NotNull], data_type=data_type(date)} x1; {constraint_order=[NotNull], data_type=data_type(text)} x26; {constraint_order=[NotNull], data_type={data_type=big_int}} x6; {constraint_order=[NotNull], data_type={data_type=char}} x1; {constraint_order=[NotNull], data_type={data_type=int, integer_spelling=true}} x19; {constraint_order=[NotNull], data_type={data_type=small_int}} x48; {constraint_order=[NotNull], data_type={data_type=timestamp}} x3; {constraint_order=[NotNull], data_type={data_type=var_char, length=255}} x1",
     "create_table(constraints=[{Index={columns=[CounterID, EventDate, UserID, EventTime, WatchID], kind=SORT, modifiers={}, use_key_keyword=true}}], name={name=hits})"},
    {"snowflake", SF, "create_table",
     "{constraint_order=[NotNull], data_type=data_type(date)} x1; {constraint_order=[NotNull], data_type=data_type(text)} x26; {constraint_order=[NotNull], data_type={data_type=big_int}} x6; {constraint_order=[NotNull], data_type={data_type=char}} x1; {constraint_order=[NotNull], data_type={data_type=int, integer_spelling=true}} x19; {constraint_order=[NotNull], data_type={data_type=small_int}} x48; {constraint_order=[NotNull], data_type={data_type=timestamp}} x3; {constraint_order=[NotNull], data_type={data_type=var_char, length=255}} x1",
     "create_table(constraints=[{PrimaryKey={columns=[CounterID, EventDate, UserID, EventTime, WatchID], modifiers={}}}], name={name=hits2})"},
    {"sqlite", LITE, "create_table",
     "{constraint_order=[NotNull], data_type=data_type(date)} x1; {constraint_order=[NotNull], data_type=data_type(text)} x26; {constraint_order=[NotNull], data_type={data_type=big_int}} x6; {constraint_order=[NotNull], data_type={data_type=char}} x1; {constraint_order=[NotNull], data_type={data_type=int, integer_spelling=true}} x19; {constraint_order=[NotNull], data_type={data_type=small_int}} x48; {constraint_order=[NotNull], data_type={data_type=timestamp}} x3; {constraint_order=[NotNull], data_type={data_type=var_char, length=255}} x1",
     "create_table(constraints=[{PrimaryKey={columns=[CounterID, EventDate, UserID, EventTime, WatchID], modifiers={}}}], name={name=hits})"},
    {"starrocks", SR, "create_table",
     "{constraint_order=[NotNull], data_type=data_type(date)} x1; {constraint_order=[NotNull], data_type={data_type=big_int}} x6; {constraint_order=[NotNull], data_type={data_type=char}} x1; {constraint_order=[NotNull], data_type={data_type=custom, name=DATETIME}} x3; {constraint_order=[NotNull], data_type={data_type=int}} x19; {constraint_order=[NotNull], data_type={data_type=small_int}} x48; {constraint_order=[NotNull], data_type={data_type=string}} x26; {constraint_order=[NotNull], data_type={data_type=var_char, length=255}} x1",
     "create_table(name={name=hits}, post_table_properties=[duplicate_key_property([CounterID, EventDate, UserID, EventTime, WatchID]), distributed_by_property([UserID], buckets=192, kind=HASH), properties([eq('replication_num', '1')])])"},
    {"tidb", TIDB, "create_table",
     "{constraint_order=[NotNull], data_type=data_type(date)} x1; {constraint_order=[NotNull], data_type=data_type(text)} x26; {constraint_order=[NotNull], data_type={data_type=big_int}} x6; {constraint_order=[NotNull], data_type={data_type=char}} x1; {constraint_order=[NotNull], data_type={data_type=int, integer_spelling=true}} x19; {constraint_order=[NotNull], data_type={data_type=small_int}} x48; {constraint_order=[NotNull], data_type={data_type=timestamp}} x3; {constraint_order=[NotNull], data_type={data_type=var_char, length=255}} x1",
     "create_table(name={name=hits})"},
    {"trino", TRINO, "create_schema, create_table, create_view",
     "{data_type=data_type(date)} x1; {data_type={data_type=big_int}} x9; {data_type={data_type=int, integer_spelling=true}} x19; {data_type={data_type=small_int}} x48; {data_type={data_type=var_char}} x28",
     "create_table(name={catalog=hive, name=hits_raw, schema=clickbench}, with_properties=[[external_location, 'local:///hits'], [format, 'PARQUET']])"},
    {"vertica", VE, "vertica",
     "{constraint_order=[NotNull], data_type=data_type(date)} x1; {constraint_order=[NotNull], data_type={data_type=big_int}} x73; {constraint_order=[NotNull], data_type={data_type=char}} x1; {constraint_order=[NotNull], data_type={data_type=timestamp}} x3; {constraint_order=[NotNull], data_type={data_type=var_char, length=255}} x1; {constraint_order=[NotNull], data_type={data_type=var_char, length=65000}} x26",
     "vertica(create_table(name={name=hits}), kind=physical_table, physical={order_by=[{CounterID}, {EventDate}, {UserID}, {EventTime}, {WatchID}]})"},
};

TEST(ClickBenchDdl, EveryCreateSqlParsesInItsDialect) {
  // Comes first because most rows are compared with this list. If the postgresql file were missing
  // or unreadable, the rows would otherwise fail one after another for the same reason.
  ASSERT_EQ(clickbench_columns().size(), 105u);
  for (const CorpusTable& row : kTables) {
    const std::string sql = read_create_sql(row.system);
    // Tells an absent or empty file apart from a parse failure. Fatal checks in this body end the
    // whole loop, so the systems after the failing one are not tried.
    ASSERT_FALSE(sql.empty()) << row.system;
    auto parsed = parse_sql(sql, row.dialect);
    ASSERT_TRUE(parsed) << row.system << ": " << parsed.error().display();
    EXPECT_EQ(statement_kinds(*parsed), row.statements) << row.system;
    // Finds the first CREATE TABLE wherever it stands: fifth in the hive file, third in the
    // singlestore file, and inside the vertica statement for Vertica. Only this one has its
    // columns checked; the other statements are covered by their kinds and by the round trip.
    const auto table = std::ranges::find_if(*parsed, [](const ast::ExprPtr& s) { return is_create_table(*s); });
    // Must be fatal, because the iterator is dereferenced next and may not be the end iterator
    // then.
    ASSERT_NE(table, parsed->end()) << row.system;
    expect_table(row, **table);
    expect_fixed_point(row, *parsed);
  }
}

}  // namespace
}  // namespace trelvane::parser::testing
