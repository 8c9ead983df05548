"""Aggregates, window value functions, arrays, maps, structs, UNNEST, JSON and XML kinds written
per target, from trees."""

from written_forms import NULL, binary, boolean, check, col, forms, ident, node, num, ordered, refused, s, select, var

x, y, a, b, doc = col("x"), col("y"), col("a"), col("b"), col("doc")
FILTER_REFUSED = refused("aggregate FILTER without a verified CASE rewrite", "vertica")


def test_shared_aggregate_call():
    positive = binary("gt", y, num(0))
    check(forms(node("sum", this=x, distinct=True, filter=positive), ("generic", "SUM(DISTINCT x) FILTER(WHERE y > 0)"),
                ("vertica", "SUM(DISTINCT CASE WHEN y > 0 THEN x END)"))
          + forms(node("any_value", this=x, ignore_nulls=True), ("snowflake", "ANY_VALUE(x) IGNORE NULLS"),
                  ("bigquery", "any_value(x IGNORE NULLS)"), ("duckdb", "ANY_VALUE(x)"))
          + forms(node("array_agg", this=x, name="array_agg", ignore_nulls=True, order_by=[ordered(y)], limit=num(10)),
                  ("bigquery", "array_agg(x IGNORE NULLS ORDER BY y LIMIT 10)"))
          + forms(node("array_agg", this=x, name="list"), ("duckdb", "LIST(x)"))
          + forms(node("logical_and", this=x), ("mysql sqlite oracle", "MIN(x)"), ("snowflake", "BOOLAND_AGG(x)"),
                  ("postgresql", "BOOL_AND(x)"))
          + forms(node("logical_or", this=x), ("mysql", "MAX(x)"), ("snowflake", "BOOLOR_AGG(x)"), ("generic", "BOOL_OR(x)"))
          + forms(node("mode", this=NULL), ("duckdb", "MODE()"))
          + forms(node("median", this=NULL), ("duckdb", "MEDIAN(NULL)"))
          + forms(node("max", this=x, ignore_nulls=True, having_max=[y, True], order_by=[ordered(y)], limit=num(2)),
                  ("bigquery", "max(x IGNORE NULLS HAVING MAX y ORDER BY y LIMIT 2)"),
                  ("generic", "MAX(x HAVING MAX y ORDER BY y LIMIT 2) IGNORE NULLS"))
          + forms(node("sum", this=x, limit={"tuple": {"expressions": [num(1), num(2)]}}), ("generic", "SUM(x LIMIT 1, 2)"))
          + forms(node("sum", this=x, limit={"tuple": {"expressions": [num(1)]}}), ("generic", "SUM(x LIMIT (1))"))
          + forms(node("sum", this=x), ("bigquery clickhouse datafusion", "sum(x)"))
          + forms(node("count_if", this=x, filter=positive), ("vertica", FILTER_REFUSED))
          + forms(node("sum", this=x, filter=positive, order_by=[ordered(y)]), ("vertica", FILTER_REFUSED))
          + forms(node("stddev_samp", this=x), ("snowflake", "STDDEV(x)"), ("generic", "STDDEV_SAMP(x)"))
          + forms(node("var_pop", this=x), ("snowflake", "VARIANCE_POP(x)"), ("generic", "VAR_POP(x)"))
          + forms(node("skewness", this=x), ("snowflake", "SKEW(x)"), ("generic", "SKEWNESS(x)"))
          + forms(node("approx_distinct", this=x), ("hive spark databricks", "APPROX_COUNT_DISTINCT(x)"),
                  ("generic trino", "APPROX_DISTINCT(x)"), ("redshift", "APPROXIMATE COUNT(DISTINCT x)"),
                  ("vertica", "APPROXIMATE_COUNT_DISTINCT(x)"))
          + forms(node("approx_count_distinct", this=x, filter=positive),
                  ("vertica", "APPROXIMATE_COUNT_DISTINCT(CASE WHEN y > 0 THEN x END)"))
          + forms(node("bitwise_xor_agg", this=x), ("generic", "BIT_XOR(x)")))


