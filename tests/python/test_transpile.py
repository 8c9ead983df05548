"""transpile(): its arguments and their errors, the statement road, the unsupported level
(warnings at warn), the ClickHouse limits and deep input."""

import warnings

import pytest

NO_LIMITS = dict.fromkeys(
    ["maxParserDepth", "maxInputBytes", "maxTokens", "maxAstNodes", "maxAstDepth", "maxParenthesisDepth",
     "maxFunctionCallDepth"]
)


def raised(call):
    with pytest.raises(Exception) as info:
        call()
    return type(info.value).__name__, str(info.value)


class TestArguments:
    def test_signature(self, m):
        assert m.transpile.__text_signature__ == (
            "(sql, read=None, write=None, *, identity=True, error_level=None, unsupported_level=None, "
            "pretty=False, max_unsupported=None, complexity_guard=None)"
        )

    @pytest.mark.parametrize(
        "kwargs, expected",
        [
            ({}, ["SELECT a FROM t LIMIT 1"]),  # generic to generic
            ({"read": "tsql"}, ["SELECT TOP 1 a FROM t"]),  # the read dialect is written
            ({"read": "tsql", "identity": False}, ["SELECT a FROM t LIMIT 1"]),
            ({"read": "tsql", "write": "mysql", "identity": False}, ["SELECT a FROM t LIMIT 1"]),
            ({"write": "tsql"}, ["SELECT TOP 1 a FROM t"]),
            ({"read": "TSQL", "write": "Postgres"}, ["SELECT a FROM t LIMIT 1"]),
        ],
    )
    def test_read_write_and_identity(self, m, kwargs, expected):
        sql = "SELECT TOP 1 a FROM t" if kwargs.get("read", "").lower() == "tsql" else "SELECT a FROM t LIMIT 1"
        assert m.transpile(sql, **kwargs) == expected

    @pytest.mark.parametrize(
        "kwargs, error",
        [
            ({"identity": None}, ("TypeError", "argument 'identity': 'None' is not an instance of 'bool'")),
            ({"pretty": None}, ("TypeError", "argument 'pretty': 'None' is not an instance of 'bool'")),
            ({"max_unsupported": -1}, ("OverflowError",)),
            ({"unsupported_level": "fatal"}, ("ValueError", "Unsupported unsupported_level: fatal")),
            ({"unsupported_level": "FATAL"}, ("ValueError", "Unsupported unsupported_level: fatal")),
            ({"unsupported_level": ""}, ("ValueError", "Unsupported unsupported_level: ")),
            ({"error_level": "loud"}, ("ValueError", "Unsupported error_level: loud")),
            ({"read": "nosuch"}, ("ValueError", "Unknown dialect: nosuch")),
            ({"write": "NoSuch"}, ("ValueError", "Unknown dialect: NoSuch")),
            ({"complexity_guard": {"maxTokens": "x"}},
             ("TypeError", "Complexity guard limits must be nonnegative integers or None")),
            # A bad guard is reported before a bad error_level, that before a bad
            # unsupported_level, and all before an unknown dialect.
            ({"complexity_guard": {"maxTokens": True}, "error_level": "loud", "read": "nosuch"},
             ("TypeError", "Complexity guard limits must be nonnegative integers or None")),
            ({"error_level": "loud", "unsupported_level": "fatal", "read": "nosuch"},
             ("ValueError", "Unsupported error_level: loud")),
            ({"unsupported_level": "fatal", "read": "nosuch"}, ("ValueError", "Unsupported unsupported_level: fatal")),
            ({"read": "nosuch", "write": "other"}, ("ValueError", "Unknown dialect: nosuch")),
        ],
    )
    def test_argument_errors(self, m, kwargs, error):
        kind, *text = error
        got_kind, got_text = raised(lambda: m.transpile("SELECT 1", **kwargs))
        assert got_kind == kind
        if text:
            assert got_text == text[0]

    def test_levels_in_any_case_and_none_as_absent(self, m):
        assert m.transpile("SELECT 1", unsupported_level="RAISE") == ["SELECT 1"]
        assert m.transpile("SELECT 1", unsupported_level=None, max_unsupported=None, complexity_guard=None) == [
            "SELECT 1"
        ]

    def test_pretty(self, m):
        assert m.transpile("SELECT a, b FROM t WHERE x = 1", pretty=True) == [
            "SELECT\n  a,\n  b\nFROM t\nWHERE\n  x = 1"
        ]


