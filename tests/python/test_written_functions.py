"""Scalar function kinds written per target, from trees: conditionals, strings, patterns,
encodings, numbers, random values, conversions, hashes, table and model functions."""

import pytest

from written_forms import NULL, binary, boolean, check, col, forms, ident, node, num, refused, s, select, var

x, y, a, b, c = col("x"), col("y"), col("a"), col("b"), col("c")


def test_conditionals_and_null_handling():
    full = node("if_func", condition=c, true_value=a, false_value=b)
    two = node("if_func", condition=c, true_value=a, original_name="if")
    check(forms(full, ("generic vertica", "CASE WHEN c THEN a ELSE b END"), ("exasol", "IF c THEN a ELSE b ENDIF"),
                ("snowflake", "IFF(c, a, b)"), ("sqlite tsql fabric", "IIF(c, a, b)"), ("drill", "`IF`(c, a, b)"),
                ("mysql spark", "IF(c, a, b)"))
          # An IF without its ELSE is Trino's alone: the others' take three arguments.
          + forms(two, ("generic clickhouse spark mysql sqlite duckdb", "CASE WHEN c THEN a END"), ("trino presto", "IF(c, a)"))
          + forms(node("nvl", this=a, expression=b),
                  ("postgresql bigquery snowflake duckdb hive spark trino presto clickhouse databricks athena",
                   "COALESCE(a, b)"),
                  ("mysql doris starrocks singlestore tidb", "IFNULL(a, b)"),
                  ("sqlite redshift tsql oracle teradata generic druid vertica", "NVL(a, b)"))
          + forms(node("nvl", this=a, expression=b, original_name="ISNULL"), ("postgresql mysql", "ISNULL(a, b)"))
          + forms(node("nvl2", this=a, true_value=b, false_value=c), ("oracle generic", "NVL2(a, b, c)"))
          + forms(node("nullif", this=a, expression=b), ("generic", "NULLIF(a, b)"))
          + forms(node("equal_null", this=a, expression=b), ("snowflake", "EQUAL_NULL(a, b)"))
          + forms(node("length", this=x), ("tsql fabric", "LEN(x)"), ("generic", "LENGTH(x)"))
          + forms(node("length", this=x, original_name="CHAR_LENGTH"), ("tsql", "CHAR_LENGTH(x)")))


def trim(chars=None, position="Both", standard=False, explicit=False):
    return node("trim", this=x, characters=chars, position=position, sql_standard_syntax=standard,
                position_explicit=explicit)


def substring(length, from_for):
    return node("substring", this=x, start=num(2), length=length, from_for_syntax=from_for)


def test_trimming_padding_substring_and_position():
    check(forms(trim(None, "Leading", True, True), ("generic postgresql mysql", "LTRIM(x)"))
          + forms(trim(None, "Trailing", True, True), ("generic postgresql", "RTRIM(x)"))
          + forms(trim(None, "Both", True, True), ("generic", "TRIM(x)"))
          + forms(trim(None, "Both", True, False), ("generic", "TRIM(FROM x)"))
          + forms(trim(s("a")), ("generic postgresql", "TRIM(x, 'a')"),
                  ("hive spark clickhouse databricks", "TRIM('a' FROM x)"))
          + forms(trim(s("a"), "Both", False, True), ("spark", "TRIM(BOTH 'a' FROM x)"), ("generic", "TRIM(x, 'a')"))
          + forms(trim(s("a"), "Leading", True, True), ("generic tsql", "TRIM(LEADING 'a' FROM x)"))
          + forms(substring(num(3), False), ("presto trino athena oracle", "SUBSTR(x, 2, 3)"),
                  ("postgresql", "SUBSTRING(x FROM 2 FOR 3)"), ("mysql generic", "SUBSTRING(x, 2, 3)"),
                  ("hana", refused("substring requires a verified conversion to HANA semantics", "hana")))
          + forms(substring(num(3), True), ("spark tsql hive databricks fabric", "SUBSTRING(x, 2, 3)"),
                  ("mysql", "SUBSTRING(x FROM 2 FOR 3)"), ("oracle", "SUBSTR(x FROM 2 FOR 3)"))
          + forms(substring(None, False), ("postgresql", "SUBSTRING(x FROM 2)"))
          + forms(node("position", substring=s("b"), string=x, start=num(3)),
                  ("generic", "POSITION('b' IN x, 3)"), ("clickhouse", "POSITION(x, 'b', 3)"))
          + forms(node("lpad", this=x, length=num(5)), ("generic", "LPAD(x, 5)"))
          + forms(node("rpad", this=x, length=num(5), fill=s("*")), ("generic", "RPAD(x, 5, '*')"))
          + forms(node("overlay", this=x, replacement=s("ab"), **{"from": num(2)}, length=num(1)),
                  ("generic", "OVERLAY(x PLACING 'ab' FROM 2 FOR 1)")))


