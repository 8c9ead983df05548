// CAST, TRY_CAST, SAFE_CAST and CONVERT, with the conversions refused where a target would
// silently change the value.
#include <algorithm>

#include "core/kind_set.h"
#include "generator/core/call_writer.h"
#include "generator/core/stored_text.h"
#include "generator/core/text_util.h"
#include "generator/core/writers.h"

namespace trelvane::gen {

using D = DialectType;
using DT = ast::DataType;

bool is_exact_numeric_source(const Expression& e) {
  const Expression* cur = &e;
  while (cur->kind() == Kind::Neg && cur->as<ast::UnaryOp>().this_) cur = cur->as<ast::UnaryOp>().this_.get();
  if (cur->kind() == Kind::Cast) {
    const DT& to = cur->as<ast::Cast>().to;
    if (const auto* d = std::get_if<DT::Decimal>(&to.v)) return d->precision.has_value();
    if (const auto* h = std::get_if<DT::Hana>(&to.v))
      return h->hana_type.name == "DECIMAL" && !h->hana_type.parameters.empty();
    return false;
  }
  if (!is_number_literal(*cur)) return false;
  const std::string& text = std::get<ast::Literal::Number>(cur->as<ast::Literal>().v).value;
  return text.find_first_of("eE") == std::string::npos;
}

namespace {

constexpr DialectSet kVerifiedHanaTargets = dialects({D::PostgreSQL, D::DuckDB, D::Trino, D::Presto, D::Athena,
                                                      D::Materialize, D::RisingWave, D::CockroachDB, D::Dune});
constexpr DialectSet kTruncateTargets = dialects({D::Trino, D::Presto, D::Athena, D::Dune});

bool is_integer_type(const DT& t) {
  return std::holds_alternative<DT::TinyInt>(t.v) || std::holds_alternative<DT::SmallInt>(t.v) ||
         std::holds_alternative<DT::Int>(t.v) || std::holds_alternative<DT::BigInt>(t.v);
}

Status check_hana_numeric_cast(Generator& g, const ast::Cast& c) {
  if (!g.target_is(D::HANA)) return {};
  if (is_integer_type(c.to)) {
    const auto v = c.this_ ? literal_integer_value(*c.this_) : std::nullopt;
    const bool tiny = std::holds_alternative<DT::TinyInt>(c.to.v);
    if (!v || (tiny && (*v < 0 || *v > 127)))
      return std::unexpected(unsupported_in_target(
          g, "Integer CAST to HANA requires a verified source conversion; numeric rounding and character conversion "
             "rules differ"));
  } else if (std::holds_alternative<DT::Decimal>(c.to.v)) {
    return std::unexpected(unsupported_in_target(
        g, "Decimal CAST to HANA requires a verified source conversion; numeric rounding and overflow rules differ"));
  }
  return {};
}

bool is_narrow_numeric(const DT& t) {
  return std::holds_alternative<DT::TinyInt>(t.v) || std::holds_alternative<DT::SmallInt>(t.v) ||
         std::holds_alternative<DT::Int>(t.v) || std::holds_alternative<DT::Float>(t.v);
}

// Vertica widens narrow numeric types silently; refuse them anywhere inside the target type.
Status check_cast_for_vertica(const DT& type) {
  std::vector<const DT*> pending{&type};
  while (!pending.empty()) {
    const DT* t = pending.back();
    pending.pop_back();
    if (is_narrow_numeric(*t))
      return std::unexpected(SqlError::unsupported(
          "Narrow numeric CAST to Vertica requires a verified source conversion; widening changes precision or "
          "overflow behavior",
          "vertica"));
    std::visit(
        [&]<class V>(const V& v) {
          if constexpr (std::is_same_v<V, DT::Array> || std::is_same_v<V, DT::List>) pending.push_back(&*v.element_type);
          else if constexpr (std::is_same_v<V, DT::Nullable>) pending.push_back(&*v.inner);
          else if constexpr (std::is_same_v<V, DT::Vector>) {
            if (v.element_type) pending.push_back(&**v.element_type);
          } else if constexpr (std::is_same_v<V, DT::Map>) {
            pending.push_back(&*v.key_type);
            pending.push_back(&*v.value_type);
          } else if constexpr (std::is_same_v<V, DT::Struct>) {
            for (const auto& f : v.fields) pending.push_back(&f.data_type);
          } else if constexpr (std::is_same_v<V, DT::Union> || std::is_same_v<V, DT::Object>) {
            for (const auto& f : v.fields) pending.push_back(&*std::get<1>(f));
          }
        },
        t->v);
  }
  return {};
}

Status write_cast_type(Generator& g, const DT& to) {
  const bool saved = g.in_cast_type;
  g.in_cast_type = true;
  Status s = generate_data_type(g, to);
  g.in_cast_type = saved;
  return s;
}

Status write_operand(Generator& g, const ast::Cast& c) { return c.this_ ? generate_child(g, *c.this_) : Status{}; }

// The predicates, which like the operators bind more loosely than a cast written after its
// operand, and the forms no such cast is read after.
constexpr KindSet kLooserThanPostfixCast{
    Kind::Like,     Kind::ILike,      Kind::In,   Kind::Between,   Kind::IsNull,      Kind::IsTrue, Kind::IsFalse,
    Kind::IsJson,   Kind::MemberOf,   Kind::RegexpLike, Kind::Glob, Kind::SimilarTo, Kind::RegexpILike, Kind::Case,
    Kind::Interval, Kind::Exists,
};

// The operand of SingleStore's cast written after it (x :> INT): an operation there keeps
// parentheses, or the cast takes only its last operand (x + 1 :> INT is
// x + (1 :> INT)).
// A star takes no :> after it (* :> INT does not read), so its cast keeps the CAST call, as does
// a cast with a format, which :> has no place for.
bool postfix_cast(const Generator& g, const ast::Cast& c) {
  return g.target_is(D::SingleStore) && !(c.this_ && c.this_->kind() == Kind::Star) && !c.format;
}

Status write_postfix_operand(Generator& g, const ast::Cast& c) {
  if (!c.this_) return {};
  const Expression& e = *c.this_;
  const bool operation = e.try_as<ast::BinaryOp>() || e.try_as<ast::UnaryOp>() || kLooserThanPostfixCast.contains(e.kind());
  return operation ? write_parenthesized(g, &e) : generate_child(g, e);
}

// CAST(x AS type) with the truncation that makes a HANA integer cast exact.
Status write_hana_integer_cast(Generator& g, const ast::Cast& c, const std::string& name) {
  const D target = g.cfg().target_dialect.value_or(D::Generic);
  const auto v = c.this_ ? literal_integer_value(*c.this_) : std::nullopt;
  const std::int64_t value = v.value_or(-1);
  const bool tiny_ok = name != "TINYINT" || target == D::DuckDB || (value >= 0 && value <= 255);
  const bool allowed = g.target_in(kVerifiedHanaTargets) && tiny_ok && c.this_ && is_exact_numeric_source(*c.this_) &&
                       !c.format && !c.default_;
  if (!allowed)
    return std::unexpected(unsupported_in_target(
        g, "HANA " + name + " CAST requires verified numeric input and matching overflow semantics"));
  g.write("CAST(");
  if (!v) {
    g.write(g.target_in(kTruncateTargets) ? "TRUNCATE(" : "TRUNC(");
    if (auto s = write_operand(g, c); !s) return s;
    g.write(')');
  } else if (auto s = write_operand(g, c); !s) {
    return s;
  }
  g.write(" AS ");
  if (name == "TINYINT") g.write(target == D::DuckDB ? "UTINYINT" : "SMALLINT");
  else g.write(name);
  g.write(')');
  return {};
}

Status write_hana_decimal_cast(Generator& g, const ast::Cast& c, const ast::HanaDataType& h) {
  std::optional<std::uint32_t> p, s;
  if (h.parameters.size() == 2) {
    p = h.parameters[0];
    s = h.parameters[1];
  } else if (h.parameters.size() == 1) {
    p = h.parameters[0];
    s = 0;
  }
  if (!p || !g.target_in(kVerifiedHanaTargets) || *p < 1 || *p > 38 || *s > *p || !c.this_ ||
      !is_exact_numeric_source(*c.this_))
    return std::unexpected(unsupported_in_target(g, "HANA TO_DECIMAL: no verified mapping for these arguments"));
  g.write("CAST(");
  g.write(g.target_in(kTruncateTargets) ? "TRUNCATE(" : "TRUNC(");
  if (auto r = write_operand(g, c); !r) return r;
  g.write(", ");
  g.write_number(*s);
  g.write(") AS DECIMAL(");
  g.write_number(*p);
  g.write(", ");
  g.write_number(*s);
  g.write("))");
  return {};
}

bool struct_without_names(const Expression& e) {
  if (e.kind() != Kind::Struct) return false;
  for (const auto& [name, value] : e.as<ast::Struct>().fields)
    if (name) return false;
  return true;
}

Status write_row_constructor(Generator& g, const ast::Struct& s) {
  g.write_keyword("ROW");
  g.write('(');
  for (std::size_t i = 0; i < s.fields.size(); ++i) {
    if (i > 0) g.write(", ");
    const ExprPtr& value = std::get<1>(s.fields[i]);
    if (!value) continue;
    if (value->kind() == Kind::Struct) {
      if (auto r = with_stack_growth([&] { return write_row_constructor(g, value->as<ast::Struct>()); }); !r) return r;
    } else if (auto r = generate_child(g, *value); !r) {
      return r;
    }
  }
  g.write(')');
  return {};
}

std::string rewrite_format_for_oracle(std::string_view text) {
  std::string out;
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (text.compare(i, 2, "HH") == 0) {
      const bool explicit_clock = i + 2 < text.size() && (text[i + 2] == '1' || text[i + 2] == '2');
      out += explicit_clock ? "HH" : "HH12";
      ++i;
    } else {
      out.push_back(text[i]);
    }
  }
  return out;
}

// A whole-node form for the target, when one applies; nullopt to fall through.
std::optional<Status> write_special_cast_form(Generator& g, const ast::Cast& c) {
  const Expression* x = c.this_.get();
  // The MySQL family's conversion to a character set as CONVERT(x USING cs), which MySQL reads as
  // CAST(x AS CHAR CHARACTER SET cs): MariaDB's MIN or MAX of that cast in a grouped query is '?'.
  if (const auto* charset = std::get_if<DT::CharacterSet>(&c.to.v);
      charset && x && g.target_in(dialects({D::MySQL, D::TiDB, D::SingleStore}))) {
    if (!is_plain_word(charset->name)) return std::unexpected(unsafe_text_error("character set", charset->name));
    g.write_keyword("CONVERT");
    g.write('(');
    if (auto s = write_operand(g, c); !s) return s;
    g.write_space_keyword("USING");
    g.write_space();
    g.write(charset->name);
    g.write(')');
    return Status{};
  }
  // BigQuery's typed array literal, ARRAY<INT64>[1, 2]. Of an array constructor only an array
  // type makes one, and its elements follow in brackets whatever form it was read in:
  // ARRAY<INT64>ARRAY[] and INT64[1] read as other things.
  const bool array_constructor = x && x->kind() == Kind::ArrayFunc && std::holds_alternative<DT::Array>(c.to.v);
  if (g.target_is(D::BigQuery) && x && (array_constructor || x->kind() == Kind::Array)) {
    if (auto s = write_cast_type(g, c.to); !s) return s;
    g.write('[');
    const auto& items = array_constructor ? x->as<ast::ArrayConstructor>().expressions : x->as<ast::Array>().expressions;
    if (auto s = generate_list(g, items); !s) return s;
    g.write(']');
    return Status{};
  }
  if (g.target_in(dialects({D::DuckDB, D::Trino, D::Presto})) && x && struct_without_names(*x) &&
      std::holds_alternative<DT::Struct>(c.to.v)) {
    g.write_keyword("CAST");
    g.write('(');
    if (auto s = write_row_constructor(g, x->as<ast::Struct>()); !s) return s;
    g.write_space_keyword("AS");
    g.write_space();
    if (auto s = write_cast_type(g, c.to); !s) return s;
    g.write(')');
    return Status{};
  }
  if (g.target_is(D::Oracle) && c.format) {
    const auto* oracle = std::get_if<DT::Oracle>(&c.to.v);
    const bool ts = std::holds_alternative<DT::Timestamp>(c.to.v) ||
                    (oracle && std::holds_alternative<ast::OracleDataType::Timestamp>(oracle->oracle_type.v));
    const bool date = std::holds_alternative<DT::Date>(c.to.v) ||
                      (oracle && std::holds_alternative<ast::OracleDataType::Date>(oracle->oracle_type.v));
    if (ts || date) {
      g.write_keyword(ts ? "TO_TIMESTAMP" : "TO_DATE");
      g.write('(');
      if (auto s = write_operand(g, c); !s) return s;
      // The conversion keeps its fallback value: without it a bad text raises an error.
      if (c.default_) {
        g.write_space_keyword("DEFAULT");
        g.write_space();
        if (auto s = generate_child(g, *c.default_); !s) return s;
        g.write_space_keyword("ON CONVERSION ERROR");
      }
      g.write(", ");
      if (is_string_literal(*c.format))
        write_string_literal(g, rewrite_format_for_oracle(std::get<ast::Literal::String>(c.format->as<ast::Literal>().v).value));
      else if (auto s = generate_child(g, *c.format); !s)
        return s;
      g.write(')');
      return Status{};
    }
  }
  if (g.target_is(D::Teradata) && c.format) {
    const auto* custom = std::get_if<DT::Custom>(&c.to.v);
    if ((custom && custom->name.empty()) || std::holds_alternative<DT::Unknown>(c.to.v)) {
      g.write_keyword("CAST");
      g.write('(');
      if (auto s = write_operand(g, c); !s) return s;
      g.write_space_keyword("AS");
      g.write_space_keyword("FORMAT");
      g.write_space();
      if (auto s = generate_child(g, *c.format); !s) return s;
      g.write(')');
      return Status{};
    }
  }
  if (postfix_cast(g, c) || (g.target_is(D::ClickHouse) && c.double_colon_syntax)) {
    // ClickHouse's :: was read after its operand, as its reader groups it (x IS NULL::UInt8).
    if (auto s = g.target_is(D::SingleStore) ? write_postfix_operand(g, c) : write_operand(g, c); !s) return s;
    g.write(g.target_is(D::SingleStore) ? " :> " : "::");
    const std::size_t start = g.output.size();
    if (auto s = write_cast_type(g, c.to); !s) return s;
    // ::$ and ::% are operators of their own: a type name opening with $ or % stands apart.
    if (g.output.size() > start && (g.output[start] == '$' || g.output[start] == '%')) g.output.insert(start, 1, ' ');
    return Status{};
  }
  return std::nullopt;
}

// MySQL's CAST takes no text type but CHAR: the text types kept by name (MySQL's own and
// T-SQL's, unbounded or with a length) are CHAR there, with the length when one is given.
Status write_mysql_custom_cast_type(Generator& g, const DT::Custom& custom) {
  static constexpr std::string_view kTextNames[] = {"tinytext", "tinyblob", "mediumtext", "mediumblob", "longtext",
                                                    "longblob", "text",     "ntext",      "varchar(max)", "nvarchar(max)"};
  for (std::string_view n : kTextNames)
    if (ascii_iequals(custom.name, n)) return g.write_keyword("CHAR"), Status{};
  if (ascii_iequals(custom.name, "varbinary(max)")) return g.write_keyword("BINARY"), Status{};
  const auto paren = custom.name.find('(');
  const std::string_view base = std::string_view(custom.name).substr(0, paren);
  if (paren != std::string::npos && custom.name.back() == ')' && (ascii_iequals(base, "varchar") || ascii_iequals(base, "nvarchar"))) {
    const std::string_view length = std::string_view(custom.name).substr(paren + 1, custom.name.size() - paren - 2);
    if (!length.empty() && std::ranges::all_of(length, [](char c) { return ascii_digit(c); })) {
      g.write_keyword("CHAR");
      g.write('(' + std::string(length) + ')');
      return {};
    }
  }
  return write_cast_type(g, DT{custom});
}

// The MySQL family's CAST type, in the words only its cast context uses; a name written as
// one of those types takes the same words.
Status write_mysql_cast_type(Generator& g, const DT& to) {
  if (const auto* vc = std::get_if<DT::VarChar>(&to.v)) {
    g.write_keyword("CHAR");
    if (vc->length) g.write('(' + std::to_string(*vc->length) + ')');
    return {};
  }
  if (const auto* st = std::get_if<DT::String>(&to.v)) {
    g.write_keyword("CHAR");
    if (st->length) g.write('(' + std::to_string(*st->length) + ')');
    return {};
  }
  if (std::holds_alternative<DT::Text>(to.v)) return g.write_keyword("CHAR"), Status{};
  // Its binary type is BINARY, whose length pads the bytes to it: a cut at a length has no word.
  if (const auto* vb = std::get_if<DT::VarBinary>(&to.v)) {
    g.write_keyword("BINARY");
    return vb->length ? report_unsupported(g, "The target's bytes have no length to be cut at") : Status{};
  }
  if (std::holds_alternative<DT::Blob>(to.v)) return g.write_keyword("BINARY"), Status{};
  // A time zone has no word there: TIMESTAMP reads back as the plain timestamp.
  if (const auto* ts = std::get_if<DT::Timestamp>(&to.v)) {
    g.write_keyword("DATETIME");
    if (!ts->precision) return {};
    const auto digits = mysql_family_second_digits(g, *ts->precision);
    if (!digits) return std::unexpected(std::move(digits.error()));
    g.write('(' + std::to_string(*digits) + ')');
    return {};
  }
  // ClickHouse's Nullable(T) is T elsewhere, in a cast too.
  if (const auto* nullable = std::get_if<DT::Nullable>(&to.v)) {
    const auto* inner = std::get_if<DT::Custom>(&(*nullable->inner).v);
    if (inner && ascii_iequals(inner->name, "datetime")) return write_mysql_cast_type(g, DT{DT::Timestamp{}});
    return write_mysql_cast_type(g, *nullable->inner);
  }
  if (const auto* custom = std::get_if<DT::Custom>(&to.v)) {
    const auto builtin = custom_type_written_as(g, custom->name);
    if (!builtin) return std::unexpected(builtin.error());
    if (*builtin) return write_mysql_cast_type(g, **builtin);
    return write_mysql_custom_cast_type(g, *custom);
  }
  return write_cast_type(g, to);
}

// The type part of the general CAST form, with the words only a cast context uses.
Status write_general_cast_type(Generator& g, const ast::Cast& c) {
  const DT& to = c.to;
  if (g.target_in(dialects({D::MySQL, D::SingleStore, D::TiDB}))) {
    return write_mysql_cast_type(g, to);
  } else if (g.target_is(D::Snowflake)) {
    if (const auto* st = std::get_if<DT::String>(&to.v)) {
      g.write_keyword("VARCHAR");
      if (st->length) g.write('(' + std::to_string(*st->length) + ')');
      return {};
    }
  } else if (g.target_is(D::DuckDB)) {
    const auto* d = std::get_if<DT::Decimal>(&to.v);
    if (d && !d->precision && !g.source_is(D::BigQuery) && !(c.this_ && c.this_->kind() == Kind::IntDiv))
      return g.write_keyword("DECIMAL(18, 3)"), Status{};
  } else if (g.target_is(D::Oracle)) {
    if (const auto* o = std::get_if<DT::Oracle>(&to.v)) {
      if (std::holds_alternative<ast::OracleDataType::BinaryFloat>(o->oracle_type.v)) return g.write_keyword("FLOAT"), Status{};
      if (std::holds_alternative<ast::OracleDataType::BinaryDouble>(o->oracle_type.v))
        return g.write_keyword("DOUBLE PRECISION"), Status{};
    }
  } else if (g.target_is(D::HANA)) {
    const bool saved = g.in_cast_type;
    g.in_cast_type = true;
    Status s = write_data_type(g, to);
    g.in_cast_type = saved;
    return s;
  }
  return write_cast_type(g, to);
}

}  // namespace

