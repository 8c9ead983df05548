/*
 * Replaces GENERATE_DATE_ARRAY, which Snowflake lacks, with a flattened integer range whose
 * numbers are added to the start date. The entry point at the end picks the form by node: a SELECT
 * has one join or else one FROM item rewritten, and an array-size call gets a counting subquery as
 * its argument. The forms share flatten_source for the rows and date_expression for turning a
 * row's number into a date. New nodes are built from pointers into the old tree, so each rewrite
 * finishes its replacement before it drops the old part.
 */
#include "transpile/snowflake_date_array.h"

#include <vector>

#include "ast/ast_records.h"
#include "core/compound_builders.h"
#include "core/node_builders.h"
#include "core/node_shapes.h"
#include "core/stack_growth.h"
#include "core/text_case.h"

namespace trelvane::transpile {
namespace {

using namespace ast;

// Indexed by the numeric value of an interval's simple unit, so the order must follow that
// enumeration.
constexpr std::string_view kUnitNames[] = {"YEAR",   "QUARTER", "MONTH",       "WEEK",        "DAY",        "HOUR",
                                           "MINUTE", "SECOND",  "MILLISECOND", "MICROSECOND", "NANOSECOND"};

// GENERATE_DATE_ARRAY(start, end[, step]) with at least `minimum` arguments.
const Function* generator_call(const Expression* e, std::size_t minimum) {
  // Start and end are always present in a call returned from here, whatever minimum is asked for,
  // so callers read args[0] and args[1] without a check.
  if (!e || !is_function_named(*e, "generate_date_array")) return nullptr;
  const auto& f = e->as<Function>();
  return f.args.size() >= std::max<std::size_t>(minimum, 2) ? &f : nullptr;
}

const Expression* step_of(const Function& generator) { return generator.args.size() > 2 ? generator.args[2].get() : nullptr; }

ExprPtr call(std::string name, std::vector<ExprPtr> args) { return make_function_expr(std::move(name), std::move(args)); }

// Takes the items by value and moves them in; an initializer list would copy each one.
template <class... E>
std::vector<ExprPtr> list(E... items) {
  std::vector<ExprPtr> out;
  (out.push_back(std::move(items)), ...);
  return out;
}

// TABLE(FLATTEN(INPUT => ARRAY_GENERATE_RANGE(0, DATEDIFF(unit, start, end) + 1))) AS
// name(seq, key, path, index, column, this)
ExprPtr flatten_source(const std::string& unit, const Function& generator, std::string name, std::string column) {
  // The range leaves out its end, hence the + 1. By day from 2024-01-01 to 2024-01-04, DATEDIFF
  // gives 3, the range is 0 to 3, and four dates come out with the end date included. The unit is
  // made as a column so that it is written as a bare word, not a string.
  ExprPtr days = make_binary(Kind::Add, call("DATEDIFF", list(make_column(unit), generator.args[0], generator.args[1])),
                             make_number_literal(1));
  NamedArgument input;
  input.name = make_identifier("INPUT");
  input.value_ = call("ARRAY_GENERATE_RANGE", list(make_number_literal(0), std::move(days)));
  input.separator = NamedArgSeparator::DArrow;
  ExprPtr table = call("TABLE", list(call("FLATTEN", list(make_node(Kind::NamedArgument, std::move(input))))));
  Alias alias;
  alias.this_ = std::move(table);
  alias.alias = make_identifier(std::move(name));
  // FLATTEN returns six columns in a fixed order, and the aliases go by position. The fifth is the
  // element's value, so the caller's column name must stay between index and this.
  for (std::string_view c : {"seq", "key", "path", "index"}) alias.column_aliases.push_back(make_identifier(std::string(c)));
  alias.column_aliases.push_back(make_identifier(std::move(column)));
  alias.column_aliases.push_back(make_identifier("this"));
  return make_node(Kind::Alias, std::move(alias));
}

// DATEADD(unit, CAST(column AS INT), start)
ExprPtr date_expression(const std::string& unit, const std::string& column, ExprPtr start) {
  // FLATTEN yields its values as VARIANT, so the number is cast before DATEADD uses it.
  return call("DATEADD", list(make_column(unit), make_cast(make_column(column), DataType{DataType::Int{}}), std::move(start)));
}

// SELECT <projection> FROM <source>, parenthesised.
ExprPtr select_from(ExprPtr projection, ExprPtr source) {
  Select s;
  s.expressions.push_back(std::move(projection));
  s.from.emplace();
  s.from->expressions.push_back(std::move(source));
  return make_subquery(make_node(Kind::Select, std::move(s)));
}

// SELECT date AS column FROM (flatten source)
ExprPtr generated_dates(const std::string& unit, const Function& generator, std::string name, const std::string& column) {
  // Inside the subquery the column first names the range's number; the projection then gives the
  // finished date the same name, which is what outer references see.
  ExprPtr date = date_expression(unit, column, generator.args[0]);
  return select_from(make_alias(std::move(date), column), flatten_source(unit, generator, std::move(name), column));
}

// The UNNEST of a join's source with its alias name (own alias, or an alias node around it).
struct AliasedUnnest {
  const UnnestFunc* unnest = nullptr;
  std::string alias;
};

// The unnest pointer is null when the source is something else or an UNNEST without an alias,
// since the rewrite needs a name to look for in the projections. The pointer borrows from the
// source and lasts only as long as it does.
AliasedUnnest aliased_unnest(const Expression* source) {
  if (!source) return {};
  if (source->kind() == Kind::Alias) {
    const Expression* inner = source->as<Alias>().this_.get();
    if (inner && inner->kind() == Kind::Unnest) return {&inner->as<UnnestFunc>(), source->as<Alias>().alias.name};
    return {};
  }
  if (source->kind() == Kind::Unnest && source->as<UnnestFunc>().alias)
    return {&source->as<UnnestFunc>(), source->as<UnnestFunc>().alias->name};
  return {};
}

// Handles the first join that fits and returns true, or returns false with the SELECT unchanged.
// It asks for three arguments, so a join whose call has no explicit step is passed over.
bool rewrite_join(Select& select) {
  for (auto it = select.joins.begin(); it != select.joins.end(); ++it) {
    AliasedUnnest source = aliased_unnest(it->this_.get());
    const Function* generator = source.unnest ? generator_call(source.unnest->this_.get(), 3) : nullptr;
    if (!generator) continue;
    auto unit = date_array_step_unit(step_of(*generator));
    if (!unit) continue;
    const std::string alias = source.alias;
    ExprPtr date = date_expression(*unit, alias, make_cast(generator->args[0], DataType{DataType::Date{}}));
    Lateral lateral;
    lateral.this_ = flatten_source(*unit, *generator, "_t0", alias);
    // Must be complete before the erase below, which destroys the join that the generator points
    // into. The iterator is not used after it either, which is why the loop ends by returning.
    ExprPtr lateral_node = make_node(Kind::Lateral, std::move(lateral));
    select.joins.erase(it);
    // As a lateral item after the existing ones, the range can use columns of the earlier tables
    // for its start and end.
    if (select.from) select.from->expressions.push_back(std::move(lateral_node));
    for (ExprPtr& projection : select.expressions) {
      // For the alias d, a projection d becomes DATEADD(...) AS d, keeping its output name, and d
      // + 1 AS x becomes DATEADD(...) + 1 AS x. Without this they would show the range's number
      // instead of the date.
      if (projection->kind() == Kind::Column && !projection->as<Column>().table &&
          projection->as<Column>().name.name == alias) {
        projection = make_alias(date, alias);
      } else if (projection->kind() == Kind::Alias) {
        auto& a = projection->as<Alias>();
        if (a.this_) a.this_ = replace_column_in_arithmetic(*a.this_, alias, *date);
      }
    }
    return true;
  }
  return false;
}

// Rewrites the first FROM item that fits. Two arguments are enough here, as a missing step means
// DAY.
void rewrite_from_item(Select& select) {
  if (!select.from) return;
  for (ExprPtr& item : select.from->expressions) {
    const Alias* wrapper = item->kind() == Kind::Alias ? &item->as<Alias>() : nullptr;
    const Expression* inner = wrapper ? wrapper->this_.get() : item.get();
    if (!inner || inner->kind() != Kind::Unnest) continue;
    const Function* generator = generator_call(inner->as<UnnestFunc>().this_.get(), 2);
    if (!generator) continue;
    auto unit = date_array_step_unit(step_of(*generator));
    if (!unit) continue;
    const std::string column = wrapper && !wrapper->column_aliases.empty() ? wrapper->column_aliases.front().name : "value";
    const std::string name = wrapper ? wrapper->alias.name : "_t0";
    ExprPtr replacement = generated_dates(*unit, *generator, name, column);
    if (wrapper) {
      // The original alias is put back around the subquery so that references from the rest of the
      // query still resolve. It is copied before the item is overwritten, because the wrapper
      // lives inside that item.
      Alias outer;
      outer.this_ = std::move(replacement);
      outer.alias = wrapper->alias;
      outer.column_aliases = wrapper->column_aliases;
      replacement = make_node(Kind::Alias, std::move(outer));
    }
    item = std::move(replacement);
    return;
  }
}

}  // namespace

// Gives the unit's name in upper case, or nothing when the step is not an interval or its unit
// can't be read; the SELECT rewrites then leave the call alone.
std::optional<std::string> date_array_step_unit(const Expression* step) {
  if (!step) return "DAY";
  if (step->kind() != Kind::Interval) return std::nullopt;
  const auto& interval = step->as<Interval>();
  if (interval.unit) {
    if (const auto* simple = std::get_if<IntervalUnitSpec::Simple>(&interval.unit->v))
      return std::string(kUnitNames[static_cast<std::size_t>(simple->unit)]);
    return std::nullopt;
  }
  auto text = interval.this_ ? plain_string_literal_text(*interval.this_) : std::nullopt;
  if (!text) return std::nullopt;
  std::vector<std::string_view> words;
  std::size_t at = 0;
  while (at < text->size()) {
    std::size_t end = text->find_first_of(" \t\n\r\f\v", at);
    if (end == std::string_view::npos) end = text->size();
    if (end > at) words.push_back(text->substr(at, end - at));
    at = end + 1;
  }
  // Two words are a count and a unit, so '1 week' gives WEEK. A single word must be a unit by
  // itself: 'day' gives DAY, '7' gives nothing.
  if (words.size() == 2) return ascii_uppercase(words[1]);
  if (words.size() != 1) return std::nullopt;
  std::string unit = ascii_uppercase(words[0]);
  if (name_in(unit, {"DAY", "YEAR", "WEEK", "HOUR", "MONTH", "MINUTE", "SECOND", "QUARTER"})) return unit;
  return std::nullopt;
}

// Builds a new tree and leaves the given one as it was. It descends only through +, - and *; a
// column inside anything else, such as a call or parentheses, is copied unchanged.
ExprPtr replace_column_in_arithmetic(const Expression& e, std::string_view name, const Expression& replacement) {
  return with_stack_growth([&]() -> ExprPtr {
    if (e.kind() == Kind::Column && !e.as<Column>().table && e.as<Column>().name.name == name) return copy_node(replacement);
    if (e.kind() != Kind::Add && e.kind() != Kind::Sub && e.kind() != Kind::Mul) return copy_node(e);
    BinaryOp op = e.as<BinaryOp>();
    if (op.left) op.left = replace_column_in_arithmetic(*op.left, name, replacement);
    if (op.right) op.right = replace_column_in_arithmetic(*op.right, name, replacement);
    return make_node(e.kind(), std::move(op));
  });
}

bool calls_generate_date_array(const Expression& node) { return is_function_named(node, "generate_date_array"); }

ExprPtr rewrite_generate_date_array_for_snowflake(ExprPtr node) {
  if (node->kind() == Kind::Select) {
    auto& select = node->as<Select>();
    // The FROM items are tried only when no join was rewritten, so one call replaces at most one
    // generator.
    if (!rewrite_join(select)) rewrite_from_item(select);
    return node;
  }
  if (node->kind() == Kind::ArraySize) {
    const Function* generator = generator_call(node->as<UnaryFunc>().this_.get(), 2);
    if (!generator) return node;
    std::string unit = date_array_step_unit(step_of(*generator)).value_or("DAY");
    // The argument becomes (SELECT ARRAY_AGG(*) FROM (SELECT DATEADD(...) AS value FROM ...)), one
    // array element per generated date, and the size call around it stays.
    Function aggregate = new_function_call("ARRAY_AGG", list(make_star()));
    ExprPtr counted = select_from(make_node(Kind::Function, std::move(aggregate)),
                                  generated_dates(unit, *generator, "_t0", "value"));
    node->as<UnaryFunc>().this_ = std::move(counted);
  }
  return node;
}

}  // namespace trelvane::transpile