class TestStatements:
    def test_empty_text_gives_no_statements(self, m):
        assert m.transpile("") == []
        assert m.transpile("", read="postgres", write="tsql") == []

    def test_one_text_per_statement(self, m):
        assert m.transpile("SELECT 1; SELECT 2", read="postgres", write="tsql") == ["SELECT 1", "SELECT 2"]

    def test_the_first_failing_statement_ends_the_call(self, m):
        sql = "SELECT a FROM t ORDER BY ALL; SELECT * FROM t ORDER BY ALL; SELECT 7 // 2"
        kind, text = raised(lambda: m.transpile(sql, read="duckdb", write="postgres"))
        assert (kind, text) == (
            "TranspileError",
            "Unsupported: ORDER BY ALL over a projection with an unknown column count (*, COLUMNS(...), or UNION BY "
            "NAME) cannot be expanded to positional ORDER BY is not supported in postgresql",
        )

    def test_parse_errors_come_first(self, m):
        kind, _ = raised(lambda: m.transpile("SELECT 1; SELECT (", read="duckdb", write="postgres"))
        assert kind == "ParseError"

    def test_errors_are_transpile_errors(self, m):
        assert issubclass(m.TranspileError, m.TrelvaneError)
        with pytest.raises(m.TranspileError):
            m.transpile("SELECT 7 // 2", read="duckdb", write="tsql")


class TestUnsupportedLevel:
    # Three Oracle types that PostgreSQL can only approximate: each is one generator message.
    SQL = "SELECT CAST(a AS TIMESTAMP WITH LOCAL TIME ZONE), CAST(b AS ROWID), CAST(c AS RAW(16)) FROM t"
    TEXT = "SELECT CAST(a AS TIMESTAMPTZ(6)), CAST(b AS CHAR(18)), CAST(c AS BYTEA) FROM t"
    MESSAGES = [
        "Oracle TIMESTAMP WITH LOCAL TIME ZONE has only an approximate PostgreSQL mapping",
        "Oracle ROWID physical row identity is reduced to its text representation",
        "Oracle RAW length constraint is lost in PostgreSQL",
    ]

    def run(self, m, **options):
        return m.transpile(self.SQL, read="oracle", write="postgres", **options)

    def test_warn_reports_each_message_as_a_warning(self, m):
        with warnings.catch_warnings(record=True) as caught:
            warnings.simplefilter("always")
            assert self.run(m) == [self.TEXT]
        assert [str(w.message) for w in caught] == self.MESSAGES
        assert all(w.category is UserWarning for w in caught)

    def test_warnings_follow_the_statements(self, m):
        with warnings.catch_warnings(record=True) as caught:
            warnings.simplefilter("always")
            texts = m.transpile("SELECT 1; " + self.SQL + "; SELECT CAST(d AS ROWID) FROM u", read="oracle",
                                write="postgres")
        assert texts == ["SELECT 1", self.TEXT, "SELECT CAST(d AS CHAR(18)) FROM u"]
        assert [str(w.message) for w in caught] == self.MESSAGES + [self.MESSAGES[1]]

    def test_ignore_is_silent(self, m):
        with warnings.catch_warnings():
            warnings.simplefilter("error")
            assert self.run(m, unsupported_level="ignore") == [self.TEXT]

    def test_a_warning_filter_that_raises_ends_the_call(self, m):
        with warnings.catch_warnings():
            warnings.simplefilter("error")
            with pytest.raises(UserWarning, match="TIMESTAMP WITH LOCAL TIME ZONE"):
                self.run(m)

    @pytest.mark.parametrize(
        "level, max_unsupported, shown",
        [
            ("raise", None, "{0}; {1}; {2}"),  # the default shows three
            ("raise", 1, "{0}; ... and 2 more"),
            ("raise", 0, "{0}; ... and 2 more"),  # 0 counts as 1
            ("raise", 2, "{0}; {1}; ... and 1 more"),
            ("RAISE", 3, "{0}; {1}; {2}"),
            ("immediate", None, "{0}"),
            ("immediate", 5, "{0}"),
        ],
    )
    def test_strict_levels_fail(self, m, level, max_unsupported, shown):
        kind, text = raised(lambda: self.run(m, unsupported_level=level, max_unsupported=max_unsupported))
        assert (kind, text) == ("GenerateError", "Generation error: " + shown.format(*self.MESSAGES))

    def test_each_call_writes_with_its_own_options(self, m):
        # One thread, one pair of dialects, the options changed from call to call and back: no
        # call is written with the settings of the call before it.
        failed = ("GenerateError", "Generation error: {0}; ... and 2 more".format(*self.MESSAGES))
        pretty = "SELECT\n  CAST(a AS TIMESTAMPTZ(6)),\n  CAST(b AS CHAR(18)),\n  CAST(c AS BYTEA)\nFROM t"
        for options, outcome in [
            ({"unsupported_level": "ignore"}, [self.TEXT]),
            ({"unsupported_level": "raise", "max_unsupported": 1}, failed),
            ({"unsupported_level": "ignore", "pretty": True}, [pretty]),
            ({"unsupported_level": "ignore"}, [self.TEXT]),
            ({"unsupported_level": "raise", "max_unsupported": 1}, failed),
        ]:
            if isinstance(outcome, tuple):
                assert raised(lambda: self.run(m, **options)) == outcome
            else:
                assert self.run(m, **options) == outcome


