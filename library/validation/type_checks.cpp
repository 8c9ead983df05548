// Type checks of schema validation, over coarse type families: clause
// conditions must be predicates, logical, arithmetic, comparison, LIKE, IN and BETWEEN
// operands must fit, function arguments must be of the expected kind and catalogued calls
// known with a fitting arity, set-operation branches and INSERT/UPDATE values must match.
#include <algorithm>
#include <array>

#include "core/kind_set.h"
#include "core/text_case.h"
#include "semantic/level_walk.h"
#include "semantic/output_names.h"
#include "semantic/scope.h"
#include "validation/schema_checks.h"
#include "validation/type_families.h"
#include "validation/validate.h"

namespace trelvane::validation {
namespace {

using K = ast::Kind;
using F = TypeFamily;
using DT = DialectType;

// Returns an owned string. The temporaries built inside a report call live until that call ends,
// so the views taken of them in its argument list stay valid.
std::string word(F f) { return std::string(semantic::type_family_word(f)); }

// Interval counts as temporal, so a date and an interval compare, while Boolean is not numeric, so
// Boolean against Integer does not. Unknown equals only itself here, which is why callers let
// Unknown pass beforehand.
bool comparable(F a, F b) {
  return a == b || (is_temporal_family(a) && is_temporal_family(b)) || (is_numeric_family(a) && is_numeric_family(b));
}

// What an argument must be.
struct Expected {
  // The wording goes into the finding as it stands; accepts is asked only about known families,
  // because argument() returns early on Unknown.
  std::string_view text;
  bool (*accepts)(F);
};
constexpr Expected kString{"a string argument", [](F f) { return f == F::String; }};
constexpr Expected kNumeric{"a numeric argument", [](F f) { return is_numeric_family(f); }};
constexpr Expected kStringOrBinary{"a string or binary argument", [](F f) { return f == F::String || f == F::Binary; }};

// Argument expectations of generic calls by their canonical lower-case name.
struct NamedArguments {
  std::string_view name;
  // Trailing slots that are not given are null pointers and mean that nothing is expected of that
  // argument.
  std::array<const Expected*, 3> arguments;
};
// Entries are compared for equality with the output of normalize_function_name, so a new name must
// be written in that normalized form or it will not match.
constexpr NamedArguments kNamedArguments[] = {
    {"ln", {&kNumeric}},       {"abs", {&kNumeric}},
    {"exp", {&kNumeric}},      {"sqrt", {&kNumeric}},
    {"cbrt", {&kNumeric}},     {"pow", {&kNumeric, &kNumeric}},
    {"power", {&kNumeric, &kNumeric}}, {"round", {&kNumeric, &kNumeric}},
    {"floor", {&kNumeric, &kNumeric}}, {"ceil", {&kNumeric, &kNumeric}},
    {"ceiling", {&kNumeric, &kNumeric}}, {"trim", {&kString}},
    {"upper", {&kString}},     {"lower", {&kString}},
    {"ltrim", {&kString}},     {"rtrim", {&kString}},
    {"reverse", {&kString}},   {"left", {&kString, &kNumeric}},
    {"right", {&kString, &kNumeric}}, {"repeat", {&kString, &kNumeric}},
    {"lpad", {&kString, &kNumeric, &kString}}, {"rpad", {&kString, &kNumeric, &kString}},
    {"substring", {&kString, &kNumeric, &kNumeric}}, {"substr", {&kString, &kNumeric, &kNumeric}},
    {"replace", {&kString, &kString, &kString}}, {"length", {&kStringOrBinary}},
    {"char_length", {&kStringOrBinary}}, {"character_length", {&kStringOrBinary}},
};

// Everything that is neither Union nor Intersect reads as EXCEPT, so pass only the three
// set-operation kinds.
std::string_view set_operation_word(K kind) {
  return kind == K::Union ? "UNION" : kind == K::Intersect ? "INTERSECT" : "EXCEPT";
}

// INSERT and UPDATE values that fit a target column's family.
bool fits(F target, F value) {
  // Unknown on either side passes, since a finding needs two known families that disagree.
  if (target == value || target == F::Unknown || value == F::Unknown) return true;
  switch (target) {
    // A Boolean value has already passed the equality test above, so what arrives here is of
    // another family.
    case F::Boolean: return false;
    // Integer and Numeric accept each other: 1.5 for an integer column gives no finding.
    case F::Integer: case F::Numeric: return is_numeric_family(value);
    case F::String: return true;
    case F::Binary: return value == F::String || value == F::Binary;
    case F::Date: case F::Time: case F::Timestamp: case F::Interval: return is_temporal_family(value);
    case F::Json: case F::Uuid: return value == F::String;
    // Arrays, maps and structs end here and accept only their own family, which the first test has
    // let through.
    default: return false;
  }
}

// Leaves, which make up most of a statement and which no rule checks.
constexpr KindSet kWithoutRule{K::Column, K::Literal, K::Identifier, K::Null, K::Boolean, K::Star, K::Table};

// Holds the rules for one statement. node() checks a single node and does not descend, so the
// caller must visit every node; rules ask types_ for families and append findings to out_ in the
// order they are met.
class TypeChecks {
 public:
  TypeChecks(const TableColumnMap& map, const CheckSettings& settings, const FunctionCatalogIndex* catalog,
             ExpressionTypes& types, std::vector<ValidationErrorInfo>& out)
      : map_(map), settings_(settings), catalog_(catalog), types_(types), out_(out) {}

