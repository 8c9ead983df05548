/*
 * Marks as quoted the names in a tree that a dialect could not read back bare, editing the nodes
 * in place. A name qualifies by its shape (an odd character or a leading digit) or by being in a
 * reserved word set built once per run from common words plus the dialect's own. The walk goes top
 * down: at each entered node it first quotes the names stored inside that node, then visits the
 * child expressions. The name test runs before the name is folded to the dialect's case, and the
 * quoted flag is set last. That flag makes a second visit to the same name harmless.
 */
#include "optimizer/quote_identifiers.h"

#include <cstdint>
#include <initializer_list>
#include <span>
#include <utility>
#include <vector>

#include "core/kind_set.h"
#include "core/stack_growth.h"
#include "core/text_case.h"
#include "semantic/names.h"
#include "traversal/children.h"

namespace trelvane::optimizer {
namespace {

using K = ast::Kind;
using D = DialectType;

// Words are upper case and separated by one space, as add_words splits on single spaces and the
// lookup upper-cases the name first. Adjacent literals are joined as they stand, so each line but
// the last must end in a space or two words would merge into one.
constexpr std::string_view kBaseWords =
    "ADD ALL ALTER AND ANY AS ASC BETWEEN BY CASE CAST CHECK COLUMN CONSTRAINT CREATE CROSS CURRENT CURRENT_DATE "
    "CURRENT_TIME CURRENT_TIMESTAMP CURRENT_USER DATABASE DEFAULT DELETE DESC DISTINCT DROP ELSE END ESCAPE EXCEPT "
    "EXISTS FALSE FETCH FOR FOREIGN FROM FULL GRANT GROUP HAVING IF IN INDEX INNER INSERT INTERSECT INTO IS JOIN KEY "
    "LEFT LIKE LIMIT NATURAL NOT NULL OFFSET ON OR ORDER OUTER PRIMARY REFERENCES REPLACE RETURNING RIGHT ROLLBACK "
    "ROW ROWS SELECT SESSION_USER SET SOME TABLE THEN TO TRUE TRUNCATE UNION UNIQUE UPDATE USING VALUES VIEW WHEN "
    "WHERE WINDOW WITH";

// Dialects that share a row share its whole word list. A word that is also among the base words
// does no harm, as only membership is asked later.
struct DialectWords {
  std::initializer_list<D> dialects;
  std::string_view words;
};

// The words each dialect adds; a dialect in no row takes the last row's.
const DialectWords kDialectWords[] = {
    {{D::PostgreSQL, D::CockroachDB},
     "ANALYSE ANALYZE ARRAY AUTHORIZATION BINARY BOTH COLLATE CONCURRENTLY DO FREEZE ILIKE INITIALLY ISNULL LATERAL "
     "LEADING LOCALTIME LOCALTIMESTAMP NOTNULL ONLY OVERLAPS PLACING SIMILAR SYMMETRIC TABLESAMPLE TRAILING VARIADIC "
     "VERBOSE"},
    {{D::MySQL},
     "ANALYZE BOTH CHANGE CONDITION DATABASES DAY_HOUR DAY_MICROSECOND DAY_MINUTE DAY_SECOND DELAYED DETERMINISTIC "
     "DIV DUAL EACH ELSEIF ENCLOSED EXPLAIN FLOAT4 FLOAT8 FORCE HOUR_MICROSECOND HOUR_MINUTE HOUR_SECOND IGNORE "
     "INFILE INT1 INT2 INT3 INT4 INT8 ITERATE KEYS KILL LEADING LEAVE LINES LOAD LOCK LONG LONGBLOB LONGTEXT LOOP "
     "LOW_PRIORITY MATCH MEDIUMBLOB MEDIUMINT MEDIUMTEXT MINUTE_MICROSECOND MINUTE_SECOND MOD MODIFIES "
     "NO_WRITE_TO_BINLOG OPTIMIZE OPTIONALLY OUT OUTFILE PURGE READS REGEXP RELEASE RENAME REPEAT REQUIRE RESIGNAL "
     "RETURN REVOKE RLIKE SCHEMA SCHEMAS SECOND_MICROSECOND SENSITIVE SEPARATOR SHOW SIGNAL SPATIAL SQL SQLEXCEPTION "
     "SQLSTATE SQLWARNING SQL_BIG_RESULT SQL_CALC_FOUND_ROWS SQL_SMALL_RESULT SSL STARTING STRAIGHT_JOIN TERMINATED "
     "TINYBLOB TINYINT TINYTEXT TRAILING TRIGGER UNDO UNLOCK UNSIGNED USAGE UTC_DATE UTC_TIME UTC_TIMESTAMP "
     "VARBINARY VARCHARACTER WHILE WRITE XOR YEAR_MONTH ZEROFILL"},
    {{D::BigQuery},
     "ASSERT_ROWS_MODIFIED COLLATE CONTAINS CUBE DEFINE ENUM EXTRACT FOLLOWING GROUPING GROUPS HASH IGNORE LATERAL "
     "LOOKUP MERGE NEW NO NULLS OF OVER PARTITION PRECEDING PROTO RANGE RECURSIVE RESPECT ROLLUP STRUCT TABLESAMPLE "
     "TREAT UNBOUNDED WITHIN"},
    {{D::Snowflake},
     "ACCOUNT BOTH CONNECT FOLLOWING ILIKE INCREMENT ISSUE LATERAL LEADING LOCALTIME LOCALTIMESTAMP MINUS QUALIFY "
     "REGEXP RLIKE SOME START TABLESAMPLE TOP TRAILING TRY_CAST"},
    {{D::DuckDB},
     "ANALYSE ANALYZE ARRAY BOTH LATERAL LEADING LOCALTIME LOCALTIMESTAMP PLACING QUALIFY SIMILAR TABLESAMPLE "
     "TRAILING"},
    {{D::Hive, D::Spark, D::Databricks},
     "BOTH CLUSTER DISTRIBUTE EXCHANGE EXTENDED FUNCTION LATERAL LEADING MACRO OVER PARTITION PERCENT RANGE READS "
     "REDUCE REGEXP REVOKE RLIKE ROLLUP SEMI SORT TABLESAMPLE TRAILING TRANSFORM UNBOUNDED UNIQUEJOIN"},
    {{D::Trino, D::Presto, D::Athena},
     "CUBE DEALLOCATE DESCRIBE EXECUTE EXTRACT GROUPING LATERAL LOCALTIME LOCALTIMESTAMP NORMALIZE PREPARE ROLLUP SOME "
     "TABLESAMPLE UESCAPE UNNEST"},
    {{D::Redshift},
     "AZ64 BZIP2 DELTA DELTA32K DISTSTYLE ENCODE GZIP ILIKE LIMIT LUNS LZO LZOP MOSTLY13 MOSTLY32 MOSTLY8 RAW SIMILAR "
     "SNAPSHOT SORTKEY SYSDATE TOP ZSTD"},
    {{D::TSQL, D::Fabric},
     "BACKUP BREAK BROWSE BULK CASCADE CHECKPOINT CLOSE CLUSTERED COALESCE COMPUTE CONTAINS CONTAINSTABLE CONTINUE "
     "CONVERT DBCC DEALLOCATE DENY DISK DISTRIBUTED DUMP ERRLVL EXEC EXECUTE EXIT EXTERNAL FILE FILLFACTOR FREETEXT "
     "FREETEXTTABLE FUNCTION GOTO HOLDLOCK IDENTITY IDENTITYCOL IDENTITY_INSERT KILL LINENO MERGE NONCLUSTERED NULLIF "
     "OF OFF OFFSETS OPEN OPENDATASOURCE OPENQUERY OPENROWSET OPENXML OVER PERCENT PIVOT PLAN PRINT PROC PROCEDURE "
     "PUBLIC RAISERROR READ READTEXT RECONFIGURE REPLICATION RESTORE RESTRICT REVERT ROWCOUNT ROWGUIDCOL RULE SAVE "
     "SECURITYAUDIT SEMANTICKEYPHRASETABLE SEMANTICSIMILARITYDETAILSTABLE SEMANTICSIMILARITYTABLE SETUSER SHUTDOWN "
     "STATISTICS SYSTEM_USER TEXTSIZE TOP TRAN TRANSACTION TRIGGER TSEQUAL UNPIVOT UPDATETEXT WAITFOR WRITETEXT"},
    {{D::Oracle},
     "ACCESS AUDIT CLUSTER COMMENT COMPRESS CONNECT EXCLUSIVE FILE IDENTIFIED IMMEDIATE INCREMENT INITIAL LEVEL LOCK "
     "LONG MAXEXTENTS MINUS MODE NOAUDIT NOCOMPRESS NOWAIT NUMBER OF OFFLINE ONLINE PCTFREE PRIOR RAW RENAME RESOURCE "
     "REVOKE SHARE SIZE START SUCCESSFUL SYNONYM SYSDATE TRIGGER UID VALIDATE VARCHAR2 WHENEVER"},
    {{D::ClickHouse},
     "ANTI ARRAY ASOF FINAL FORMAT GLOBAL INF KILL MATERIALIZED NAN PREWHERE SAMPLE SEMI SETTINGS TOP"},
    {{},
     "ANALYZE ARRAY BOTH CUBE GROUPING LATERAL LEADING LOCALTIME LOCALTIMESTAMP OVER PARTITION QUALIFY RANGE ROLLUP "
     "SIMILAR SOME TABLESAMPLE TRAILING"},
};

// The first row that lists the dialect wins, so a dialect belongs in one row only. The view
// returned points into a string literal and stays valid for the whole run.
std::string_view words_added_by(D dialect) {
  for (const DialectWords& row : kDialectWords)
    for (D d : row.dialects)
      if (d == dialect) return row.words;
  // This relies on the row without dialects staying last, so a new row goes above it. Materialize,
  // for example, is in no row and gets these words, although its names fold as PostgreSQL's do.
  return std::rbegin(kDialectWords)->words;
}

// For "AS ASC", the first round finds the space at 2, adds AS and drops 3 characters; the second
// finds none, adds ASC and leaves the view empty. A doubled space would add an empty word.
void add_words(ReservedWords& out, std::string_view words) {
  while (!words.empty()) {
    // find gives npos for the last word, and the minimum turns that into the end of the text.
    const std::size_t end = std::min(words.find(' '), words.size());
    out.emplace(words.substr(0, end));
    // After the last word there is no space to skip, and remove_prefix past the end is undefined,
    // hence the cap at the size.
    words.remove_prefix(std::min(end + 1, words.size()));
  }
}

// How a dialect folds an unquoted name while comparing quoted names exactly. Dialects that
// compare both alike (or keep unquoted names as written) need nothing but the flag.
enum class Fold : std::uint8_t { None, AsciiLower, UnicodeUpper };

// A row is needed only where quoting would otherwise change which object a name means.
struct FoldRow {
  D dialect;
  Fold fold;
};

constexpr FoldRow kFolds[] = {
    {D::PostgreSQL, Fold::AsciiLower}, {D::CockroachDB, Fold::AsciiLower}, {D::Materialize, Fold::AsciiLower},
    {D::RisingWave, Fold::AsciiLower}, {D::Redshift, Fold::AsciiLower},    {D::Snowflake, Fold::UnicodeUpper},
    {D::Oracle, Fold::UnicodeUpper},   {D::Exasol, Fold::UnicodeUpper},    {D::HANA, Fold::UnicodeUpper},
};

// Once quoted, a name is compared as spelled, so it must first take the form the bare name stood
// for. Bare Order becomes order for PostgreSQL and ORDER for Snowflake; for MySQL, which has no
// row, it stays Order. A matching row that is not AsciiLower upper-cases.
std::string folded_name(std::string_view name, D dialect) {
  for (const FoldRow& row : kFolds)
    if (row.dialect == dialect)
      return row.fold == Fold::AsciiLower ? ascii_lowercase(name) : semantic::unicode_upper(name);
  return std::string(name);
}

// These range tests accept a char of any value, including the negative ones that bytes above 127
// may have. Bytes of a non-ASCII letter fail both tests, so a name holding one gets quotes.
bool is_digit(char c) { return c >= '0' && c <= '9'; }
bool is_word_byte(char c) { return is_digit(c) || c == '_' || (ascii_lower(c) >= 'a' && ascii_lower(c) <= 'z'); }

// The kinds the walk enters; nothing below any other kind is visited.
constexpr KindSet kEntered = {
    K::Identifier, K::Column, K::Table, K::Star, K::BracedWildcard, K::Not, K::Neg, K::BitwiseNot, K::IsNull,
    K::IsTrue, K::IsFalse, K::Exists, K::Where, K::Having, K::Limit, K::Offset, K::Qualify, K::Ordered, K::Paren,
    K::Annotated, K::ReturnStmt, K::Select, K::Union, K::Intersect, K::Except, K::Subquery, K::Pivot, K::Unpivot,
    K::Values, K::Insert, K::Update, K::Delete, K::Merge, K::Alias, K::Cast, K::TryCast, K::SafeCast, K::Case,
    K::And, K::Or, K::Add, K::Sub, K::Mul, K::Div, K::Mod, K::Eq, K::Neq, K::Lt, K::Lte, K::Gt, K::Gte, K::Match,
    K::BitwiseAnd, K::BitwiseOr, K::BitwiseXor, K::Concat, K::Adjacent, K::TsMatch, K::PropertyEQ,
    K::ArrayContainsAll, K::ArrayContainedBy, K::ArrayOverlaps, K::JSONBContainsAllTopKeys,
    K::JSONBContainsAnyTopKeys, K::JSONBDeleteAtPath, K::ExtendsLeft, K::ExtendsRight, K::Is, K::MemberOf,
    K::NullSafeEq, K::NullSafeNeq, K::Glob, K::BitwiseLeftShift, K::BitwiseRightShift, K::Subscript, K::Like,
    K::ILike, K::In, K::Between, K::Function, K::AggregateFunction, K::WindowFunction, K::Over, K::Window,
    K::WithinGroup, K::From, K::Join, K::JoinedTable, K::LateralView, K::Lateral, K::With, K::Cte, K::GroupBy,
    K::Array, K::Tuple, K::Returning, K::OrderBy, K::Struct, K::Dot, K::Anonymous, K::Filter, K::DPipe,
    K::ScopeResolution, K::Fetch,
};

// Holds the word set and dialect for one pass over a tree. The child visitor hands out expression
// pointers only, so names and structs stored by value in a node have to be quoted through their
// owner.
class Quoter {
 public:
  // reserved_ is declared before dialect_ and so is initialised first; it must be built from the
  // parameter, not from the member, which has no value yet.
  explicit Quoter(D dialect) : reserved_(build_optimizer_reserved_words(dialect)), dialect_(dialect) {}

