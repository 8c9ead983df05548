/*
 * Decides whether a statement's meaning can be carried to the target, and either refuses it or
 * gathers notes. The HANA, Vertica and T-SQL regular-expression checks stop at the first node they
 * refuse and return its error. The ClickHouse and JSON RETURNING collectors add to
 * UnsupportedNotes during a walk and let notes_outcome turn the notes into a result by the
 * caller's options. Statements are read through const references and not changed. Where a writer
 * already holds the rules, as for casts, the check runs that writer on a scratch generator and
 * keeps just its error.
 */
#include "transpile/semantics_checks.h"

#include <memory>
#include <string>
#include <vector>

#include "ast/ast_records.h"
#include "core/kind_set.h"
#include "core/node_classification.h"
#include "core/node_shapes.h"
#include "core/node_text.h"
#include "core/text_case.h"
#include "generator/core/generator.h"
#include "generator/core/writers.h"
#include "generator/functions/named_function_rewrites.h"
#include "traversal/children.h"
#include "traversal/walks.h"
#include "transpile/notes.h"
#include "transpile/shared_predicates.h"

namespace trelvane::transpile {
namespace {

using namespace ast;
using D = DialectType;
using DT = DataType;

SqlError unsupported(std::string feature, D target) {
  return SqlError::unsupported(std::move(feature), dialect_name_string(target));
}

// A generator for `target` whose writers answer whether a construct can be written there.
gen::Generator generator_for(D target) { return gen::Generator(builtin_generator_config(target)); }

// The first failure of `check` over the nodes of `statement`, in pre-order.
template <class Check>
Result<void> first_failure(const Expression& statement, Check&& check) {
  // The order decides which error is reported when several nodes would fail: a parent is judged
  // before its children, and nothing after the first failure is looked at.
  traversal::PreOrderWalk walk(statement);
  while (const Expression* node = walk.next())
    if (auto r = check(*node); !r) return r;
  return {};
}

// ---- HANA source ----

struct HanaText {
  // A node kind and the refusal given for it, without the target's name, which unsupported()
  // receives separately.
  Kind kind;
  std::string_view text;
};

// Read by check_hana_node after its switch. A kind without an entry is still refused there, with a
// general message, so an entry changes the wording and not the outcome. An entry for a kind the
// switch returns on would not be reached.
constexpr HanaText kHanaTexts[] = {
    {Kind::RegexpLike, "Regular-expression source semantics have no verified target mapping"},
    {Kind::RegexpReplace, "Regular-expression source semantics have no verified target mapping"},
    {Kind::RegexpExtract, "Regular-expression source semantics have no verified target mapping"},
    {Kind::RegexpInstr, "Regular-expression source semantics have no verified target mapping"},
    {Kind::RegexpCount, "Regular-expression source semantics have no verified target mapping"},
    {Kind::JsonExtract, "SQL/JSON path and error semantics have no verified target mapping"},
    {Kind::JsonExtractScalar, "SQL/JSON path and error semantics have no verified target mapping"},
    {Kind::JsonQuery, "SQL/JSON path and error semantics have no verified target mapping"},
    {Kind::JSONColumnDef, "SQL/JSON path and error semantics have no verified target mapping"},
    {Kind::JSONValue, "SQL/JSON path and error semantics have no verified target mapping"},
    {Kind::JSONTable, "SQL/JSON path and error semantics have no verified target mapping"},
    {Kind::Cube, "HANA grouping-set selection and result delivery options"},
    {Kind::Rollup, "HANA grouping-set selection and result delivery options"},
    {Kind::GroupingSets, "HANA grouping-set selection and result delivery options"},
    {Kind::PartitionByProperty, "HANA partitioning has no verified target mapping"},
    {Kind::Call, "HANA CALL requires a verified target procedure signature"},
    {Kind::Hint, "Optimizer hint has no verified target mapping"},
    {Kind::Upsert, "HANA UPSERT requires target-specific key and update semantics"},
    {Kind::Hierarchy, "HANA hierarchy has no verified target mapping"},
    {Kind::ViewParameter, "HANA calculation-view PLACEHOLDER has no verified target mapping"},
    {Kind::StorageProperty, "HANA storage property has no verified target mapping"},
};

// A SELECT recorded as HANA passes if it has none of these options. IGNORE LOCKED is a flag on a
// single lock, so one lock with it is enough to refuse the query.
Result<void> hana_select_options(const Select& s, D target) {
  bool ignore_locked = std::ranges::any_of(s.locks, [](const Lock& l) { return l.ignore_locked; });
  if (s.result_serialization || s.query_collation || !s.query_hints.empty() || s.total_rowcount || ignore_locked)
    return std::unexpected(unsupported("HANA SELECT serialization or hints have no verified target mapping", target));
  return {};
}

// Compares whole words of the modifier, in upper case as written here: "GLOBAL TEMPORARY" is
// refused for its first word, while "TEMPORARY" alone passes. Two blanks in a row give an empty
// word, which matches nothing.
Result<void> hana_table_storage(const CreateTable& table, D target) {
  if (!table.table_modifier) return {};
  std::string_view words = *table.table_modifier;
  std::size_t at = 0;
  while (at < words.size()) {
    std::size_t end = words.find_first_of(" \t\n\r\f\v", at);
    std::string_view word = words.substr(at, end == std::string_view::npos ? std::string_view::npos : end - at);
    if (word == "ROW" || word == "LOCAL" || word == "COLUMN" || word == "GLOBAL")
      return std::unexpected(unsupported("HANA table storage/scope has no verified target mapping", target));
    // This must come before the step below: npos + 1 wraps to 0 and the scan would start over
    // without end.
    if (end == std::string_view::npos) break;
    at = end + 1;
  }
  return {};
}

bool is_hana_type(const DataType& type) { return std::holds_alternative<DT::Hana>(type.v); }

// One node recorded as HANA.
Result<void> check_hana_node(const Expression& node, D target, gen::Generator& g) {
  // The kinds in the switch can pass, depending on their contents, except for aggregates, which
  // are refused by name. What falls out of the switch is refused in any case, so a kind recorded
  // as HANA needs a case of its own to be let through.
  switch (node.kind()) {
    case Kind::Select: return hana_select_options(node.as<Select>(), target);
    case Kind::CreateTable: return hana_table_storage(node.as<CreateTable>(), target);
    case Kind::Function: {
      // Just the error matters here; a plan that was found is dropped, since nothing is written at
      // this stage.
      auto plan = gen::map_conversion_function(g, node.as<Function>());
      if (!plan) return std::unexpected(std::move(plan.error()));
      return {};
    }
    case Kind::Cast: {
      // The cast writer holds the integer, decimal and type-mapping rules of HANA casts.
      gen::Generator scratch = generator_for(target);
      // Run for its result alone: a generator of its own keeps this trial apart from g, which is
      // shared by the whole walk.
      return gen::generate_cast(scratch, node.as<Cast>());
    }
    case Kind::DataType: return gen::check_data_type_mappable(node.as<DataType>(), target);
    case Kind::AggregateFunction:
      return std::unexpected(
          unsupported("HANA aggregate " + node.as<AggregateFunction>().name + " has no verified target mapping", target));
    default: break;
  }
  for (const HanaText& entry : kHanaTexts)
    if (entry.kind == node.kind()) return std::unexpected(unsupported(std::string(entry.text), target));
  // Refusing by default means that a HANA construct nobody has mapped ends in an error instead of
  // passing through silently.
  return std::unexpected(unsupported("HANA source semantics have no verified target mapping", target));
}

// ---- Vertica ----

bool is_plain_for_update(const Lock& lock) { return lock.update && !lock.wait && !lock.key; }


// Answers in two ways. A returned text is a feature name that the caller wraps into an error for
// the target; a ready-made error goes into failure, with nullopt returned. As nullopt also stands
// for "no objection", the caller must look at failure first. The order of the tests decides which
// message a node gets.
std::optional<std::string_view> vertica_refusal(const Expression& node, D source, D target, Result<void>& failure) {
  const Kind kind = node.kind();
  const bool to_vertica = target == D::Vertica;
  const bool from_vertica = source == D::Vertica;
  const bool vertica_to_duckdb = from_vertica && target == D::DuckDB;
  if (to_vertica && kind == Kind::Cast) {
    // The cast writer refuses narrow numeric casts for Vertica.
    gen::Generator scratch = generator_for(D::Vertica);
    // The writer's own error is handed on as it is, so that its message is not replaced by a
    // general one. A cast it accepts goes on to the tests below.
    if (auto r = gen::generate_cast(scratch, node.as<Cast>()); !r) {
      failure = std::move(r);
      return std::nullopt;
    }
  }
  if (to_vertica && kind == Kind::Function) {
    const auto& f = node.as<Function>();
    // A quoted or qualified name may be a user's own function, so just the plain built-in spelling
    // is matched.
    if ((source == D::MySQL || source == D::TiDB) && !f.quoted && f.qualified_name.empty() &&
        ascii_iequals(f.name, "TIMESTAMPDIFF")) {
      failure = std::unexpected(
          SqlError::unsupported("MySQL TIMESTAMPDIFF elapsed-unit semantics have no verified Vertica mapping", "vertica"));
      return std::nullopt;
    }
  }
  if (to_vertica && (kind == Kind::TryCast || kind == Kind::SafeCast))
    return "safe casts: Vertica ::! does not suppress constant cast failures";
  if (to_vertica && (kind == Kind::GroupConcat || kind == Kind::StringAgg))
    return "string aggregation without Vertica's byte limit and overflow behavior";
  // Unlike its neighbours this test asks for neither side: a ListAgg node is refused whichever of
  // the two dialects is Vertica.
  if (kind == Kind::ListAgg) return "Vertica LISTAGG byte limit and overflow behavior";
  // The sysdate flag marks which CurrentTimestamp nodes are meant; others pass. The same functions
  // left as plain calls are caught by name at the end.
  if (vertica_to_duckdb && kind == Kind::CurrentTimestamp && node.as<CurrentTimestamp>().sysdate)
    return "Vertica statement-start timestamps have no verified DuckDB equivalent";
  if (to_vertica && (kind == Kind::Subscript || kind == Kind::ArraySlice))
    return "array index and bound semantics when targeting Vertica";
  // One encoded column is enough to refuse the whole table.
  if (from_vertica && kind == Kind::CreateTable &&
      std::ranges::any_of(node.as<CreateTable>().columns, [](const ColumnDef& c) { return c.encoding.has_value(); }))
    return "Vertica column encoding";
  if (from_vertica && (kind == Kind::Command || kind == Kind::Raw)) return "unstructured Vertica statement";
  if (from_vertica && kind == Kind::Vertica) {
    // Three forms pass: array access, array slice and binary operators. Any other alternative of
    // the variant is refused, including one added later, until it is listed here.
    const auto& v = node.as<VerticaExpression>().v;
    if (!std::holds_alternative<VerticaExpression::ArrayAccess>(v) &&
        !std::holds_alternative<VerticaExpression::ArraySlice>(v) && !std::holds_alternative<VerticaExpression::Binary>(v))
      return "native Vertica expression";
  }
  if (from_vertica && kind == Kind::Select) {
    // The vertica part is optional and is tested before its fields are read. An event-series
    // clause is reported ahead of a hint when a query has both.
    const auto& s = node.as<Select>();
    if (s.vertica && (s.vertica->timeseries || s.vertica->match_clause)) return "Vertica event-series query";
    if (s.hint) return "Vertica optimizer hint";
  }
  // A quoted name is taken as a user's function and not judged by these lists.
  if (kind == Kind::Function && !node.as<Function>().quoted) {
    const auto& f = node.as<Function>();
    if (from_vertica && name_in(f.name, {"ROW", "TIME_SLICE", "MATCH_COLUMNS", "REGEXP_SUBSTR", "CONDITIONAL_TRUE_EVENT",
                                         "APPROXIMATE_PERCENTILE", "CONDITIONAL_CHANGE_EVENT"}))
      return "Vertica function semantics without a verified target mapping";
    // Matched without arguments only, and only for DuckDB; for other targets these calls pass this
    // function.
    if (vertica_to_duckdb && f.args.empty() && name_in(f.name, {"GETDATE", "SYSDATE", "GETUTCDATE"}))
      return "Vertica statement-start timestamps have no verified DuckDB equivalent";
  }
  return std::nullopt;
}

// ---- ClickHouse target ----

bool is_week_unit_text(const Expression& e) {
  // The unit may have been parsed as a column, an identifier, a variable or a string, so WEEK and
  // 'WEEK' must both be recognised. Any other expression, such as a computed unit, counts as not a
  // week.
  std::string_view text;
  if (e.kind() == Kind::Column) text = e.as<Column>().name.name;
  else if (e.kind() == Kind::Identifier) text = e.as<Identifier>().name;
  else if (e.kind() == Kind::Var) text = e.as<Var>().this_;
  else if (auto s = plain_string_literal_text(e)) text = *s;
  else return false;
  return name_in(text, {"W", "WK", "WY", "WOY", "WEEK", "WEEKOFYEAR"});
}

// These are the parsed forms. note_clickhouse_settings looks for the ones that stayed ordinary
// function calls by name, so a new form may need an entry in both places.
constexpr KindSet kCurrentTimeKinds{Kind::CurrentDate, Kind::CurrentTime, Kind::CurrentTimestamp,
                                    Kind::CurrentTimestampLTZ, Kind::Localtime, Kind::Localtimestamp, Kind::Systimestamp};

// The joins that can fill a missing side with NULLs. A kind not listed counts as not outer, so a
// new outer kind has to be added here or its joins get no note.
bool is_outer_join(JoinKind kind) {
  switch (kind) {
    case JoinKind::Left:
    case JoinKind::Right:
    case JoinKind::Full:
    case JoinKind::NaturalLeft:
    case JoinKind::NaturalRight:
    case JoinKind::NaturalFull:
    case JoinKind::AsOfLeft:
    case JoinKind::AsOfRight: return true;
    default: return false;
  }
}

// Looks at the node's own joins and not into its children, which the caller's walk brings up one
// by one. An UPDATE keeps joins in two lists, and both count.
bool has_outer_join(const Expression& node) {
  auto any = [](const std::vector<Join>& joins) { return std::ranges::any_of(joins, [](const Join& j) { return is_outer_join(j.kind); }); };
  switch (node.kind()) {
    case Kind::Select: return any(node.as<Select>().joins);
    case Kind::Update: return any(node.as<Update>().table_joins) || any(node.as<Update>().from_joins);
    case Kind::Delete: return any(node.as<Delete>().joins);
    case Kind::JoinedTable: return any(node.as<JoinedTable>().joins);
    case Kind::Join: return is_outer_join(node.as<Join>().kind);
    default: return false;
  }
}

// Accepts the boolean TRUE and a number written exactly as 1. Other spellings, such as 1.0 or the
// string '1', do not count, so the setting is then treated as not turned on.
bool is_true_value(const Expression* e) {
  if (!e) return false;
  if (e->kind() == Kind::Boolean) return e->as<BooleanLiteral>().value_;
  return number_literal_text(*e) == "1";
}

// A setting name can be parsed as a variable or as a column. A column with a table qualifier is a
// real column reference and is not matched.
bool names_setting(const Expression* e, std::string_view setting) {
  if (!e) return false;
  if (e->kind() == Kind::Var) return ascii_iequals(e->as<Var>().this_, setting);
  return e->kind() == Kind::Column && !e->as<Column>().table && ascii_iequals(e->as<Column>().name.name, setting);
}

// The aggregates that need no note: counts give 0 for empty input rather than NULL, and the
// -OrNull forms give NULL without help from a setting. An aggregate kept by name is judged by that
// name, so sumOrNull passes by its ending and sum does not.
bool counts_rows_or_or_null(const Expression& node) {
  switch (node.kind()) {
    case Kind::Count:
    case Kind::CountIf:
    case Kind::ApproxDistinct:
    case Kind::ApproxCountDistinct: return true;
    // The exact median is written in its -OrNull form.
    case Kind::Median: return true;
    case Kind::AggregateFunction: {
      std::string_view name = node.as<AggregateFunction>().name;
      std::string lower = ascii_lowercase(name);
      return name_in(name, {"COUNT", "COUNTIF", "COUNT_IF", "APPROX_DISTINCT", "APPROX_COUNT_DISTINCT"}) ||
             (lower.size() >= 6 && lower.ends_with("ornull"));
    }
    default: return false;
  }
}

// The first part applies to a Snowflake source alone, because its results hang on session
// parameters. The two parts after it apply to any source and fall away when the statement itself
// turns the setting on. One node can earn more than one note.
void note_clickhouse_settings(const Expression& node, D source, bool join_use_nulls, bool null_for_empty,
                              UnsupportedNotes& notes) {
  if (source == D::Snowflake) {
    if (kCurrentTimeKinds.contains(node.kind()) ||
        (node.kind() == Kind::Function && !node.as<Function>().quoted &&
         name_in(node.as<Function>().name, {"NOW", "GETDATE", "LOCALTIME", "CURRENT_DATE", "CURRENT_TIME", "SYSTIMESTAMP",
                                            "LOCALTIMESTAMP", "CURRENT_TIMESTAMP", "CURRENT_TIMESTAMP_LTZ"})))
      notes.note("Snowflake current date/time expressions depend on the session TIMEZONE, which cannot be preserved "
                 "for ClickHouse");
    // The week unit is looked for in the parsed DateTrunc and in a plain date_trunc call. The test
    // for empty arguments must come before front(), which is undefined on an empty list.
    const bool week_trunc =
        (node.kind() == Kind::DateTrunc && std::holds_alternative<DateTimeField::Week>(node.as<DateTruncFunc>().unit.v)) ||
        (node.kind() == Kind::Function && !node.as<Function>().quoted && ascii_iequals(node.as<Function>().name, "date_trunc") &&
         !node.as<Function>().args.empty() && is_week_unit_text(*node.as<Function>().args.front()));
    if (week_trunc)
      notes.note("Snowflake DATE_TRUNC with a week unit depends on the session WEEK_START, which cannot be "
                 "preserved for ClickHouse");
  }
  if (!join_use_nulls && has_outer_join(node))
    notes.note("ClickHouse outer joins require the target setting join_use_nulls = 1 to preserve unmatched-row NULL "
               "semantics");
  // SELECT SUM(x) over no rows is NULL in standard SQL, but 0 in ClickHouse by default, hence the
  // note. A count gives 0 in both.
  if (!null_for_empty && is_aggregate_function(node) && !counts_rows_or_or_null(node))
    notes.note("ClickHouse non-count aggregates require the target setting aggregate_functions_null_for_empty = 1 to "
               "preserve empty-input NULL semantics");
}

// ---- T-SQL targets ----

// The RETURNING clause of a SQL/JSON constructor, as an expression or (JSON_OBJECT) a type.
struct Returning {
  // At most one of the two is set, and both are null when there is no RETURNING. They point into
  // the node, so they must not outlive it.
  const Expression* expression = nullptr;
  const DataType* type = nullptr;
};

Returning returning_of(const Expression& node) {
  // JSONObject and JsonObject are separate kinds: the first holds its RETURNING as an expression,
  // the second as an optional type. The single value in the braces fills expression and leaves
  // type null.
  switch (node.kind()) {
    case Kind::JSONObject: return {node.as<JSONObject>().return_type.get()};
    case Kind::JSONObjectAgg: return {node.as<JSONObjectAgg>().return_type.get()};
    case Kind::JSONArray: return {node.as<JSONArray>().return_type.get()};
    case Kind::JSONArrayAgg: return {node.as<JSONArrayAgg>().return_type.get()};
    case Kind::JsonObject: {
      const auto& type = node.as<JsonObjectFunc>().returning_type;
      return {nullptr, type ? &*type : nullptr};
    }
    default: return {};
  }
}

// RETURNING one of these types gets no note: VARCHAR(100) or JSON passes, while INT is noted.
bool keeps_json_text(const DataType& type) {
  return std::holds_alternative<DT::Char>(type.v) || std::holds_alternative<DT::VarChar>(type.v) ||
         std::holds_alternative<DT::String>(type.v) || std::holds_alternative<DT::Text>(type.v) ||
         std::holds_alternative<DT::TextWithLength>(type.v) || std::holds_alternative<DT::Json>(type.v) ||
         std::holds_alternative<DT::JsonB>(type.v);
}

// The type in its structural debug form: Int { length: None, ... }.
std::string type_debug_text(const DataType& type) {
  // The type is wrapped in a node because debug_dump takes an expression.
  std::string dump = debug_dump(*make_node(Kind::DataType, DataType(type)));
  constexpr std::string_view prefix = "DataType(";
  // Removes the wrapper's text from both ends: "DataType(" is nine characters and the closing
  // parenthesis one, so ten are taken off the length. A dump of another shape is returned whole.
  if (dump.starts_with(prefix) && dump.ends_with(")")) return dump.substr(prefix.size(), dump.size() - prefix.size() - 1);
  return dump;
}

void note_json_returning(const Expression& node, UnsupportedNotes& notes) {
  Returning returning = returning_of(node);
  const Expression* e = returning.expression;
  while (e && e->kind() == Kind::JSONFormat) e = e->as<JSONFormat>().this_.get();
  // A type held directly wins; otherwise the expression, freed of its FORMAT wrappers, may itself
  // be a data type. If it is neither, e alone stays set and the note speaks of a non-data-type
  // expression.
  const DataType* type = returning.type ? returning.type : (e && e->kind() == Kind::DataType ? &e->as<DataType>() : nullptr);
  // Both are null for nodes that are not JSON constructors and for constructors without RETURNING,
  // so the collector can pass in any node.
  if (!type && !e) return;
  if (type && keeps_json_text(*type)) return;
  notes.note("SQL/JSON constructor RETURNING " + (type ? type_debug_text(*type) : "non-data-type expression") +
             " cannot be preserved");
}

// The shared walk of the collectors: note is called with each visited node and may add to notes.
// Nothing fails during the walk; the level and the maximum are applied to the collected notes at
// the end.
template <class Note>
Result<void> collect_notes(const Expression& statement, D target, const TranspileOptions& options, Note&& note) {
  UnsupportedNotes notes;
  traversal::PreOrderWalk walk(statement);
  while (const Expression* node = walk.next()) {
    note(*node, notes);
    // At the Immediate level the first note settles the outcome, so the rest of the statement is
    // not visited. The node that raised it is still finished, and may have added several.
    if (options.unsupported_level == UnsupportedLevel::Immediate && !notes.empty()) break;
  }
  return notes_outcome(notes, options.unsupported_level, options.max_unsupported, target);
}

}  // namespace

// Keeps its own stack instead of using first_failure, because it must also see the data types held
// inside nodes, which push_child_refs_for_check hands to the callback while it pushes the
// children.
Result<void> check_hana_source_semantics(const Expression& statement, D target) {
  gen::Generator g = generator_for(target);
  std::vector<const Expression*> stack{&statement};
  while (!stack.empty()) {
    const Expression* node = stack.back();
    stack.pop_back();
    // A statement can hold nodes that are not recorded as HANA; these skip the node check, but
    // their types and children are still examined.
    if (source_dialect_of(*node) == D::HANA)
      if (auto r = check_hana_node(*node, target, g); !r) return r;
    // A cast to a HANA type was judged whole above; other HANA types must map.
    const bool hana_cast = node->kind() == Kind::Cast && is_hana_type(node->as<Cast>().to);
    Result<void> type_failure;
    // Marks where this node's children begin, so that the reversal below leaves entries waiting
    // from earlier nodes in place.
    const auto first = static_cast<std::ptrdiff_t>(stack.size());
    traversal::push_child_refs_for_check(*node, stack, [&](const DataType& type) {
      // Testing type_failure first keeps the earliest failure: once one type has failed, later
      // ones neither replace it nor are checked.
      if (!hana_cast && type_failure && is_hana_type(type)) type_failure = gen::check_data_type_mappable(type, target);
    });
    if (!type_failure) return type_failure;
    // The stack gives back its last entry first. Children pushed as A, B, C are turned into C, B,
    // A, so A is visited next and the first error found is the first in pre-order.
    std::reverse(stack.begin() + first, stack.end());
  }
  return {};
}

// Vertica to Vertica, a plain FOR UPDATE passes and other locks are refused. Between two different
// dialects any lock is refused, a plain one too. That second test does not ask whether either side
// is Vertica, so the caller has to choose when to run this.
Result<void> check_vertica_locking(const Expression& statement, D source, D target) {
  return first_failure(statement, [&](const Expression& node) -> Result<void> {
    if (node.kind() != Kind::Select) return {};
    for (const Lock& lock : node.as<Select>().locks) {
      if (target == D::Vertica && !is_plain_for_update(lock))
        return std::unexpected(unsupported_in_vertica("Vertica supports only FOR UPDATE [OF tables]"));
      if (source != target) return std::unexpected(unsupported("Vertica locking semantics", target));
    }
    return {};
  });
}

Result<void> check_vertica_semantics(const Expression& statement, D source, D target) {
  return first_failure(statement, [&](const Expression& node) -> Result<void> {
    Result<void> failure;
    auto text = vertica_refusal(node, source, target, failure);
    // Tested before the text, since a ready-made error comes back together with an empty text.
    if (!failure) return failure;
    if (text) return std::unexpected(unsupported(std::string(*text), target));
    return {};
  });
}

// One SELECT anywhere in the statement that turns the setting on is enough, a nested one included.
// An entry counts when it is an equality with the name on the left and a true value on the right.
bool has_clickhouse_setting(const Expression& statement, std::string_view setting) {
  return traversal::any_node_of(statement, KindSet{Kind::Select}, [&](const Expression& node) {
    const auto& settings = node.as<Select>().settings;
    if (!settings) return false;
    for (const ExprPtr& entry : *settings)
      if (entry->kind() == Kind::Eq && names_setting(entry->as<BinaryOp>().left.get(), setting) &&
          is_true_value(entry->as<BinaryOp>().right.get()))
        return true;
    return false;
  });
}

Result<void> collect_clickhouse_setting_notes(const Expression& statement, D source, D target,
                                              const TranspileOptions& options) {
  // Both settings are looked up once, before the walk, because a node visited early must already
  // know of a setting that stands further on in the statement.
  const bool join_use_nulls = has_clickhouse_setting(statement, "join_use_nulls");
  const bool null_for_empty = has_clickhouse_setting(statement, "aggregate_functions_null_for_empty");
  return collect_notes(statement, target, options, [&](const Expression& node, UnsupportedNotes& notes) {
    note_clickhouse_settings(node, source, join_use_nulls, null_for_empty, notes);
  });
}

Result<void> check_tsql_regexp_predicates(const Expression& statement, D target) {
  return first_failure(statement, [&](const Expression& node) -> Result<void> {
    // Some predicates have kinds of their own and others stay calls known by name, so both are
    // tested. SIMILAR TO is refused along with them, as it matches by pattern too.
    if (node.kind() == Kind::RegexpLike || node.kind() == Kind::SimilarTo || node.kind() == Kind::RegexpILike ||
        is_call_named_any(node, {"REGEXP_LIKE", "REGEXP_I_LIKE", "REGEXP_ILIKE"}))
      return std::unexpected(unsupported("regular expression predicates", target));
    return {};
  });
}

Result<void> collect_tsql_json_returning_notes(const Expression& statement, D target, const TranspileOptions& options) {
  return collect_notes(statement, target, options, note_json_returning);
}

}  // namespace trelvane::transpile