def test_count_and_calls_without_a_kind():
    positive = binary("gt", y, num(0))
    pair = {"tuple": {"expressions": [a, b]}}
    distinct_pair = "COUNT(DISTINCT CASE WHEN a IS NULL THEN NULL WHEN b IS NULL THEN NULL ELSE (a, b) END)"
    check(forms(node("count", this=pair, distinct=True), ("generic mysql", "COUNT(DISTINCT a, b)"),
                ("postgresql duckdb tsql", distinct_pair))
          + forms(node("count", this={"tuple": {"expressions": [a]}}, distinct=True), ("postgresql", "COUNT(DISTINCT a)"))
          + forms(node("count", star=True, distinct=True, filter=positive),
                  ("vertica", "COUNT(DISTINCT CASE WHEN y > 0 THEN 1 END)"), ("generic", "COUNT(DISTINCT *) FILTER(WHERE y > 0)"))
          + forms(node("count", this=x, ignore_nulls=True), ("clickhouse", "COUNT(x) IGNORE NULLS"),
                  ("snowflake", "COUNT(x IGNORE NULLS)"))
          + forms(node("count", this=x), ("bigquery", "COUNT(x)"))
          + forms(node("aggregate_function", name="max_by", args=[a, b]), ("duckdb", "ARG_MAX(a, b)"),
                  ("clickhouse", "argMax(a, b)"), ("postgresql", "MAX_BY(a, b)"))
          + forms(node("aggregate_function", name="count", args=[a, b], distinct=True),
                  ("postgresql dremio", distinct_pair), ("snowflake", "COUNT(DISTINCT a, b)"))
          + forms(node("aggregate_function", name="AGG", args=[x], ignore_nulls=True, order_by=[ordered(y)], limit=num(10)),
                  ("bigquery", "AGG(x IGNORE NULLS ORDER BY y LIMIT 10)"),
                  ("snowflake clickhouse", "AGG(x ORDER BY y LIMIT 10) IGNORE NULLS"), ("duckdb", "AGG(x ORDER BY y LIMIT 10)"))
          + forms(node("aggregate_function", name="AGG", args=[x], source_dialect="hana"),
                  ("generic", refused("HANA aggregate AGG has no verified target mapping", "generic")))
          + forms(node("anonymous", this={"identifier": ident("select")}, expressions=[]), ("postgresql", '"select"()')))


def over(**o):
    return {"partition_by": [], "order_by": [], **o}


def window(spec, keep=None):
    return node("window_function", this=node("function", name="f", args=[x]), over=spec, keep=keep)


def test_window_values_and_over_clauses():
    lag = node("lag", this=x, offset=num(1), default=num(0), ignore_nulls=True)
    nth = node("nth_value", this=x, offset=num(2), from_first=False, ignore_nulls=True)
    check(forms(lag, ("snowflake", "LAG(x, 1, 0) IGNORE NULLS"), ("bigquery duckdb", "LAG(x, 1, 0 IGNORE NULLS)"))
          + forms(node("lead", this=x, default=num(0)), ("generic", "LEAD(x)"))
          + forms(nth, ("snowflake", "NTH_VALUE(x, 2) FROM LAST IGNORE NULLS"), ("spark", "NTH_VALUE(x, 2) IGNORE NULLS"),
                  ("bigquery", "NTH_VALUE(x, 2 IGNORE NULLS)"))
          + forms(node("n_tile", num_buckets=num(4), order_by=[ordered(y)]), ("generic", "NTILE(4 ORDER BY y)"))
          + forms(node("n_tile"), ("generic", "NTILE()"))
          + forms(node("first", this=x, ignore_nulls=True), ("hive", "FIRST(x, TRUE)"), ("spark", "FIRST(x) IGNORE NULLS"))
          + forms(node("first", this=x, ignore_nulls=False), ("hive", "FIRST(x) RESPECT NULLS"))
          + forms(node("first_value", this=x, ignore_nulls=True), ("hive", "FIRST_VALUE(x, TRUE)"),
                  ("bigquery duckdb", "FIRST_VALUE(x IGNORE NULLS)"), ("snowflake", "FIRST_VALUE(x) IGNORE NULLS"))
          + forms(node("last_value", this=x, order_by=[ordered(y)], ignore_nulls=True), ("hive", "LAST_VALUE(x, TRUE)"),
                  ("generic", "LAST_VALUE(x ORDER BY y) IGNORE NULLS"))
          + forms(window(over()), ("generic", "F(x) OVER ()"))
          + forms(window(over(window_name=ident("w"))), ("generic", "F(x) OVER w"))
          # A stored window name is an identifier: quoted where the target needs it.
          + forms(window(over(window_name=ident("select"))), ("postgresql", 'F(x) OVER "select"'))
          + forms(window(over(window_name=ident("w"), order_by=[ordered(y)])), ("generic", "F(x) OVER (w ORDER BY y)"))
          # KEEP stands without an OVER the parser added; a real window follows it.
          + forms(window(over(), keep={"first": True, "order_by": [ordered(y)]}),
                  ("oracle", "F(x) KEEP (DENSE_RANK FIRST ORDER BY y)"))
          + forms(window(over(partition_by=[a]), keep={"first": False, "order_by": [ordered(y)]}),
                  ("oracle", "F(x) KEEP (DENSE_RANK LAST ORDER BY y) OVER (PARTITION BY a)")))