  void node(const ast::Expression& n) {
    // The set test spares leaves two switches, kind_rule and then typed_function, in which they
    // would match no case.
    if (!kWithoutRule.contains(n.kind())) kind_rule(n);
  }

 private:
  // A missing expression counts as Unknown, so absent optional parts pass the rules without tests
  // of their own.
  F family(const ast::ExprPtr& e) { return e ? types_.family(*e) : F::Unknown; }

  // The strict setting goes to make_finding with each finding, so no rule has to look at it.
  void report(std::string_view key, std::initializer_list<std::string_view> args) {
    out_.push_back(make_finding(key, args, settings_.strict));
  }

  // MySQL, DuckDB and SQLite take numbers as conditions: WHERE 1 passes there and gives E211 under
  // other dialects. A string is reported under all of them.
  bool boolean_ok(F f) const {
    if (f == F::Unknown || f == F::Boolean) return true;
    return is_numeric_family(f) && (settings_.dialect == DT::MySQL || settings_.dialect == DT::DuckDB ||
                                    settings_.dialect == DT::SQLite);
  }

  // The context is the clause name shown in the message. An absent condition is skipped, so
  // callers can hand over optional members directly.
  void predicate(std::string_view context, const ast::ExprPtr& condition) {
    if (!condition) return;
    const F f = family(condition);
    if (!boolean_ok(f)) report("E211/predicate", {context, word(f)});
  }

  void join_contexts(const std::vector<ast::Join>& joins) {
    for (const ast::Join& join : joins) {
      predicate("JOIN ON", join.on);
      predicate("JOIN MATCH_CONDITION", join.match_condition);
    }
  }

  // Clause holders such as where_clause are tested here before they are dereferenced; the
  // condition inside may still be null, which predicate() handles.
  void predicate_contexts(const ast::Expression& n) {
    switch (n.kind()) {
      case K::Select: {
        const auto& s = n.as<ast::Select>();
        predicate("PREWHERE", s.prewhere);
        if (s.where_clause) predicate("WHERE", s.where_clause->this_);
        if (s.having) predicate("HAVING", s.having->this_);
        if (s.qualify) predicate("QUALIFY", s.qualify->this_);
        join_contexts(s.joins);
        break;
      }
      case K::Update: {
        const auto& u = n.as<ast::Update>();
        if (u.where_clause) predicate("WHERE", u.where_clause->this_);
        // An UPDATE carries two join lists, and the conditions of both are checked.
        join_contexts(u.table_joins);
        join_contexts(u.from_joins);
        break;
      }
      case K::Delete:
        if (n.as<ast::Delete>().where_clause) predicate("WHERE", n.as<ast::Delete>().where_clause->this_);
        break;
      case K::Where: predicate("WHERE", n.as<ast::Where>().this_); break;
      case K::Having: predicate("HAVING", n.as<ast::Having>().this_); break;
      case K::Qualify: predicate("QUALIFY", n.as<ast::Qualify>().this_); break;
      case K::OnConflict:
        predicate("ON CONFLICT", n.as<ast::OnConflict>().index_predicate);
        predicate("ON CONFLICT WHERE", n.as<ast::OnConflict>().where_);
        break;
      case K::Merge: predicate("MERGE ON", n.as<ast::Merge>().on); break;
      case K::When: predicate("WHEN", n.as<ast::When>().condition); break;
      default: break;
    }
  }

