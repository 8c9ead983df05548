// Comments through parse and generate: each comment is held by one node, so writing, reading
// and writing again gives the same text with every comment once, however often it repeats.
#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <vector>

#include "parse_cases.h"

namespace trelvane::parser::testing {
namespace {

// The generated text of the only statement, or the error's display text.
std::string written(std::string_view sql, DialectType dialect) {
  auto tree = parse_one_statement(sql, dialect);
  if (!tree) return "error: " + tree.error().display();
  auto text = generate_with_dialect(builtin_dialect(dialect), **tree);
  return text ? *text : "error: " + text.error().display();
}

std::size_t occurrences(std::string_view text, std::string_view part) {
  std::size_t n = 0;
  for (std::size_t at = text.find(part); at != std::string_view::npos; at = text.find(part, at + part.size())) ++n;
  return n;
}

TEST(CommentRoundTrip, EachCommentWrittenOnce) {
  struct Case {
    DialectType dialect;
    std::string_view sql;
    std::string_view expected;
  };
  static constexpr Case cases[] = {
      {G, "SELECT a = 1 /* c */ FROM t", "SELECT a = 1 /* c */ FROM t"},
      {G, "SELECT a AND b /* c */", "SELECT a AND b /* c */"},
      {G, "SELECT * FROM t WHERE a = 1 /* c */ AND b", "SELECT * FROM t WHERE a = 1 /* c */ AND b"},
      {G, "SELECT * FROM t WHERE a LIKE 'x' /* c */ OR b", "SELECT * FROM t WHERE a LIKE 'x' /* c */ OR b"},
      {G, "SELECT a = 'x' /* c */", "SELECT a = 'x' /* c */"},
      {G, "SELECT a + 1 /* c */ AS x", "SELECT a + 1 /* c */ AS x"},
      {G, "SELECT (a) /* c */ y", "SELECT (a) /* c */ AS y"},
      {G, "SELECT a FROM t ORDER BY a = 1 /* c */ LIMIT 1", "SELECT a FROM t ORDER BY a = 1 LIMIT 1 /* c */"},
      {G, "SELECT a FROM t WHERE b /* c */ LIMIT 1", "SELECT a FROM t WHERE b LIMIT 1 /* c */"},
      {G, "SELECT a FROM t LIMIT 1 /* c */", "SELECT a FROM t LIMIT 1 /* c */"},
      {G, "SELECT a FROM t AS x /* c */ JOIN u ON x.a = u.a", "SELECT a FROM t AS x /* c */ JOIN u ON x.a = u.a"},
      {G, "SELECT a FROM t UNION SELECT /* c */ b", "SELECT a FROM t UNION /* c */ SELECT b"},
      {G, "WITH c AS /* c */ (SELECT 1) SELECT * FROM c", "WITH c /* c */ AS (SELECT 1) SELECT * FROM c"},
      // a comment before a comparison that no node of its left operand keeps stays before it
      {G, "SELECT 1 /* c */ = y", "SELECT 1 /* c */ = y"},
      {G, "SELECT 1 /* c */ > ALL (SELECT 1)", "SELECT 1 /* c */ > ALL (SELECT 1)"},
      // a reserved word read as a column keeps the comment after it
      {DialectType::Spark, "-with /* c */", "-`with` /* c */"},  // a column named like a clause word is quoted
      // a bare parameter mark keeps the comment after it
      {DialectType::Spark, "? /* c */", "? /* c */"},
      {DialectType::Spark, ":x /* c */", ":x /* c */"},
      // a bare expression's leading comment, held by its first operand, is not held twice
      {G, "-- c\nx = y", "x /* c */ = y"},
      {G, "/* c */ 1 = y", "1 /* c */ = y"},
      // an aliased column writes the comment it keeps before AS
      {G, "SELECT x /* c */ AS y", "SELECT x /* c */ AS y"},
      // a call with a reader of its own keeps the comment after its ")"
      {G, "SELECT REGEXP_LIKE(a, 'x') /* c */ FROM t", "SELECT REGEXP_LIKE(a, 'x') /* c */ FROM t"},
  };
  for (const Case& c : cases) {
    const std::string once = written(c.sql, c.dialect);
    EXPECT_EQ(once, c.expected) << c.sql;
    EXPECT_EQ(written(once, c.dialect), once) << c.sql;
  }
}

// A comment inside a column definition, after the "(" before it or after its comma is kept
// with the column, once, unless a node of the definition holds it.
TEST(CommentRoundTrip, ColumnDefinitionsKeepTheirComments) {
  struct Case {
    DialectType dialect;
    std::string_view sql;
    std::string_view expected;
  };
  static constexpr Case cases[] = {
      {G, "CREATE TABLE t (/* lead */ id /* n */ INT /* c */ NOT NULL, b INT)",
       "CREATE TABLE t (id /* lead */ /* n */ /* c */ INT NOT NULL, b INT)"},
      {G, "CREATE TABLE t (\n  id INT, -- the id\n  name TEXT -- the name\n)",
       "CREATE TABLE t (id /* the id */ INT, name /* the name */ TEXT)"},
      {G, "CREATE TABLE t (a INT CHECK (a > 0 /* c */), b INT DEFAULT x /* d */)",
       "CREATE TABLE t (a INT CHECK (a > 0 /* c */), b INT DEFAULT x /* d */)"},
      {G, "ALTER TABLE t ADD COLUMN c INT /* c */", "ALTER TABLE t ADD COLUMN c /* c */ INT"},
      {DialectType::TiDB, "CREATE TABLE t (id BIGINT PRIMARY KEY /*T![auto_rand] AUTO_RANDOM(5) */, a INT /* c */)",
       "CREATE TABLE t (id BIGINT PRIMARY KEY /*T![auto_rand] AUTO_RANDOM(5) */, a /* c */ INT)"},
  };
  for (const Case& c : cases) {
    const std::string once = written(c.sql, c.dialect);
    EXPECT_EQ(once, c.expected) << c.sql;
    EXPECT_EQ(written(once, c.dialect), once) << c.sql;
  }
}

// MySQL-family engines run the text of /*! ... */ and /*!NNNNN ... */, so their readers read it
// as statement text; TiDB runs /*T! ... */ and MariaDB /*M! ... */, kept as the comments they
// are: a blank after "/*" or a move before SELECT would change what the statement does. Other
// dialects keep plain comments.
TEST(CommentRoundTrip, ExecutableCommentsReadAsTheEngineRunsThem) {
  struct Case {
    DialectType dialect;
    std::string_view sql;
    std::string_view expected;
  };
  static constexpr Case cases[] = {
      {MY, "SELECT /*!40001 SQL_NO_CACHE */ a FROM t", "SELECT SQL_NO_CACHE a FROM t"},
      {MY, "SELECT a FROM t /*!50000 WHERE a = 1 */", "SELECT a FROM t WHERE a = 1"},
      {MY, "SELECT a FROM t /*!WHERE a = 1*/", "SELECT a FROM t WHERE a = 1"},
      {MY, "SELECT a /*!80016 + 1 */ FROM t", "SELECT a + 1 FROM t"},
      {MY, "/*!40101 SET NAMES utf8mb4 */", "SET NAMES utf8mb4"},
      {MY, "SELECT a FROM t /*!50000 WHERE a = '*/' */", "SELECT a FROM t WHERE a = '*/'"},
      {DialectType::TiDB, "SELECT a FROM t /*!50000 WHERE a = 1 */", "SELECT a FROM t WHERE a = 1"},
      {DialectType::TiDB, "SELECT a FROM t /*T![ttl] x */", "SELECT a FROM t /*T![ttl] x */"},
      {MY, "SELECT a FROM t /*M!100100 x */", "SELECT a FROM t /*M!100100 x */"},
      {MY, "SELECT /* c */ a FROM t", "/* c */ SELECT a FROM t"},
      {PG, "SELECT a FROM t /*! x */", "SELECT a FROM t /* ! x */"},
  };
  for (const Case& c : cases) {
    const std::string once = written(c.sql, c.dialect);
    EXPECT_EQ(once, c.expected) << c.sql;
    EXPECT_EQ(written(once, c.dialect), once) << c.sql;
  }
}

// A comment after every token of a few statements in turn: no placement may be written twice or
// move on the second pass.
TEST(CommentRoundTrip, CommentAfterEveryToken) {
  struct Base {
    DialectType dialect;
    std::string_view sql;
  };
  static constexpr Base bases[] = {
      {G, "SELECT a = 1, a AND b, NOT c, x IN (1, 2), y BETWEEN 1 AND 2, z LIKE 'a' FROM t WHERE a = 1 AND b OR c = 'z'"},
      {G, "SELECT CASE WHEN a = 'x' THEN 'y' END AS k, f(a, 'b') FROM t AS x LEFT JOIN u ON x.a = u.a GROUP BY k "
          "HAVING COUNT(*) > 1 ORDER BY k DESC LIMIT 10 OFFSET 5"},
      {G, "SELECT a + b - c, a || b, (a) y, 1 c FROM t, u v WHERE a + 1 > b - 2"},
      {G, "WITH c AS (SELECT 1) SELECT a FROM t UNION ALL SELECT b FROM u ORDER BY 1"},
      {PG, "SELECT a::INT, b FROM t WHERE a = ANY (SELECT 1)"},
      {MY, "SELECT a FROM t WHERE a = 1 LIMIT 1, 2"},
      {DUCK, "SELECT x: 1 + 2, y FROM t"},
  };
  for (const Base& base : bases) {
    std::vector<std::string_view> words;
    for (std::size_t start = 0; start < base.sql.size();) {
      const std::size_t end = std::min(base.sql.find(' ', start), base.sql.size());
      words.push_back(base.sql.substr(start, end - start));
      start = end + 1;
    }
    for (std::size_t at = 1; at <= words.size(); ++at) {
      std::string sql;
      for (std::size_t i = 0; i < words.size(); ++i) {
        if (i == at) sql += "/* c */ ";
        sql += std::string(words[i]) + " ";
      }
      if (at == words.size()) sql += "/* c */";
      const std::string once = written(sql, base.dialect);
      ASSERT_FALSE(once.starts_with("error")) << sql << "\n=> " << once;
      EXPECT_LE(occurrences(once, "/* c */"), 1u) << sql << "\n=> " << once;
      EXPECT_EQ(written(once, base.dialect), once) << sql;
    }
  }
}

}  // namespace
}  // namespace trelvane::parser::testing