  // A node of a kind outside kEntered ends the descent, leaving its own names and its whole
  // subtree as written.
  void walk(ast::Expression& node) {
    if (!kEntered.contains(node.kind())) return;
    // The recursion is as deep as the tree, so each level passes through the stack growth helper
    // to let long operator chains and nested queries finish.
    with_stack_growth([&] {
      quote_own_identifiers(node);
      traversal::for_each_child(node, [&](ast::ExprPtr& child) { walk(*child); });
    });
  }

 private:
  void quote(ast::Identifier& identifier) { quote_identifier_if_needed(identifier, reserved_, dialect_); }
  // An absent name stays absent; nothing is created for it.
  void quote(ast::OptionalBox<ast::Identifier>& identifier) {
    if (identifier) quote(*identifier);
  }
  template <class List>
  void quote_all(List& identifiers) {
    for (ast::Identifier& identifier : identifiers) quote(identifier);
  }

  // Each part of a path is judged alone: in my-db.s.orders only my-db gets quotes, as the hyphen
  // is its own. Statements that hold their target table by value call this directly, besides the
  // Table case of the switch.
  void quote_table(ast::TableRef& table) {
    quote(table.name);
    quote(table.schema);
    quote(table.catalog);
    quote(table.alias);
    quote_all(table.column_aliases);
    quote_all(table.partitions);
  }
  void quote_tables(std::vector<ast::TableRef>& tables) {
    for (ast::TableRef& table : tables) quote_table(table);
  }
  // Covers joins kept by value in a list, whose USING columns are bare names and not expressions.
  void quote_joins(std::vector<ast::Join>& joins) {
    for (ast::Join& join : joins) quote_all(join.using_);
  }
  void quote_with(ast::With& with) {
    for (ast::Cte& cte : with.ctes) {
      quote(cte.alias);
      quote_all(cte.columns);
      quote_all(cte.key_expressions);
    }
  }
  void quote_with(ast::OptionalBox<ast::With>& with) {
    if (with) quote_with(*with);
  }
  // Shared by window functions, standalone OVER nodes and named window definitions. A window's
  // definition and the references to it thus follow one rule and still match after quoting.
  void quote_over(ast::Over& over) {
    quote(over.window_name);
    quote(over.alias);
  }
  // One body serves the three set operation types, which have the with member in common.
  template <class SetOperation>
  void quote_set_operation(SetOperation& op) {
    quote_with(op.with);
  }