Status generate_cast(Generator& g, const ast::Cast& c) {
  // A default value for a failed conversion has no clause outside Oracle (DEFAULT NULL is the
  // others' TRY_CAST, read so).
  if (c.default_ && g.has_target() && !g.target_in(dialects({D::Oracle, D::Generic})))
    if (auto s = report_unsupported(g, "CAST ... DEFAULT ... ON CONVERSION ERROR is not supported in " + target_dialect_name(g)); !s)
      return s;
  if (auto s = check_hana_numeric_cast(g, c); !s) return s;
  // SQLite holds such values as text: a cast to one is a cast to TEXT.
  if (g.target_is(D::SQLite) && (std::holds_alternative<DT::Array>(c.to.v) || std::holds_alternative<DT::Map>(c.to.v) ||
                                 std::holds_alternative<DT::Struct>(c.to.v)))
    if (auto s = report_unsupported(g, "a cast to an ARRAY, MAP or STRUCT type, which SQLite holds as text"); !s) return s;
  if (!g.target_is(D::HANA)) {
    if (g.target_is(D::Vertica))
      if (auto s = check_cast_for_vertica(c.to); !s) return s;
    if (const auto* h = std::get_if<DT::Hana>(&c.to.v)) {
      const std::string& name = h->hana_type.name;
      if (name == "INT" || name == "BIGINT" || name == "SMALLINT" || name == "TINYINT")
        return write_hana_integer_cast(g, c, name);
      if (name == "DECIMAL") return write_hana_decimal_cast(g, c, h->hana_type);
    }
    if (auto s = check_data_type_mappable(c.to, g.cfg().target_dialect.value_or(D::Generic)); !s) return s;
    if (auto special = write_special_cast_form(g, c)) {
      // Those forms write the cast's text only: its comments follow, as after CAST(...).
      if (*special) write_trailing_comments(g, c.trailing_comments);
      return *special;
    }
  }
  g.write_keyword("CAST");
  g.write('(');
  if (auto s = write_operand(g, c); !s) return s;
  g.write_space_keyword("AS");
  g.write_space();
  if (auto s = write_general_cast_type(g, c); !s) return s;
  if (c.default_) {
    g.write_space_keyword("DEFAULT");
    g.write_space();
    if (auto s = generate_child(g, *c.default_); !s) return s;
    g.write_space_keyword("ON CONVERSION ERROR");
  }
  // The PostgreSQL family's and DuckDB's casts take no format: a text's form is read by their
  // parsing calls, which the translation of a source's cast by format writes.
  if (c.format && g.target_in(kPostgresGrammarTargets | dialects({D::DuckDB})))
    if (auto s = report_unsupported(g, "CAST ... FORMAT is not supported in " + target_dialect_name(g)); !s) return s;
  if (c.format) {
    // FORMAT reads one operand, not an operation or a tuple, and reads its parentheses as its
    // own; those take the comma form, which reads any expression, except in ClickHouse, where
    // a comma casts to a type named by text.
    const Expression& f = *c.format;
    const bool operand = !(f.try_as<ast::BinaryOp>() || f.try_as<ast::UnaryOp>() || f.kind() == Kind::Tuple ||
                           f.kind() == Kind::Paren || binds_like_a_comparison(f));
    if (!operand && g.target_is(D::ClickHouse))
      return std::unexpected(SqlError::generate("a cast's format that is an operation cannot be written in ClickHouse"));
    if (g.target_is(D::Oracle) || !operand) {
      g.write(", ");
    } else {
      g.write_space_keyword("FORMAT");
      g.write_space();
    }
    if (auto s = generate_child(g, f); !s) return s;
  }
  g.write(')');
  write_trailing_comments(g, c.trailing_comments);
  return {};
}

