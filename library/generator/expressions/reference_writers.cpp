// Column references, stars, aliases, field access and WHERE.
#include <algorithm>
#include <array>
#include <cctype>
#include <cstdint>
#include <cstring>
#include <memory>

#include "core/dialect_families.h"
#include "core/text_words.h"
#include "generator/core/call_writer.h"
#include "generator/core/column_text.h"
#include "generator/core/reserved_words.h"
#include "generator/core/text_util.h"
#include "generator/core/stored_text.h"
#include "generator/core/writers.h"

namespace trelvane::gen {

using D = DialectType;

namespace {

bool is_bool_or_null_word(std::string_view name) {
  return ascii_iequals(name, "true") || ascii_iequals(name, "false") || ascii_iequals(name, "null");
}

// Column references written in place, without their comments and join marks.
// A bare column named like a keyword that starts a clause (a, HAVING + b) or like an operator
// word (NOT), or at the start of the text like a command word (rm + 1), would read as that
// clause, operator or command; it takes quotes, as does one named TRUE, FALSE or NULL, which
// would read as that value. After a qualifier the name reads as a name.
bool text_ends_with_word(std::string_view text, std::string_view word) {
  if (text.size() < word.size() || !ascii_iequals(text.substr(text.size() - word.size()), word)) return false;
  if (text.size() == word.size()) return true;
  const char before = text[text.size() - word.size() - 1];
  return !(std::isalnum(static_cast<unsigned char>(before)) || before == '_');
}

std::string_view text_before_blanks(const Generator& g) {
  std::string_view before = g.output;
  while (!before.empty() && std::isspace(static_cast<unsigned char>(before.back()))) before.remove_suffix(1);
  return before;
}

// ClickHouse reads FROM, VALUES, EXPLAIN, ALL, ANY, SOME and DISTINCT as names, but not where its reader
// takes them as a clause or query: FROM opening a select item or a parenthesis (SELECT FROM
// ILIKE x, (FROM ILIKE x)) other than a whole item with a comma after it, VALUES or EXPLAIN
// opening a parenthesis, ALL or DISTINCT right after SELECT, ALL, ANY or SOME after a comparison. A
// qualifier (ALL.b) after SELECT reads as the name.
bool clickhouse_word_opens_clause(const Generator& g, std::string_view word, bool whole_item, bool qualifier = false) {
  if (!g.target_is(D::ClickHouse)) return false;
  const std::string_view before = text_before_blanks(g);
  const auto is = [&](std::string_view w) { return ascii_iequals(word, w); };
  const bool after_select = !qualifier && text_ends_with_word(before, "SELECT");
  const bool after_comparison = !before.empty() && std::string_view("=<>").find(before.back()) != std::string_view::npos;
  if (is("from"))
    return !whole_item && (before.ends_with(',') || before.ends_with('(') || after_select || text_ends_with_word(before, "DISTINCT"));
  if (is("values") || is("explain")) return before.ends_with('(');
  // After a comma the select list may end (a trailing comma) at its FORMAT or SETTINGS clause.
  if (is("format") || is("settings")) return before.ends_with(',');
  if (is("distinct")) return after_select;
  if (is("all")) return after_select || after_comparison;
  return (is("any") || is("some")) && after_comparison;
}

bool clickhouse_column_opens_clause(const Generator& g, const ast::Column& c) {
  return clickhouse_word_opens_clause(g, c.name.name, g.item_before_comma == &c);
}

// Teradata reads name(FORMAT ...) as the name with a format phrase, not as a call.
bool opens_teradata_format_phrase(const Generator& g, std::string_view name) {
  return g.target_is(D::Teradata) && ascii_iequals(name, "format") && text_before_blanks(g).ends_with('(');
}

// BigQuery reads a name after @ bare only as a plain word (T-SQL's @a@b, Vertica's @a@.b are not
// one): the rest goes in back-ticks.
bool writes_bigquery_quoted_parameter(const Generator& g, const ast::Identifier& name) {
  return !name.quoted && g.target_is(D::BigQuery) && name.name.starts_with('@') && !name.name.starts_with("@@") &&
         !is_plain_name(name.name.view().substr(1));
}

Status write_bigquery_quoted_parameter(Generator& g, const ast::Identifier& name) {
  g.write('@');
  return generate_name(g, ast::Identifier{name.name.view().substr(1), true, {}, {}});
}

// A qualifier named by such a word takes quotes where the word would open that clause, as does
// one named by a word that opens a value of its own (DATE.x, CAST.x, NULL.x), and
// one opening a statement with a word that reads as a statement's (DESC.x is DESCRIBE).
Status write_qualifier(Generator& g, const ast::Identifier& table) {
  const std::optional<DialectType> target = g.cfg().target_dialect;
  // Snowflake's stage (@s.col) is a variable or an operator elsewhere; any bare @t is an operator
  // where @ opens no variable.
  const bool at_name = table.name.starts_with('@');
  const bool reads_as_keyword = (at_name && g.source_is(D::Snowflake) && !g.target_is(D::Snowflake)) ||
                                (at_name && !reads_at_variables(g)) ||
                                (g.target_is(D::ClickHouse) && clickhouse_word_opens_clause(g, table.name, false, true)) ||
                                opens_value_of_its_own(target, table.name) || is_bool_or_null_word(table.name) ||
                                reads_as_clause_word(target, table.name, true) ||
                                opens_statement_reading(g, [&] { return reads_as_statement_start(g.cfg().target_dialect, table.name); }) ||
                                (g.target_is(D::Teradata) && opens_teradata_format_phrase(g, table.name));
  if (writes_bigquery_quoted_parameter(g, table)) return write_bigquery_quoted_parameter(g, table);
  return generate_name(g, table.quoted || !reads_as_keyword ? table : quoted_as_bare(g, table));
}

// Right after SELECT, or first in a call's parentheses, a bare ALL or DISTINCT reads as the
// keyword that says which rows or values are kept.
bool reads_as_select_quantifier(const Generator& g, const ast::Column& c) {
  const std::size_t size = c.name.name.size();
  if (size != 3 && size != 8) return false;
  if (!ascii_iequals(c.name.name, "all") && !ascii_iequals(c.name.name, "distinct")) return false;
  const std::string_view before = text_before_blanks(g);
  return text_ends_with_word(before, "SELECT") || before.ends_with('(');
}

bool bare_column_reads_as_keyword(const Generator& g, const ast::Column& c) {
  if (c.table || c.name.quoted) return false;
  // The target tests first: most columns are written for neither of those targets.
  return reads_as_keyword_not_name(g.cfg().target_dialect, c.name.name) || is_bool_or_null_word(c.name.name) ||
         opens_statement_reading(g, [&] { return reads_as_statement_start(g.cfg().target_dialect, c.name.name); }) ||
         (g.target_is(D::ClickHouse) && clickhouse_column_opens_clause(g, c)) || reads_as_select_quantifier(g, c) ||
         (g.target_is(D::Teradata) && opens_teradata_format_phrase(g, c.name.name));
}

// Oracle's USER and UID are calls without parentheses, which the reader takes for names: bare
// they stay calls where the source reads them so too (Oracle's own, PostgreSQL's USER).
bool oracle_call_read_as_name(const Generator& g, const ast::Column& c) {
  return !c.table && !c.name.quoted && g.target_is(D::Oracle) && g.source_is(D::Oracle) && ascii_iequals(c.name.name, "uid");
}

// What a name reads as bare where a column stands, for the target: `plain` for a plain ASCII
// word that is no keyword, value word or reserved word, `starts_statement` for one that would
// read as a statement's first word at the start of a text.
struct BareColumnName {
  bool plain = false;
  bool starts_statement = false;
};

// Most columns of a text have plain names, and the same names come again in text after text:
// the verdicts on short names are kept per thread, one slot per hash.
// A name of up to 16 bytes is told apart by its size and its first and last 8 bytes, which
// the hash reads anyway: only a longer one is compared byte by byte.
struct BareNameSlot {
  std::uint64_t head = 0;
  std::uint64_t tail = 0;
  char name[22];
  std::uint8_t size = 0;  // 0: empty (no name is)
  std::uint8_t target = 0;  // the dialect plus one, 0 for none
  BareColumnName verdict;
};
// Room for the columns of a schema's worth of statements.
constexpr std::size_t kBareNameSlots = 256;
using BareNameSlots = std::array<BareNameSlot, kBareNameSlots>;

// On the heap: the module's thread storage is reserved when it loads, and has little room.
// The owner frees them with the thread; made apart, so that the names read only the plain
// pointer, from the static thread storage, without a call to find it.
constinit thread_local BareNameSlots* kept_bare_names [[gnu::tls_model("initial-exec")]] = nullptr;

[[gnu::noinline]] BareNameSlots* make_kept_bare_names() {
  thread_local std::unique_ptr<BareNameSlots> owner;
  owner = std::make_unique<BareNameSlots>();
  return kept_bare_names = owner.get();
}

BareColumnName decide_bare_column_name(std::optional<DialectType> target, std::string_view name) {
  BareColumnName verdict;
  verdict.plain = is_plain_ascii_word(name) && !reads_as_keyword_not_name(target, name) && !is_bool_or_null_word(name) &&
                  !is_reserved_word(target, name);
  verdict.starts_statement = verdict.plain && reads_as_statement_start(target, name);
  return verdict;
}

// The first `n` bytes (at most 8) as a copy into a zeroed word reads them, by loads of fixed
// sizes: a copy of a variable length is a call.
[[gnu::always_inline]] inline std::uint64_t low_bytes(const char* p, std::size_t n) {
  std::uint64_t word = 0;
  if (n >= 8) {
    std::memcpy(&word, p, 8);
    return word;
  }
  std::size_t at = 0;
  if (n & 4) {
    std::uint32_t four;
    std::memcpy(&four, p, 4);
    word = four;
    at = 4;
  }
  if (n & 2) {
    std::uint16_t two;
    std::memcpy(&two, p + at, 2);
    word |= std::uint64_t{two} << (8 * at);
    at += 2;
  }
  if (n & 1) word |= std::uint64_t{static_cast<unsigned char>(p[at])} << (8 * at);
  return word;
}

[[gnu::noinline]] BareColumnName keep_bare_column_name(BareNameSlot& slot, std::uint8_t target_code, std::uint64_t head,
                                                       std::uint64_t tail, std::optional<DialectType> target,
                                                       std::string_view name) {
  slot.verdict = decide_bare_column_name(target, name);
  slot.size = static_cast<std::uint8_t>(name.size());
  slot.target = target_code;
  slot.head = head;
  slot.tail = tail;
  std::memcpy(slot.name, name.data(), name.size());
  return slot.verdict;
}

// Inlined where columns are written: a name met before costs its hash and one comparison.
[[gnu::always_inline]] inline BareColumnName bare_column_name(std::optional<DialectType> target, std::string_view name) {
  if (name.empty() || name.size() > sizeof(BareNameSlot::name)) [[unlikely]]
    return decide_bare_column_name(target, name);
  BareNameSlots* kept = kept_bare_names ? kept_bare_names : make_kept_bare_names();
  static_assert(kDialectCount < 255, "a slot keeps the dialect plus one in a byte");
  const auto target_code = static_cast<std::uint8_t>(target ? static_cast<std::uint8_t>(*target) + 1 : 0);
  const std::uint64_t head = low_bytes(name.data(), name.size());
  const std::uint64_t tail = name.size() > 8 ? low_bytes(name.data() + name.size() - 8, 8) : 0;
  const std::uint64_t hash = (head * 0x9E3779B97F4A7C15ULL) ^ (tail * 0xC2B2AE3D27D4EB4FULL) ^ name.size() ^
                             (std::uint64_t{target_code} << 56);
  BareNameSlot& slot = (*kept)[(hash >> 32) % kBareNameSlots];
  if (slot.size == name.size() && slot.target == target_code && slot.head == head && slot.tail == tail &&
      (name.size() <= 16 || std::memcmp(slot.name, name.data(), name.size()) == 0)) [[likely]]
    return slot.verdict;
  return keep_bare_column_name(slot, target_code, head, tail, target, name);
}

// A bare column with a plain name, for a target without rules of its own on where a word
// stands, is written as it is, unless it opens the text with a statement's word.
// USER alone reads as the current user's name where the word is reserved for it.
bool reads_as_current_user(const Generator& g, const ast::Column& c) {
  return g.cfg().target_dialect && kBareUserDialects.contains(*g.cfg().target_dialect) && ascii_iequals(c.name.name, "user");
}

[[gnu::always_inline]] inline bool writes_plain_column_name(const Generator& g, const ast::Column& c) {
  if (c.table || c.name.quoted || g.cfg().quote_all_identifiers || g.target_is(D::ClickHouse) ||
      g.target_is(D::Teradata) || reads_as_select_quantifier(g, c) ||
      reads_as_current_user(g, c))
    return false;
  const BareColumnName verdict = bare_column_name(g.cfg().target_dialect, c.name.name);
  return verdict.plain && !(verdict.starts_statement && opens_statement_reading(g, [] { return true; }));
}

// After a dot every reader takes $ and digits for a name: Snowflake's numbered column of a
// staged file (t.$1), which quotes would make a column named so.
bool is_qualified_dollar_position(const ast::Column& c) {
  const std::string_view name = c.name.name;
  return c.table && !c.name.quoted && name.size() > 1 && name.front() == '$' &&
         name.find_first_not_of("0123456789", 1) == std::string_view::npos;
}

Status write_column_name(Generator& g, const ast::Column& c) {
  if (oracle_call_read_as_name(g, c)) {
    g.write_keyword("UID");
    return {};
  }
  if (writes_plain_column_name(g, c) || is_qualified_dollar_position(c)) {
    write_bare_name(g, c.name);
    return {};
  }
  // A reserved word is quoted by the name writer anyway, in the case the target folds bare names to.
  if (c.table && !c.name.quoted) return generate_field_name(g, c.name);
  if ((!bare_column_reads_as_keyword(g, c) && !reads_as_current_user(g, c)) ||
      is_reserved_word(g.cfg().target_dialect, c.name.name))
    return generate_name(g, c.name);
  return generate_name(g, quoted_as_bare(g, c.name));
}

}  // namespace

bool reads_at_variables(const Generator& g) {
  static constexpr DialectSet kAtVariables = dialects({D::Generic, D::TSQL, D::Fabric, D::MySQL, D::SingleStore, D::TiDB,
                                                       D::Doris, D::StarRocks, D::SQLite, D::BigQuery});
  return !g.has_target() || g.target_in(kAtVariables);
}

Status write_foreign_at_name(Generator& g, std::string_view what, ast::Identifier name) {
  std::string message(what);
  message += ' ';
  message += name.name;
  message += " is not supported in ";
  message += dialect_name(*g.cfg().target_dialect);
  if (auto s = report_unsupported(g, message); !s) return s;
  name.quoted = true;
  return generate_name(g, name);
}

// ClickHouse reads a bare EXISTS with no "(" after it as a name; every other reader opens an
// EXISTS test there.
Status generate_identifier_operand(Generator& g, const ast::Identifier& id) {
  if (id.name.size() == 6 && !id.quoted && g.has_target() && !g.target_is(D::ClickHouse) && ascii_iequals(id.name, "exists"))
    return generate_identifier(g, quoted_as_bare(g, id));
  return generate_identifier(g, id);
}

Status generate_column(Generator& g, const ast::Column& c) { return write_column(g, c, true); }

Status write_column(Generator& g, const ast::Column& c, bool with_comments) {
  // Most columns are bare plain names without a mark: none of the rules below applies to them.
  if (!c.table && !c.join_mark && !g.target_is(D::Oracle) && writes_plain_column_name(g, c)) {
    write_bare_name(g, c.name);
    if (with_comments) write_trailing_comments(g, c.trailing_comments);
    return {};
  }
  // An empty bare name would write nothing at all and lose the operand.
  if (c.name.name.empty() && !c.name.quoted) return std::unexpected(SqlError::generate("a column without a name cannot be written"));
  if (!c.table && !c.name.quoted && c.name.name.starts_with('@') && !reads_at_variables(g)) {
    if (auto s = write_foreign_at_name(g, "the variable", c.name); !s) return s;
    if (with_comments) write_trailing_comments(g, c.trailing_comments);
    return {};
  }
  if (!c.table && writes_bigquery_quoted_parameter(g, c.name)) {
    if (auto s = write_bigquery_quoted_parameter(g, c.name); !s) return s;
    if (with_comments) write_trailing_comments(g, c.trailing_comments);
    return {};
  }
  if (c.table) {
    if (g.target_is(D::Exasol) && !c.table->quoted && ascii_iequals(c.table->name, "local")) {
      g.write("LOCAL");
    } else if (auto s = write_qualifier(g, *c.table); !s) {
      return s;
    }
    g.write('.');
  }
  // PostgreSQL reads t.true as a column; quoting it would change nothing but its looks.
  if (c.table && g.target_is(D::PostgreSQL) && !c.name.quoted && is_bool_or_null_word(c.name.name)) {
    g.write(c.name.name);
    write_trailing_comments(g, c.name.trailing_comments);
  } else if (auto s = write_column_name(g, c); !s) {
    return s;
  }
  if (c.join_mark) {
    // Without the mark the outer join becomes an inner one: noted, never dropped quietly.
    if (g.cfg().write_join_marks) {
      g.write(" (+)");
    } else if (auto s = report_unsupported(g, "the outer-join mark (+) is not supported by the target"); !s) {
      return s;
    }
  }
  if (with_comments) write_trailing_comments(g, c.trailing_comments);
  return {};
}

Status generate_star(Generator& g, const ast::Star& s) {
  if (s.table) {
    // A qualifier named by an operator word (NOT.*) would read as the operator before a star.
    if (!s.table->quoted && s.table->name.find('.') == std::string::npos &&
        reads_as_keyword_not_name(g.cfg().target_dialect, s.table->name)) {
      ast::Identifier quoted = *s.table;
      quoted.quoted = true;
      if (auto r = generate_name(g, quoted); !r) return r;
    } else if (auto r = generate_name_path(g, *s.table); !r) {
      return r;
    }
    g.write('.');
  }
  g.write('*');
  // Before EXCEPT, REPLACE or RENAME, where the reader keeps them with the star.
  write_trailing_comments(g, s.trailing_comments);
  if (s.except && !s.except->empty()) {
    g.write_space_keyword(g.cfg().star_except_keyword);
    g.write(" (");
    if (auto r = generate_name_path_list(g, *s.except); !r) return r;
    g.write(')');
  }
  if (s.replace && !s.replace->empty()) {
    g.write_space_keyword("REPLACE");
    g.write(" (");
    for (std::size_t i = 0; i < s.replace->size(); ++i) {
      const ast::Alias& item = (*s.replace)[i];
      if (i > 0) g.write(", ");
      if (item.this_)
        if (auto r = generate_child(g, *item.this_); !r) return r;
      g.write_space_keyword("AS");
      g.write_space();
      if (auto r = generate_identifier(g, item.alias); !r) return r;
    }
    g.write(')');
  }
  if (s.rename && !s.rename->empty()) {
    g.write_space_keyword("RENAME");
    g.write(" (");
    for (std::size_t i = 0; i < s.rename->size(); ++i) {
      const auto& [from, to] = (*s.rename)[i];
      if (i > 0) g.write(", ");
      if (auto r = generate_identifier(g, from); !r) return r;
      g.write_space_keyword("AS");
      g.write_space();
      if (auto r = generate_identifier(g, to); !r) return r;
    }
    g.write(')');
  }
  return {};
}

namespace {

// Oracle takes no AS before a table alias.
bool is_table_like(Kind k) {
  switch (k) {
    case Kind::Select: case Kind::Subquery: case Kind::JoinedTable: case Kind::MatchRecognize:
    case Kind::Unnest: case Kind::Paren: case Kind::TableFromRows: case Kind::JSONTable: case Kind::XMLTable:
      return true;
    default:
      return false;
  }
}

// Every literal but a number is written ending in its closing quote.
bool ends_with_quote(const Expression& e) {
  const auto* l = e.kind() == Kind::Literal ? e.try_as<ast::Literal>() : nullptr;
  return l && !std::holds_alternative<ast::Literal::Number>(l->v) && !std::holds_alternative<ast::Literal::HexNumber>(l->v);
}

}  // namespace

Status generate_alias(Generator& g, const ast::Alias& a) {
  // No reader takes a name after a bare star (SELECT * AS x, as ClickHouse reads + * x).
  if (a.this_ && a.this_->kind() == Kind::Star && !a.this_->as<ast::Star>().table)
    return std::unexpected(SqlError::generate("a star without a table name cannot be written with an alias"));
  // An aliased value opening with a star reads as a call's only argument does. Written in
  // parentheses, it reads back as parentheses, which Oracle writes without AS.
  bool parenthesized = false;
  // A statement opening with a parenthesis reads no name after it without AS (Oracle's rule).
  const bool at_statement_start = g.target_is(D::Oracle) && opens_statement_reading(g, [] { return true; });
  if (a.this_) {
    if (const auto* col = a.this_->try_as<ast::Column>(); col && a.this_->kind() == Kind::Column) {
      // The rules of any column hold for an aliased one: T-SQL's @v is noted where @ opens no variable.
      if (auto s = write_column(g, *col, false); !s) return s;
      write_trailing_comments(g, col->trailing_comments);
    } else if (auto s = write_apart_from_leading_star(g, *a.this_, StarPlace::OnlyArgument, &parenthesized); !s) {
      return s;
    }
  }
  // Comments before AS are written after the name unless comments of the name's own are
  // written there (an empty one is not).
  const bool trailing_written = writes_a_comment(a.trailing_comments);
  if (trailing_written) write_trailing_comments(g, a.pre_alias_comments);
  g.write_space();
  const bool table_alias = &a == g.source_alias || (a.this_ && is_table_like(a.this_->kind()));
  if (!(g.target_is(D::Oracle) && a.this_ && !at_statement_start && (parenthesized || table_alias))) {
    if (g.target_is(D::ClickHouse) && is_kept_spelling_of(a.alias_keyword, "AS"))
      g.write(*a.alias_keyword);
    else
      g.write_keyword("AS");
    g.write_space();
  }
  if (a.column_aliases.empty() || g.target_is(D::BigQuery)) {
    // AS and nothing after it would take the next token as the name.
    if (a.alias.name.empty() && !a.alias.quoted)
      return std::unexpected(SqlError::generate("an alias without a name cannot be written"));
    // A tuple's AS takes a plain name only ((a, b) AS OVER is refused): a keyword is quoted.
    const bool keyword_after_tuple = a.this_ && a.this_->kind() == Kind::Tuple && !a.alias.quoted &&
                                     reads_as_any_keyword(g.cfg().target_dialect, a.alias.name);
    write_alias_identifier(g, keyword_after_tuple ? quoted_as_bare(g, a.alias) : a.alias);
  } else {
    if (!a.alias.name.empty()) write_alias_identifier(g, a.alias);
    g.write('(');
    for (std::size_t i = 0; i < a.column_aliases.size(); ++i) {
      if (i > 0) g.write(", ");
      write_alias_identifier(g, a.column_aliases[i]);
    }
    g.write(')');
  }
  write_trailing_comments(g, trailing_written ? a.trailing_comments : a.pre_alias_comments);
  return {};
}

Status generate_aliases(Generator& g, const ast::Aliases& a) {
  if (a.this_)
    if (auto s = generate_child(g, *a.this_); !s) return s;
  g.write_space_keyword("AS");
  g.write(" (");
  if (auto s = generate_list(g, a.expressions); !s) return s;
  g.write(')');
  return {};
}

namespace {

// Whether the text ends with a number: a run of digits and points after no character of a
// name or a placeholder (a name may start with a digit in some dialects, as 1a; $1 and :1 are
// placeholders).
bool ends_with_number(std::string_view text) {
  std::size_t i = text.size();
  while (i > 0 && (ascii_digit(text[i - 1]) || text[i - 1] == '.')) --i;
  if (i == text.size() || std::ranges::none_of(text.substr(i), ascii_digit)) return false;
  if (i == 0) return true;
  const char before = text[i - 1];
  return !(ascii_alpha(before) || static_cast<unsigned char>(before) >= 0x80 ||
           std::string_view("_$@#?:").find(before) != std::string_view::npos);
}

}  // namespace

// The PostgreSQL family reads a field after a name, a subscript, a parameter or parentheses
// only: a call's field f(a).b is (f(a)).b there, and its fields f(a).* are (f(a)).*.
constexpr DialectSet kFieldsAfterNamesOnly = kPostgresGrammarTargets;

bool takes_field_as_written(const Expression& e) {
  switch (e.kind()) {
    case Kind::Column: case Kind::Dot: case Kind::Paren: case Kind::Subquery: case Kind::Subscript:
    case Kind::Placeholder: case Kind::Parameter: case Kind::Identifier: case Kind::Star:
      return true;
    case Kind::Annotated: return !e.as<ast::Annotated>().this_ || takes_field_as_written(*e.as<ast::Annotated>().this_);
    default: return false;
  }
}

Status generate_dot(Generator& g, const ast::DotAccess& d) {
  // After a closing quote, .1 reads as the number .1 (Spark's "".1, X'AB'.1, and $$$$ written ''):
  // the text goes in parentheses.
  const bool digit_field = !d.field.quoted && !d.field.name.empty() && ascii_digit(d.field.name.front());
  if (d.this_ && g.target_in(kFieldsAfterNamesOnly) && !takes_field_as_written(*d.this_)) {
    if (auto s = write_parenthesized(g, d.this_.get()); !s) return s;
  } else if (d.this_ && digit_field && ends_with_quote(*d.this_)) {
    if (auto s = write_parenthesized(g, d.this_.get()); !s) return s;
  } else if (d.this_) {
    const std::size_t this_at = g.output.size(), notes = g.unsupported_messages.size();
    if (auto s = generate_child(g, *d.this_); !s) return s;
    // So after a closing brace (Spark's ${0}): ${0}.3 reads as ${0} and the number .3. No
    // reader takes a field after a parameter written in quotes either (@`p`.x, @"p".[3]).
    // Written again in parentheses, laid out as the parenthesized value they read back as.
    const bool quoted_parameter = d.this_->kind() == Kind::Parameter && !g.output.empty() &&
                                  std::string_view("\"`']").find(g.output.back()) != std::string_view::npos;
    if ((digit_field && g.output.ends_with('}')) || quoted_parameter) {
      g.output.resize(this_at);
      g.unsupported_messages.resize(notes);
      if (auto s = write_parenthesized(g, d.this_.get()); !s) return s;
    }
  }
  const bool cast_operand = d.this_ && (d.this_->kind() == Kind::Cast || d.this_->kind() == Kind::TryCast ||
                                        d.this_->kind() == Kind::SafeCast);
  // A field read from a number keeps a blank before the next point: t.40..l does not read, and
  // t.7.l reads 7. as the number. A blank after it too when a digit follows: t.7 .30 reads .30
  // as the number.
  bool blank_after = false;
  if (d.this_ && d.this_->kind() == Kind::Dot) {
    const ast::Identifier& inner = d.this_->as<ast::DotAccess>().field;
    const bool point_number = inner.name.size() > 1 && inner.name.ends_with('.') && g.output.ends_with('.');
    const bool digits = !inner.name.empty() && std::ranges::all_of(inner.name, ascii_digit) && g.output.ends_with(inner.name);
    if (!inner.quoted && (point_number || digits)) {
      g.write(' ');
      blank_after = digit_field;
    }
  }
  const bool colon = g.target_is(D::Snowflake) && cast_operand;
  // After an operand written ending in a number (a #> 1), .u reads as the number's point, and
  // .5 as a number after it.
  if (!colon && d.this_ && d.this_->kind() != Kind::Dot && ends_with_number(g.output)) {
    g.write(' ');
    blank_after = digit_field;
  }
  g.write(colon ? ':' : '.');
  // The blank after the point only where the field is written as digits, not quoted.
  const std::size_t field_at = g.output.size();
  // Elsewhere than in ClickHouse, a dash in the field (ClickHouse's t.-1) would read as a minus.
  if (auto s = g.target_is(D::ClickHouse) ? generate_identifier(g, d.field) : generate_name(g, d.field); !s) return s;
  if (blank_after && field_at < g.output.size() && ascii_digit(g.output[field_at])) g.output.insert(field_at, 1, ' ');
  return {};
}

Status generate_where(Generator& g, const ast::Where& w) {
  g.write_keyword("WHERE");
  g.write_space();
  return w.this_ ? generate_child(g, *w.this_) : Status{};
}

Status generate_table_alias(Generator& g, const ast::TableAlias& t) {
  // The column definition list of a call's rows, AS r(x INT), which DuckDB's calls name for themselves.
  if (g.target_is(D::DuckDB) && std::ranges::any_of(t.columns, [](const ExprPtr& c) { return c && c->kind() == Kind::ColumnDef; }))
    if (auto s = report_unsupported(g, "a column definition list of a call's rows is not supported in duckdb"); !s) return s;
  if (t.this_)
    if (auto s = generate_child(g, *t.this_); !s) return s;
  if (!t.columns.empty()) {
    g.write('(');
    if (auto s = generate_list(g, t.columns); !s) return s;
    g.write(')');
  }
  return {};
}

}  // namespace trelvane::gen