def test_fixed_string_forms_keep_every_given_argument():
    check(forms(node("stuff", this=x, start=num(1), length=-1, expression=s("y")), ("generic", "STUFF(x, 1, -1, 'y')"))
          + forms(node("stuff", this=x, length=3, expression=s("y")), ("generic", "STUFF(x, 3, 'y')"))
          + forms(node("stuff", this=x, expression=s("y")), ("generic", "STUFF(x, 'y')"))
          + forms(node("elt", this=col("n"), expressions=[]), ("generic", "ELT(n)"))
          + forms(node("concat_ws", separator=col("sep"), expressions=[]), ("generic", "CONCAT_WS(sep)"))
          + forms(node("char_func", args=[]), ("generic", "CHAR()"))
          + forms(node("char_func", args=[num(77), num(121)], charset="utf8mb4"),
                  ("mysql", "CHAR(77, 121 USING utf8mb4)"))
          + forms(node("replace", this=x, old=s("a"), new=s("b")), ("generic", "REPLACE(x, 'a', 'b')"))
          + forms(node("translate", this=x, to=s("b")), ("generic", "TRANSLATE(x, 'b')"))
          + forms(node("repeat", this=x, times=num(2)), ("generic", "REPEAT(x, 2)"))
          + forms(node("split", this=x, delimiter=s(",")), ("generic", "SPLIT(x, ',')"))
          + forms(node("split_part", this=x, part_index=num(2)), ("generic", "SPLIT_PART(x, 2)"))
          + forms(node("split_part", this=x), ("generic", "SPLIT_PART(x)"))
          + forms(node("regexp_split", this=x, expression=s(",")), ("generic", "REGEXP_SPLIT(x, ',')"))
          + forms(node("normalize", this=x, form=var("NFC"), is_casefold=num(1)),
                  ("generic", "NORMALIZE_AND_CASEFOLD(x, NFC)"))
          + forms(node("normalize", this=x, is_casefold=num(1)), ("generic", "NORMALIZE_AND_CASEFOLD(x)"))
          + forms(node("search", this=x, expression=s("q"), search_mode=col("m"), analyzer=col("z")),
                  ("bigquery", "SEARCH(x, 'q', z, m)")))


def test_regular_expression_matches():
    plain = node("regexp_like", this=x, pattern=s("a.c"))
    flagged = node("regexp_like", this=x, pattern=s("a.c"), flags=s("i"))
    insensitive = node("regexp_i_like", this=x, expression=s("a.c"))
    check(forms(plain, ("postgresql", "x ~ 'a.c'"), ("clickhouse", "match(x, 'a.c')"),
                ("exasol", "x REGEXP_LIKE 'a.c'"), ("hive spark databricks singlestore", "x RLIKE 'a.c'"),
                ("starrocks", "REGEXP(x, 'a.c')"), ("generic snowflake tidb", "REGEXP_LIKE(x, 'a.c')"),
                ("mysql", "x REGEXP 'a.c'"))
          + forms(flagged, ("postgresql singlestore", "REGEXP_LIKE(x, 'a.c', 'i')"),
                  ("starrocks", "REGEXP(x, 'a.c', 'i')"),
                  # Their match takes no flags: the case is the pattern's (?i).
                  ("clickhouse", "match(x, '(?i)a.c')"), ("hive spark", "x RLIKE '(?i)a.c'"),
                  ("exasol", "x REGEXP_LIKE '(?i)a.c'"),
                  ("trino athena", "REGEXP_LIKE(x, '(?i)a.c')"), ("redshift cockroachdb", "x ~* 'a.c'"))
          + forms(insensitive, ("postgresql redshift", "x ~* 'a.c'"), ("clickhouse", "match(x, '(?i)a.c')"),
                  ("snowflake", "REGEXP_LIKE(x, 'a.c', 'i')"), ("duckdb", "REGEXP_MATCHES(x, 'a.c', 'i')"), ("generic", "REGEXP_LIKE(x, 'a.c', 'i')"))
          + forms(insensitive, ("mysql", "x REGEXP '(?i)a.c'"))
          + forms(node("regexp_i_like", this=x, expression=col("p")), ("clickhouse", "match(x, concat('(?i)', p))"),
                  ("mysql", "x REGEXP CONCAT('(?i)', p)"))
          + forms(node("regexp_i_like", this=x, expression=s("a'c")), ("clickhouse", "match(x, '(?i)a''c')"))
          # Match flags have no place in the infix form: the call keeps them after the "i".
          + forms(node("regexp_i_like", this=x, expression=s("a.c"), flag=s("m")),
                  ("snowflake", "REGEXP_LIKE(x, 'a.c', 'm')"),
                  ("postgresql duckdb generic", "REGEXP_LIKE(x, 'a.c', CONCAT('i', 'm'))")))