namespace {

SqlError vertica_safe_cast_refusal() {
  return SqlError::unsupported("safe casts: Vertica ::! does not suppress constant cast failures", "vertica");
}

Status write_keyword_cast(Generator& g, std::string_view keyword, const ast::Cast& c) {
  g.write_keyword(keyword);
  g.write('(');
  if (auto s = write_operand(g, c); !s) return s;
  g.write_space_keyword("AS");
  g.write_space();
  // A try cast written as CAST reads back as one: its type takes the words CAST's takes.
  if (auto s = keyword == "CAST" ? write_general_cast_type(g, c) : write_cast_type(g, c.to); !s) return s;
  if (c.format) {
    g.write_space_keyword("FORMAT");
    g.write_space();
    if (auto s = generate_child(g, *c.format); !s) return s;
  }
  g.write(')');
  return {};
}

Status write_try_cast(Generator& g, const ast::Cast& c) {
  if (g.target_is(D::Vertica)) return std::unexpected(vertica_safe_cast_refusal());
  if (postfix_cast(g, c)) {
    if (auto s = write_postfix_operand(g, c); !s) return s;
    g.write(" !:> ");
    return write_cast_type(g, c.to);
  }
  if (g.target_is(D::Teradata)) {
    g.write_keyword("TRYCAST");
    g.write('(');
    if (auto s = write_operand(g, c); !s) return s;
    g.write_space_keyword("AS");
    g.write_space();
    if (auto s = write_cast_type(g, c.to); !s) return s;
    g.write(')');
    return {};
  }
  constexpr DialectSet kPlainCast = dialects({D::PostgreSQL, D::MySQL, D::SQLite, D::Hive, D::Redshift, D::Oracle,
                                              D::ClickHouse, D::Doris, D::StarRocks});
  return write_keyword_cast(g, g.target_in(kPlainCast) ? "CAST" : "TRY_CAST", c);
}

}  // namespace