class TestLimits:
    DEEP = "SELECT " + "abs(" * 100 + "1" + ")" * 100  # 100 nested calls

    def test_clickhouse_on_either_side_raises_the_default_depth(self, m):
        assert m.transpile(self.DEEP, read="clickhouse", write="postgres")
        assert m.transpile(self.DEEP, read="postgres", write="clickhouse")
        with pytest.raises(m.ParseError, match="E_GUARD_FUNCTION_NESTING_DEPTH_EXCEEDED"):
            m.transpile(self.DEEP, read="postgres", write="duckdb")

    def test_a_caller_limit_other_than_its_default_keeps_the_limits(self, m):
        with pytest.raises(m.ParseError, match="E_GUARD_"):
            m.transpile(self.DEEP, read="clickhouse", write="postgres", complexity_guard={"maxTokens": 999_999})
        assert m.transpile(self.DEEP, read="clickhouse", write="postgres", complexity_guard={"maxTokens": 1_000_000})

    def test_deep_trees_transpile_without_a_crash(self, m):
        deep = "SELECT " + "(" * 100_000 + "a" + ")" * 100_000 + " FROM t"
        for target in ["postgres", "tsql", "duckdb"]:
            [text] = m.transpile(deep, read="spark", write=target, complexity_guard=NO_LIMITS)
            assert text.count("(") == 100_000
        chain = "SELECT 1 FROM t WHERE " + " AND ".join(f"a{i} = {i}" for i in range(100_000))
        assert m.transpile(chain, read="postgres", write="tsql", complexity_guard=NO_LIMITS)

    # Nestings whose rewrites once copied the subtree below at every level (CASE branches, window
    # and subquery sort keys, DuckDB's casts, which also overflowed the stack) or wrote a sort key
    # twice per level (T-SQL and MySQL NULL placement): each now comes out in one linear piece.
    NESTED = {
        "case branches": ('"CASE WHEN a THEN " * N + "1" + " END" * N', "spark"),
        "window keys": ('"ROW_NUMBER() OVER (ORDER BY " * N + "a" + ")" * N', "postgres"),
        "subquery keys": ('"(SELECT a FROM t ORDER BY " * N + "a" + ")" * N', "postgres"),
        "casts": ('"CAST(" * N + "a" + " AS INT)" * N', "duckdb"),
    }

    @pytest.mark.parametrize("shape", NESTED)
    def test_deep_nestings_transpile_in_linear_size(self, isolated, shape):
        nesting, source = self.NESTED[shape]
        printed = isolated(
            f"""
            import warnings
            warnings.simplefilter("ignore")
            N = 50_000
            sql = "SELECT " + {nesting}
            for target in ["tsql", "mysql", "snowflake", "postgres"]:
                [text] = m.transpile(sql, read={source!r}, write=target, complexity_guard=NO_LIMITS)
                print(target, len(text) < 60 * len(sql))
            """,
            timeout=300,
        )
        assert printed.split() == ["tsql", "True", "mysql", "True", "snowflake", "True", "postgres", "True"]

    def test_null_placement_nested_past_four_sort_keys_is_noted(self, m):
        sql = "SELECT * FROM t ORDER BY " + "(SELECT a FROM t ORDER BY " * 5 + "a" + ")" * 5
        with pytest.warns(UserWarning, match="nested more than 4 sort keys deep"):
            assert "CASE WHEN" in m.transpile(sql, read="postgres", write="tsql")[0]
        with pytest.raises(m.GenerateError, match="'NULLS LAST' translation nested more than 4 sort keys deep"):
            m.transpile(sql, read="postgres", write="tsql", unsupported_level="raise")


class TestTableColumnAliases:
    """A table's column aliases rename its columns: a target that cannot write them says so."""

    @pytest.mark.parametrize("target", ["mysql", "bigquery", "sqlite", "starrocks"])
    def test_targets_without_them_note_the_loss(self, m, target):
        sql = "SELECT x.a FROM t AS x(a, b)"
        with pytest.warns(UserWarning, match=f"column aliases of a table are not supported in {target}"):
            assert m.transpile(sql, read="postgres", write=target) == ["SELECT x.a FROM t AS x"]
        with pytest.raises(m.GenerateError, match="column aliases of a table are not supported"):
            m.transpile(sql, read="postgres", write=target, unsupported_level="raise")

    def test_targets_with_them_keep_them(self, m):
        sql = "SELECT x.a FROM t AS x(a, b)"
        assert m.transpile(sql, read="postgres", write="duckdb", unsupported_level="raise") == [sql]


