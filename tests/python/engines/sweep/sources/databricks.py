"""Databricks SQL: Spark's forms (see spark; a SQL warehouse runs with ANSI mode on, which the
values drawn there already keep clear of) and Databricks' own: the colon path into a JSON text,
TRY_ functions, three-argument DATEDIFF, QUALIFY, and UPDATE, DELETE and MERGE, which Databricks
runs on Delta tables (its default table format)."""

from engines.sweep.sources import spark
from engines.sweep.sources.base import Form, Lit, Shape

SOURCE = "databricks"
REFERENCE = "postgres"
LEAVES = spark.LEAVES

FORMS = [
    *spark.FORMS,
    # j:path gives a scalar's text, and NULL for JSON null or a missing key.
    Form("colon path", "text", ("json", Lit(("a.b", "'{a,b}'"), ("n", "'{n}'"), ("s", "'{s}'"), ("k[0]", "'{k,0}'"))),
         "{0}:{1}", "({0} #>> {1})", weight=2),
    Form("TRY_CAST text AS INT", "int", (Lit(("'12'", "'12'"), ("' 7 '", "' 7 '"), ("'x'", "NULL"), ("''", "NULL")),),
         "TRY_CAST({0} AS INT)", "CAST({0} AS INT)"),
    Form("TRY_CAST text AS DATE", "date", (Lit(("'2024-02-29'", "'2024-02-29'"), ("'2023-02-29'", "NULL"),
                                                ("'x'", "NULL")),),
         "TRY_CAST({0} AS DATE)", "CAST({0} AS DATE)"),
    Form("TRY_DIVIDE", "dbl", ("int", Lit(("0", "0"), ("2", "2"), ("-4", "-4"))), "TRY_DIVIDE({0}, {1})",
         "(CAST({0} AS DOUBLE PRECISION) / NULLIF({1}, 0))"),
    Form(":: cast", "text", ("int",), "{0}::STRING", "CAST({0} AS TEXT)"),
    Form("IFF", "text", ("bool", "text", "text"), "IFF({0}, {1}, {2})", "CASE WHEN {0} THEN {1} ELSE {2} END"),
    Form("LEN", "int", ("text",), "LEN({0})", "CHAR_LENGTH({0})"),
    # Whole days from the first to the second; other units count whole units elapsed, whose
    # month ends the manual leaves unsaid: only DAY is drawn.
    Form("DATEDIFF(DAY, ...)", "int", ("date", "date"), "DATEDIFF(DAY, {0}, {1})", "({1} - {0})",
         why="month and year units at month ends are not documented"),
]

_MERGE_SOURCE = "(SELECT k, MAX(v) AS v FROM u GROUP BY k)"
SHAPES = [
    *spark.SHAPES,
    Shape("qualify", "SELECT id, g, {select} FROM t QUALIFY ROW_NUMBER() OVER (PARTITION BY g ORDER BY id) = 1 ORDER BY id",
          "SELECT id, g, {select} FROM t WHERE id IN (SELECT id FROM (SELECT id, ROW_NUMBER() OVER "
          "(PARTITION BY g ORDER BY id) AS rn FROM t) q WHERE rn = 1) ORDER BY id"),
    Shape("update then select", "UPDATE t_copy SET i = {int} WHERE {where}; SELECT * FROM t_copy ORDER BY id",
          "UPDATE t_copy SET i = {int} WHERE {where}; SELECT * FROM t_copy ORDER BY id", data_change=True, setup="t"),
    Shape("delete then select", "DELETE FROM t_copy WHERE {where}; SELECT * FROM t_copy ORDER BY id",
          "DELETE FROM t_copy WHERE {where}; SELECT * FROM t_copy ORDER BY id", data_change=True, setup="t"),
    # A Delta MERGE fails when two source rows meet one target row: the source has one row a key.
    Shape("merge then select",
          f"MERGE INTO t_copy USING {_MERGE_SOURCE} src ON t_copy.id = src.k "
          "WHEN MATCHED AND src.v <> 'q' THEN UPDATE SET s = src.v WHEN MATCHED THEN DELETE "
          "WHEN NOT MATCHED THEN INSERT (id, i, s) VALUES (100 + src.k, src.k, src.v); SELECT * FROM t_copy ORDER BY id",
          f"MERGE INTO t_copy USING {_MERGE_SOURCE} src ON t_copy.id = src.k "
          "WHEN MATCHED AND src.v <> 'q' THEN UPDATE SET s = src.v WHEN MATCHED THEN DELETE "
          "WHEN NOT MATCHED THEN INSERT (id, i, s) VALUES (100 + src.k, src.k, src.v); "
          "SELECT * FROM t_copy ORDER BY id NULLS FIRST", data_change=True, setup="t"),
]
