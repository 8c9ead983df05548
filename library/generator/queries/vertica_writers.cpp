// Vertica-only query syntax: its own data types, the MATCH and TIMESERIES clauses of SELECT,
// APPROXIMATE_COUNT_DISTINCT, and the top-level ORDER BY, which takes no NULLS placement.
// Vertica's own syntax is written in capitals whatever the keyword case.
#include <algorithm>

#include "core/node_shapes.h"
#include "generator/queries/query_parts.h"
#include "generator/queries/query_rewrites.h"
#include "generator/core/stored_text.h"
#include "generator/core/text_util.h"
#include "generator/core/writers.h"
#include "traversal/uncommented.h"

namespace trelvane::gen {

namespace {

// Used for the types nested in arrays, sets and rows, so that each is checked against the target
// dialect before it is written. Without a target the check runs against Generic.
Status write_vertica_element_type(Generator& g, const ast::DataType& t) {
  if (auto s = check_data_type_mappable(t, g.cfg().target_dialect.value_or(DialectType::Generic)); !s) return s;
  return write_data_type(g, t);
}

// The opening carries its own bracket, as in "ARRAY[", and the closing one is written here. An
// element bound goes inside the brackets and a byte bound after them: ARRAY[INT, 10] against
// ARRAY[INT](1000). The bound is a variant, so at most one of the two appears.
template <class Collection>
Status write_vertica_collection(Generator& g, std::string_view opening, const Collection& c) {
  g.write(opening);
  if (auto s = write_vertica_element_type(g, *c.element_type); !s) return s;
  using Bound = ast::VerticaCollectionBound;
  const auto* elements = c.bound ? std::get_if<Bound::Elements>(&c.bound->v) : nullptr;
  if (elements) {
    g.write(", ");
    g.write_number(elements->value);
  }
  g.write(']');
  if (const auto* bytes = c.bound ? std::get_if<Bound::Bytes>(&c.bound->v) : nullptr) {
    g.write('(');
    g.write_number(bytes->value);
    g.write(')');
  }
  return {};
}

}  // namespace

namespace {

// A unit of Vertica's interval qualifier as its reader keeps it: YEAR, MONTH, DAY, HOUR, MINUTE
// or SECOND, in any case, with an optional precision such as SECOND(3). Anything else read
// from a dict would be pasted into the statement, so it is refused.
bool is_interval_unit_text(std::string_view text) {
  // For SECOND(3) the word is SECOND and the digits are "3)". With no parenthesis, find gives npos
  // and substr takes the whole text as the word.
  const std::size_t paren = text.find('(');
  const std::string word = ascii_uppered(text.substr(0, paren));
  constexpr std::string_view kUnits[] = {"YEAR", "MONTH", "DAY", "HOUR", "MINUTE", "SECOND"};
  if (std::ranges::find(kUnits, std::string_view(word)) == std::end(kUnits)) return false;
  if (paren == std::string_view::npos) return true;
  const std::string_view digits = text.substr(paren + 1);
  // Two characters are the least that hold a digit and the closing parenthesis, so SECOND() is
  // refused.
  return digits.size() >= 2 && digits.back() == ')' &&
         std::ranges::all_of(digits.substr(0, digits.size() - 1), [](char c) { return c >= '0' && c <= '9'; });
}

// The unit is checked before the separator goes out, and is then written exactly as stored, in its
// own case.
Status write_interval_unit(Generator& g, std::string_view separator, const std::string& unit) {
  if (!is_interval_unit_text(unit))
    return std::unexpected(unsafe_text_error("interval unit", unit));
  g.write(separator);
  g.write(unit);
  return {};
}

}  // namespace

// Each part brings its own leading space, so callers add none: DAY and SECOND(3) give " DAY TO
// SECOND(3)". With neither unit set, nothing is written.
Status write_interval_unit_range(Generator& g, const std::optional<std::string>& unit,
                                 const std::optional<std::string>& end_unit) {
  if (unit)
    if (auto s = write_interval_unit(g, " ", *unit); !s) return s;
  if (end_unit) return write_interval_unit(g, " TO ", *end_unit);
  return {};
}

// Refuses any target but Vertica before writing, then tries the variant's alternatives one by one.
Status write_vertica_data_type(Generator& g, const ast::VerticaDataType& t) {
  using V = ast::VerticaDataType;
  if (!g.target_is(DialectType::Vertica)) return std::unexpected(unsupported_in_target(g, "Vertica datatype constraints"));
  if (const auto* a = std::get_if<V::Array>(&t.v)) return write_vertica_collection(g, "ARRAY[", *a);
  if (const auto* s = std::get_if<V::Set>(&t.v)) return write_vertica_collection(g, "SET[", *s);
  if (const auto* row = std::get_if<V::Row>(&t.v)) {
    g.write("ROW(");
    for (std::size_t i = 0; i < row->fields.size(); ++i) {
      if (i > 0) g.write(", ");
      write_type_field_name(g, row->fields[i].name);
      g.write_space();
      if (auto s = write_vertica_element_type(g, row->fields[i].data_type); !s) return s;
    }
    g.write(')');
    return {};
  }
  if (const auto* b = std::get_if<V::LongVarBinary>(&t.v)) {
    g.write("LONG VARBINARY");
    if (b->length) {
      g.write('(');
      g.write_number(*b->length);
      g.write(')');
    }
    return {};
  }
  // Interval is the alternative left over once the others have returned. A new alternative needs
  // its own branch above, or std::get throws here.
  const auto& interval = std::get<V::Interval>(t.v);
  g.write(interval.year_month ? "INTERVALYM" : "INTERVAL");
  if (interval.precision) {
    g.write('(');
    g.write_number(*interval.precision);
    g.write(')');
  }
  return write_interval_unit_range(g, interval.unit, interval.end_unit);
}

// Walks the pattern tree recursively, with each descent wrapped in with_stack_growth because
// patterns can nest deeply. Parentheses come only from Group nodes; no precedence is worked out
// here. A Group of the alternative A | B under a Repeat with + is written (A | B)+.
Status write_vertica_pattern(Generator& g, const ast::VerticaPattern& p) {
  using P = ast::VerticaPattern;
  // The quantifier is written as raw text, so only these spellings are let through.
  static constexpr std::string_view kQuantifiers[] = {"*", "+", "?", "*?", "+?", "??", "*+", "++", "?+"};
  auto members = [&](const auto& list, std::string_view separator) -> Status {
    for (std::size_t i = 0; i < list.size(); ++i) {
      if (i > 0) g.write(separator);
      if (auto s = with_stack_growth([&] { return write_vertica_pattern(g, *list[i]); }); !s) return s;
    }
    return {};
  };
  if (const auto* e = std::get_if<P::Event>(&p.v)) return generate_identifier(g, e->value);
  if (const auto* s = std::get_if<P::Sequence>(&p.v)) return members(s->value, " ");
  if (const auto* a = std::get_if<P::Alternative>(&p.v)) return members(a->value, " | ");
  if (const auto* grp = std::get_if<P::Group>(&p.v)) {
    g.write('(');
    if (auto s = with_stack_growth([&] { return write_vertica_pattern(g, *grp->value); }); !s) return s;
    g.write(')');
    return {};
  }
  const auto& r = std::get<P::Repeat>(p.v);
  // Checked before the repeated pattern is written, so a bad quantifier fails without first
  // writing its operand.
  if (std::find(std::begin(kQuantifiers), std::end(kQuantifiers), r.quantifier) == std::end(kQuantifiers))
    return std::unexpected(SqlError::generate("Invalid MATCH quantifier"));
  if (auto s = with_stack_growth([&] { return write_vertica_pattern(g, *r.pattern); }); !s) return s;
  g.write(r.quantifier);
  return {};
}

// The clauses follow a fixed order: PARTITION BY, ORDER BY, DEFINE, PATTERN, ROWS MATCH. PARTITION
// BY is left out when its list is empty, while ORDER BY, DEFINE and PATTERN are written each time.
Status generate_vertica_match(Generator& g, const ast::VerticaMatch& m) {
  g.write(" MATCH (");
  if (!m.partition_by.empty()) {
    g.write("PARTITION BY ");
    if (auto s = generate_list(g, m.partition_by); !s) return s;
    g.write_space();
  }
  g.write("ORDER BY ");
  if (auto s = generate_ordered_list(g, m.order_by); !s) return s;
  g.write(" DEFINE ");
  for (std::size_t i = 0; i < m.definitions.size(); ++i) {
    if (i > 0) g.write(", ");
    if (auto s = generate_identifier(g, m.definitions[i].name); !s) return s;
    g.write(" AS ");
    if (m.definitions[i].value_)
      if (auto s = generate_child(g, *m.definitions[i].value_); !s) return s;
  }
  g.write(" PATTERN ");
  if (auto s = generate_identifier(g, m.name); !s) return s;
  g.write(" AS (");
  if (auto s = write_vertica_pattern(g, m.pattern); !s) return s;
  g.write(')');
  // Three states: true asks for the first event, false for all events, and an absent value writes
  // nothing, leaving the choice to Vertica.
  if (m.first_event) g.write(*m.first_event ? " ROWS MATCH FIRST EVENT" : " ROWS MATCH ALL EVENTS");
  g.write(')');
  return {};
}

// Writes the slice alias, the interval expression, then the partitioning and ordering inside OVER,
// for instance TIMESERIES ts AS '1 second' OVER (ORDER BY t).
Status generate_vertica_timeseries(Generator& g, const ast::VerticaTimeseries& t) {
  g.write(" TIMESERIES ");
  if (auto s = generate_identifier(g, t.alias); !s) return s;
  g.write(" AS ");
  if (t.interval)
    if (auto s = generate_child(g, *t.interval); !s) return s;
  g.write(" OVER (");
  if (auto s = generate_partition_order(g, t.over); !s) return s;
  g.write(')');
  return {};
}

// Modifiers with no rendering here are refused rather than dropped, since dropping one could
// change the count unnoticed. The rest is adjusted on a copy, as the caller's node is const.
Status generate_approximate_count_distinct(Generator& g, const ast::AggFunc& f) {
  if (!f.order_by.empty() || f.limit || f.having_max || f.ignore_nulls)
    return std::unexpected(SqlError::unsupported("approximate distinct aggregate modifiers", "vertica"));
  ast::AggFunc copy = f;
  if (copy.filter) {
    // Vertica has no FILTER: rows outside it count as NULL, which the count skips.
    ast::Case c;
    // With argument y and FILTER (WHERE x > 0) the argument becomes CASE WHEN x > 0 THEN y END.
    // There is no ELSE, so the other rows yield NULL.
    c.whens.emplace_back(std::move(copy.filter), std::move(copy.this_));
    // Cleared so that the aggregate writer finds no FILTER left to write.
    copy.filter = nullptr;
    copy.this_ = ast::make_node(Kind::Case, std::move(c));
  }
  // The function counts distinct values by itself, so the DISTINCT flag is dropped.
  copy.distinct = false;
  copy.name.reset();
  return generate_aggregate_call(g, "APPROXIMATE_COUNT_DISTINCT", copy);
}

namespace {

// The sort key an explicit NULLS item stands for: a position resolves to its output, a bare
// name to the output aliased so.
Result<const ExprPtr*> vertica_null_order_key(const ast::Ordered& o, const std::vector<ExprPtr>& outputs) {
  // Points at the pointer held by the item or by an output and copies nothing, so the result is
  // valid only while both of those live.
  const ExprPtr* key = &o.this_;
  // A position has meaning only as a whole sort key. Inside a CASE, 2 would be the constant two,
  // so it has to be replaced by the second output. Zero and positions past the end are refused.
  if (is_number_literal(**key)) {
    const auto p = position_number(**key);
    if (!p || *p == 0 || *p > outputs.size() || !outputs[*p - 1])
      return std::unexpected(SqlError::unsupported("unresolved ORDER BY ordinal", "vertica"));
    key = &outputs[*p - 1];
  }
  // A comment never changes what a key is.
  if (const Expression& bare = without_comments(**key); bare.kind() == Kind::Column && !bare.as<ast::Column>().table) {
    const std::string& name = bare.as<ast::Column>().name.name;
    // For SELECT b AS a, the key a NULLS FIRST resolves to b; the first matching alias wins. When
    // no alias matches, the key stays the column it was.
    for (const ExprPtr& out : outputs) {
      if (!out || out->kind() != Kind::Alias) continue;
      const auto& a = out->as<ast::Alias>();
      if (a.this_ && ascii_iequals(a.alias.name, name)) {
        key = &a.this_;
        break;
      }
    }
  }
  // A position may have landed on an aliased output; only the expression under the alias can go
  // into the null test.
  if ((*key)->kind() == Kind::Alias && (*key)->as<ast::Alias>().this_) key = &(*key)->as<ast::Alias>().this_;
  // Casts and comments are looked through for the check alone; the key returned still has its
  // casts.
  const Expression* operand = key->get();
  for (operand = &without_comments(*operand); operand->kind() == Kind::Cast && operand->as<ast::Cast>().this_;)
    operand = &without_comments(*operand->as<ast::Cast>().this_);
  // The key is evaluated twice, once in the null test and once as the sort key. A volatile
  // function could give two different values, so only literals, booleans, NULL and columns pass,
  // bare or under casts. Even a + b is refused.
  const Kind k = operand->kind();
  if (k != Kind::Literal && k != Kind::Boolean && k != Kind::Null && k != Kind::Column)
    return std::unexpected(
        SqlError::unsupported("explicit top-level null ordering of a potentially volatile expression", "vertica"));
  return key;
}

}  // namespace

// Turns each item with an explicit placement into two sort keys: a DESC NULLS LAST becomes a CASE
// giving 1 for NULL and 0 otherwise, followed by a DESC. For NULLS FIRST the numbers swap. Items
// without a placement pass through as one key, and outputs is not consulted for them.
Status generate_order_by_clause(Generator& g, const std::vector<ast::Ordered>& items, const std::vector<ExprPtr>& outputs) {
  std::vector<ast::Ordered> written;
  for (const ast::Ordered& o : items) {
    if (o.nulls_auto) return std::unexpected(SqlError::unsupported("top-level NULLS AUTO", "vertica"));
    if (o.nulls_first && o.this_) {
      auto key = vertica_null_order_key(o, outputs);
      if (!key) return std::unexpected(std::move(key.error()));
      ast::Ordered placement;
      // The key it sorts after keeps the comments; this one repeats it without them.
      placement.this_ = make_null_test_case(traversal::uncommented_copy(***key), *o.nulls_first ? "0" : "1",
                                            *o.nulls_first ? "1" : "0");
      // The null test has to come before the key it belongs to, as the leading key decides where
      // the NULLs go.
      written.push_back(std::move(placement));
    }
    ast::Ordered copy = o;
    // The placement is now carried by the CASE key, so it is cleared here to keep a NULLS clause
    // out of the text. The key itself is unchanged: ORDER BY 2 still sorts by 2, and only the null
    // test uses the resolved expression.
    copy.nulls_first.reset();
    copy.nulls_auto = false;
    written.push_back(std::move(copy));
  }
  return generate_sort_clause(g, "ORDER BY", written);
}

}  // namespace trelvane::gen