namespace trelvane {

std::optional<std::string> plain_column_text(const Dialect& dialect, const ast::Expression& tree,
                                             const std::optional<ComplexityGuardOptions>& options,
                                             std::uint64_t nodes_bound) {
  using gen::D;
  if (tree.kind() != ast::Kind::Column || dialect.config_provider) return std::nullopt;
  const auto& c = tree.as<ast::Column>();
  if (c.table || c.name.quoted || c.join_mark || !c.trailing_comments.empty() || !c.name.trailing_comments.empty())
    return std::nullopt;
  const GeneratorConfig& cfg = *dialect.generator_config;
  if (!within_tree_limits(nodes_bound, options ? *options : cfg.complexity_guard)) return std::nullopt;
  // The targets with rules of their own on a column's name or on the nodes they refuse, as
  // write_column, write_column_name and the dispatcher take them.
  static constexpr gen::DialectSet kOwnRules = gen::dialects({D::ClickHouse, D::Teradata, D::Oracle, D::Vertica, D::HANA});
  const std::optional<DialectType>& target = cfg.target_dialect;
  if (cfg.quote_all_identifiers || gen::in_dialects(kOwnRules, target)) return std::nullopt;
  // Written alone, the name opens the text: one that reads as a statement's first word is quoted.
  const std::string_view name = c.name.name;
  const gen::BareColumnName verdict = gen::bare_column_name(target, name);
  if (!verdict.plain || verdict.starts_statement) return std::nullopt;
  return cfg.lowercase_unquoted_identifiers ? ascii_lowered(name) : std::string(name);
}

}  // namespace trelvane