  // Each side is judged alone, so 'a' AND 'b' gives two findings, one for left and one for right.
  // The loop runs over pointers to the operands, which avoids copying the expression owners.
  void logical(const ast::BinaryOp& op) {
    for (auto [side, operand] : {std::pair{"left", &op.left}, std::pair{"right", &op.right}}) {
      const F f = family(*operand);
      if (!boolean_ok(f)) report("E211/logical", {side, word(f)});
    }
  }

  // Returns early for each accepted pair, so whatever reaches the end is reported. Date - date
  // passes, for example, while date + date and date * 2 give E212.
  void arithmetic(K kind, const ast::BinaryOp& op) {
    const F l = family(op.left), r = family(op.right);
    if (l == F::Unknown || r == F::Unknown) return;
    const bool additive = kind == K::Add || kind == K::Sub;
    // A plain number may be added to or taken from a temporal value, as in date + 7; the next line
    // accepts the number on the left, as in 7 + date.
    if (additive && is_temporal_family(l) && is_numeric_family(r)) return;
    if (additive && is_numeric_family(l) && is_temporal_family(r)) return;
    // Adding or subtracting an interval moves a date, time or timestamp (and adds intervals).
    if (additive && ((is_temporal_family(l) && r == F::Interval) || (kind == K::Add && l == F::Interval && is_temporal_family(r))))
      return;
    // Subtraction also accepts two temporal values, such as timestamp - date. With a temporal left
    // side the numeric test is not reached, which loses nothing because no family is both temporal
    // and numeric.
    if (kind == K::Sub && is_temporal_family(l)) {
      if (is_temporal_family(r)) return;
    } else if (is_numeric_family(l) && is_numeric_family(r)) {
      return;
    }
    report("E212", {word(l), word(r)});
  }

  // An integer column compared with a string literal is reported, an integer with a decimal is
  // not. An unknown side suppresses the finding.
  void comparison(const ast::BinaryOp& op) {
    const F l = family(op.left), r = family(op.right);
    if (l == F::Unknown || r == F::Unknown || comparable(l, r)) return;
    report("E217/comparison", {word(l), word(r)});
  }

  // Both sides must be strings, so a known Binary operand is reported as well.
  void like(const ast::LikeOp& op) {
    const F l = family(op.left), r = family(op.right);
    if (l == F::Unknown || r == F::Unknown || (l == F::String && r == F::String)) return;
    report("E217/like", {word(l), word(r)});
  }

  void in(const ast::In& in) {
    const F t = family(in.this_);
    if (t == F::Unknown) return;
    for (const ast::ExprPtr& item : in.expressions) {
      const F f = family(item);
      if (f == F::Unknown || comparable(f, t)) continue;
      report("E217/in", {word(f), word(t)});
      // Stops at the first item that does not fit, so one list yields at most one finding: with an
      // integer on the left, IN (1, 'x', 'y') reports 'x' alone.
      return;
    }
  }

  void between(const ast::Between& between) {
    const F t = family(between.this_), lo = family(between.low), hi = family(between.high);
    // Each bound is compared with the tested value and not with the other bound. If the tested
    // value is unknown, both bounds pass.
    auto acceptable = [&](F bound) { return t == F::Unknown || bound == F::Unknown || comparable(t, bound); };
    if (acceptable(lo) && acceptable(hi)) return;
    // One finding names all three families, even when a single bound is at fault.
    report("E217/between", {word(t), word(lo), word(hi)});
  }

