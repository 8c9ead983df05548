// OpenLineage events checked on the core's values: a whole run event as JSON text (keys in byte
// order, facets in place, input datasets without facets), text escapes, and the warning texts.
#include <gtest/gtest.h>

#include <string>

#include "ast/interchange.h"
#include "lineage/openlineage/event_writer.h"
#include "lineage/openlineage/steps.h"

namespace trelvane::lineage::openlineage {
namespace {

Options run_options() {
  Options options;
  options.producer = "p";
  options.dataset_namespace = "db";
  options.job_namespace = "j";
  options.job_name = "n";
  options.event_time = "2026-12-29T00:00:00Z";
  options.run_id = "r";
  options.event_type = EventType::Fail;
  return options;
}

// The run event of `sql` as JSON text, after checking that the text reads back as itself and
// keeps the statement.
std::string event_text_read_back(const std::string& sql) {
  auto result = openlineage_run_event(sql, run_options());
  EXPECT_TRUE(result.has_value()) << (result ? "" : result.error().display());
  if (!result) return {};
  const std::string text = event_json(*result);
  const auto parsed = ast::InterchangeValue::parse(text);
  EXPECT_EQ(parsed["job"]["facets"]["sql"]["query"], sql);
  EXPECT_EQ(parsed.dump(), text);
  return text;
}

TEST(OpenLineageEvent, RunEventDocument) {
  auto result = openlineage_run_event("INSERT INTO t SELECT a FROM s WHERE b > 0", run_options());
  ASSERT_TRUE(result.has_value()) << result.error().display();
  EXPECT_TRUE(result->lineage.warnings.empty());
  const std::string lineage =
      R"({"columnLineage":{"_producer":"p","_schemaURL":"https://openlineage.io/spec/facets/1-2-0/ColumnLineageDatasetFacet.json",)"
      R"("fields":{"a":{"inputFields":[{"field":"a","name":"s","namespace":"db","transformations":)"
      R"([{"description":"a","masking":false,"subtype":"IDENTITY","type":"DIRECT"}]}]}}}})";
  const std::string expected =
      R"({"eventTime":"2026-12-29T00:00:00Z","eventType":"FAIL","inputs":[{"name":"s","namespace":"db"}],)"
      R"("job":{"facets":{"jobType":{"_producer":"p","_schemaURL":"https://openlineage.io/spec/facets/2-0-3/JobTypeJobFacet.json",)"
      R"("integration":"TRELVANE_SQL","jobType":"QUERY","processingType":"BATCH"},)"
      R"("sql":{"_producer":"p","_schemaURL":"https://openlineage.io/spec/facets/1-1-0/SQLJobFacet.json","dialect":"generic",)"
      R"("query":"INSERT INTO t SELECT a FROM s WHERE b > 0"}},"name":"n","namespace":"j"},)"
      R"("outputs":[{"facets":)" + lineage + R"(,"name":"t","namespace":"db"}],"producer":"p",)"
      R"("run":{"facets":{},"runId":"r"},"schemaURL":"https://openlineage.io/spec/2-0-2/OpenLineage.json"})";
  EXPECT_EQ(event_json(*result), expected);
}

// The output table the schema knows carries its Schema facet after the column lineage, each
// column with its position and, where declared, its type.
TEST(OpenLineageEvent, OutputSchemaFacet) {
  auto schema = std::make_shared<semantic::ValidationSchema>();
  semantic::SchemaTable& table = schema->tables.emplace_back();
  table.name = "t";
  table.columns = {{"a", "VARCHAR"}, {"b", ""}};
  semantic::SchemaTable& source = schema->tables.emplace_back();
  source.name = "s";
  source.columns = {{"a", "INT"}};
  Options options = run_options();
  options.schema = schema;
  auto result = openlineage_run_event("INSERT INTO t (a, b) SELECT a, 1 FROM s", options);
  ASSERT_TRUE(result.has_value()) << result.error().display();
  const std::string text = event_json(*result);
  const std::string facet =
      R"("schema":{"_producer":"p","_schemaURL":"https://openlineage.io/spec/facets/1-2-0/SchemaDatasetFacet.json",)"
      R"("fields":[{"name":"a","ordinal_position":1,"type":"VARCHAR"},{"name":"b","ordinal_position":2}]}},)"
      R"("name":"t","namespace":"db"}])";
  EXPECT_NE(text.find(facet), std::string::npos) << text;
  EXPECT_EQ(ast::InterchangeValue::parse(text).dump(), text);
}

TEST(OpenLineageEvent, JobEventHasNoRun) {
  auto result = openlineage_job_event("INSERT INTO t SELECT a FROM s", run_options());
  ASSERT_TRUE(result.has_value()) << result.error().display();
  const std::string text = event_json(*result);
  EXPECT_EQ(text.find("\"run\""), std::string::npos);
  EXPECT_EQ(text.find("\"eventType\""), std::string::npos);
}

// The text is what a JSON reader takes back unchanged: the SQL facet carries every byte of
// the statement, escapes included, and the keys stay in byte order.
TEST(OpenLineageEvent, TextEscapesAsJson) {
  std::string controls;
  for (char c = 1; c < 0x20; ++c) controls += c;
  const std::string sql = "INSERT INTO t SELECT 'q\"b\\s" + controls + " \xc3\xa9 long enough to be read in words' AS v, a FROM s";
  event_text_read_back(sql);
}

// Texts are read eight bytes a step with a shorter rest: an escape is kept wherever it falls,
// in a value (the statement, whose comment ends it) or in a key (a quoted field name).
TEST(OpenLineageEvent, TextEscapesAtEveryPlace) {
  for (const char special : {'"', '\\', '\x01', '\t'}) {
    for (std::size_t pad = 0; pad < 17; ++pad) {
      const std::string name = "k" + std::string(pad % 9, 'n') + special;
      const std::string sql = "INSERT INTO t SELECT a AS \"" + (special == '"' ? name + '"' : name) +
                              "\" FROM s -- " + std::string(pad, 'x') + special;
      EXPECT_NE(event_text_read_back(sql).find(R"("inputFields")"), std::string::npos);
    }
  }
}

// Escapes side by side, several in one eight-byte step and next to bytes just above the
// escaped ranges (a space, '#', ']', DEL, UTF-8) or equal to an escaped byte but for the high
// bit (0xa2, 0xdc, 0xa0, 0x9f), at every offset of a step.
TEST(OpenLineageEvent, TextEscapesSideBySide) {
  const std::string dense =
      "\t\t\"\\\x1f \x21\x7f\xc3\xa9\x01\x02x\"\"\\#]\x1f\x20\xc2\xa2\"\xdc\x80\\\xc2\xa0\t\xc2\x9f\x1f\r\n";
  for (std::size_t pad = 0; pad < 9; ++pad) {
    const std::string sql = "INSERT INTO t SELECT a FROM s -- " + std::string(pad, 'x') + dense;
    event_text_read_back(sql);
  }
}

// A field reads the columns of the queries nested in its projection, wherever the query stands:
// in the projection, in a derived table's or CTE's, in the WITH of the INSERT or around it.
TEST(OpenLineageFields, ReadTheQueriesNestedInTheirProjections) {
  auto schema = std::make_shared<semantic::ValidationSchema>();
  for (const auto& [name, columns] : {std::pair{"t", std::vector<std::string>{"a", "c"}}, {"u", {"b", "e"}}}) {
    semantic::SchemaTable& table = schema->tables.emplace_back();
    table.name = name;
    for (const std::string& column : columns) table.columns.push_back({column, ""});
  }
  const std::pair<std::string_view, std::string_view> cases[] = {
      {"INSERT INTO r SELECT t.a, (SELECT max(u.b) FROM u) AS m FROM t", "u.b"},
      {"INSERT INTO r SELECT CASE WHEN t.a IN (SELECT u.b FROM u) THEN 1 ELSE 0 END AS m FROM t", "t.a u.b"},
      {"INSERT INTO r SELECT EXISTS (SELECT u.b FROM u WHERE u.e = t.c) AS m FROM t", "u.b"},
      {"INSERT INTO r SELECT t.a = ANY (SELECT u.b FROM u) AS m FROM t", "t.a u.b"},
      {"INSERT INTO r SELECT d.m FROM (SELECT (SELECT max(u.b) FROM u) AS m FROM t) AS d", "u.b"},
      {"WITH c AS (SELECT (SELECT max(u.b) FROM u) AS m FROM t) INSERT INTO r SELECT c.m FROM c", "u.b"},
      {"INSERT INTO r WITH c AS (SELECT t.a + (SELECT max(u.b) FROM u) AS m FROM t) SELECT c.m FROM c", "t.a u.b"},
  };
  for (const bool with_schema : {false, true}) {
    Options options = run_options();
    if (with_schema) options.schema = schema;
    for (const auto& [sql, inputs] : cases) {
      auto result = openlineage_column_lineage_facet(sql, options);
      ASSERT_TRUE(result.has_value()) << sql;
      std::string read;
      for (const InputField& field : result->facet.fields["m"])
        read += (read.empty() ? "" : " ") + field.name + "." + field.field;
      EXPECT_EQ(read, inputs) << sql << (with_schema ? " (with the schema)" : "");
    }
  }
}

TEST(OpenLineageWarnings, MessagesAreFilledInOrder) {
  const Warning warning = make_warning(WarningCode::OutputColumnCountMismatch, {"1", "2"});
  EXPECT_EQ(warning.code, "W_OUTPUT_COLUMN_COUNT_MISMATCH");
  EXPECT_EQ(warning.message, "Target column count (1) does not match projected column count (2)");
  EXPECT_EQ(make_warning(WarningCode::StarWithoutSchema).message,
            "SELECT * cannot be expanded into OpenLineage column lineage without schema metadata");
}

}  // namespace
}  // namespace trelvane::lineage::openlineage