def test_substring_search_and_full_text_match():
    found = node("str_position", this=s("abc"), substr=s("b"), position=num(2), occurrence=num(3))
    check(forms(found, ("postgresql redshift materialize risingwave", "POSITION('b' IN 'abc')"),
                ("mysql hive spark databricks doris starrocks singlestore", "LOCATE('b', 'abc', 2)"),
                ("bigquery oracle teradata vertica", "INSTR('abc', 'b', 2, 3)"),
                ("tsql fabric snowflake", "CHARINDEX('b', 'abc', 2)"), ("clickhouse", "POSITION('abc', 'b', 2)"),
                # SQLite's INSTR and DuckDB's STRPOS take the two texts alone (and note the rest).
                ("sqlite", "INSTR('abc', 'b')"), ("duckdb", "STRPOS('abc', 'b')"),
                # STRPOS's third argument reads back as the occurrence: a start is written with LOCATE.
                ("trino generic exasol", "INSTR('abc', 'b', 2, 3)"))
          # The occurrence stays the fourth argument: a missing position is the first character.
          + forms(node("str_position", this=s("abc"), substr=s("b"), occurrence=num(3)),
                  ("oracle", "INSTR('abc', 'b', 1, 3)"))
          + forms(node("match_against", this=s("t"), expressions=[a, b]),
                  ("postgresql", "(a @@ 't' OR b @@ 't')"), ("mysql", "MATCH(a, b) AGAINST('t')"))
          + forms(node("match_against", this=s("t"), expressions=[a]), ("postgresql", "a @@ 't'"))
          + forms(node("match_against", this=s("t"), expressions=[a], modifier=var("IN BOOLEAN MODE")),
                  ("mysql", "MATCH(a) AGAINST('t' IN BOOLEAN MODE)"))
          + forms(node("number_to_str", this=x, format="#,##0.00", culture=s("de-de")),
                  ("tsql", "FORMAT(x, '#,##0.00', 'de-de')"))
          + forms(node("number_to_str", this=x, format="a'b"), ("generic", "FORMAT(x, 'a''b')"))
          + forms(node("translate_characters", this=x, expression=var("CHAR_CS"), with_error=num(1)),
                  ("oracle", "TRANSLATE(x USING CHAR_CS WITH ERROR)"))
          + forms(node("convert_to_charset", this=x, dest=var("utf8")), ("mysql", "CONVERT(x USING utf8)"))
          + forms(node("int_div", this=binary("sub", a, b), expression=c), ("sqlite", "CAST((a - b) / c AS INTEGER)"))
          + forms(node("int_div", this=a, expression=binary("mul", b, c)), ("sqlite", "CAST(a / (b * c) AS INTEGER)")))


def test_encodings():
    check(forms(node("decode", this=x, search_results=[]), ("oracle", "DECODE(x)"))
          + forms(node("decode", this=x, search_results=[[num(1), s("a")], [num(2), s("b")]], default=s("c")),
                  ("oracle", "DECODE(x, 1, 'a', 2, 'b', 'c')"))
          + forms(node("decode_case", expressions=[]), ("generic", "DECODE()"))
          + forms(node("encode", this=x, charset=s("utf8")), ("vertica", "ENCODING(x, 'utf8')"),
                  ("postgresql generic", "ENCODE(x, 'utf8')"))
          + forms(node("hex_encode", this=x, case=num(1)), ("generic", "HEX_ENCODE(x)"))
          + forms(node("unhex", this=x), ("generic", "UNHEX(x)"))
          + forms(node("from_base", this=x, expression=num(16)), ("generic", "FROM_BASE(x, 16)")))


