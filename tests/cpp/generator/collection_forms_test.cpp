// Aggregates, window value functions, arrays, maps, structs, UNNEST, JSON and XML written per
// target.
#include "form_tables.h"
#include "generator/collections/json_paths.h"

namespace trelvane::gen::testing {
namespace {

using D = DialectType;

// Gives a one-item ORDER BY list, ascending unless desc is set, for the many nodes that hold their
// ordering as a vector.
std::vector<ast::Ordered> by(ExprPtr e, bool desc = false) {
  std::vector<ast::Ordered> items;
  items.push_back(ordered(std::move(e), desc));
  return items;
}

TEST(StringAggregates, SeparatorsAndOrdering) {
  ast::StringAggFunc agg{column("x"), str(","), by(column("y")), false, nullptr, nullptr, {}};
  const ExprPtr ordered_agg = node(Kind::StringAgg, agg);
  // PostgreSQL orders inside the call, while TSQL and Fabric need the ordering behind it in WITHIN
  // GROUP.
  expect_forms(*ordered_agg, {{D::PostgreSQL, "STRING_AGG(x, ',' ORDER BY y)"},
                              {D::TSQL, "STRING_AGG(x, ',') WITHIN GROUP (ORDER BY y)"},
                              {D::Fabric, "STRING_AGG(x, ',') WITHIN GROUP (ORDER BY y)"}});
  // Lower-case settings reach the function name as well as the words ORDER BY.
  EXPECT_EQ(sql(*ordered_agg, lower_keywords(D::PostgreSQL)), "string_agg(x, ',' order by y)");
  // A cast around the separator is dropped for TSQL, where the bare literal is written, and kept
  // for PostgreSQL. Changing agg does not affect ordered_agg, which was made from it earlier and
  // is used again below.
  agg.separator = node(Kind::Cast, ast::Cast{str(","), ast::DataType{ast::DataType::VarChar{}}, {}, false, nullptr, nullptr, {}});
  agg.order_by.reset();
  expect_forms(*node(Kind::StringAgg, agg), {{D::TSQL, "STRING_AGG(x, ',')"}, {D::PostgreSQL, "STRING_AGG(x, CAST(',' AS VARCHAR))"}});
  EXPECT_EQ(sql(*ordered_agg, D::Vertica),
            "Unsupported: string aggregation without Vertica's byte limit and overflow behavior is not supported in vertica");

  // SQLite reads the separator as the second argument, before the ORDER BY (3.44 and later).
  ast::GroupConcatFunc concat{column("x"), str("-"), by(column("y")), true, nullptr, nullptr, {}};
  expect_forms(*node(Kind::GroupConcat, concat), {{D::MySQL, "GROUP_CONCAT(DISTINCT x ORDER BY y SEPARATOR '-')"},
                                                   {D::SQLite, "GROUP_CONCAT(DISTINCT x, '-' ORDER BY y)"}});
  // With the separator cleared, SQLite gets a single argument and no comma is made up; the filter
  // follows the closing parenthesis.
  concat.separator = nullptr;
  concat.order_by.reset();
  concat.distinct = false;
  concat.filter = binary(Kind::Gt, column("y"), number("0"));
  expect_forms(*node(Kind::GroupConcat, concat), {{D::SQLite, "GROUP_CONCAT(x) FILTER(WHERE y > 0)"}});
}

TEST(OrderedSetAggregates, PercentilesOrderTheirOwnValue) {
  // The optional order tells three cases apart: a list with an item, an empty list, and no list at
  // all.
  auto percentile = [](std::optional<std::vector<ast::Ordered>> order) {
    return node(Kind::PercentileCont, ast::PercentileFunc{column("x"), number("0.5"), std::move(order), nullptr});
  };
  // Just the direction is taken from the given ordering. Its column is replaced by the aggregated
  // value x, so the name "ignored" must not appear in the output.
  expect_forms(*percentile(by(column("ignored"), true)), {{D::PostgreSQL, "PERCENTILE_CONT(0.5) WITHIN GROUP (ORDER BY x DESC)"}});
  // An empty list still asks for WITHIN GROUP, ascending by x, while a missing one in the next
  // check leaves the clause out.
  expect_forms(*percentile(std::vector<ast::Ordered>{}), {{D::PostgreSQL, "PERCENTILE_CONT(0.5) WITHIN GROUP (ORDER BY x)"}});
  expect_forms(*percentile(std::nullopt), {{D::PostgreSQL, "PERCENTILE_CONT(0.5)"}});
  ast::ApproxPercentileFunc approx{column("x"), number("0.9"), nullptr, binary(Kind::Gt, column("y"), number("0"))};
  // Without a verified way to express the filter, Vertica gets the unsupported message, not an
  // aggregate that silently counts all rows.
  const ExprPtr filtered = node(Kind::ApproxPercentile, approx);
  expect_forms(*filtered, {{D::Generic, "APPROX_PERCENTILE(x, 0.9) FILTER(WHERE y > 0)"},
                           {D::Vertica, "Unsupported: aggregate FILTER without a verified CASE rewrite is not supported in vertica"}});
}

TEST(WindowValueFunctions, NullTreatmentPlacement) {
  // The last member has three states: true writes IGNORE NULLS, false RESPECT NULLS and nullopt
  // nothing. Targets differ in placing the words inside the parentheses or after them.
  const ExprPtr lag = node(Kind::Lag, ast::LeadLagFunc{column("x"), number("1"), number("0"), true});
  expect_forms(*lag, {{D::Snowflake, "LAG(x, 1, 0) IGNORE NULLS"}, {D::BigQuery, "LAG(x, 1, 0 IGNORE NULLS)"},
                      {D::DuckDB, "LAG(x, 1, 0 IGNORE NULLS)"}});
  // A default value without an offset is left out: arguments are positional, so LEAD(x, 0) would
  // be read as an offset of 0.
  expect_forms(*node(Kind::Lead, ast::LeadLagFunc{column("x"), nullptr, number("0"), std::nullopt}), {{D::Generic, "LEAD(x)"}});
  EXPECT_EQ(sql(*node(Kind::Lag, ast::LeadLagFunc{column("x"), number("1"), nullptr, false}), lower_keywords(D::Generic)),
            "lag(x, 1) respect nulls");
  // Here true asks for IGNORE NULLS and the final false means counting from the last row.
  const ExprPtr nth = node(Kind::NthValue, ast::NthValueFunc{column("x"), number("2"), true, false});
  expect_forms(*nth, {{D::Snowflake, "NTH_VALUE(x, 2) FROM LAST IGNORE NULLS"}, {D::Spark, "NTH_VALUE(x, 2) IGNORE NULLS"},
                      {D::BigQuery, "NTH_VALUE(x, 2 IGNORE NULLS)"}});
  // FROM LAST changes the row taken: a target without it is told so rather than given FROM FIRST.
  const auto raise = config_with(D::Spark, [](GeneratorConfig& c) { c.unsupported_level = UnsupportedLevel::Raise; });
  EXPECT_EQ(sql(*nth, raise), "Generation error: NTH_VALUE ... FROM LAST is written only for Snowflake");
  // Counting from the first row is the normal behavior, so nothing is lost by not writing it and
  // even the raising level accepts it.
  EXPECT_EQ(sql(*node(Kind::NthValue, ast::NthValueFunc{column("x"), number("2"), std::nullopt, true}), raise), "NTH_VALUE(x, 2)");
  expect_forms(*node(Kind::NTile, ast::NTileFunc{number("4"), by(column("y"))}), {{D::Generic, "NTILE(4 ORDER BY y)"}});
  // With no bucket count the ordering is still written, and the space before ORDER BY stays.
  expect_forms(*node(Kind::NTile, ast::NTileFunc{nullptr, by(column("y"))}), {{D::Generic, "NTILE( ORDER BY y)"}});

  const ExprPtr first_value = node(Kind::FirstValue, ast::ValueFunc{column("x"), true, {}});
  // Hive takes the null treatment as a boolean second argument, the others as words inside or
  // after the parentheses.
  expect_forms(*first_value, {{D::Hive, "FIRST_VALUE(x, TRUE)"}, {D::BigQuery, "FIRST_VALUE(x IGNORE NULLS)"},
                              {D::DuckDB, "FIRST_VALUE(x IGNORE NULLS)"}, {D::Snowflake, "FIRST_VALUE(x) IGNORE NULLS"}});
  ast::AggFunc first;
  first.this_ = column("x");
  first.ignore_nulls = true;
  // For FIRST, Spark uses the words although Hive still uses the boolean.
  expect_forms(*node(Kind::First, first), {{D::Hive, "FIRST(x, TRUE)"}, {D::Spark, "FIRST(x) IGNORE NULLS"}});
  // The boolean form covers just the ignoring case: with false, Hive also gets the words RESPECT
  // NULLS.
  first.ignore_nulls = false;
  expect_forms(*node(Kind::First, first), {{D::Hive, "FIRST(x) RESPECT NULLS"}});
}

TEST(WindowFunctions, KeepStandsWithoutAnEmptyOver) {
  ast::AggFunc max;
  max.this_ = column("x");
  // Wraps MAX(x) in a window node with an optional KEEP, so the checks vary nothing but the two
  // clauses.
  auto windowed = [&](std::optional<ast::Keep> keep, ast::Over over) {
    return node(Kind::WindowFunction, ast::WindowFunction{node(Kind::Max, max), std::move(over), std::move(keep), {}});
  };
  // The first member false selects LAST in DENSE_RANK LAST.
  const ast::Keep last{false, by(column("d"))};
  // With KEEP present an empty window is dropped, as the aggregate stands by itself. Without KEEP,
  // further down, the empty window must stay as OVER (), or MAX(x) would turn into a plain
  // aggregate.
  expect_forms(*windowed(last, ast::Over{}), {{D::Oracle, "MAX(x) KEEP (DENSE_RANK LAST ORDER BY d)"}});
  ast::Over partitioned;
  partitioned.partition_by.push_back(column("a"));
  expect_forms(*windowed(last, partitioned), {{D::Oracle, "MAX(x) KEEP (DENSE_RANK LAST ORDER BY d) OVER (PARTITION BY a)"}});
  expect_forms(*windowed(std::nullopt, ast::Over{}), {{D::Oracle, "MAX(x) OVER ()"}});
  // A window name combined with an ordering goes inside the parentheses, as the base that the
  // ordering extends.
  ast::Over named;
  named.window_name = ident("w");
  named.order_by = by(column("y"));
  expect_forms(*windowed(std::nullopt, named), {{D::Generic, "MAX(x) OVER (w ORDER BY y)"}});
  // A stored window name is an identifier, quoted where it needs quotes.
  named.window_name = ident("w) UNION SELECT 1 --");
  expect_forms(*windowed(std::nullopt, named), {{D::Generic, "MAX(x) OVER (\"w) UNION SELECT 1 --\" ORDER BY y)"}});
}

TEST(ParameterizedAndNamedCalls, ListsAndNames) {
  std::vector<ExprPtr> params;
  params.push_back(number("0.5"));
  std::vector<ExprPtr> args;
  args.push_back(column("x"));
  const ExprPtr f = ast::make_node(Kind::Identifier, ident("quantile"));
  // The combined node writes its parameters first and its arguments second: 0.5 is the parameter
  // and x the argument.
  expect_forms(*node(Kind::CombinedParameterizedAgg, ast::CombinedParameterizedAgg{f, args, params}),
               {{D::ClickHouse, "quantile(0.5)(x)"}});
  // The same members in the other node type come out in the opposite order, arguments before
  // parameters.
  expect_forms(*node(Kind::ParameterizedAgg, ast::ParameterizedAgg{f, args, params}), {{D::ClickHouse, "quantile(x)(0.5)"}});
  // Both pairs of parentheses are written even when the two lists are empty.
  expect_forms(*node(Kind::ParameterizedAgg, ast::ParameterizedAgg{f, {}, {}}), {{D::ClickHouse, "quantile()()"}});
  // A function name that is a reserved word is quoted, in the quoting style of the target.
  const ExprPtr reserved = node(Kind::Anonymous, ast::Anonymous{ast::make_node(Kind::Identifier, ident("select")), {}});
  expect_forms(*reserved, {{D::PostgreSQL, "\"select\"()"}, {D::MySQL, "`select`()"}});
  // The case setting applies to keywords and known functions; a name given by the user keeps its
  // letters.
  EXPECT_EQ(sql(*node(Kind::Anonymous, ast::Anonymous{ast::make_node(Kind::Identifier, ident("MyFunc")), args}),
                lower_keywords(D::Generic)),
            "MyFunc(x)");
}

TEST(ArrayConstructors, HeadsPerNotationAndTarget) {
  // Builds an array of the numbers 1 to n, where brackets and list record the notation it was
  // written in.
  auto array = [](bool brackets, bool list, std::size_t n) {
    ast::ArrayConstructor a{{}, brackets, list, {}};
    for (std::size_t i = 0; i < n; ++i) a.expressions.push_back(number(std::to_string(i + 1)));
    return node(Kind::ArrayFunc, std::move(a));
  };
  expect_forms(*array(false, false, 0), {{D::Generic, "ARRAY[]"}, {D::Spark, "ARRAY()"}});
  // Bracket notation matters when the array is empty: Generic writes ARRAY() here but ARRAY[] for
  // the same array without the flag.
  expect_forms(*array(true, false, 0), {{D::Generic, "ARRAY()"}, {D::DuckDB, "[]"}, {D::Spark, "ARRAY()"}});
  expect_forms(*array(true, false, 2), {{D::PostgreSQL, "ARRAY[1, 2]"}, {D::Trino, "ARRAY[1, 2]"}, {D::DuckDB, "[1, 2]"},
                                        {D::Hive, "ARRAY(1, 2)"}});
  // The list flag changes the word to LIST, while the kind of bracket still depends on the target.
  expect_forms(*array(false, true, 1), {{D::Hive, "LIST(1)"}, {D::DuckDB, "LIST[1]"}});
  ast::Select query;
  query.expressions.push_back(number("1"));
  // A query as the one element is a special case for BigQuery, which collects its rows with
  // ARRAY(SELECT 1); PostgreSQL here keeps its square brackets.
  ast::ArrayConstructor of_query{{}, false, false, {}};
  of_query.expressions.push_back(node(query));
  expect_forms(*node(Kind::ArrayFunc, of_query), {{D::BigQuery, "ARRAY(SELECT 1)"}, {D::PostgreSQL, "ARRAY[SELECT 1]"}});

  // Pretty output at the default width of 80.
  const auto pretty = config_with(D::Generic, [](GeneratorConfig& c) { c.pretty = true; });
  EXPECT_EQ(sql(*array(false, false, 2), pretty), "ARRAY[1, 2]");
  // With their quotes the literals take 42 and 41 characters, 83 together. That is over 80, so the
  // elements go one to a line.
  ast::ArrayConstructor wide{{}, false, false, {}};
  wide.expressions.push_back(str(std::string(40, 'a')));
  wide.expressions.push_back(str(std::string(39, 'b')));
  EXPECT_EQ(sql(*node(Kind::ArrayFunc, wide), pretty), "ARRAY[\n  '" + std::string(40, 'a') + "',\n  '" + std::string(39, 'b') + "'\n]");
  wide.expressions.pop_back();
  // Now the literals take 42 + 38 = 80 characters, exactly the width, and stay on one line. The
  // whole line has 89, so brackets and separator are not counted in the measure.
  wide.expressions.push_back(str(std::string(36, 'b')));
  EXPECT_EQ(sql(*node(Kind::ArrayFunc, wide), pretty),
            "ARRAY['" + std::string(40, 'a') + "', '" + std::string(36, 'b') + "']");

  // Anonymous structs after a named first one take its field names.
  auto named_struct = [](bool names) {
    ast::Struct s;
    s.fields.emplace_back(names ? std::optional<std::string>("a") : std::nullopt, number("1"));
    s.fields.emplace_back(names ? std::optional<std::string>("b") : std::nullopt, number("2"));
    return node(Kind::Struct, std::move(s));
  };
  ast::ArrayConstructor structs{{}, true, false, {}};
  structs.expressions.push_back(named_struct(true));
  structs.expressions.push_back(named_struct(false));
  // DuckDB's brace form needs a key for each value, so the second struct borrows a and b from the
  // first.
  expect_forms(*node(Kind::ArrayFunc, structs), {{D::DuckDB, "[{'a': 1, 'b': 2}, {'a': 1, 'b': 2}]"}});
}

TEST(MapsListsAndStructs, TargetForms) {
  // There are three keys but two values on purpose, to show how the forms treat lists of unequal
  // length.
  std::vector<ExprPtr> keys, values;
  keys.push_back(str("a"));
  keys.push_back(str("b"));
  keys.push_back(str("c"));
  values.push_back(number("1"));
  values.push_back(number("2"));
  // Forms that write pairs stop at the shorter list, so 'c' does not appear.
  expect_forms(*node(Kind::Map, ast::Map{keys, values}), {{D::Generic, "MAP('a', 1, 'b', 2)"}});
  expect_forms(*node(Kind::MapFunc, ast::MapConstructor{keys, values, true, true}), {{D::DuckDB, "MAP {'a': 1, 'b': 2}"}});
  // The form with two arrays writes both lists as they are, so the third key is still there.
  expect_forms(*node(Kind::MapFunc, ast::MapConstructor{keys, values, false, true}),
               {{D::Generic, "MAP(ARRAY['a', 'b', 'c'], ARRAY[1, 2])"}});
  // The two flags are independent: the first selects braces, the second the word MAP in front.
  // Without the word an empty map is just {}.
  expect_forms(*node(Kind::MapFunc, ast::MapConstructor{{}, {}, true, false}), {{D::DuckDB, "{}"}});

  // The fields have no names of their own; key and value sit together in a PropertyEQ expression,
  // which the writer takes apart.
  ast::Struct pairs;
  pairs.fields.emplace_back(std::nullopt, binary(Kind::PropertyEQ, column("a"), number("1")));
  pairs.fields.emplace_back(std::nullopt, binary(Kind::PropertyEQ, column("b"), number("2")));
  const ExprPtr to_map = node(Kind::ToMap, ast::ToMap{node(Kind::Struct, pairs)});
  // The same pairs are joined by a colon within DuckDB's braces and by => within the generic
  // brackets.
  expect_forms(*to_map, {{D::DuckDB, "MAP {a: 1, b: 2}"}, {D::Generic, "MAP[a => 1, b => 2]"}});
  expect_forms(*node(Kind::ToMap, ast::ToMap{column("c")}), {{D::Generic, "MAP[]"}, {D::DuckDB, "MAP {}"}});

  std::vector<ExprPtr> items;
  items.push_back(column("x"));
  items.push_back(column("y"));
  // Materialize writes lists in square brackets, also when they are empty; the generic form is a
  // call.
  expect_forms(*node(Kind::List, ast::List{items}), {{D::Materialize, "LIST[x, y]"}, {D::Generic, "LIST(x, y)"}});
  expect_forms(*node(Kind::List, ast::List{}), {{D::Materialize, "LIST[]"}, {D::Generic, "LIST()"}});

  // The pair delimiter is missing and the key delimiter is given. Hive reads its arguments by
  // position, so ',' is written out to keep '=' in third place.
  const ExprPtr str_to_map = node(Kind::StrToMap, ast::StrToMap{column("s"), nullptr, str("="), nullptr});
  expect_forms(*str_to_map, {{D::Hive, "STR_TO_MAP(s, ',', '=')"}, {D::Generic, "STR_TO_MAP(s, '=')"}});
  // With both delimiters missing, Spark gets both defaults spelled out, ',' between pairs and ':'
  // within them.
  expect_forms(*node(Kind::StrToMap, ast::StrToMap{column("s"), nullptr, nullptr, nullptr}), {{D::Spark, "STR_TO_MAP(s, ',', ':')"}});

  ast::NamedStructFunc named;
  // The name is a string literal here. Spark's STRUCT form turns it into the alias a, while Trino
  // keeps the alternating name and value arguments.
  named.pairs.emplace_back(str("a"), number("1"));
  expect_forms(*node(Kind::NamedStruct, named), {{D::Spark, "STRUCT(1 AS a)"}, {D::Trino, "NAMED_STRUCT('a', 1)"}});
  ast::StructConstructor fields;
  fields.fields.emplace_back(ident("x"), number("1"));
  fields.fields.emplace_back(std::nullopt, number("2"));
  expect_forms(*node(Kind::StructFunc, fields), {{D::BigQuery, "STRUCT(1 AS x, 2)"}});
  // The quote in the name tests two escapes: DuckDB takes the field as a string and doubles the
  // quote, PostgreSQL takes it as an identifier in double quotes.
  const ExprPtr field = node(Kind::StructExtract, ast::StructExtractFunc{column("s"), ident("it's")});
  expect_forms(*field, {{D::DuckDB, "STRUCT_EXTRACT(s, 'it''s')"}, {D::PostgreSQL, "s.\"it's\""}});
}

TEST(Unnest, OrdinalityAndOffsetTails) {
  // Sets the members directly, so that ordinality, element alias and offset alias can be combined
  // freely.
  auto unnest = [](bool ordinality, std::optional<std::string> alias, std::optional<std::string> offset) {
    ast::UnnestFunc u;
    u.this_ = column("x");
    u.with_ordinality = ordinality;
    if (alias) u.alias = ident(*alias);
    if (offset) u.offset_alias = ident(*offset);
    return node(Kind::Unnest, std::move(u));
  };
  // The offset is named offset by default; an alias names the elements and stays before WITH OFFSET.
  expect_forms(*unnest(true, std::nullopt, std::nullopt), {{D::BigQuery, "UNNEST(x) WITH OFFSET AS offset"},
                                                           {D::PostgreSQL, "UNNEST(x) WITH ORDINALITY"}});
  // The generated name offset is written next to the keyword of the same spelling, and both are in
  // lower case here.
  EXPECT_EQ(sql(*unnest(true, std::nullopt, std::nullopt), lower_keywords(D::Snowflake)), "unnest(x) with offset as offset");
  expect_forms(*unnest(true, "a", "o"), {{D::BigQuery, "UNNEST(x) AS a WITH OFFSET AS o"},
                                         {D::PostgreSQL, "UNNEST(x) WITH ORDINALITY AS a"}});
  expect_forms(*unnest(true, "a", std::nullopt), {{D::BigQuery, "UNNEST(x) AS a WITH OFFSET AS offset"}});
  // An offset alias without ordinality has nothing to name and is not written.
  expect_forms(*unnest(false, "a", "o"), {{D::BigQuery, "UNNEST(x) AS a"}});
}

TEST(JsonExtraction, OperatorAndFunctionForms) {
  // Builds the same node content under different kinds. The flags record which operator the source
  // used and do not bind a target that lacks it.
  auto extract = [](Kind kind, ExprPtr path, bool arrow, bool hash_arrow) {
    ast::JsonExtractFunc j;
    j.this_ = column("doc");
    j.path = std::move(path);
    j.arrow_syntax = arrow;
    j.hash_arrow_syntax = hash_arrow;
    return node(kind, std::move(j));
  };
  // MySQL can write the arrow operator, and the scalar kind makes it ->>; Snowflake gets the
  // function form although the arrow flag is set.
  expect_forms(*extract(Kind::JsonExtractScalar, str("$.a"), true, false), {{D::MySQL, "doc ->> '$.a'"},
                                                                            {D::Snowflake, "JSON_EXTRACT_SCALAR(doc, '$.a')"}});
  // For a kind other than the scalar extraction the arrow is the short ->.
  expect_forms(*extract(Kind::JsonValue, str("$.a"), true, false), {{D::PostgreSQL, "doc -> '$.a'"}});
  // The hash arrow of a JSON value is #>, of its text #>>; Redshift has no JSON operators.
  expect_forms(*extract(Kind::JsonExtract, str("$.a"), true, true), {{D::Redshift, "JSON_EXTRACT_PATH_TEXT(doc, 'a')"}});
  expect_forms(*extract(Kind::JsonExtractScalar, str("{a,b}"), false, true), {{D::CockroachDB, "doc #>> '{a,b}'"},
                                                                             {D::RisingWave, "doc #>> '{a,b}'"}});
  // MySQL has no hash arrow, so the flag is passed over and the function form is used.
  expect_forms(*extract(Kind::JsonExtract, str("$.a"), false, true), {{D::MySQL, "JSON_EXTRACT(doc, '$.a')"}});
  // One path with four kinds of step: a plain name, an index, a quoted name holding a dot, and a
  // name after a bracket. PostgreSQL and Redshift take keys as separate arguments, so it becomes
  // 'a', '0', 'b.c', 'd'; the dot inside the quotes does not split.
  const ExprPtr keys = extract(Kind::JsonExtract, str("$.a[0]['b.c'].d"), false, false);
  expect_forms(*keys, {{D::PostgreSQL, "JSON_EXTRACT_PATH(doc, 'a', '0', 'b.c', 'd')"},
                       {D::Redshift, "JSON_EXTRACT_PATH_TEXT(doc, 'a', '0', 'b.c', 'd')"},
                       {D::DuckDB, "JSON_EXTRACT(doc, '$.a[0][''b.c''].d')"}});
  // The root alone yields no keys, which leaves the document as the single argument.
  expect_forms(*extract(Kind::JsonExtractScalar, str("$"), false, false), {{D::PostgreSQL, "JSON_EXTRACT_PATH_TEXT(doc)"}});
  expect_forms(*extract(Kind::JsonExtract, str("$.it's"), false, false), {{D::PostgreSQL, "JSON_EXTRACT_PATH(doc, 'it''s')"}});
  // A path that is not a literal cannot be split into keys and is passed on as the expression it
  // is.
  expect_forms(*extract(Kind::JsonExtract, column("p"), false, false), {{D::PostgreSQL, "JSON_EXTRACT_PATH(doc, p)"}});
  // A number path keeps its key rather than vanishing.
  expect_forms(*extract(Kind::JsonExtract, number("0"), false, false), {{D::PostgreSQL, "JSON_EXTRACT_PATH(doc, '0')"}});

  ast::JsonExtractFunc with_options;
  with_options.this_ = column("doc");
  with_options.path = str("$.a");
  // The options object is left empty: its mere presence is enough for Snowflake to refuse, while
  // HANA writes the query.
  with_options.options = ast::JsonOptions{};
  expect_forms(*node(Kind::JsonQuery, with_options),
               {{D::Snowflake, "Unsupported: SQL/JSON behavior options have no verified target mapping is not supported in snowflake"},
                {D::HANA, "JSON_QUERY(doc, '$.a')"}});
  // Options read in a dialect go back to that dialect only.
  with_options.source_dialect = D::MySQL;
  expect_forms(*node(Kind::JsonQuery, with_options),
               {{D::MySQL, "JSON_QUERY(doc, '$.a')"},
                {D::PostgreSQL, "Unsupported: SQL/JSON behavior options have no verified target mapping is not supported in postgresql"}});
  // Even without options the source dialect counts: a path read in HANA is refused for PostgreSQL
  // because its error handling may differ.
  with_options.options.reset();
  with_options.source_dialect = D::HANA;
  expect_forms(*node(Kind::JsonQuery, with_options),
               {{D::PostgreSQL, "Unsupported: SQL/JSON path and error semantics have no verified target mapping is not supported in postgresql"}});

  // Wildcards in brackets add no key, so $.a[*] gives just a, but a star after a dot is kept as
  // the key *. An unclosed bracket ends in an empty key instead of failing.
  for (const auto& [path, keys_of] : std::initializer_list<std::pair<const char*, std::vector<std::string>>>{
           {"$.a.b", {"a", "b"}}, {"$['a.b']['c']", {"a.b", "c"}}, {"$.a['*']", {"a"}}, {"$.a[*]", {"a"}},
           {"a[", {"a", ""}}, {"$.a.*", {"a", "*"}}})
    EXPECT_EQ(convert_json_path(path), keys_of) << path;
}

TEST(JsonExtraction, DatabricksColonPaths) {
  // Sets variant_extract, which marks the path as one in colon notation; the path text has no
  // leading $.
  auto variant = [](std::string path) {
    ast::JSONExtract j{};
    j.this_ = column("doc");
    j.expression = str(std::move(path));
    j.variant_extract = boolean(true);
    return node(Kind::JSONExtract, std::move(j));
  };
  // Databricks needs brackets and quotes around a key with a space, so the path is taken apart at
  // its dots. Snowflake receives the unchanged path as one string.
  expect_forms(*variant("a.b c.d"), {{D::Databricks, "doc:a[\"b c\"].d"}, {D::Snowflake, "GET_PATH(doc, 'a.b c.d')"}});
  expect_forms(*variant("a[0]"), {{D::Databricks, "doc:a[0]"}});
  expect_forms(*variant("['a'].b"), {{D::Databricks, "doc:['a'].b"}});
  // The dot at the end announces a key that is empty; it is written as [""] and not dropped.
  expect_forms(*variant("a."), {{D::Databricks, "doc:a[\"\"]"}});
  // Subscripts that are not well formed, or a key holding a double quote, stay inside a literal.
  expect_forms(*variant("a[0]); DROP TABLE t; --"), {{D::Databricks, "doc:[\"a[0]); DROP TABLE t; --\"]"}});
  // The key holds a double quote, so single quotes enclose it.
  expect_forms(*variant("a\"b"), {{D::Databricks, "doc:['a\"b']"}});
}

TEST(JsonPaths, StructuredPathsAreOneLiteral) {
  // The lambda wraps the elements in a JSONPath, the node that puts quotes around the finished
  // text.
  auto path = [](std::vector<ExprPtr> elements) { return node(Kind::JSONPath, ast::JSONPath{std::move(elements), nullptr}); };
  std::vector<ExprPtr> elements;
  elements.push_back(node(Kind::JSONPathRoot, ast::JSONPathRoot{}));
  elements.push_back(node(Kind::JSONPathKey, ast::JSONPathKey{str("a")}));
  elements.push_back(node(Kind::JSONPathSubscript, ast::JSONPathSubscript{number("0")}));
  elements.push_back(node(Kind::JSONPathKey, ast::JSONPathKey{str("b c")}));
  elements.push_back(node(Kind::JSONPathKey, ast::JSONPathKey{str("it's")}));
  elements.push_back(node(Kind::JSONPathSlice, ast::JSONPathSlice{nullptr, nullptr, number("2")}));
  // Joined in order: $, then .a, [0], ."b c", ."it's" and [::2]. Keys that are not plain names get
  // double quotes, and the single quote is doubled because the whole path is one SQL string. The
  // slice has just a step, so both bounds stay empty before ::2.
  expect_forms(*path(std::move(elements)), {{D::Generic, "'$.a[0].\"b c\".\"it''s\"[::2]'"}});
  expect_forms(*path({}), {{D::Generic, "''"}});
  // Outside a path the key writes its own literal with SQL quotes, unlike the bare .a inside one.
  expect_forms(*node(Kind::JSONPathKey, ast::JSONPathKey{str("a")}), {{D::Generic, ".'a'"}});
  expect_forms(*node(Kind::JSONPathRecursive, ast::JSONPathRecursive{}), {{D::Generic, ".."}});
  expect_forms(*node(Kind::JSONKeyValue, ast::JSONKeyValue{str("k"), number("1")}), {{D::Generic, "'k': 1"}});
}

TEST(JsonFunctions, ConstructorsCastsAndPathOperators) {
  ast::JsonObjectFunc object;
  object.pairs.emplace_back(str("a"), number("1"));
  object.pairs.emplace_back(str("b"), number("2"));
  // The pairs are the same, but PostgreSQL separates key and value with a colon and the other two
  // with a comma.
  expect_forms(*node(Kind::JsonObject, object), {{D::MySQL, "JSON_OBJECT('a', 1, 'b', 2)"},
                                                 {D::PostgreSQL, "JSON_OBJECT('a': 1, 'b': 2)"},
                                                 {D::Snowflake, "JSON_OBJECT('a', 1, 'b', 2)"}});
  // With no pairs left, the clauses follow the opening parenthesis after a space.
  object.pairs.clear();
  object.null_handling = ast::JsonNullHandling::NullOnNull;
  expect_forms(*node(Kind::JsonObject, object), {{D::Generic, "JSON_OBJECT( NULL ON NULL)"}});
  object.returning_type = ast::DataType{ast::DataType::Json{}};
  object.format_json = true;
  // The encoding name is data rather than a keyword, so UTF8 stays in upper case while everything
  // around it is lowered.
  object.encoding = "UTF8";
  EXPECT_EQ(sql(*node(Kind::JsonObject, object), lower_keywords(D::Oracle)),
            "json_object( null on null returning json format json encoding UTF8)");

  // An empty path list still needs an operand for #>, hence ARRAY[]; in the function form it
  // simply adds no arguments.
  const ExprPtr path_op = node(Kind::JsonExtractPath, ast::JsonPathFunc{column("x"), {}});
  expect_forms(*path_op, {{D::PostgreSQL, "x #> ARRAY[]"}, {D::DuckDB, "JSON_EXTRACT_PATH(x)"}});
  std::vector<ExprPtr> paths;
  paths.push_back(column("p"));
  paths.push_back(column("q"));
  expect_forms(*node(Kind::JsonExtractPath, ast::JsonPathFunc{column("x"), paths}),
               {{D::PostgreSQL, "x #> ARRAY[p, q]"}, {D::Redshift, "JSON_EXTRACT_PATH_TEXT(x, p, q)"},
                {D::Generic, "JSON_EXTRACT_PATH(x, p, q)"}});
  // Removal keeps its function form on PostgreSQL, where extraction from the same node type
  // becomes an operator.
  expect_forms(*node(Kind::JsonRemove, ast::JsonPathFunc{column("x"), paths}), {{D::PostgreSQL, "JSON_REMOVE(x, p, q)"}});

  ast::DataType array_type{ast::DataType::Array{ast::DataType{ast::DataType::Int{}}, std::nullopt}};
  // The type after .: is written as a quoted name, so its angle brackets end up inside the quotes.
  expect_forms(*node(Kind::JSONCast, ast::JSONCast{column("x"), array_type}), {{D::Generic, "x.:\"ARRAY<INT>\""}});
  expect_forms(*node(Kind::JSON, ast::JSON{nullptr, boolean(true), true}), {{D::Generic, "JSON WITH UNIQUE KEYS"}});
  expect_forms(*node(Kind::JSON, ast::JSON{column("x"), column("c"), false}), {{D::Generic, "JSON x"}});

  ast::OpenJSON open{column("j"), str("$.a"), {}};
  // Path and JSON flag are null for the first column and set for the second, which covers both
  // shapes of a column definition.
  open.expressions.push_back(node(Kind::OpenJSONColumnDef, ast::OpenJSONColumnDef{column("a"), "INT", nullptr, nullptr, {}}));
  open.expressions.push_back(
      node(Kind::OpenJSONColumnDef, ast::OpenJSONColumnDef{column("doc"), "NVARCHAR(MAX)", str("$.doc"), boolean(true), {}}));
  const ExprPtr openjson = node(Kind::OpenJSON, open);
  expect_forms(*openjson, {{D::TSQL, "OPENJSON(j, '$.a') WITH (a INT, doc NVARCHAR(MAX) '$.doc' AS JSON)"}});
  // In pretty layout the columns are indented by four spaces and the closing parenthesis returns
  // to the margin.
  EXPECT_EQ(sql(*openjson, config_with(D::TSQL, [](GeneratorConfig& c) { c.pretty = true; })),
            "OPENJSON(j, '$.a') WITH (\n    a INT,\n    doc NVARCHAR(MAX) '$.doc' AS JSON\n)");
  // The column type is plain text, so its shape is checked before it is written: an unbalanced
  // parenthesis gives an error instead of SQL. Just the start of the message is compared.
  const ExprPtr unsafe = node(Kind::OpenJSONColumnDef, ast::OpenJSONColumnDef{column("a"), "INT) --", nullptr, nullptr, {}});
  EXPECT_EQ(sql(*unsafe, D::TSQL).rfind("Generation error", 0), 0u);
}

TEST(JsonTablesAndAggregates, ClausesInOrder) {
  ast::JSONColumnDef a{};
  a.this_ = column("a");
  a.kind = "VARCHAR";
  a.path = str("$.a");
  ast::JSONColumnDef id{};
  // A column for ordinality has neither type nor path; FOR ORDINALITY takes their place.
  id.this_ = column("id");
  id.ordinality = boolean(true);
  ast::JSONSchema schema;
  schema.expressions.push_back(node(Kind::JSONColumnDef, a));
  schema.expressions.push_back(node(Kind::JSONColumnDef, id));
  const ExprPtr columns = node(Kind::JSONSchema, schema);
  // The two targets differ by the space between COLUMNS and the parenthesis.
  expect_forms(*columns, {{D::Oracle, "COLUMNS(a VARCHAR PATH '$.a', id FOR ORDINALITY)"},
                          {D::HANA, "COLUMNS (a VARCHAR PATH '$.a', id FOR ORDINALITY)"}});
  // The first member, the source dialect, is empty, so the table may be written for MySQL; setting
  // it to HANA below is enough to have it refused.
  ast::JSONTable table{std::nullopt, std::nullopt, column("doc"), columns, str("$[*]"), nullptr, nullptr};
  expect_forms(*node(Kind::JSONTable, table), {{D::MySQL, "JSON_TABLE(doc, '$[*]' COLUMNS(a VARCHAR PATH '$.a', id FOR ORDINALITY))"}});
  table.source_dialect = D::HANA;
  EXPECT_EQ(sql(*node(Kind::JSONTable, table), D::MySQL),
            "Unsupported: SQL/JSON path and error semantics have no verified target mapping is not supported in mysql");

  // The ordering comes before the null clause, both inside the parentheses.
  ast::JsonArrayAggFunc array_agg{column("a"), by(column("b")), ast::JsonNullHandling::AbsentOnNull, nullptr};
  expect_forms(*node(Kind::JsonArrayAgg, array_agg), {{D::Oracle, "JSON_ARRAYAGG(a ORDER BY b ABSENT ON NULL)"}});
  ast::JsonObjectAggFunc object_agg{column("k"), column("v"), ast::JsonNullHandling::NullOnNull, column("f")};
  // The filter stands outside the call, after the null clause that closes it.
  expect_forms(*node(Kind::JsonObjectAgg, object_agg), {{D::Generic, "JSON_OBJECTAGG(k: v NULL ON NULL) FILTER(WHERE f)"}});
  // The last member is a boolean node with the value false, which writes the word strict; the null
  // clause and ordering are missing and leave no gap.
  ast::JSONArrayAgg sql_json{column("x"), nullptr, nullptr, column("t"), boolean(false)};
  EXPECT_EQ(sql(*node(Kind::JSONArrayAgg, sql_json), lower_keywords(D::Oracle)), "json_arrayagg(x returning t strict)");
}

TEST(XmlFunctions, ElementsTablesAndEmits) {
  expect_forms(*node(Kind::XMLElement, ast::XMLElement{column("foo"), {}, nullptr}), {{D::Oracle, "XMLELEMENT(NAME foo)"}});
  // A third member that is present selects EVALNAME, even with the value false; a null one selects
  // NAME.
  expect_forms(*node(Kind::XMLElement, ast::XMLElement{column("foo"), {}, boolean(false)}), {{D::Oracle, "XMLELEMENT(EVALNAME foo)"}});
  ast::XMLTable only{column("x"), nullptr, nullptr, {}, nullptr};
  expect_forms(*node(Kind::XMLTable, only), {{D::Oracle, "XMLTABLE(x)"}});
  // Namespaces come as a tuple: an aliased entry is written as URI AS prefix, and an entry without
  // an alias becomes the DEFAULT namespace.
  ast::Tuple namespaces;
  ast::Alias prefixed;
  prefixed.this_ = str("urn:a");
  prefixed.alias = ident("a");
  namespaces.expressions.push_back(node(Kind::Alias, prefixed));
  namespaces.expressions.push_back(str("urn:d"));
  ast::XMLTable full{column("x"), node(Kind::Tuple, namespaces), column("p"), {}, nullptr};
  full.columns.push_back(column("a"));
  full.columns.push_back(column("b"));
  expect_forms(*node(Kind::XMLTable, full),
               {{D::Oracle, "XMLTABLE(XMLNAMESPACES('urn:a' AS a, DEFAULT 'urn:d'), x PASSING p COLUMNS a, b)"}});
  full.namespaces = nullptr;
  // PASSING and COLUMNS each get a line of their own, with their contents one step deeper.
  EXPECT_EQ(sql(*node(Kind::XMLTable, full), config_with(D::Oracle, [](GeneratorConfig& c) { c.pretty = true; })),
            "XMLTABLE(\n  x\n  PASSING\n    p\n  COLUMNS\n    a,\n    b\n)");
  expect_forms(*node(Kind::FunctionEmits, ast::FunctionEmits{column("f"), column("e")}), {{D::Exasol, "f EMITS e"}});
}

TEST(LeftOutParts, ArraySortOrderAndHeldPathArrays) {
  // Descending order is requested, which DuckDB's call has no place for: the text loses it and a
  // note must report that.
  ast::ArraySortFunc sort{column("x"), nullptr, true, std::nullopt};
  expect_noted(*node(Kind::ArraySort, sort), D::DuckDB, "ARRAY_SORT(x)",
               "ARRAY_SORT order and NULL placement have no argument place; they were left out");
  // Ascending order is what the bare call means, so nothing is lost. The level Immediate would
  // turn a note into an error, so the plain text proves that none was raised.
  sort.desc = false;
  EXPECT_EQ(sql(*node(Kind::ArraySort, sort), at_level(D::DuckDB, UnsupportedLevel::Immediate)), "ARRAY_SORT(x)");
  // x #> p: the one path is an array of keys held in an expression.
  std::vector<ExprPtr> paths;
  paths.push_back(column("p"));
  const ExprPtr held = node(Kind::JsonExtractPath, ast::JsonPathFunc{column("x"), std::move(paths)});
  // A single path marked as nothing else is taken as the array itself and is not wrapped in
  // ARRAY[...], unlike the two paths in the earlier test.
  EXPECT_EQ(sql(*held, D::PostgreSQL), "x #> p");
  expect_noted(*held, D::DuckDB, "JSON_EXTRACT_PATH(x, p)",
               "a JSON path array that names no plain keys has no key-by-key form");
}

TEST(JsonPaths, TextArraysOfKeys) {
  // An absent key list means that the text is not a usable array; an empty one means a valid array
  // without keys, as for {}.
  struct Row {
    std::string_view text;
    std::optional<std::vector<std::string>> keys;
  };
  // White space around elements is dropped, a comma inside quotes or after a backslash belongs to
  // the key, and "" is an empty key. Refused are NULL, which names no key, a nested array, an
  // unclosed quote, a missing element after a comma and a text without braces.
  const Row rows[] = {{"{a,b}", std::vector<std::string>{"a", "b"}},
                      {" { a , \"b,c\" , d\\,e } ", std::vector<std::string>{"a", "b,c", "d,e"}},
                      {"{\"\"}", std::vector<std::string>{""}},
                      {"{}", std::vector<std::string>{}},
                      {"{a,NULL}", std::nullopt},
                      {"{a,{b}}", std::nullopt},
                      {"{\"a}", std::nullopt},
                      {"{a,}", std::nullopt},
                      {"a", std::nullopt}};
  for (const Row& r : rows) EXPECT_EQ(text_array_keys(r.text), r.keys) << r.text;
}

}  // namespace
}  // namespace trelvane::gen::testing