def test_string_and_ordered_set_aggregates():
    check(forms(node("string_agg", this=x, separator=s(","), order_by=[ordered(y)]),
                ("postgresql", "STRING_AGG(x, ',' ORDER BY y)"), ("tsql fabric", "STRING_AGG(x, ',') WITHIN GROUP (ORDER BY y)"),
                ("vertica", refused("string aggregation without Vertica's byte limit and overflow behavior", "vertica")),
                ("hana", refused("STRING_AGG/LISTAGG/GROUP_CONCAT to HANA requires a verified conversion of NULL input "
                                 "semantics", "hana")))
          + forms(node("group_concat", this=x, distinct=True, order_by=[ordered(y)], separator=s("-")),
                  ("mysql", "GROUP_CONCAT(DISTINCT x ORDER BY y SEPARATOR '-')"),
                  ("sqlite", "GROUP_CONCAT(DISTINCT x, '-' ORDER BY y)"))
          + forms(node("percentile_cont", this=x, percentile=num("0.5"), order_by=[ordered(col("z"), True)]),
                  ("generic tsql", "PERCENTILE_CONT(0.5) WITHIN GROUP (ORDER BY x DESC)"))
          + forms(node("percentile_disc", this=x, percentile=num("0.5"), order_by=[]),
                  ("generic", "PERCENTILE_DISC(0.5) WITHIN GROUP (ORDER BY x)"))
          + forms(node("percentile_cont", this=x, percentile=num("0.5")), ("generic", "PERCENTILE_CONT(0.5)")))


def array(elements, brackets=False, list_keyword=False):
    return node("array_func", expressions=elements, bracket_notation=brackets, use_list_keyword=list_keyword)


def test_arrays_lists_and_unnest():
    named = {"struct": {"fields": [["a", num(1)], ["b", num(2)]]}}
    unnamed = {"struct": {"fields": [[None, num(3)], [None, num(4)]]}}
    unnest = lambda **f: node("unnest", this=x, expressions=[], **f)  # noqa: E731
    check(forms(array([]), ("generic duckdb", "ARRAY[]"), ("spark", "ARRAY()"))
          # Redshift's ARRAY(...) holds SUPER values.
          + forms(array([], True), ("generic spark hive redshift", "ARRAY()"), ("duckdb snowflake bigquery", "[]"),
                  ("postgresql trino athena cockroachdb", "ARRAY[]"))
          + forms(array([num(1), num(2)]), ("generic", "ARRAY[1, 2]"), ("hive spark databricks", "ARRAY(1, 2)"))
          + forms(array([select(num(1))]), ("bigquery", "ARRAY(SELECT 1)"))
          + forms(array([node("subquery", this=select(num(1)))]), ("bigquery", "ARRAY[(SELECT 1)]"))
          + forms(array([num(1)], False, True), ("hive", "LIST(1)"), ("duckdb", "LIST[1]"))
          # The first struct's names carry over to the unnamed ones after it.
          + forms(array([named, unnamed]), ("duckdb", "ARRAY[{'a': 1, 'b': 2}, {'a': 3, 'b': 4}]"))
          + forms(node("string_to_array", this=x, null=s("n")), ("postgresql", "STRING_TO_ARRAY(x, 'n')"))
          + forms(node("array_sum", this=a), ("clickhouse", "arraySum(a)"), ("duckdb", "ARRAY_SUM(a)"))
          + forms(node("array_join", this=a, separator=s(","), null_replacement=s("")), ("trino", "ARRAY_JOIN(a, ',', '')"))
          + forms(node("list", expressions=[x, y]), ("materialize", "LIST[x, y]"), ("duckdb", "LIST(x, y)"))
          + forms(unnest(with_ordinality=True), ("bigquery snowflake", "UNNEST(x) WITH OFFSET AS offset"),
                  ("postgresql", "UNNEST(x) WITH ORDINALITY"))
          + forms(unnest(with_ordinality=True, alias=ident("a"), offset_alias=ident("o")),
                  ("bigquery", "UNNEST(x) AS a WITH OFFSET AS o"), ("postgresql", "UNNEST(x) WITH ORDINALITY AS a"))
          # The alias names the elements: after WITH OFFSET it would name the offset.
          + forms(unnest(with_ordinality=True, alias=ident("a")), ("bigquery", "UNNEST(x) AS a WITH OFFSET AS offset"))
          + forms(unnest(alias=ident("a"), offset_alias=ident("o")), ("bigquery postgresql", "UNNEST(x) AS a")))