// The comments after the cast are written after it, as a plain cast's are.
Status generate_try_cast(Generator& g, const ast::Cast& c) {
  if (auto s = check_hana_numeric_cast(g, c); !s) return s;
  if (auto s = write_try_cast(g, c); !s) return s;
  write_trailing_comments(g, c.trailing_comments);
  return {};
}

Status generate_safe_cast(Generator& g, const ast::Cast& c) {
  if (auto s = check_hana_numeric_cast(g, c); !s) return s;
  if (g.target_is(D::Vertica)) return std::unexpected(vertica_safe_cast_refusal());
  if (auto s = write_keyword_cast(g, "SAFE_CAST", c); !s) return s;
  write_trailing_comments(g, c.trailing_comments);
  return {};
}

Status generate_convert(Generator& g, const ast::ConvertFunc& c) {
  auto plain_type = [&] { return g.target_is(D::HANA) ? write_data_type(g, c.to) : generate_data_type(g, c.to); };
  if (g.target_is(D::Redshift)) {
    g.write_keyword("CAST");
    g.write('(');
    if (c.this_)
      if (auto s = generate_child(g, *c.this_); !s) return s;
    g.write_space_keyword("AS");
    g.write_space();
    if (auto s = plain_type(); !s) return s;
    g.write(')');
    return {};
  }
  g.write_keyword("CONVERT");
  g.write('(');
  if (auto s = plain_type(); !s) return s;
  g.write(", ");
  if (c.this_)
    if (auto s = generate_child(g, *c.this_); !s) return s;
  if (c.style) {
    g.write(", ");
    if (auto s = generate_child(g, *c.style); !s) return s;
  }
  g.write(')');
  return {};
}

