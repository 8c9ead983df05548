"""Hive (2.3 and later) where its forms differ from Spark's: the Spark forms Hive spells the
same, Hive's own where it differs (add_months to a month's end, SUBSTR past the start, STDDEV and
VARIANCE of the population), without those Hive lacks. UPDATE, DELETE and MERGE run on
transactional (ACID) tables only: the shapes take t_copy to be one."""

from engines.sweep.sources import spark
from engines.sweep.sources.base import Form, Lit, Shape

SOURCE = "hive"
REFERENCE = "postgres"
LEAVES = spark.LEAVES

# Spark forms Hive has no function or operator for.
_MISSING = {"ILIKE", "IFNULL", "NVL2", "LEFT", "RIGHT", "SPLIT_PART", "STARTSWITH", "CONTAINS", "DATE_TRUNC",
            "JSON_ARRAY_LENGTH",
            # Hive before 2.0 cut a decimal's trailing zeros in its text, later ones keep the scale:
            # the version decides.
            "CAST decimal AS STRING", "CAST text AS INT", "timestamp + INTERVAL",
            "COUNT_IF", "BOOL_AND", "BOOL_OR", "MAX_BY"}
_CHANGED = {"SUBSTRING from the end", "SUBSTR to the end", "ADD_MONTHS", "TRUNC date", "STDDEV", "PERCENTILE",
            "sorted COLLECT_LIST", "GREATEST", "LEAST"}

FORMS = [
    *(form for form in spark.FORMS if form.name not in _MISSING | _CHANGED),
    # A start further back than the text is long gives an empty text.
    Form("SUBSTRING from the end", "text", ("text", Lit(("-1", "-1"), ("-2", "-2"), ("-5", "-5")),
                                             Lit(("0", "0"), ("2", "2"), ("5", "5"))),
         "SUBSTRING({0}, {1}, {2})",
         "CASE WHEN -({1}) > CHAR_LENGTH({0}) THEN '' ELSE SUBSTRING({0} FROM CHAR_LENGTH({0}) + {1} + 1 FOR {2}) END"),
    Form("SUBSTR to the end", "text", ("text", Lit("2", "-2")), "SUBSTR({0}, {1})",
         "CASE WHEN {1} > 0 THEN SUBSTRING({0} FROM {1}) WHEN -({1}) > CHAR_LENGTH({0}) THEN '' "
         "ELSE RIGHT({0}, -({1})) END"),
    # A month's last day, or a day past the new month's end, gives the new month's last day.
    Form("ADD_MONTHS", "date", ("date", Lit(("1", "1"), ("-1", "-1"), ("12", "12"), ("13", "13"))),
         "ADD_MONTHS({0}, {1})",
         "CASE WHEN {0} = CAST(DATE_TRUNC('month', {0}) + INTERVAL '1 month' - INTERVAL '1 day' AS DATE) "
         "THEN CAST(DATE_TRUNC('month', {0} + {1} * INTERVAL '1 month') + INTERVAL '1 month' - INTERVAL '1 day' AS DATE) "
         "ELSE CAST({0} + {1} * INTERVAL '1 month' AS DATE) END"),
    # Since Hive 2.0 GREATEST and LEAST are NULL where an argument is (Spark's pass over NULLs).
    Form("GREATEST", "int", ("int", "int"), "GREATEST({0}, {1})",
         "CASE WHEN {0} IS NULL OR {1} IS NULL THEN NULL ELSE GREATEST({0}, {1}) END"),
    Form("LEAST", "date", ("date", "date"), "LEAST({0}, {1})",
         "CASE WHEN {0} IS NULL OR {1} IS NULL THEN NULL ELSE LEAST({0}, {1}) END"),
    Form("TRUNC date", "date", ("date", Lit(("'MM'", "'month'"), ("'YEAR'", "'year'"))), "TRUNC({0}, {1})",
         "CAST(DATE_TRUNC({1}, {0}) AS DATE)"),
    Form("MONTHS_BETWEEN of month ends", "dbl", (Lit(("DATE'2024-02-29'", "DATE '2024-02-29'"),
                                                     ("DATE'2023-12-31'", "DATE '2023-12-31'")),
                                                 Lit(("DATE'2024-01-31'", "DATE '2024-01-31'"),
                                                     ("DATE'2023-11-30'", "DATE '2023-11-30'"))),
         "MONTHS_BETWEEN({0}, {1})",
         "((EXTRACT(YEAR FROM {0}) - EXTRACT(YEAR FROM {1})) * 12 + EXTRACT(MONTH FROM {0}) - EXTRACT(MONTH FROM {1}))",
         why="two month ends are whole months apart; between other days the fraction's rounding is Hive's own"),
    # STDDEV is the population's; percentile takes integers only.
    Form("STDDEV", "dbl", ("number",), "STDDEV({0})", "STDDEV_POP({0})", scope="aggregate"),
    Form("PERCENTILE", "dbl", ("int",), "PERCENTILE({0}, 0.5)", "PERCENTILE_CONT(0.5) WITHIN GROUP (ORDER BY {0})",
         scope="aggregate"),
    Form("sorted COLLECT_LIST", "text", ("text",), "CONCAT_WS(',', SORT_ARRAY(COLLECT_LIST({0})))",
         "COALESCE(STRING_AGG({0}, ',' ORDER BY {0}), '')", scope="aggregate"),
    Form("CAST text AS INT", "int", (Lit(("'12'", "'12'"), ("'-3'", "'-3'"), ("'x'", "NULL")),), "CAST({0} AS INT)",
         "CAST({0} AS INT)"),
    Form("timestamp + INTERVAL", "ts", ("ts", Lit(("INTERVAL '1' DAY", "INTERVAL '1 day'"),
                                                  ("INTERVAL '1' MONTH", "INTERVAL '1 month'"))),
         "({0} + {1})", "({0} + {1})"),
]

