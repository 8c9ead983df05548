// Parse speed: microseconds per parse of a 1 KB analytic SELECT (joins, a WHERE chain,
// aggregates, IN lists, BETWEEN, LIKE) and of simple one-line statements, text to trees,
// with the default limits. The Python figure comes from bench/parse_one_bench.py.
//
//   parser_bench [iterations]
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "parser/parse_entry.h"

namespace {

using namespace trelvane;
using Clock = std::chrono::steady_clock;

const char* const kAnalytic =
    "SELECT o.o_orderkey, o.o_orderdate, c.c_name AS customer, SUM(l.l_extendedprice * (1 - l.l_discount)) AS revenue, "
    "COUNT(DISTINCT l.l_partkey) AS parts, AVG(l.l_quantity) AS avg_qty, MAX(l.l_shipdate) latest, "
    "MIN(l.l_commitdate) earliest, coalesce_like(l.l_comment, 'none') AS note, o.o_totalprice / 100 * 3 + 7 AS scaled "
    "FROM orders AS o JOIN customer AS c ON c.c_custkey = o.o_custkey LEFT OUTER JOIN lineitem AS l "
    "ON l.l_orderkey = o.o_orderkey AND l.l_returnflag <> 'R' JOIN nation n ON n.n_nationkey = c.c_nationkey "
    "JOIN region r USING (r_regionkey) WHERE o.o_orderdate BETWEEN DATE '1995-01-01' AND DATE '1996-12-31' "
    "AND c.c_mktsegment IN ('BUILDING', 'AUTOMOBILE', 'MACHINERY', 'HOUSEHOLD', 'FURNITURE') "
    "AND (l.l_shipmode = 'AIR' OR l.l_shipmode = 'AIR REG' OR l.l_shipmode = 'TRUCK') AND n.n_name LIKE 'UNITED%' "
    "AND r.r_name NOT IN ('ASIA', 'EUROPE') AND l.l_quantity >= 5 AND l.l_quantity <= 50 AND o.o_orderpriority IS NOT NULL "
    "AND l.l_discount BETWEEN 0.05 AND 0.07 AND o.o_comment NOT LIKE '%special%requests%' AND c.c_acctbal > 0 "
    "HAVING SUM(l.l_extendedprice) > 100000";

const char* const kSimple[] = {
    "SELECT 1",
    "SELECT a, b FROM t",
    "SELECT a FROM t WHERE b = 1",
    "SELECT * FROM t AS x JOIN u ON x.id = u.id",
};

template <class F>
double best_microseconds(int iterations, F&& call) {
  for (int i = 0; i < iterations / 10; ++i) call();
  double best = 1e300;
  for (int round = 0; round < 5; ++round) {  // other work on the machine only ever adds time
    const auto start = Clock::now();
    for (int i = 0; i < iterations; ++i) call();
    best = std::min(best, std::chrono::duration<double, std::micro>(Clock::now() - start).count() / iterations);
  }
  return best;
}

void report(const char* label, std::size_t bytes, int iterations, const char* sql, double target) {
  auto once = [&] {
    auto statements = parse_sql(sql, DialectType::Generic);
    if (!statements) {
      std::fprintf(stderr, "%s: %s\n", label, statements.error().display().c_str());
      std::exit(1);
    }
  };
  const double us = best_microseconds(iterations, once);
  std::printf("%-48s %5zu B %8.2f us/parse  (target < %.0f us)\n", label, bytes, us, target);
}

}  // namespace

int main(int argc, char** argv) {
  const int iterations = argc > 1 ? std::atoi(argv[1]) : 20000;
  report("1 KB analytic SELECT", std::string(kAnalytic).size(), iterations / 4, kAnalytic, 20);
  for (const char* sql : kSimple) report(sql, std::string(sql).size(), iterations, sql, 2);
  return 0;
}