def test_maps_and_structs():
    entries = {"struct": {"fields": [["a", binary("property_e_q", a, num(1))], [None, binary("property_e_q", b, num(2))]]}}
    check(forms(node("map", keys=[a, b], values=[num(1)]), ("generic", "MAP(a, 1)"))
          + forms(node("to_map", this=entries), ("duckdb", "MAP {a: 1, b: 2}"), ("generic", "MAP[a => 1, b => 2]"))
          + forms(node("to_map", this=x), ("duckdb", "MAP {}"), ("generic", "MAP[]"))
          + forms(node("map_func", keys=[], values=[], curly_brace_syntax=True, with_map_keyword=True), ("duckdb", "MAP {}"))
          + forms(node("map_func", keys=[a, b, x], values=[num(1), num(2)], curly_brace_syntax=True),
                  ("duckdb", "{a: 1, b: 2}"))
          + forms(node("map_func", keys=[a, b, x], values=[num(1), num(2)]), ("trino", "MAP(ARRAY[a, b, x], ARRAY[1, 2])"))
          + forms(node("str_to_map", this=col("s")), ("spark", "STR_TO_MAP(s, ',', ':')"), ("generic", "STR_TO_MAP(s)"))
          + forms(node("str_to_map", this=col("s"), key_value_delim=s("=")), ("hive", "STR_TO_MAP(s, ',', '=')"))
          + forms(node("named_struct", pairs=[[s("a"), num(1)]]), ("spark databricks", "STRUCT(1 AS a)"),
                  ("trino", "NAMED_STRUCT('a', 1)"))
          + forms(node("struct_func", fields=[[ident("x"), num(1)], [None, num(2)]]), ("generic spark", "STRUCT(1 AS x, 2)"))
          + forms(node("struct_extract", this=col("s"), field=ident("f'g")), ("duckdb", "STRUCT_EXTRACT(s, 'f''g')"),
                  ("postgresql", "s.\"f'g\""))
          + forms(node("parse_j_s_o_n", this=x, expression=y, safe=num(1)), ("snowflake", "PARSE_JSON(x, y)"))
          + forms(node("map_insert", this=col("m"), key=a, update_flag=b), ("snowflake", "MAP_INSERT(m, a, b)")))


def extraction(kind, path, **f):
    return node(kind, this=doc, path=path, **f)