_SPARK_ONLY = {"limit offset", "boolean aggregates", "max_by", "percentile", "sorted collect_list", "rollup",
               "left anti join", "lateral view outer explode",
               # A subquery in the select list is Hive 3's.
               "scalar subquery"}
SHAPES = [
    *(shape for shape in spark.SHAPES if shape.name not in _SPARK_ONLY),
    Shape("limit offset", "SELECT id, {select} FROM t ORDER BY id LIMIT 2, 4",
          "SELECT id, {select} FROM t ORDER BY id LIMIT 4 OFFSET 2"),
    # percentile takes integers only; STDDEV and VARIANCE are the population's.
    Shape("percentile", "SELECT PERCENTILE(i, 0.5), PERCENTILE(id, 0.25), STDDEV({num}), VARIANCE(f) FROM t",
          "SELECT PERCENTILE_CONT(0.5) WITHIN GROUP (ORDER BY i), PERCENTILE_CONT(0.25) WITHIN GROUP (ORDER BY id), "
          "STDDEV_POP({num}), VAR_POP(f) FROM t"),
    Shape("sorted collect_list", "SELECT CONCAT_WS(',', SORT_ARRAY(COLLECT_LIST(s))) FROM t",
          "SELECT STRING_AGG(s, ',' ORDER BY s) FROM t"),
    Shape("with rollup",
          "SELECT g, COUNT(*) AS c, SUM({int}) AS a FROM t GROUP BY g WITH ROLLUP ORDER BY g, c",
          "SELECT g, COUNT(*) AS c, SUM({int}) AS a FROM t GROUP BY ROLLUP(g) ORDER BY g NULLS FIRST, c"),
    Shape("update then select", "UPDATE t_copy SET i = {int} WHERE {where}; SELECT * FROM t_copy ORDER BY id",
          "UPDATE t_copy SET i = {int} WHERE {where}; SELECT * FROM t_copy ORDER BY id", data_change=True, setup="t"),
    Shape("delete then select", "DELETE FROM t_copy WHERE {where}; SELECT * FROM t_copy ORDER BY id",
          "DELETE FROM t_copy WHERE {where}; SELECT * FROM t_copy ORDER BY id", data_change=True, setup="t"),
    # Hive's MERGE inserts a value for every column, in order; two source rows on one target row fail.
    Shape("merge then select",
          "MERGE INTO t_copy USING (SELECT k, MAX(v) AS v FROM u GROUP BY k) src ON t_copy.id = src.k "
          "WHEN MATCHED AND src.v <> 'q' THEN UPDATE SET s = src.v WHEN MATCHED THEN DELETE "
          "WHEN NOT MATCHED THEN INSERT VALUES (100 + src.k, NULL, src.k, NULL, NULL, src.v, NULL, NULL, NULL, NULL); "
          "SELECT * FROM t_copy ORDER BY id",
          "MERGE INTO t_copy USING (SELECT k, MAX(v) AS v FROM u GROUP BY k) src ON t_copy.id = src.k "
          "WHEN MATCHED AND src.v <> 'q' THEN UPDATE SET s = src.v WHEN MATCHED THEN DELETE "
          "WHEN NOT MATCHED THEN INSERT VALUES (100 + src.k, NULL, src.k, NULL, NULL, src.v, NULL, NULL, NULL, NULL); "
          "SELECT * FROM t_copy ORDER BY id NULLS FIRST", data_change=True, setup="t"),
]