  // The index counts from zero and the message from one. A null value stands for an optional
  // argument that was left out.
  void argument(std::string_view function, std::size_t index, const ast::ExprPtr& value, const Expected& expected) {
    if (!value) return;
    const F found = family(value);
    if (found == F::Unknown || expected.accepts(found)) return;
    report("E213", {function, std::to_string(index + 1), expected.text, word(found)});
  }

  // Takes pointers to the expression owners because these are not to be copied; the pointers must
  // be set, though the owner behind one may be empty. The counter advances over empty ones too, so
  // a bad third argument is reported as number 3 even if the second is absent.
  void arguments(std::string_view function, std::initializer_list<std::pair<const ast::ExprPtr*, const Expected*>> args) {
    std::size_t i = 0;
    for (auto [value, expected] : args) argument(function, i++, *value, *expected);
  }

  // Covers functions that have node kinds of their own, while generic_function covers calls known
  // by name. The class named in as<> must be the one that belongs to the kind, so add a kind to a
  // group only if it shares that class.
  void typed_function(const ast::Expression& n) {
    switch (n.kind()) {
      case K::Substring: {
        const auto& f = n.as<ast::SubstringFunc>();
        arguments("substring", {{&f.this_, &kString}, {&f.start, &kNumeric}, {&f.length, &kNumeric}});
        break;
      }
      case K::Upper: case K::Lower: case K::LTrim: case K::RTrim: case K::Reverse:
        // The message carries the group's label and not the function's own name, as the kinds of
        // this group share one call.
        arguments("string_function", {{&n.as<ast::UnaryFunc>().this_, &kString}});
        break;
      case K::Length: arguments("length", {{&n.as<ast::UnaryFunc>().this_, &kStringOrBinary}}); break;
      case K::Trim: {
        const auto& f = n.as<ast::TrimFunc>();
        arguments("trim", {{&f.this_, &kString}, {&f.characters, &kString}});
        break;
      }
      case K::Replace: {
        const auto& f = n.as<ast::ReplaceFunc>();
        arguments("replace", {{&f.this_, &kString}, {&f.old, &kString}, {&f.new_, &kString}});
        break;
      }
      case K::Left: case K::Right: {
        const auto& f = n.as<ast::LeftRightFunc>();
        arguments("left_right", {{&f.this_, &kString}, {&f.length, &kNumeric}});
        break;
      }
      case K::Repeat: {
        const auto& f = n.as<ast::RepeatFunc>();
        arguments("repeat", {{&f.this_, &kString}, {&f.times, &kNumeric}});
        break;
      }
      case K::Lpad: case K::Rpad: {
        const auto& f = n.as<ast::PadFunc>();
        arguments("pad", {{&f.this_, &kString}, {&f.length, &kNumeric}, {&f.fill, &kString}});
        break;
      }
      case K::Abs: case K::Sqrt: case K::Cbrt: case K::Ln: case K::Exp:
        arguments("numeric_function", {{&n.as<ast::UnaryFunc>().this_, &kNumeric}});
        break;
      case K::Round: {
        const auto& f = n.as<ast::RoundFunc>();
        arguments("round", {{&f.this_, &kNumeric}, {&f.decimals, &kNumeric}});
        break;
      }
      case K::Floor: {
        const auto& f = n.as<ast::FloorFunc>();
        arguments("floor", {{&f.this_, &kNumeric}, {&f.scale, &kNumeric}});
        break;
      }
      case K::Ceil: {
        const auto& f = n.as<ast::CeilFunc>();
        arguments("ceil", {{&f.this_, &kNumeric}, {&f.decimals, &kNumeric}});
        break;
      }
      case K::Log: {
        const auto& f = n.as<ast::LogFunc>();
        arguments("log", {{&f.this_, &kNumeric}, {&f.base, &kNumeric}});
        break;
      }
      case K::Power: {
        const auto& f = n.as<ast::BinaryFunc>();
        arguments("power", {{&f.this_, &kNumeric}, {&f.expression, &kNumeric}});
        break;
      }
      default: break;
    }
  }

