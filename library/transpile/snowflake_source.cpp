#include "transpile/snowflake_source.h"

#include "ast/ast_records.h"
#include "core/compound_builders.h"
#include "core/node_builders.h"
#include "core/node_shapes.h"

namespace trelvane::transpile {
namespace {

using namespace ast;

constexpr std::string_view kBigintLow = "-9.223372036854776E+18";

bool is_unbounded_rand(const Expression& e) {
  return e.kind() == Kind::Rand && !e.as<Rand>().lower && !e.as<Rand>().upper;
}

bool is_widened_random(const Expression& e) {
  if (e.kind() != Kind::Cast || !std::holds_alternative<DataType::BigInt>(e.as<Cast>().to.v)) return false;
  const Expression* sum = e.as<Cast>().this_.get();
  return sum && sum->kind() == Kind::Add && sum->as<BinaryOp>().left &&
         number_literal_text(*sum->as<BinaryOp>().left) == kBigintLow;
}

}  // namespace

ExprPtr bigint_range_random_expression() {
  ExprPtr span = make_paren(make_binary(Kind::Sub, make_number_text("9.223372036854776e+18"),
                                        make_number_text(std::string(kBigintLow))));
  ExprPtr scaled = make_binary(Kind::Mul, make_node(Kind::Random, Random{}), std::move(span));
  ExprPtr sum = make_binary(Kind::Add, make_number_text(std::string(kBigintLow)), std::move(scaled));
  return make_cast(std::move(sum), DataType{DataType::BigInt{}});
}

ExprPtr snowflake_time_to_localtime(ExprPtr node, DialectType target) {
  const bool clickhouse = target == DialectType::ClickHouse;
  if (is_function_named(*node, "CURRENT_TIME")) {
    Localtime localtime;
    auto& args = node->as<Function>().args;
    if (clickhouse && !args.empty()) localtime.this_ = std::move(args.front());
    return make_node(Kind::Localtime, std::move(localtime));
  }
  if (node->kind() == Kind::Localtime && !clickhouse) node->as<Localtime>().this_ = nullptr;
  return node;
}

ExprPtr cast_repeat_count_to_bigint(ExprPtr node) {
  if (!is_function_named(*node, "REPEAT")) return node;
  auto& args = node->as<Function>().args;
  if (args.size() != 2 || plain_string_literal_text(*args[0]) != " " || args[1]->kind() == Kind::Cast) return node;
  args[1] = make_cast(std::move(args[1]), DataType{DataType::BigInt{}});
  return node;
}

ExprPtr seeded_rand_to_random_call(ExprPtr node) {
  if (!is_function_named_any(*node, {"ZIPF", "NORMAL", "UNIFORM", "RANDSTR"})) return node;
  for (ExprPtr& arg : node->as<Function>().args) {
    if (!is_unbounded_rand(*arg) || !arg->as<Rand>().seed) continue;
    std::vector<ExprPtr> seed;
    seed.push_back(std::move(arg->as<Rand>().seed));
    arg = make_function_expr("RANDOM", std::move(seed));
  }
  return node;
}

ExprPtr random_to_bigint_range(ExprPtr node) {
  if (node->kind() == Kind::Random || is_unbounded_rand(*node)) return bigint_range_random_expression();
  if (is_function_named_any(*node, {"ZIPF", "NORMAL", "UNIFORM"}))
    for (ExprPtr& arg : node->as<Function>().args)
      if (is_widened_random(*arg)) arg = make_node(Kind::Random, Random{});
  return node;
}

}  // namespace trelvane::transpile
