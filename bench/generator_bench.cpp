// Generation speed: microseconds to write a 1 KB analytic SELECT (joins, a WHERE chain,
// aggregates, GROUP BY, ORDER BY, LIMIT) for several targets, compact and pretty.
//
//   generator_bench [iterations]
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "ast/ast_records.h"
#include "generator/core/generator.h"
#include "generator/core/generator_config.h"

namespace {

using namespace trelvane;
using namespace trelvane::ast;
using Clock = std::chrono::steady_clock;

Identifier ident(std::string name) { return Identifier{std::move(name), false, {}, {}}; }

ExprPtr column(std::string table, std::string name) {
  Column c;
  c.name = ident(std::move(name));
  c.table = ident(std::move(table));
  return make_node(Kind::Column, std::move(c));
}

ExprPtr number(std::string text) { return make_node(Kind::Literal, Literal{Literal::Number{std::move(text)}}); }
ExprPtr text(std::string value) { return make_node(Kind::Literal, Literal{Literal::String{std::move(value)}}); }

// Takes ownership of both operands, so a caller that grows a chain must move its old tree in and
// keep the returned node.
ExprPtr binary(Kind kind, ExprPtr l, ExprPtr r) {
  BinaryOp op;
  op.left = std::move(l);
  op.right = std::move(r);
  return make_node(kind, std::move(op));
}

ExprPtr alias(ExprPtr e, std::string name) {
  Alias a;
  a.this_ = std::move(e);
  a.alias = ident(std::move(name));
  return make_node(Kind::Alias, std::move(a));
}

ExprPtr aggregate(Kind kind, ExprPtr arg) {
  AggFunc f;
  f.this_ = std::move(arg);
  return make_node(kind, std::move(f));
}

ExprPtr table(std::string name, std::string a) {
  TableRef t;
  t.name = ident(std::move(name));
  t.alias = ident(std::move(a));
  return make_node(Kind::Table, std::move(t));
}

// Builds a left join whose ON compares the same key name on both sides, the right side fixed to
// the alias `o`. The statement's FROM must therefore declare `o`: join("customers", "c",
// "customer_id") gives c.customer_id = o.customer_id.
Join join(std::string name, std::string a, std::string key) {
  Join j;
  // `a` is copied here rather than moved, because the ON condition below still reads it.
  j.this_ = table(std::move(name), a);
  j.kind = JoinKind::Left;
  j.on = binary(Kind::Eq, column(a, key), column("o", key));
  return j;
}

// About 1 KB of SQL once written.
ExprPtr analytic_select() {
  Select s;
  const char* dims[] = {"region", "country", "segment", "channel", "category"};
  for (const char* d : dims) s.expressions.push_back(column("c", d));
  // Each round adds SUM(price_i * (1 - discount_i)) AS revenue_i, with both columns read from `o`.
  // The subtraction hangs directly under the multiplication, with no parenthesis node between
  // them.
  for (int i = 0; i < 8; ++i) {
    ExprPtr amount = binary(Kind::Mul, column("o", "price_" + std::to_string(i)),
                            binary(Kind::Sub, number("1"), column("o", "discount_" + std::to_string(i))));
    s.expressions.push_back(alias(aggregate(Kind::Sum, std::move(amount)), "revenue_" + std::to_string(i)));
  }
  s.expressions.push_back(alias(aggregate(Kind::Avg, column("o", "quantity")), "avg_quantity"));
  // The clause has to be given a value before the next line reaches into it through `->`; GROUP BY
  // and ORDER BY below follow the same order.
  s.from = From{};
  s.from->expressions.push_back(table("orders", "o"));
  s.joins.push_back(join("customers", "c", "customer_id"));
  s.joins.push_back(join("products", "p", "product_id"));
  s.joins.push_back(join("stores", "s", "store_id"));
  ExprPtr where = binary(Kind::Gte, column("o", "order_date"), text("2024-01-01"));
  const char* statuses[] = {"shipped", "delivered", "returned"};
  // Each round makes the whole condition so far the left operand of a new AND, so the tree leans
  // left. The date test, three status tests and the quantity test end up as five comparisons under
  // four nested ANDs.
  for (const char* st : statuses)
    where = binary(Kind::And, std::move(where), binary(Kind::Neq, column("o", "status"), text(st)));
  where = binary(Kind::And, std::move(where), binary(Kind::Gt, column("o", "quantity"), number("0")));
  s.where_clause = Where{std::move(where)};
  s.group_by = GroupBy{};
  // The dimension columns are built afresh, since the select list already owns its own nodes.
  for (const char* d : dims) s.group_by->expressions.push_back(column("c", d));
  s.order_by = OrderBy{};
  Ordered o;
  o.this_ = column("c", "region");
  o.desc = true;
  s.order_by->expressions.push_back(std::move(o));
  s.limit = Limit{number("100"), false, {}};
  return make_node(Kind::Select, std::move(s));
}

// One generator serves the warm-up and every timed round, so building it stays outside the
// measured time.
void measure(const char* label, std::shared_ptr<const GeneratorConfig> config, const Expression& tree, int iterations) {
  gen::Generator g(std::move(config));
  std::size_t bytes = 0;
  // A tenth of the timed count, 2,000 calls for 20,000 iterations; below 10 iterations the integer
  // division leaves no warm-up.
  for (int i = 0; i < iterations / 10; ++i) bytes = gen::generate_sql_text(g, tree)->size();  // warm up
  // The best of five rounds: other work on the machine only ever adds time.
  double us = 1e9;
  for (int round = 0; round < 5; ++round) {
    const auto start = Clock::now();
    for (int i = 0; i < iterations; ++i) bytes = gen::generate_sql_text(g, tree)->size();
    // Each round is averaged over its calls before the comparison: 200,000 us for 20,000 calls
    // counts as 10 us.
    us = std::min(us, std::chrono::duration<double, std::micro>(Clock::now() - start).count() / iterations);
  }
  std::printf("%-22s %5zu bytes  %7.2f us/generate  (target < 15 us)\n", label, bytes, us);
}

}  // namespace

int main(int argc, char** argv) {
  const int iterations = argc > 1 ? std::atoi(argv[1]) : 20000;
  // Built once and passed as const, so all targets write the same tree and their figures can be
  // compared.
  const ExprPtr tree = analytic_select();
  for (DialectType d : {DialectType::Generic, DialectType::PostgreSQL, DialectType::TSQL, DialectType::BigQuery})
    measure(std::string(dialect_name(d)).c_str(), builtin_generator_config(d), *tree, iterations);
  // Works on a copy of the built-in configuration, so switching on `pretty` doesn't alter the
  // built-in one.
  GeneratorConfig pretty = *builtin_generator_config(DialectType::Generic);
  pretty.pretty = true;
  measure("generic (pretty)", std::make_shared<const GeneratorConfig>(pretty), *tree, iterations);
  return 0;
}