  // Needs a catalog, which generic_function makes sure of. An unknown name ends the check, since
  // there is no arity to compare with.
  void catalog_check(const ast::Function& call) {
    std::string_view key1 = call.name;
    // Keeps what follows the last dot, so db.fn is looked up as fn; the blanks around it are cut
    // afterwards, because they may stand next to the dot. The second key is normalized from the
    // whole name.
    if (auto dot = key1.rfind('.'); dot != std::string_view::npos) key1.remove_prefix(dot + 1);
    key1 = trim_blanks(key1);
    const std::string key2 = normalize_function_name(call.name);
    const SignatureList* signatures = lookup_catalog_function(*catalog_, settings_.dialect, key1, key2);
    if (!signatures) {
      report("E202", {call.name, dialect_display_name(settings_.dialect)});
      return;
    }
    const std::uint64_t n = call.args.size();
    // One fitting signature is enough. A signature without a maximum takes any number of arguments
    // from its minimum up.
    const bool fits_arity = std::any_of(signatures->begin(), signatures->end(), [&](const FunctionSignature& s) {
      return n >= s.min_arity && (!s.max_arity || n <= *s.max_arity);
    });
    if (fits_arity) return;
    std::string expected;
    // Lists the ranges of all signatures with commas between them, so the message shows each
    // accepted form.
    for (const FunctionSignature& s : *signatures) expected += (expected.empty() ? "" : ", ") + format_arity_range(s);
    report("E203", {call.name, std::to_string(n), expected});
  }

  void generic_function(const ast::Function& call) {
    // Runs before the test for empty arguments, so that a call without arguments still has its
    // name and arity checked. Its findings do not stop the argument check below.
    if (catalog_) catalog_check(call);
    if (call.args.empty()) return;
    const std::string name = normalize_function_name(call.name);
    for (const NamedArguments& entry : kNamedArguments) {
      if (entry.name != name) continue;
      // Bounded by the table and by the call: round(x) checks x alone, and arguments past the
      // third have no expectation.
      for (std::size_t i = 0; i < entry.arguments.size() && i < call.args.size(); ++i)
        if (entry.arguments[i]) argument(name, i, call.args[i], *entry.arguments[i]);
      return;
    }
  }

  // Pairs the output columns of both branches, by position or by name as the dialect and the
  // operation demand, and then compares the families pair by pair.
  void set_operation(const ast::Expression& n) {
    const std::string_view op = set_operation_word(n.kind());
    auto [left_node, right_node] =
        semantic::visit_set_operation(n, [](const auto& o) { return std::pair{o.left.get(), o.right.get()}; });
    if (!left_node || !right_node) return;
    auto l = types_.output_families(*left_node);
    auto r = types_.output_families(*right_node);
    // Without known outputs on both sides, for instance when a star could not be expanded, neither
    // widths nor families can be compared.
    if (!l || !r) return;
    semantic::SetOpAlignment alignment = semantic::set_operation_name_alignment(n, settings_.dialect);
    std::vector<std::pair<F, F>> pairs;
    if (std::holds_alternative<semantic::PositionalAlignment>(alignment)) {
      // Different widths end the check, since pairing by index would run past the shorter list.
      // Two columns against one report 2 and 1.
      if (l->size() != r->size()) {
        report("E216/widths", {op, std::to_string(l->size()), std::to_string(r->size())});
        return;
      }
      for (std::size_t i = 0; i < l->size(); ++i) pairs.emplace_back((*l)[i], (*r)[i]);
    } else if (auto* aligned = std::get_if<std::vector<semantic::AlignedOutputColumn>>(&alignment)) {
      // A column that exists on one side only has no index on the other and becomes Unknown there,
      // so the loop below passes over it.
      auto at = [](const std::vector<F>& list, std::optional<std::size_t> i) { return i && *i < list.size() ? list[*i] : F::Unknown; };
      for (const auto& column : *aligned) pairs.emplace_back(at(*l, column.left_index), at(*r, column.right_index));
    } else {
      // Only the error alternative is left at this point. Errors of kind Message are passed over
      // in silence, the others are reported.
      const auto& error = std::get<semantic::NameAlignedSetOpError>(alignment);
      if (error.kind != semantic::NameAlignedSetOpError::Kind::Message)
        report("E216/alignment", {semantic::format_set_op_alignment_error(error)});
      return;
    }
    for (std::size_t i = 0; i < pairs.size(); ++i) {
      auto [a, b] = pairs[i];
      if (a == b || a == F::Unknown || b == F::Unknown || comparable(a, b)) continue;
      // Goes on after a mismatch, so each pair that differs gets its own finding, numbered from
      // one.
      report("E215", {op, std::to_string(i + 1), word(a), word(b)});
    }
  }