  void quote_select(ast::Select& select) {
    quote_joins(select.joins);
    for (ast::LateralView& view : select.lateral_views) {
      quote(view.table_alias);
      quote_all(view.column_aliases);
    }
    quote_with(select.with);
    if (select.windows)
      for (ast::NamedWindow& window : *select.windows) {
        quote(window.name);
        quote_over(window.spec);
      }
  }

  // The EXCEPT, REPLACE and RENAME lists are each optional. Both sides of a rename are names: the
  // first has to match a source column, the second is the new output name.
  void quote_star(ast::Star& star) {
    quote(star.table);
    if (star.except) quote_all(*star.except);
    if (star.replace)
      for (ast::Alias& alias : *star.replace) quote(alias.alias);
    if (star.rename)
      for (auto& [from, to] : *star.rename) {
        quote(from);
        quote(to);
      }
  }

  // Kinds without a case, such as Function or Merge, get nothing here, yet their children are
  // still walked. A new kind that stores names by value needs a case here and an entry in
  // kEntered; with only one of the two its names stay bare.
  void quote_own_identifiers(ast::Expression& node) {
    switch (node.kind()) {
      case K::Identifier: quote(node.as<ast::Identifier>()); break;
      case K::Column: {
        auto& column = node.as<ast::Column>();
        quote(column.name);
        quote(column.table);
        break;
      }
      case K::Table: quote_table(node.as<ast::TableRef>()); break;
      case K::Star: quote_star(node.as<ast::Star>()); break;
      case K::Select: quote_select(node.as<ast::Select>()); break;
      case K::Union: quote_set_operation(node.as<ast::Union>()); break;
      case K::Intersect: quote_set_operation(node.as<ast::Intersect>()); break;
      case K::Except: quote_set_operation(node.as<ast::Except>()); break;
      case K::Subquery: {
        auto& subquery = node.as<ast::Subquery>();
        quote(subquery.alias);
        quote_all(subquery.column_aliases);
        break;
      }
      case K::Pivot: quote(node.as<ast::Pivot>().alias); break;
      case K::Unpivot: {
        auto& unpivot = node.as<ast::Unpivot>();
        quote(unpivot.value_column);
        quote(unpivot.name_column);
        quote(unpivot.alias);
        break;
      }
      case K::Values: {
        auto& values = node.as<ast::Values>();
        quote(values.alias);
        quote_all(values.column_aliases);
        break;
      }
      case K::Insert: {
        auto& insert = node.as<ast::Insert>();
        quote_table(insert.table);
        quote_all(insert.columns);
        // Only the first element of a partition entry is quoted here, as it is the column name.
        for (auto& entry : insert.partition) quote(std::get<0>(entry));
        quote(insert.alias);
        quote(insert.source_alias);
        quote_with(insert.with);
        break;
      }
      case K::Update: {
        auto& update = node.as<ast::Update>();
        quote_table(update.table);
        quote_tables(update.extra_tables);
        // The first element of an assignment is its target column.
        for (auto& entry : update.set) quote(std::get<0>(entry));
        quote_joins(update.table_joins);
        quote_joins(update.from_joins);
        quote_with(update.with);
        break;
      }
      case K::Delete: {
        auto& del = node.as<ast::Delete>();
        quote_table(del.table);
        quote_tables(del.using_);
        quote(del.alias);
        quote_with(del.with);
        break;
      }
      case K::Alias: {
        auto& alias = node.as<ast::Alias>();
        quote(alias.alias);
        quote_all(alias.column_aliases);
        break;
      }
      case K::WindowFunction: quote_over(node.as<ast::WindowFunction>().over); break;
      case K::Over: quote_over(node.as<ast::Over>()); break;
      case K::Join: quote_all(node.as<ast::Join>().using_); break;
      case K::JoinedTable: {
        auto& joined = node.as<ast::JoinedTable>();
        quote(joined.alias);
        quote_joins(joined.joins);
        break;
      }
      case K::LateralView: {
        auto& view = node.as<ast::LateralView>();
        quote(view.table_alias);
        quote_all(view.column_aliases);
        break;
      }
      case K::With: quote_with(node.as<ast::With>()); break;
      case K::Cte: {
        auto& cte = node.as<ast::Cte>();
        quote(cte.alias);
        quote_all(cte.columns);
        break;
      }
      // Only the field after the dot is a name held here; in a longer path each nested access
      // handles its own field.
      case K::Dot: quote(node.as<ast::DotAccess>().field); break;
      default: break;
    }
  }