def test_numbers_and_logic():
    check(forms(node("log", this=x, base=num(10)), ("trino presto clickhouse athena", "LOG10(x)"),
                ("bigquery tsql tableau fabric", "LOG(x, 10)"), ("generic postgresql", "LOG(10, x)"))
          + forms(node("log", this=x, base=num(2)), ("athena", "LOG2(x)"))
          + forms(node("log", this=x, base=num("2.0")), ("athena", "LOG(2.0, x)"))
          + forms(node("log", this=x), ("athena generic", "LOG(x)"))
          + forms(node("ceil", this=x, decimals=num(2), to=var("DAY")), ("generic", "CEIL(x TO DAY)"))
          + forms(node("ceil", this=x, decimals=num(2)), ("generic", "CEIL(x, 2)"))
          + forms(node("floor", this=x, scale=num(2)), ("generic", "FLOOR(x, 2)"))
          + forms(node("round", this=x), ("generic", "ROUND(x)"))
          + forms(node("mod_func", this=binary("add", a, b), expression=c), ("postgresql", "(a + b) % c"),
                  ("bigquery oracle generic", "MOD(a + b, c)"))
          + forms(node("mod_func", this=x, expression=node("mod_func", this=y, expression=num(3))),
                  ("duckdb", "x % (y % 3)"))
          + forms(node("power", this=x, expression=num(2)), ("teradata", "x ** 2"), ("generic", "POWER(x, 2)"))
          + forms(node("safe_add", this=x, expression=y), ("spark databricks", "TRY_ADD(x, y)"),
                  ("bigquery", "SAFE_ADD(x, y)"))
          + forms(node("booland", this=x, expression=y), ("snowflake", "((x) AND (y))"))
          + forms(node("boolor", this=x, expression=y), ("snowflake", "((x) OR (y))"))
          + forms(node("xor", this=a, expression=b), ("generic", "a XOR b"))
          + forms(node("xor", expressions=[a, b, c]), ("generic", "a XOR b XOR c"))
          + forms(node("xor", this=binary("or", a, b), expressions=[c]), ("generic", "(a OR b) XOR c"))
          + forms(node("xor", this=binary("and", a, b), expressions=[c]), ("generic", "a AND b XOR c"))
          + forms(node("range_n", this=x, expressions=[num(1), num(10)], each=num(2)),
                  ("teradata", "RANGE_N(x BETWEEN 1, 10 EACH 2)"))
          + forms(node("getbit", this=x, expression=y, zero_is_msb=num(1)), ("generic", "GETBIT(x, y)"))
          + forms(node("st_distance", this=x, expression=y, use_spheroid=num(1)), ("generic", "ST_DISTANCE(x, y, 1)"))
          + forms(node("safe_multiply", this=a, expression=b), ("spark databricks", "TRY_MULTIPLY(a, b)"),
                  ("bigquery generic", "SAFE_MULTIPLY(a, b)"))
          + forms(node("safe_subtract", this=a, expression=b), ("spark", "TRY_SUBTRACT(a, b)"),
                  ("bigquery", "SAFE_SUBTRACT(a, b)"))
          + forms(node("euclidean_distance", this=a, expression=b), ("postgresql redshift", "a <-> b"),
                  ("duckdb", "EUCLIDEAN_DISTANCE(a, b)"))
          + forms(node("width_bucket", this=x, max_value=num(10)), ("generic", "WIDTH_BUCKET(x, 10)")))


def test_random_values():
    check(forms(node("rand"), ("generic mysql bigquery", "RAND()"), ("snowflake duckdb", "RANDOM()"))
          + forms(node("rand", seed=col("s")), ("mysql", "RAND(s)"), ("snowflake", "RANDOM(s)"), ("duckdb", "RANDOM()"))
          + forms(node("rand", seed=col("s"), lower=a, upper=b), ("mysql snowflake duckdb", "RANDOM(a, b)"))
          + forms(node("randn"), ("generic", "RANDN()"))
          + forms(node("normal", this=col("m"), gen=col("g")), ("snowflake", "NORMAL(m, g)"))
          + forms(node("uniform", this=a, expression=b, seed=col("s")), ("snowflake", "UNIFORM(a, b, s)"))
          + forms(node("zipf", this=col("n")), ("snowflake", "ZIPF(n)"))
          + forms(node("randstr", this=col("n"), generator=col("g")), ("snowflake", "RANDSTR(n, g)")))


def test_conversions_and_validations():
    check(forms(node("to_double", this=x), ("generic clickhouse duckdb", "TO_DOUBLE(x)"))
          + forms(node("to_double", this=x, safe=boolean(True)), ("clickhouse", "toFloat64OrNull(x)"),
                  ("duckdb", "TRY_CAST(x AS DOUBLE)"), ("snowflake generic", "TRY_TO_DOUBLE(x)"))
          + forms(node("to_double", this=x, safe=boolean(True), format="999.99"),
                  ("clickhouse duckdb", "TRY_TO_DOUBLE(x, '999.99')"))
          + forms(node("to_number", this=x, precision=num(38), scale=num(0)), ("snowflake", "TO_NUMBER(x)"),
                  ("oracle", "TO_NUMBER(x, 38, 0)"))
          + forms(node("to_number", this=x, precision=num(10), scale=num(2)), ("snowflake", "TO_NUMBER(x, 10, 2)"))
          + forms(node("to_number", this=x, format=s("99.9"), precision=num(38), scale=num(0)),
                  ("snowflake", "TO_NUMBER(x, '99.9', 38, 0)"))
          + forms(node("to_number", this=x, safe=boolean(True)), ("snowflake", "TRY_TO_NUMBER(x)"))
          + forms(node("to_binary", this=x, format="HEX"), ("snowflake", "TO_BINARY(x, 'HEX')"))
          + forms(node("to_decfloat", this=x, format="a'b"), ("generic postgresql", "TO_DECFLOAT(x, 'a''b')"))
          + forms(node("try_to_decfloat", this=x), ("generic", "TRY_TO_DECFLOAT(x)"))
          + forms(node("check_xml", this=x, disable_auto_convert=num(1)), ("snowflake", "CHECK_XML(x)"))
          + forms(node("float64", this=x, expression=y), ("generic", "FLOAT64(x, y)")))