class TestDerivedTableColumnLists:
    """SQLite and BigQuery take no column list on a derived table: the list moves onto the
    query's projections where they can take it, and is noted where they cannot."""

    @pytest.mark.parametrize(
        "target, sql, expected",
        [
            ("sqlite", "SELECT x.a FROM (SELECT 1 AS p, 2 AS q) AS x(a, b)", "SELECT x.a FROM (SELECT 1 AS a, 2 AS b) AS x"),
            ("bigquery", "SELECT x.a FROM (SELECT 1 AS p, 2 AS q) AS x(a, b)", "SELECT x.a FROM (SELECT 1 AS a, 2 AS b) AS x"),
            # A list may name the first columns only.
            ("sqlite", "SELECT x.a FROM (SELECT 1, 2) AS x(a)", "SELECT x.a FROM (SELECT 1 AS a, 2) AS x"),
            # A set operation's columns are named by its first SELECT.
            ("sqlite", "SELECT x.a FROM (SELECT 1 UNION SELECT 2) AS x(a)", "SELECT x.a FROM (SELECT 1 AS a UNION SELECT 2) AS x"),
            # SQLite names the columns of VALUES column1, column2, ...
            ("sqlite", "SELECT v.b FROM (VALUES (1, 2), (3, 4)) AS v(a, b)",
             "SELECT v.b FROM (SELECT column1 AS a, column2 AS b FROM (VALUES (1, 2), (3, 4))) AS v"),
            # BigQuery reads no VALUES table: its rows are selects that name the columns.
            ("bigquery", "SELECT v.a FROM (VALUES (1, 2), (3, 4)) AS v(a, b)",
             "SELECT v.a FROM (SELECT 1 AS a, 2 AS b UNION ALL SELECT 3, 4) AS v"),
            # Grouping keeps the names it refers to: a projection already known by its new name.
            ("sqlite", "SELECT x.c FROM (SELECT c, COUNT(*) AS n FROM t GROUP BY c) AS x(c, n)",
             "SELECT x.c FROM (SELECT c, COUNT(*) AS n FROM t GROUP BY c) AS x"),
        ],
    )
    def test_list_moves_onto_the_projections(self, m, target, sql, expected):
        assert m.transpile(sql, read="postgres", write=target, unsupported_level="raise") == [expected]

    @pytest.mark.parametrize(
        "target, sql",
        [
            ("sqlite", "SELECT x.a FROM (SELECT * FROM t) AS x(a, b)"),
            ("sqlite", "SELECT x.a FROM (SELECT 1) AS x(a, b)"),
            ("sqlite", "SELECT x.a FROM (SELECT c AS p, COUNT(*) FROM t GROUP BY p) AS x(a, n)"),
            # A name given under GROUP BY could take over a column it refers to.
            ("sqlite", "SELECT x.c FROM (SELECT c, COUNT(*) FROM t GROUP BY c) AS x(c, n)"),
            ("sqlite", "SELECT x.a FROM ((SELECT 1 UNION SELECT 2) ORDER BY 1) AS x(a)"),
        ],
    )
    def test_list_the_projections_cannot_take_is_noted(self, m, target, sql):
        with pytest.warns(UserWarning, match=f"column aliases of a derived table .* not supported in {target}"):
            m.transpile(sql, read="postgres", write=target)
        with pytest.raises(m.TranspileError, match="column aliases of a derived table"):
            m.transpile(sql, read="postgres", write=target, unsupported_level="raise")

    def test_targets_with_lists_keep_them(self, m):
        sql = "SELECT x.a FROM (SELECT 1 AS p) AS x(a)"
        assert m.transpile(sql, read="postgres", write="mysql", unsupported_level="raise") == [sql]


class TestStructuralEquality:
    """Rewrites compare subtrees by kind, fields, comments and quoting, never by position."""

    def test_positions_do_not_count(self, m):
        assert m.parse_one("SELECT a FROM t") == m.parse_one("SELECT  a  FROM  t")
        assert m.parse_one("SELECT a FROM t") != m.parse_one('SELECT "a" FROM t')
        assert m.parse_one("SELECT a FROM t") != m.parse_one("SELECT a /* c */ FROM t")

    def test_repeated_grouping_sets_written_apart_are_one(self, m):
        sql = "SELECT a, b FROM t GROUP BY DISTINCT ROLLUP(a, b), ROLLUP(a,   b)"
        assert m.transpile(sql, read="spark", write="tsql") == [
            "SELECT a, b FROM t GROUP BY GROUPING SETS ((a, b), (a), ())"
        ]