bool is_string_data_type(const ast::DataType& t) {
  using DT = ast::DataType;
  if (std::holds_alternative<DT::Char>(t.v) || std::holds_alternative<DT::VarChar>(t.v) ||
      std::holds_alternative<DT::String>(t.v) || std::holds_alternative<DT::Text>(t.v) ||
      std::holds_alternative<DT::TextWithLength>(t.v))
    return true;
  const auto* custom = std::get_if<DT::Custom>(&t.v);
  if (!custom) return false;
  for (std::string_view name : {"varchar", "nvarchar", "VARCHAR(MAX)", "NVARCHAR(MAX)"})
    if (ascii_iequals(custom->name, name)) return true;
  return false;
}

bool is_integer_expression(const Expression& e) {
  auto integer = [](const ExprPtr& child) {
    return child && with_stack_growth([&] { return is_integer_expression(*child); });
  };
  switch (e.kind()) {
    case Kind::Literal:
      if (const auto* n = std::get_if<ast::Literal::Number>(&e.as<ast::Literal>().v))
        return n->value.find('.') == std::string::npos;
      return false;
    case Kind::Cast: {
      const auto& to = e.as<ast::Cast>().to.v;
      return std::holds_alternative<ast::DataType::TinyInt>(to) || std::holds_alternative<ast::DataType::SmallInt>(to) ||
             std::holds_alternative<ast::DataType::Int>(to) || std::holds_alternative<ast::DataType::BigInt>(to);
    }
    case Kind::Add: case Kind::Sub: case Kind::Mul:
      return integer(e.as<ast::BinaryOp>().left) && integer(e.as<ast::BinaryOp>().right);
    case Kind::Mod: return integer(e.as<ast::BinaryOp>().left);
    case Kind::Neg: return integer(e.as<ast::UnaryOp>().this_);
    case Kind::Paren: return integer(e.as<ast::Paren>().this_);
    case Kind::Abs: case Kind::Sign: return integer(e.as<ast::UnaryFunc>().this_);
    case Kind::Floor: return integer(e.as<ast::FloorFunc>().this_);
    case Kind::Round: return !e.as<ast::RoundFunc>().decimals && integer(e.as<ast::RoundFunc>().this_);
    default: return false;
  }
}

}  // namespace trelvane::gen