def test_hashes_encryption_and_uuids():
    check(forms(node("s_h_a2", this=x, length=-1), ("generic", "SHA2(x, -1)"))
          + forms(node("m_d5_digest", this=x, expressions=[a, b]), ("generic", "MD5(x, a, b)"))
          + forms(node("encrypt_raw", this=x, key=col("k"), encryption_method=col("m")),
                  ("snowflake", "ENCRYPT_RAW(x, k, m)"))
          + forms(node("decrypt", this=x, passphrase=col("p"), safe=num(1)), ("snowflake", "DECRYPT(x, p)"))
          + forms(node("compress", this=x, method="a'b"), ("generic", "COMPRESS(x, 'a''b')"))
          + forms(node("decompress_string", this=x, method=""), ("snowflake", "DECOMPRESS(x, '')"))
          + forms(node("uuid"), ("generic duckdb", "UUID()"), ("postgresql redshift", "GEN_RANDOM_UUID()"),
                  ("bigquery", "GENERATE_UUID()"), ("snowflake", "UUID_STRING()"))
          + forms(node("uuid", name="NEWID"), ("tsql generic", "NEWID()"), ("postgresql", "GEN_RANDOM_UUID()"))
          + forms(node("uuid", this=col("ns")), ("snowflake", "UUID_STRING(ns)")))


def test_table_higher_order_model_and_network_functions():
    check(forms(node("read_parquet", expressions=[]), ("duckdb", "READ_PARQUET()"))
          + forms(node("gap_fill", this=x, ts_column=col("t"), value_columns=col("v"), origin=num(1)),
                  ("bigquery", "GAP_FILL(x, t, v)"))
          + forms(node("reduce", this=x, merge=col("m")), ("generic", "REDUCE(x, m)"))
          + forms(node("columns", this=s("p"), unpack=boolean(True)), ("duckdb", "*COLUMNS('p')"),
                  ("hana", "*COLUMNS ('p')"))
          + forms(node("apply", this={"star": {}}, expression=col("f")), ("clickhouse", "* APPLY(f)"))
          + forms(node("predict", this=col("m"), expression=col("e"), params_struct=col("p")),
                  ("bigquery", "ML.PREDICT(MODEL m, e, p)"))
          + forms(node("m_l_forecast", this=col("m"), params_struct=col("p")), ("bigquery", "ML.FORECAST(m, p)"))
          + forms(node("parse_url", this=x, key=col("k")), ("generic", "PARSE_URL(x, k)"))
          + forms(node("get_extract", this=c, expression=num(0)), ("generic", "c[0]"))
          + forms(node("current_user"), ("postgresql tsql generic", "CURRENT_USER"),
                  ("mysql bigquery snowflake duckdb hive spark databricks", "CURRENT_USER()"))
          + forms(node("current_user", this=x), ("postgresql", "CURRENT_USER()"))
          + forms(node("current_schemas", this=x), ("snowflake", "CURRENT_SCHEMAS()"),
                  ("postgresql", "CURRENT_SCHEMAS(x)"))
          + forms(node("current_schema", this=x), ("postgresql", "CURRENT_SCHEMA"))
          + forms(node("vector_search", this=col("t"), top_k=col("k"), options=[num(1)]),
                  ("bigquery", "VECTOR_SEARCH(t, k)"))
          + forms(node("model_attribute", this=col("m"), expression=a), ("snowflake", "m!a"))
          + forms(node("generate_embedding", this=col("m"), expression=col("t"), is_text=num(1)),
                  ("bigquery", "ML.GENERATE_EMBEDDING(m, t)"))
          + forms(node("regexp_extract_all", this=x, expression=s("a"), group=num(1), position=num(2)),
                  ("bigquery", "REGEXP_EXTRACT_ALL(x, 'a', 1)")))