  ReservedWords reserved_;
  D dialect_;
};

}  // namespace

ReservedWords build_optimizer_reserved_words(DialectType dialect) {
  ReservedWords words;
  add_words(words, kBaseWords);
  add_words(words, words_added_by(dialect));
  return words;
}

// Expects a bare name without its quotes. With an empty word set only the shape of the name
// counts.
bool name_needs_quotes(std::string_view name, const ReservedWords& reserved) {
  // A star must stay a wildcard, since in quotes it would name a column called *. An empty name
  // has nothing to quote.
  if (name.empty() || name == "*") return false;
  // The loop below accepts digits anywhere, so a leading one, as in 1a, has to be caught first.
  if (is_digit(name.front())) return true;
  for (char c : name)
    if (!is_word_byte(c)) return true;
  // By now the name holds only ASCII letters, digits and underscores, so ASCII upper-casing is
  // enough to find order as ORDER. The check for an empty set saves making that copy.
  return !reserved.empty() && reserved.contains(ascii_uppercase(name));
}

void quote_identifier_if_needed(ast::Identifier& identifier, const ReservedWords& reserved, DialectType dialect) {
  // A name already quoted keeps its exact spelling, since folding it could make it mean another
  // object. This also makes repeated calls change nothing.
  if (identifier.quoted || !name_needs_quotes(identifier.name, reserved)) return;
  identifier.name = folded_name(identifier.name, dialect);
  identifier.quoted = true;
}

// Takes ownership of the tree and gives the same one back, edited. A null tree comes back as null.
ast::ExprPtr quote_identifiers(ast::ExprPtr tree, DialectType dialect) {
  if (!tree) return tree;
  Quoter quoter(dialect);
  quoter.walk(*tree);
  return tree;
}

}  // namespace trelvane::optimizer
