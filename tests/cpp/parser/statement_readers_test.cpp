// Statement readers that other statement families call (ALTER SESSION, CREATE STAGE, CREATE
// STREAM, CREATE FILE FORMAT, the LOCKING modifiers) and the texts of the statements kept as
// commands, also when the parser has no source text to copy.
#include <gtest/gtest.h>

#include "parse_cases.h"
#include "parser/core/parser.h"
#include "parser/core/statement.h"
#include "parser/statements/statements.h"
#include "tokens/tokenizer.h"
#include "tokens/tokenizer_config.h"

namespace trelvane::parser::testing {
namespace {

// A parser over the text's tokens, with the source kept as the parse entries keep it.
Parser parser_for(std::string_view sql, DialectType dialect = G) {
  auto config = tokens::builtin_tokenizer_config(dialect);
  auto source = std::make_shared<const std::string>(sql);
  auto scanned = tokens::tokenize_for_parser(*config, source);
  EXPECT_TRUE(scanned);
  return new_parser(std::move(*scanned), ParserOptions{{}, false, dialect});
}

// A parser over tokens that own their texts, without any source text.
Parser token_only_parser_for(std::string_view sql, DialectType dialect) {
  auto scanned = tokens::tokenize_sql(*tokens::builtin_tokenizer_config(dialect), sql);
  EXPECT_TRUE(scanned);
  return new_parser_from_owned_tokens(std::move(*scanned), ParserOptions{{}, false, dialect});
}

std::string text_of(const Result<ExprPtr>& result) {
  if (!result) return result.error().display();
  return *result ? tree_text(**result) : "nothing";
}

TEST(StatementReaders, AlterSessionItems) {
  struct Case {
    std::string_view sql;
    std::string_view expected;
    std::size_t left_at;  // the cursor afterwards
  };
  static constexpr Case cases[] = {
      {"SET a = 1, b TO 'x', c := TRUE", "alter_session([set_item(name=a, value=1), set_item(name=b, value='x'), set_item(name=c, value=TRUE)])", 12},
      {"SET tz = UTC", "alter_session([set_item(name=tz, value=var(UTC))])", 4},
      {"SET TRANSACTION", "alter_session([set_item(name=var(TRANSACTION), value=NULL)])", 2},
      {"SET a b", "alter_session()", 1},
      {"UNSET A, 'B'", "alter_session([A, \"B\"], unset=TRUE)", 4},
      {"", "nothing", 0},
      {"RESUME", "nothing", 0},
  };
  for (const Case& c : cases) {
    Parser p = parser_for(c.sql, SF);
    EXPECT_EQ(text_of(try_parse_alter_session(p)), c.expected) << c.sql;
    EXPECT_EQ(p.index, c.left_at) << c.sql;
  }
}

TEST(StatementReaders, CreateTextStatements) {
  // The cursor on STAGE, STREAM or FILE, as the CREATE reader hands them over.
  Parser stage = parser_for("STAGE my_stage COMMENT = 'c' FILE_FORMAT = my_csv URL='s3://b/it''s';", SF);
  EXPECT_EQ(tree_text(*parse_create_stage(stage, true, false)),
            "raw(sql=CREATE OR REPLACE STAGE my_stage COMMENT='c' FILE_FORMAT=(FORMAT_NAME=my_csv) URL='s3://b/it''s')");
  EXPECT_EQ(stage.current_type(), TT::Semicolon);
  Parser listed = parser_for("STAGE s FILE_FORMAT = (TYPE = CSV) FILE_FORMAT = db.f", SF);
  EXPECT_EQ(tree_text(*parse_create_stage(listed, false, true)),
            "raw(sql=CREATE TEMPORARY STAGE s FILE_FORMAT=(TYPE=CSV) FILE_FORMAT=(FORMAT_NAME=db.f))");
  Parser bare = parser_for("STAGE", SF);
  EXPECT_EQ(tree_text(*parse_create_stage(bare, false, false)), "raw(sql=CREATE STAGE )");

  Parser stream = parser_for("STREAM s ON TABLE t", SF);
  EXPECT_EQ(tree_text(*parse_create_stream(stream, false)), "raw(sql=CREATE STREAM s ON TABLE t)");
  Parser format = parser_for("FILE FORMAT my_csv TYPE = CSV;", SF);
  EXPECT_EQ(tree_text(*parse_create_file_format(format, true, false)), "raw(sql=CREATE OR REPLACE FILE FORMAT my_csv TYPE = CSV)");
  EXPECT_EQ(format.current_type(), TT::Semicolon);
  Parser empty_format = parser_for("FILE FORMAT", SF);
  EXPECT_EQ(tree_text(*parse_create_file_format(empty_format, false, false)), "raw(sql=CREATE FILE FORMAT )");
}

// The same readers reached through CREATE and ALTER.
TEST(StatementReaders, ReachedThroughCreateAndAlter) {
  static constexpr ParseCase cases[] = {
      {SF, "CREATE OR REPLACE STAGE s URL = 's3://b/' FILE_FORMAT = my_csv", "raw(sql=CREATE OR REPLACE STAGE s URL='s3://b/' FILE_FORMAT=(FORMAT_NAME=my_csv))"},
      {SF, "CREATE TEMPORARY FILE FORMAT f TYPE = CSV", "raw(sql=CREATE TEMPORARY FILE FORMAT f TYPE = CSV)"},
      {SF, "CREATE OR REPLACE STREAM s ON TABLE t", "raw(sql=CREATE OR REPLACE STREAM s ON TABLE t)"},
      {SF, "ALTER SESSION SET a = 1, b TO 'x'", "alter_session([set_item(name=a, value=1), set_item(name=b, value='x')])"},
      {SF, "ALTER SESSION UNSET a", "alter_session([a], unset=TRUE)"},
      {SF, "ALTER SESSION", "raw(sql=ALTER SESSION)"},
  };
  expect_cases(cases);
}

TEST(StatementReaders, LockingModifiers) {
  static constexpr std::pair<std::string_view, std::string_view> cases[] = {
      {"ROW FOR ACCESS", "locking_property(for_or_in=var(FOR), kind=ROW, lock_type=var(ACCESS))"},
      {"TABLE db.t IN EXCL OVERRIDE", "locking_property(table(name=t, schema=db), for_or_in=var(IN), kind=TABLE, lock_type=var(EXCLUSIVE), override_=TRUE)"},
      {"DATABASE d FOR WRITE", "locking_property(table(name=d), for_or_in=var(FOR), kind=DATABASE, lock_type=var(WRITE))"},
      {"FOR ACCESS", "nothing"},
  };
  for (const auto& [sql, expected] : cases) {
    Parser p = parser_for(sql, TD);
    EXPECT_EQ(text_of(try_parse_lock_mode(p)), expected) << sql;
  }
}

// Without the source text, commands are rebuilt from the tokens: quotes are written back, so
// the text reads back as the same statement.
TEST(CommandTexts, RebuiltFromTokensWithoutSource) {
  struct Case {
    DialectType dialect;
    std::string_view sql;
    std::string_view expected;
  };
  static constexpr Case cases[] = {
      {CH, "SHOW TABLES LIKE 'it''s'", "command(SHOW TABLES LIKE 'it''s')"},
      {G, "USING x 'it''s'", "command(USING x 'it''s')"},
      {MY, "GRANT r TO `u v`", "command(GRANT r TO `u v`)"},
      {G, "VACUUM \"a b\".c", "command(VACUUM \"a b\".c)"},
      {TSQL, "IF (x = 'a') PRINT 'b'", "command(IF (x = 'a') PRINT 'b')"},
      {DialectType::Databricks, "CONVERT TO DELTA t WHERE d = 'x'", "command(CONVERT TO DELTA t WHERE d = 'x')"},
  };
  for (const Case& c : cases) {
    Parser p = token_only_parser_for(c.sql, c.dialect);
    EXPECT_EQ(statements_text(parse_all_statements(p)), c.expected) << c.sql;
  }
}

// Commands kept as text keep the spacing of the source between their tokens (one blank where
// the source had space, none where tokens touch), so that a stage path, a $n parameter or a
// glued operator reads back as the same tokens; quoted tokens come back in their quotes.
TEST(CommandTexts, RenderedSpacing) {
  static constexpr std::pair<std::string_view, std::string_view> cases[] = {
      {"OPEN c(a, b) [x]", "command(OPEN c(a, b) [x])"},
      {"LOCK t a = 'x' b = 1", "command(LOCK t a = 'x' b = 1)"},
      {"LOCK t @a = 'x'", "command(LOCK t @a = 'x')"},
      {"LOCK t a='x',  b", "command(LOCK t a='x', b)"},
      {"WAITFOR x::INT @s/p", "command(WAITFOR x::INT @s/p)"},
      {"REMOVE @s/dir/a-b.csv", "command(REMOVE @s/dir/a-b.csv)"},
      {"LIST @~/x PATTERN='.*'", "command(LIST @~/x PATTERN='.*')"},
      {"call p($1, x-1, 'it''s')", "command(CALL p($1, x-1, 'it''s'))"},
      {"DEALLOCATE a . b", "command(DEALLOCATE a . b)"},
  };
  for (const auto& [sql, expected] : cases) EXPECT_EQ(parse_text(sql), expected) << sql;
}

}  // namespace
}  // namespace trelvane::parser::testing