  void unknown_target_column(const ast::Identifier& column, const std::string& key) {
    report("E201/in_table", {column.name, key});
  }

  void mismatch(std::string_view key_name, const std::string& key, const std::string& column, F expected, F found) {
    report(key_name, {key, column, word(expected), word(found)});
  }

  // Builds the list of target columns first, then compares it by position with every VALUES row
  // and with the outputs of a source query. A target that the lookup does not find is not checked.
  void insert(const ast::Insert& insert) {
    auto target = lookup_dml_target(insert.table, map_);
    if (!target) return;
    const TableColumns& entry = *target->entry;
    std::vector<std::pair<std::string, F>> targets;
    if (!insert.columns.empty()) {
      for (const ast::Identifier& column : insert.columns) {
        // The keys of column_types are lower case, so the written name must be folded before the
        // search.
        std::string lower = semantic::unicode_lower(column.name);
        auto type = entry.column_types.find(lower);
        if (type == entry.column_types.end()) {
          unknown_target_column(column, target->key);
          continue;
        }
        targets.emplace_back(std::move(lower), type->second);
      }
    } else {
      // Without a column list the table's own column order applies. Every name in columns must
      // also be a key of column_types, or at() throws.
      for (const std::string& column : entry.columns) targets.emplace_back(column, entry.column_types.at(column));
    }
    if (targets.empty()) return;
    if (!insert.default_values) {
      for (std::size_t row = 0; row < insert.values.size(); ++row) {
        const auto& values = insert.values[row];
        if (values.size() != targets.size()) {
          report("E214/insert_row", {std::to_string(row + 1), std::to_string(values.size()), std::to_string(targets.size())});
          // A row of the wrong width is reported once and not compared further, as the loop below
          // indexes targets by the row's length. Later rows are still checked.
          continue;
        }
        for (std::size_t i = 0; i < values.size(); ++i) {
          const F found = family(values[i]);
          if (!fits(targets[i].second, found)) mismatch("E214/insert_type", target->key, targets[i].first, targets[i].second, found);
        }
      }
    }
    // With by_name the source columns are not matched by position, so the comparison below would
    // pair the wrong ones.
    if (!insert.query || insert.by_name) return;
    auto families = types_.output_families(*insert.query);
    if (!families) return;
    if (families->size() != targets.size()) {
      report("E214/insert_query", {std::to_string(families->size()), std::to_string(targets.size())});
      return;
    }
    for (std::size_t i = 0; i < families->size(); ++i)
      if (!fits(targets[i].second, (*families)[i]))
        mismatch("E214/insert_type", target->key, targets[i].first, targets[i].second, (*families)[i]);
  }

  // Checks each assignment by itself, so an unknown column does not keep the remaining ones from
  // being checked.
  void update(const ast::Update& update) {
    auto target = lookup_dml_target(update.table, map_);
    if (!target) return;
    for (const auto& [column, value] : update.set) {
      std::string lower = semantic::unicode_lower(column.name);
      auto type = target->entry->column_types.find(lower);
      if (type == target->entry->column_types.end()) {
        unknown_target_column(column, target->key);
        continue;
      }
      const F found = family(value);
      if (!fits(type->second, found)) mismatch("E214/update_type", target->key, lower, type->second, found);
    }
  }