def test_json_extraction():
    check(forms(extraction("json_extract_scalar", s("$.a"), arrow_syntax=True), ("mysql", "doc ->> '$.a'"))
          + forms(extraction("json_value", s("$.a"), arrow_syntax=True), ("postgresql", "doc -> '$.a'"))
          + forms(extraction("json_extract", s("$.a"), arrow_syntax=True), ("snowflake", "JSON_EXTRACT(doc, '$.a')"))
          + forms(extraction("json_extract", s("$.a"), arrow_syntax=True, hash_arrow_syntax=True),
                  ("redshift", "JSON_EXTRACT_PATH_TEXT(doc, 'a')"))
          + forms(extraction("json_extract", s("$.a.b")), ("postgresql", "JSON_EXTRACT_PATH(doc, 'a', 'b')"),
                  ("redshift", "JSON_EXTRACT_PATH_TEXT(doc, 'a', 'b')"))
          + forms(extraction("json_extract", s("$")), ("postgresql", "JSON_EXTRACT_PATH(doc)"))
          + forms(extraction("json_extract", s("$.a'b")), ("postgresql", "JSON_EXTRACT_PATH(doc, 'a''b')"))
          + forms(extraction("json_extract", col("p")), ("postgresql", "JSON_EXTRACT_PATH(doc, p)"))
          + forms(node("json_extract", this={"cast": {"this": x, "to": {"data_type": "json"}}}, path=s("$.a")),
                  ("redshift", "JSON_EXTRACT_PATH_TEXT(x, 'a')"))
          + forms(extraction("json_query", s("$.a"), wrapper_option="WITH CONDITIONAL ARRAY WRAPPER",
                             quotes_option="KEEP QUOTES", on_scalar_string=True, on_error="NULL ON ERROR"),
                  ("oracle", "JSON_QUERY(doc, '$.a' WITH CONDITIONAL ARRAY WRAPPER KEEP QUOTES ON SCALAR STRING "
                             "NULL ON ERROR)"))
          + forms(extraction("json_value", s("$.a"), options={"wrapper": "WITHOUT"}, arrow_syntax=True),
                  ("snowflake", refused("SQL/JSON behavior options have no verified target mapping", "snowflake")))
          + forms(extraction("json_value", s("$.a"), source_dialect="hana"),
                  ("postgresql", refused("SQL/JSON path and error semantics have no verified target mapping", "postgresql")))
          + forms(extraction("json_value", s("$.a"), source_dialect="hana",
                             options={"on_empty": {"kind": "DEFAULT", "value": num(1)}}),
                  ("hana", "JSON_VALUE(doc, '$.a' DEFAULT 1 ON EMPTY)"))
          + forms(node("j_s_o_n_extract", this=doc, expression=s("a.b c.d"), variant_extract=boolean(True)),
                  ("databricks", 'doc:a["b c"].d'), ("trino", "GET_PATH(doc, 'a.b c.d')"))
          + forms(node("j_s_o_n_extract", this=doc, expression=s("['a'].b"), variant_extract=boolean(True)),
                  ("databricks", "doc:['a'].b"))
          + forms(node("j_s_o_n_extract", this=doc, expression=s("a"), expressions=[a, b]),
                  ("generic", "JSON_EXTRACT(doc, 'a', a, b)"))
          + forms(node("j_s_o_n_extract_quote", option=var("KEEP"), scalar=num(1)), ("generic", "KEEP QUOTES SCALAR_ONLY")))


def path(*elements):
    return node("j_s_o_n_path", expressions=list(elements))


def key(text):
    return {"j_s_o_n_path_key": {"this": s(text)}}


ROOT = {"j_s_o_n_path_root": None}


def test_json_functions_and_paths():
    p, q = col("p"), col("q")
    # Redshift has no JSON operators: its path function takes the keys.
    check(forms(node("json_extract_path", this=x, paths=[p]), ("postgresql", "x #> p"), ("redshift", "JSON_EXTRACT_PATH_TEXT(x, p)"),
                ("duckdb", "JSON_EXTRACT_PATH(x, p)"))
          + forms(node("json_extract_path", this=x, paths=[p, q]), ("postgresql", "x #> ARRAY[p, q]"),
                  ("duckdb", "JSON_EXTRACT_PATH(x, p, q)"))
          + forms(node("json_extract_path", this=x, paths=[]), ("postgresql", "x #> ARRAY[]"), ("generic", "JSON_EXTRACT_PATH(x)"))
          + forms(node("json_remove", this=x, paths=[p]), ("postgresql", "JSON_REMOVE(x, p)"))
          # PostgreSQL's x #> '{a,b}' holds its keys in one text array; calls take them one by one.
          + forms(node("json_extract_path", this=x, paths=[s("{a,b}")]), ("postgresql", "x #> '{a,b}'"),
                  ("redshift", "JSON_EXTRACT_PATH_TEXT(x, 'a', 'b')"),
                  ("duckdb snowflake generic", "JSON_EXTRACT_PATH(x, 'a', 'b')"))
          + forms(node("json_extract_path", this=x, paths=[s(' { "a,b" , c\\d , "e\\"f" } ')]),
                  ("duckdb", "JSON_EXTRACT_PATH(x, 'a,b', 'cd', 'e\"f')"))
          + forms(node("json_extract_path", this=x, paths=[s("{}")]), ("duckdb", "JSON_EXTRACT_PATH(x)"))
          + forms(node("json_extract_path", this=x, paths=[s("{a,NULL}")]), ("postgresql", "x #> '{a,NULL}'"),
                  ("duckdb", "JSON_EXTRACT_PATH(x, '{a,NULL}')"))
          # A single key is no array for #>.
          + forms(node("json_extract_path", this=x, paths=[s("a")]), ("postgresql", "x #> ARRAY['a']"),
                  ("duckdb", "JSON_EXTRACT_PATH(x, 'a')"))
          + forms(node("j_s_o_n", with_=boolean(True), unique=True), ("generic", "JSON WITH UNIQUE KEYS"))
          + forms(node("j_s_o_n", this=x, with_=col("c")), ("generic", "JSON x"))
          + forms(node("j_s_o_n_keys", this=x, expressions=[a, b]), ("mysql", "JSON_KEYS(x, a, b)"))
          + forms(node("j_s_o_n_type", this=x, expression=y), ("generic", "JSON_TYPE(x)"))
          + forms(node("open_j_s_o_n", this=x, path=s("$.a"), expressions=[col("c")]), ("tsql", "OPENJSON(x, '$.a') WITH (c)"))
          + forms(path(ROOT, key("a"), {"j_s_o_n_path_subscript": {"this": num(0)}}, key("b c")),
                  ("generic", "'$.a[0].\"b c\"'"))
          + forms(path(), ("generic", "''"))
          + forms(path(ROOT, key("été"), key("12"), key("a-b"), key("")), ("generic", "'$.été.12.\"a-b\".'"))
          + forms(path(ROOT, key("a"), {"j_s_o_n_path_slice": {"start": num(1), "end": num(3)}}), ("generic", "'$.a[1:3]'"))
          + forms(path({"j_s_o_n_path_slice": {"step": num(2)}}), ("generic", "'[::2]'"))
          + forms(path(ROOT, {"j_s_o_n_path_union": {"expressions": [s("a"), s("b")]}}), ("generic", "'$[''a'', ''b'']'"))
          + forms(path(ROOT, key("a'b")), ("generic", "'$.\"a''b\"'"))
          # A quote or backslash inside a quoted key is escaped: the key ends where it should.
          + forms(path(ROOT, key('a"b\\c')), ("generic", "'$.\"a\\\"b\\\\c\"'"))
          + forms(node("j_s_o_n_path_recursive"), ("generic", ".."))
          + forms(node("j_s_o_n_path_key", this=s("a")), ("generic", ".'a'"))
          + forms(node("j_s_o_n_key_value", this=s("k"), expression=num(1)), ("generic", "'k': 1")))


