// TiDB's table extensions: table options, AUTO_RANDOM, SPLIT TABLE and FLASHBACK TABLE. TiDB
// gets its own syntax; MySQL gets options and AUTO_RANDOM inside the executable comment that
// it skips (with a note that it ignores them); every other target gets a commented note.
#include <charconv>

#include "generator/core/text_util.h"
#include "generator/ddl/ddl_writer_rows.h"
#include "generator/ddl/ddl_writers.h"

namespace trelvane::gen {
namespace {

using D = DialectType;
using K = ast::TiDBTableOptionKind;

// Whether the construct goes inside an executable comment; nullopt when the target has no
// place for it (the comment has then been written).
Result<std::optional<bool>> tidb_policy(Generator& g, bool executable_comment, std::string_view mysql_note,
                                        std::string_view other_note) {
  // Callers must tell three results apart: an error to pass on, an empty optional meaning the note
  // stands in for the construct and nothing more may be written, and a bool that chooses the
  // wrapper. For TiDB the bool is the flag stored in the tree, so an option keeps the form it was
  // stored with.
  if (g.target_is(D::TiDB)) return std::optional<bool>{executable_comment};
  if (g.target_is(D::MySQL)) {
    if (auto s = report_unsupported(g, mysql_note); !s) return std::unexpected(std::move(s.error()));
    // The stored flag is ignored here: bare TiDB syntax would not parse in MySQL, so the wrapper
    // is forced even for an option stored without one.
    return std::optional<bool>{true};
  }
  if (auto s = write_unsupported_comment(g, other_note); !s) return std::unexpected(std::move(s.error()));
  // This is an empty optional, not false. False would make the callers write bare TiDB syntax
  // after the note.
  return std::optional<bool>{};
}

// Decides whether a TTL amount stored as a string can be written without quotes. "7" and "-1.5"
// pass; "7 days" fails because the parse stops before the end, and "1e999" fails because it is out
// of range for a double.
bool reads_as_float(std::string_view text) {
  if (ascii_iequals(text, "inf") || ascii_iequals(text, "infinity") || ascii_iequals(text, "nan")) return true;
  // std::from_chars accepts no leading plus, so one sign is dropped before the parse: "+7" is
  // tested as "7". Only this local view shrinks; the caller still writes the text with its sign.
  if (!text.empty() && (text.front() == '+' || text.front() == '-')) text.remove_prefix(1);
  if (ascii_iequals(text, "inf") || ascii_iequals(text, "infinity") || ascii_iequals(text, "nan")) return true;
  if (text.empty()) return false;
  double value = 0;
  const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
  // Both tests are needed: from_chars also reports success for a numeric prefix, leaving end short
  // of the text's end.
  return ec == std::errc() && end == text.data() + text.size();
}

// A string literal that reads as a number is written bare, so '7' becomes 7 in INTERVAL 7 DAY.
// Other strings stay quoted, and anything that is not a string literal takes the ordinary
// expression path.
Status write_ttl_value(Generator& g, const Expression& value) {
  if (value.kind() == Kind::Literal) {
    if (const auto* text = std::get_if<ast::Literal::String>(&value.as<ast::Literal>().v)) {
      if (reads_as_float(text->value)) g.write(text->value);
      else write_string_literal(g, text->value);
      return {};
    }
  }
  return generate_child(g, value);
}

// Shared by the standalone TTL_ENABLE option and the one trailing a TTL clause, so both spell the
// value as a quoted ON or OFF.
void write_ttl_enable(Generator& g, bool enabled) {
  g.write_keyword("TTL_ENABLE");
  g.write("='");
  g.write(enabled ? "ON" : "OFF");
  g.write('\'');
}

// Writes the bare option only. The FORCE prefix and the comment wrapper belong to
// generate_tidb_table_options, which calls this between the two.
Status write_option_body(Generator& g, const K& kind) {
  return std::visit(
      [&](const auto& v) -> Status {
        using T = std::decay_t<decltype(v)>;
        if constexpr (std::is_same_v<T, K::ShardRowIdBits>) {
          g.write_keyword("SHARD_ROW_ID_BITS");
          g.write('=');
          g.write_number(v.bits);
        } else if constexpr (std::is_same_v<T, K::PreSplitRegions>) {
          g.write_keyword("PRE_SPLIT_REGIONS");
          g.write('=');
          g.write_number(v.regions);
        } else if constexpr (std::is_same_v<T, K::AutoRandomBase>) {
          g.write_keyword("AUTO_RANDOM_BASE");
          g.write('=');
          g.write_number(v.value_);
        } else if constexpr (std::is_same_v<T, K::PlacementPolicy>) {
          g.write_keyword("PLACEMENT POLICY");
          g.write('=');
          // An absent policy means the DEFAULT keyword, which has to stay unquoted; a named policy
          // goes through the identifier writer instead.
          if (!v.policy) g.write_keyword("DEFAULT");
          else if (auto s = generate_identifier(g, *v.policy); !s) return s;
        } else if constexpr (std::is_same_v<T, K::Ttl>) {
          g.write_keyword("TTL");
          g.write('=');
          if (auto s = generate_identifier(g, v.column); !s) return s;
          g.write(" + ");
          g.write_keyword("INTERVAL");
          // Amount and unit are each optional and bring their own leading space, so a missing one
          // leaves no gap. A full clause reads TTL=created_at + INTERVAL 7 DAY TTL_ENABLE='ON'.
          if (v.interval.this_) {
            g.write_space();
            if (auto s = write_ttl_value(g, *v.interval.this_); !s) return s;
          }
          if (v.interval.unit) {
            g.write_space();
            if (auto s = generate_interval_unit_spec(g, *v.interval.unit); !s) return s;
          }
          // Three states: absent writes nothing, while a present false still writes
          // TTL_ENABLE='OFF'.
          if (v.enabled) {
            g.write_space();
            write_ttl_enable(g, *v.enabled);
          }
        } else if constexpr (std::is_same_v<T, K::TtlEnable>) {
          write_ttl_enable(g, v.enabled);
        } else {
          // The fallthrough branch has no type test of its own, so a new option kind needs a
          // branch above it.
          g.write_keyword("TTL_JOB_INTERVAL");
          g.write('=');
          write_string_literal(g, v.interval);
        }
        return {};
      },
      kind.v);
}

// The bracketed name is a TiDB feature id: a server that does not know the feature skips the
// comment. Kinds without an id get the plain opening. Each string ends in a space, and the caller
// adds the closing mark.
std::string_view comment_opening(const K& kind) {
  if (std::holds_alternative<K::PlacementPolicy>(kind.v)) return "/*T![placement] ";
  if (std::holds_alternative<K::Ttl>(kind.v) || std::holds_alternative<K::TtlEnable>(kind.v) ||
      std::holds_alternative<K::TtlJobInterval>(kind.v))
    return "/*T![ttl] ";
  return "/*T! ";
}

Status write_split_values(Generator& g, const std::vector<ExprPtr>& values) {
  return write_parenthesized_list(g, values);
}

Status generate_split_table(Generator& g, const ast::SplitTable& t) {
  if (!g.target_is(D::TiDB)) return write_unsupported_comment(g, "SPLIT TABLE is only supported by the TiDB dialect");
  using Scope = ast::SplitTablePartitionScope;
  // Any scope other than the whole table takes the PARTITION wording; the name list below is added
  // only when partitions are given by name.
  g.write_keyword(std::holds_alternative<Scope::Table>(t.partition_scope.v) ? "SPLIT TABLE" : "SPLIT PARTITION TABLE");
  g.write_space();
  if (auto s = generate_table(g, t.table); !s) return s;
  if (const auto* parts = std::get_if<Scope::Partitions>(&t.partition_scope.v)) {
    g.write_space_keyword("PARTITION");
    g.write(" (");
    if (auto s = generate_identifier_list(g, parts->names); !s) return s;
    g.write(')');
  }
  if (t.index) {
    g.write_space_keyword("INDEX");
    g.write_space();
    if (auto s = generate_identifier(g, *t.index); !s) return s;
  }
  using Mode = ast::SplitTableMode;
  // The range form gives two bounds and a region count, as in BETWEEN (0) AND (1000) REGIONS 16,
  // and returns before the point form.
  if (const auto* between = std::get_if<Mode::Between>(&t.mode.v)) {
    g.write_space_keyword("BETWEEN");
    g.write_space();
    if (auto s = write_split_values(g, between->lower); !s) return s;
    g.write_space_keyword("AND");
    g.write_space();
    if (auto s = write_split_values(g, between->upper); !s) return s;
    g.write_space_keyword("REGIONS");
    g.write_space();
    g.write_number(between->regions);
    return {};
  }
  // std::get throws if the mode is neither Between nor By, so a third mode must be handled before
  // this line. Points 10 and 20 come out as BY (10), (20).
  const auto& points = std::get<Mode::By>(t.mode.v).points;
  g.write_space_keyword("BY");
  for (std::size_t i = 0; i < points.size(); ++i) {
    g.write(i == 0 ? " " : ", ");
    if (auto s = write_split_values(g, points[i]); !s) return s;
  }
  return {};
}

Status generate_flashback_table(Generator& g, const ast::FlashbackTable& f) {
  if (!g.target_is(D::TiDB))
    return write_unsupported_comment(g, "FLASHBACK TABLE is only supported by the TiDB dialect");
  g.write_keyword("FLASHBACK TABLE ");
  if (auto s = generate_table(g, f.table); !s) return s;
  // Without a new name the table is restored under its old one, and the statement ends here.
  if (!f.rename_to) return {};
  g.write_keyword(" TO ");
  return generate_identifier(g, *f.rename_to);
}

}  // namespace

Status generate_tidb_table_options(Generator& g, const ast::TiDBTableOption& o, bool force) {
  auto comment = tidb_policy(g, o.executable_comment, "MySQL ignores TiDB table-option executable comments",
                             "TiDB table options are not supported by the target dialect");
  if (!comment) return std::unexpected(std::move(comment.error()));
  // One dereference tests whether the target has a place for the option; two read the wrapper
  // flag. Here the note has already been written.
  if (!*comment) return {};
  if (**comment) g.write(comment_opening(o.kind));
  // FORCE goes inside the wrapper, directly before the option, so that a server skipping the
  // comment skips both.
  if (force) g.write_keyword("FORCE ");
  if (auto s = write_option_body(g, o.kind); !s) return s;
  if (**comment) g.write(" */");
  return {};
}

Status generate_auto_random(Generator& g, const ast::TiDBAutoRandom& a) {
  auto comment = tidb_policy(g, a.executable_comment, "MySQL ignores TiDB AUTO_RANDOM executable comments",
                             "AUTO_RANDOM is only supported by the TiDB dialect");
  if (!comment) return std::unexpected(std::move(comment.error()));
  if (!*comment) return {};
  if (**comment) g.write("/*T![auto_rand] ");
  g.write_keyword("AUTO_RANDOM");
  if (a.shard_bits) {
    g.write('(');
    g.write_number(*a.shard_bits);
    // The range is the second positional argument, so it is looked at only once shard bits are
    // written: 5 and 54 give AUTO_RANDOM(5, 54), 5 alone gives AUTO_RANDOM(5).
    if (a.range_bits) {
      g.write(", ");
      g.write_number(*a.range_bits);
    }
    g.write(')');
  }
  if (**comment) g.write(" */");
  return {};
}

std::span<const KindWriterRow> tidb_writer_rows() {
  // Static storage keeps the returned span valid after the function ends.
  static constexpr KindWriterRow rows[] = {
      {Kind::SplitTable, write_payload<ast::SplitTable, generate_split_table>},
      {Kind::FlashbackTable, write_payload<ast::FlashbackTable, generate_flashback_table>},
  };
  return rows;
}

}  // namespace trelvane::gen