def test_named_argument_and_null_forms_are_written_whole():
    check(forms(node("named_argument", name=ident("k"), value=num(1), separator="DArrow"), ("snowflake", "k => 1"))
          + forms(node("xor"), ("generic", ""))
          + forms(node("mode", this=NULL), ("duckdb", "MODE()")))


def call(name, *args, **fields):
    return node("function", name=name, args=list(args), **fields)


def test_generic_calls_take_the_form_of_the_first_rule_that_holds():
    n, d = col("n"), col("d")
    pair = node("array", expressions=[num(1), num(2)])
    constructed = node("array_func", expressions=[num(1), num(2)])
    day = {"interval": {"this": s("1"), "unit": {"type": "simple", "unit": "Day", "use_plural": False}}}
    rows = []
    rows += forms(call("FACTORIAL", n), ("vertica", "n!"), ("generic", "FACTORIAL(n)"))
    rows += forms(call("factorial", binary("add", a, b)), ("vertica", "(a + b)!"))
    rows += forms(call("FACTORIAL", n, quoted=True), ("vertica", '"FACTORIAL"(n)'))
    rows += forms(call("FACTORIAL", a, b), ("vertica", "FACTORIAL(a, b)"))
    rows += forms(call("ARRAY_CONSTRUCT_COMPACT"), ("duckdb", "LIST_FILTER([], LAMBDA _u : NOT _u IS NULL)"), ("snowflake", "ARRAY_CONSTRUCT_COMPACT()"))
    rows += forms(call("TO_VARIANT", pair), ("snowflake", "TO_VARIANT(ARRAY_CONSTRUCT(1, 2))"))
    rows += forms(call("TO_VARIANT", constructed), ("snowflake", "TO_VARIANT(ARRAY_CONSTRUCT(1, 2))"))
    rows += forms(call("to_variant", x), ("snowflake", "TO_VARIANT(x)"))
    rows += forms(call("STRUCT", node("alias", this=num(1), alias=ident("a")), num(2)), ("snowflake", "OBJECT_CONSTRUCT('a', 1, '_1', 2)"), ("duckdb", "{'a': 1, '_1': 2}"), ("postgresql", "ROW(1, 2)"), ("bigquery", "STRUCT(1 AS a, 2)"))
    rows += forms(call("__PG_BITWISE_XOR__", a, b), ("generic postgresql", "a # b"))
    rows += forms(call("__SS_JSON_PATH_QMARK__", a, s("p")), ("singlestore", "a::?p"))
    # Spark's try_ calls are TRY of one operation; TRY of anything else is noted there.
    rows += forms(call("TRY", x), ("spark hive databricks", "x"), ("duckdb", "TRY(x)"))
    rows += forms(call("TRY", binary("div", a, b)), ("spark databricks", "try_divide(a, b)"), ("hive", "a / b"))
    rows += forms(call("TRY", node("paren", this=binary("add", a, b))), ("spark", "try_add(a, b)"))
    rows += forms(call("toStartOfDay", x), ("clickhouse", "dateTrunc('DAY', x)"))
    rows += forms(call("DATE_TRUNC", s("day"), x), ("clickhouse", "dateTrunc('day', x)"), ("redshift", "DATE_TRUNC('DAY', x)"), ("tsql", "DATETRUNC(DAY, x)"), ("postgresql", "DATE_TRUNC('day', x)"))
    rows += forms(call("SUBSTRING", x, num(1), num(2)), ("trino presto athena", "SUBSTR(x, 1, 2)"), ("dune", "SUBSTRING(x, 1, 2)"))
    rows += forms(call("LIST_DISTINCT", x), ("snowflake", "ARRAY_DISTINCT(ARRAY_COMPACT(x))"))
    rows += forms(call("LIST", x), ("snowflake", "ARRAY_AGG(x)"))
    rows += forms(call("LIST", select(num(1))), ("snowflake", "LIST(SELECT 1)"))
    rows += forms(call("CONCAT", a, b, x), ("redshift", "a || b || x"), ("postgresql", "CONCAT(a, b, x)"))
    rows += forms(call("CONCAT", a), ("redshift", "CONCAT(a)"))
    rows += forms(call("CONCAT_WS", col("sep"), a, b), ("redshift", "a || sep || b"))
    rows += forms(call("CONCAT_WS", col("sep"), x), ("redshift", "x"))
    rows += forms(call("DATEDIFF", s("d"), a, b), ("redshift", "DATEDIFF(DAY, a, b)"))
    rows += forms(call("dateadd", col("month"), num(1), b), ("redshift", "DATEADD(MONTH, 1, b)"))
    rows += forms(call("UUID_STRING"), ("bigquery", "GENERATE_UUID()"), ("duckdb", "UUID()"), ("snowflake", "UUID_STRING()"), ("postgresql redshift", "GEN_RANDOM_UUID()"), ("hive spark databricks", "CAST(UUID() AS STRING)"), ("trino presto", "CAST(UUID() AS VARCHAR)"))
    rows += forms(call("GENERATOR", num(10), num(5)), ("snowflake", "GENERATOR(ROWCOUNT => 10, TIMELIMIT => 5)"))
    rows += forms(call("GENERATOR", node("named_argument", name=ident("ROWCOUNT"), value=num(10), separator="DArrow")), ("snowflake", "GENERATOR(ROWCOUNT => 10)"))
    rows += forms(call("DATE_PART", s("Year"), d), ("redshift", "EXTRACT(year FROM d)"), ("postgresql", "DATE_PART('Year', d)"),
                  ("tsql", "DATEPART(Year, d)"))
    # A unit held in a column is read per row, which only DATE_PART does.
    rows += forms(call("DATE_PART", col("unit_col"), d), ("postgresql", "DATE_PART(unit_col, d)"))
    rows += forms(call("DATEPART", s("epoch"), x), ("fabric", "(DATEDIFF_BIG(MICROSECOND, CAST('1970-01-01' AS DATETIME2), x) / 1000000.0)"))
    rows += forms(call("DATEPART", binary("add", a, b), x), ("tsql", "DATEPART(a + b, x)"))
    rows += forms(call("DATE_ADD", d, day), ("postgresql", "d + INTERVAL '1 DAY'"))
    rows += forms(call("DATE_SUB", d, day), ("postgresql", "d - INTERVAL '1 DAY'"))
    rows += forms(call("DATE_ADD", d, num(1)), ("postgresql", "DATE_ADD(d, 1)"))
    rows += forms(call("DATE_PART", col("year"), {"literal":{"literal_type":"date", "value":"2024-01-05"}}), ("dremio", "EXTRACT(YEAR FROM CAST('2024-01-05' AS DATE))"))
    rows += forms(call("CURRENT_DATE_UTC"), ("dremio", "CURRENT_DATE_UTC"), ("generic", "CURRENT_DATE_UTC()"))
    rows += forms(call("DATETYPE", num(2024), num(1), num(5)), ("dremio", "DATE('2024-01-05')"))
    rows += forms(call("DATETYPE", col("y"), num(1), num(5)), ("dremio", "CAST(CONCAT(y, '-', 1, '-', 5) AS DATE)"))
    rows += forms(call("DATE_ADD", s("day"), n, d), ("trino presto", "DATE_ADD('day', CAST(n AS BIGINT), d)"))
    rows += forms(call("DATE_ADD", s("day"), num(2), d), ("trino", "DATE_ADD('day', 2, d)"))
    rows += forms(call("TIMESTAMPDIFF", var("DAY"), a, b, source_dialect="mysql"), ("vertica", refused("MySQL TIMESTAMPDIFF elapsed-unit semantics have no verified Vertica mapping", "vertica")))
    rows += forms(call("TIMESTAMPDIFF", var("DAY"), a, b, source_dialect="postgresql"), ("vertica", "TIMESTAMPDIFF(DAY, a, b)"))
    rows += forms(call("date_add", a, b), ("hana", refused("date_add requires a verified conversion to HANA semantics", "hana")))
    rows += forms(call("date_add", a, b, quoted=True), ("hana", '"date_add"(a, b)'))
    rows += forms(call("GROUPING", a, b), ("tsql fabric", "GROUPING_ID(a, b)"), ("generic", "GROUPING(a, b)"))
    rows += forms(call("GROUPING", a), ("tsql", "GROUPING(a)"))
    rows += forms(call("CURRENT_USER", no_parens=True), ("snowflake hive spark databricks", "CURRENT_USER()"), ("postgresql", "CURRENT_USER"))
    rows += forms(call("CUBE", a, b), ("generic", "CUBE (a, b)"))
    rows += forms(call("unnest WITH ORDINALITY", x), ("postgresql", "UNNEST(x) WITH ORDINALITY"))
    rows += forms(call("f", a, b, use_bracket_syntax=True), ("generic", "F[a, b]"))
    rows += forms(call("my.Func", a), ("generic", "my.Func(a)"))
    rows += forms(call("my.Func", a, quoted=True), ("generic", "`my.Func`(a)"))
    rows += forms(call("f", a, distinct=True), ("generic", "F(DISTINCT a)"))
    rows += forms(call("f", a, on_error={"kind":"NULL"}), ("generic", refused("Function error behavior has no verified target mapping", "generic")))
    rows += forms(call("f", qualified_name=[ident("s"), ident("f")], distinct=True), ("generic", "s.f(DISTINCT )"))
    rows += forms(call("f", a, qualified_name=[ident("s"), ident("f")]), ("postgresql", "s.f(a)"))
    rows += forms(call("fn", a), ("bigquery clickhouse", "fn(a)"), ("datafusion", "fn(a)"), ("postgresql", "FN(a)"))
    check(rows)