def column_def(**f):
    return node("j_s_o_n_column_def", **f)


def test_json_tables():
    first = column_def(this=a, data_type={"data_type": "var_char"}, path=s("$.a"))
    second = column_def(this=b, data_type={"data_type": "int"}, path=s("$.b"))
    columns = node("j_s_o_n_schema", expressions=[first, second])
    check(forms(columns, ("generic", "COLUMNS(a VARCHAR PATH '$.a', b INT PATH '$.b')"))
          + forms(node("j_s_o_n_schema", expressions=[]), ("oracle", "COLUMNS()"))
          + forms(column_def(path=s("$.items[*]"), nested_schema=node("j_s_o_n_schema", expressions=[second])),
                  ("generic", "NESTED PATH '$.items[*]' COLUMNS(b INT PATH '$.b')"))
          + forms(column_def(this=col("id"), ordinality=num(1)), ("generic", "id FOR ORDINALITY"))
          + forms(column_def(this=doc, kind="VARCHAR", format_json=True, encoding="UTF8", path=s("$.d")),
                  ("oracle", "doc VARCHAR FORMAT JSON ENCODING UTF8 PATH '$.d'"))
          + forms(node("j_s_o_n_table", this=doc, path=s("$[*]"), schema=columns, source_dialect="hana"),
                  ("oracle", refused("SQL/JSON path and error semantics have no verified target mapping", "oracle")))
          + forms(node("open_j_s_o_n_column_def", this=doc, kind=""), ("tsql", "doc "))
          + forms(node("open_j_s_o_n_column_def", this=doc, kind="NVARCHAR(MAX)", path=s("$.doc"), as_json=num(1)),
                  ("tsql", "doc NVARCHAR(MAX) '$.doc' AS JSON")))


def test_xml_and_emitting_calls():
    check(forms(node("x_m_l_element", this=var("foo"), expressions=[]), ("oracle", "XMLELEMENT(NAME foo)"))
          + forms(node("x_m_l_element", this=var("foo"), expressions=[a], evalname=boolean(False)),
                  ("oracle", "XMLELEMENT(EVALNAME foo, a)"))
          + forms(node("x_m_l_key_value_option", this=var("k"), expression=num(1)), ("generic", "k(1)"))
          + forms(node("function_emits", this=node("function", name="f", args=[]), emits=col("e")),
                  ("exasol", "F() EMITS e")))
