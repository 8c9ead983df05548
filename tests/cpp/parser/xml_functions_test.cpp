// XMLTABLE and XMLELEMENT: namespace declarations, row paths, PASSING lists, column
// definitions and element names.
#include <gtest/gtest.h>

#include "parse_cases.h"
#include "tree_only_cases.h"

namespace trelvane::parser::testing {
namespace {

// The row path has to be a string in these rows: XMLTABLE(doc) is refused both in FROM and in a
// select list. A DEFAULT namespace becomes a bare literal without an alias. PASSING BY VALUE
// leaves no mark, since by_ref comes from RETURNING SEQUENCE BY REF, and PASSING with nothing
// after it gives no `passing` field. Stray commas in COLUMNS are skipped, so ", a INT, , b INT"
// gives two columns.
TEST(XmlFunctions, XmlTable) {
  static constexpr ParseCase cases[] = {
      {PG, "SELECT * FROM XMLTABLE('/rows/row' PASSING doc COLUMNS id INT PATH 'id', name VARCHAR(20) PATH 'name')", "select([star()], from={[x_m_l_table('/rows/row', columns=[column_def(constraint_order=[Path], constraints=[{Path='id'}], data_type={data_type=int}, name=id), column_def(constraint_order=[Path], constraints=[{Path='name'}], data_type={data_type=var_char, length=20}, name=name)], passing=tuple([doc]))]})"},
      {PG, "SELECT * FROM XMLTABLE(XMLNAMESPACES('ns-a' AS a, DEFAULT 'ns-b'), '/a:r' PASSING BY VALUE doc RETURNING SEQUENCE BY REF COLUMNS x INT)", "select([star()], from={[x_m_l_table('/a:r', by_ref=TRUE, columns=[column_def(data_type={data_type=int}, name=x)], namespaces=tuple([alias('ns-a', alias=a, alias_explicit_as=true, alias_keyword=AS), 'ns-b']), passing=tuple([doc]))]})"},
      {PG, "SELECT XMLTABLE(XMLNAMESPACES('ns-a' AS a), '/r' PASSING a, b COLUMNS , a INT, , b INT)", "select([x_m_l_table('/r', columns=[column_def(data_type={data_type=int}, name=a), column_def(data_type={data_type=int}, name=b)], namespaces=tuple([alias('ns-a', alias=a, alias_explicit_as=true, alias_keyword=AS)]), passing=tuple([a, b]))])"},
      {ORA, "SELECT * FROM XMLTABLE(XMLNAMESPACES('u' AS (a, b)), '/r' COLUMNS a VARCHAR2(10) PATH 'a')", "select([star()], from={[x_m_l_table('/r', columns=[column_def(constraint_order=[Path], constraints=[{Path='a'}], data_type={data_type=oracle, oracle_type={kind=var_char, length=10, oracle_data_type=character}}, name=a)], namespaces=tuple([alias('u', alias=, alias_explicit_as=true, alias_keyword=AS, column_aliases=[a, b])]))]})"},
      {PG, "SELECT XMLTABLE('/r' PASSING)", "select([x_m_l_table('/r')])"},
      {PG, "SELECT * FROM XMLTABLE(doc)", "Parse error at line 1, column 27: Failed to parse XMLTABLE"},
      {PG, "SELECT XMLTABLE(doc)", "Parse error at line 1, column 20: Failed to parse XMLTABLE"},
  };
  expect_cases(cases);
  // A prefix without AS reads the same; the writer adds the keyword.
  static constexpr ParseCase tree_only[] = {
      {PG, "XMLTABLE(XMLNAMESPACES('ns-a' a), '/r')", "x_m_l_table('/r', namespaces=tuple([alias('ns-a', alias=a)]))"},
  };
  expect_trees(tree_only);
}

// NAME may be left out and leaves no trace, while EVALNAME takes a whole expression, here a
// concat, and sets a flag. XMLATTRIBUTES is an ordinary function at the head of the content list.
// With empty parentheses the call falls back to a generic function. A trailing comma is an error
// here, although the argument lists of ROW_NUMBER accept one.
TEST(XmlFunctions, XmlElement) {
  static constexpr ParseCase cases[] = {
      {PG, "XMLELEMENT(NAME \"item\", XMLATTRIBUTES(1 AS id), 'text')", "x_m_l_element(\"item\", [function([alias(1, alias=id)], name=XMLATTRIBUTES), 'text'])"},
      {PG, "XMLELEMENT(EVALNAME 'x' || y)", "x_m_l_element(concat('x', y), evalname=TRUE)"},
      {PG, "XMLELEMENT(NAME item)", "x_m_l_element(item)"},
      {PG, "XMLELEMENT(item, 'a')", "x_m_l_element(item, ['a'])"},
      {PG, "XMLELEMENT()", "function(name=XMLELEMENT)"},
      {PG, "XMLELEMENT(NAME item, )", "Parse error at line 1, column 24: Unexpected token: RParen"},
  };
  expect_cases(cases);
}

}  // namespace
}  // namespace trelvane::parser::testing