def test_kinds_written_through_the_shared_call_shapes():
    y = col("y")
    check(forms(node("rank", args=[], order_by=[{"this": y, "desc": False, "nulls_first": None}]),
                ("generic", "RANK( ORDER BY y)"))
          + forms(node("rank", args=[a], order_by=[{"this": y, "desc": False, "nulls_first": None}]), ("generic", "RANK(a)"))
          + forms(node("dense_rank", args=[a]), ("generic", "DENSE_RANK(a)"))
          + forms(node("row_number"), ("clickhouse", "row_number()"), ("generic", "ROW_NUMBER()"))
          + forms(node("int_div", this=a, expression=b), ("spark hive databricks", "a DIV b"), ("duckdb vertica", "a // b"),
                  ("sqlite", "CAST(a / b AS INTEGER)"), ("clickhouse", "intDiv(a, b)"), ("postgresql generic", "DIV(a, b)"))
          + forms(node("initcap", this=a), ("trino presto athena", "REGEXP_REPLACE(a, '(\\w)(\\w*)', x -> UPPER(x[1]) || LOWER(x[2]))"),
                  ("postgresql", "INITCAP(a)"))
          + forms(node("storage_property", name="ROW", values=[]), ("hana", "ROW"),
                  ("postgresql", refused("HANA storage property has no verified target mapping", "postgresql")))
          + forms(node("bitwise_not", this=a), ("trino presto", "BITWISE_NOT(a)"), ("generic", "~a"))
          + forms(binary("bitwise_and", a, b), ("trino", "BITWISE_AND(a, b)"), ("generic", "a & b"))
          + forms(node("day_of_week", this=a), ("trino", "DAY_OF_WEEK(a)"), ("duckdb", "DAYOFWEEK(a)"), ("generic", "DAYOFWEEK(a)"))
          + forms(node("week_of_year", this=a), ("mysql spark", "WEEKOFYEAR(a)"), ("generic", "WEEK_OF_YEAR(a)"))
          + forms(node("ends_with", this=a, expression=b), ("clickhouse", "endsWith(a, b)"), ("snowflake", "ENDSWITH(a, b)"),
                  ("generic", "ENDS_WITH(a, b)"))
          + forms(node("starts_with", this=a, expression=b), ("spark", "STARTSWITH(a, b)"), ("generic", "STARTS_WITH(a, b)"))
          + forms(node("if_null", this=a, expression=b), ("snowflake", "COALESCE(a, b)"), ("generic", "IFNULL(a, b)"))
          + forms(node("atan2", this=a, expression=b, original_name="ATN2"), ("tsql", "ATN2(a, b)"))
          + forms(node("array_zip", expressions=[a, b]), ("spark", "ARRAYS_ZIP(a, b)"))
          + forms(node("coalesce", expressions=[a, b], original_name="NVL"), ("oracle", "NVL(a, b)"))
          + forms(node("greatest", expressions=[]), ("generic", "GREATEST()"))
          + forms(node("array_flatten", this=a), ("snowflake", "FLATTEN(a)"))
          + forms(node("parse_json", this=a), ("trino", "JSON_PARSE(a)"), ("duckdb", "JSON(a)"),
                  ("postgresql", "CAST(a AS JSON)"), ("mysql", "JSON_EXTRACT(a, '$')"), ("sqlite", "JSON(a)"),
                  ("spark", "PARSE_JSON(a)"), ("snowflake", "PARSE_JSON(a)"))
          + forms(node("array_compact", this=a), ("duckdb", "LIST_FILTER(a, LAMBDA _u : NOT _u IS NULL)"),
                  ("snowflake", "ARRAY_COMPACT(a)")))


def test_a_substring_search_argument_the_target_cannot_spell_is_reported(m):
    for target, sql in [("postgres", "SELECT INSTR(a, 'b', 1, 2) FROM t"), ("mysql", "SELECT INSTR(a, 'b', 1, 2) FROM t"),
                        ("tsql", "SELECT INSTR(a, 'b', 1, 2) FROM t")]:
        with pytest.raises((m.GenerateError, m.TranspileError), match="substring search|later occurrence"):
            m.transpile(sql, "oracle", target, unsupported_level="raise")
    assert m.transpile("SELECT INSTR(a, 'b', 1, 2) FROM t", "oracle", "oracle") == ["SELECT INSTR(a, 'b', 1, 2) FROM t"]