  // Sends a node to the rule for its kind; kinds grouped in one case share the node class named in
  // as<>.
  void kind_rule(const ast::Expression& n) {
    const K kind = n.kind();
    switch (kind) {
      case K::And: case K::Or: logical(n.as<ast::BinaryOp>()); return;
      case K::Not: {
        const F f = family(n.as<ast::UnaryOp>().this_);
        if (!boolean_ok(f)) report("E211/not", {word(f)});
        return;
      }
      case K::Add: case K::Sub: case K::Mul: case K::Div: case K::Mod: arithmetic(kind, n.as<ast::BinaryOp>()); return;
      case K::Eq: case K::Neq: case K::Lt: case K::Lte: case K::Gt: case K::Gte: comparison(n.as<ast::BinaryOp>()); return;
      case K::Like: case K::ILike: like(n.as<ast::LikeOp>()); return;
      case K::In: in(n.as<ast::In>()); return;
      case K::Between: between(n.as<ast::Between>()); return;
      case K::Function: generic_function(n.as<ast::Function>()); return;
      case K::Union: case K::Intersect: case K::Except: set_operation(n); return;
      case K::Insert: insert(n.as<ast::Insert>()); return;
      case K::Update:
        // An UPDATE needs both the clause conditions and the assigned values checked, and the
        // conditions are reported first.
        predicate_contexts(n);
        update(n.as<ast::Update>());
        return;
      // Clause conditions are checked before the node's own rule.
      case K::Select: case K::Delete: case K::Where: case K::Having: case K::Qualify: case K::OnConflict: case K::Merge:
      case K::When: predicate_contexts(n); return;
      // Takes every remaining kind, also those that are not functions; typed_function ignores what
      // it does not list.
      default: typed_function(n); return;
    }
  }

  static std::string_view trim_blanks(std::string_view s) {
    // The range from tab to carriage return also takes in line feed, vertical tab and form feed,
    // independent of the locale.
    auto blank = [](unsigned char c) { return c == ' ' || (c >= '\t' && c <= '\r'); };
    while (!s.empty() && blank(s.front())) s.remove_prefix(1);
    while (!s.empty() && blank(s.back())) s.remove_suffix(1);
    return s;
  }

  // The reference members and the catalog pointer belong to the caller and must outlive this
  // object.
  const TableColumnMap& map_;
  const CheckSettings& settings_;
  // May be null, in which case calls are not checked for known names or arity.
  const FunctionCatalogIndex* catalog_;
  ExpressionTypes& types_;
  std::vector<ValidationErrorInfo>& out_;
};

}  // namespace

// Uses the caller's node list in its given order if there is one, and otherwise walks the tree
// itself. The list must hold no null pointers, as each entry is dereferenced.
void check_types_in_statement(const ast::Expression& statement, const std::vector<const ast::Expression*>* nodes,
                              const TableColumnMap& map, const CheckSettings& settings,
                              const FunctionCatalogIndex* catalog, ExpressionTypes& types,
                              std::vector<ValidationErrorInfo>& out) {
  TypeChecks checks(map, settings, catalog, types, out);
  if (nodes) {
    for (const ast::Expression* node : *nodes) checks.node(*node);
    return;
  }
  // An explicit stack keeps deeply nested statements from using up the call stack.
  std::vector<const ast::Expression*> stack{&statement};
  while (!stack.empty()) {
    const ast::Expression* node = stack.back();
    stack.pop_back();
    // Marks where this node's children begin. Reversing only that part puts the first child on top
    // and leaves waiting siblings in place: children A, B become B, A, and A is popped first.
    // Parents are thus checked before children, from left to right.
    const std::size_t first = stack.size();
    semantic::push_children(*node, stack);
    std::reverse(stack.begin() + static_cast<std::ptrdiff_t>(first), stack.end());
    checks.node(*node);
  }
}

}  // namespace trelvane::validation
