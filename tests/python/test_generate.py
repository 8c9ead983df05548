import pytest


def column(name):
    return {"column": {"name": {"name": name, "quoted": False, "trailing_comments": []}, "table": None,
                       "join_mark": False, "trailing_comments": []}}


def literal_number(text):
    return {"literal": {"literal_type": "number", "value": text}}


def binary(kind, left, right):
    return {kind: {"left": left, "right": right, "left_comments": [], "operator_comments": [],
                   "trailing_comments": []}}


class TestGenerate:
    def test_returns_one_text_per_tree(self, m):
        tree = binary("add", column("a"), literal_number("1"))
        assert m.generate(tree) == ["a + 1"]
        assert m.generate([tree, column("b")], "postgresql") == ["a + 1", "b"]

    def test_dialect_changes_quoting(self, m):
        tree = column("select")
        assert m.generate(tree, "postgresql") == ['"select"']
        assert m.generate(tree, "mysql") == ["`select`"]
        # Snowflake reserves no words, but a bare SELECT would start a query; quoted, it keeps
        # the capitals Snowflake folds a bare name to.
        assert m.generate(tree, "snowflake") == ['"SELECT"']
        assert m.generate(column("limit"), "snowflake") == ["limit"]

    def test_unknown_dialect(self, m):
        with pytest.raises(ValueError, match="Unknown dialect: nosuch"):
            m.generate(column("a"), "nosuch")

    def test_bad_ast(self, m):
        with pytest.raises(m.GenerateError):
            m.generate(42)

    def test_pretty_is_keyword_only(self, m):
        with pytest.raises(TypeError):
            m.generate(column("a"), "generic", True)


# Names a document may hold unquoted that would regroup into other SQL if written bare.
REGROUPING_NAMES = ["(1)or(1)", "a(1) OR (1=1)", "a,b", "a+b", "a*b", "col-1", "x=1", "a;b", "f()", "a[1]", "p:q", "1or(1=1)"]


class TestUnquotedNamesFromADocument:
    @pytest.mark.parametrize("dialect", ["generic", "postgres", "mysql", "duckdb", "sqlite", "tsql", "snowflake"])
    @pytest.mark.parametrize("name", REGROUPING_NAMES)
    def test_a_name_reads_back_as_that_one_name(self, m, dialect, name):
        tree = binary("eq", column("x"), column(name))
        [text] = m.generate(tree, dialect)
        read = m.parse_one(f"SELECT {text}", dialect=dialect).to_dict()["select"]["expressions"][0]
        assert read["eq"]["right"]["column"]["name"]["name"] == name, text

    def test_bigquery_keeps_the_dash_of_its_table_paths(self, m):
        assert m.transpile("SELECT * FROM my-project.ds.t", read="bigquery", write="bigquery") == [
            "SELECT * FROM my-project.ds.t"]
        assert m.generate(column("a,b"), "bigquery") == ["`a,b`"]

    @pytest.mark.parametrize("dialect", ["generic", "postgres", "bigquery"])
    @pytest.mark.parametrize("name", ["a,b", "x=1", "a-b"])
    def test_an_alias_reads_back_as_that_one_name(self, m, dialect, name):
        tree = m.parse_one("SELECT 1 AS al").to_dict()
        tree["select"]["expressions"][0]["alias"]["alias"]["name"] = name
        [text] = m.generate(tree, dialect)
        read = m.parse_one(text, dialect=dialect).to_dict()["select"]["expressions"][0]
        assert read["alias"]["alias"]["name"] == name, text

    # Each statement holds the name in a list of names; the document holds it unquoted.
    LISTED = [
        'WITH "{n}" AS (SELECT 1) SELECT * FROM "{n}"',
        'WITH c("{n}") AS (SELECT 1) SELECT * FROM c',
        'SELECT * FROM t JOIN u USING ("{n}")',
        'SELECT * FROM t AS x("{n}")',
        'INSERT INTO t ("{n}") VALUES (1)',
        'MERGE INTO t USING s ON t.a = s.a WHEN NOT MATCHED THEN INSERT ("{n}") VALUES (1)',
        'CREATE TABLE t ("{n}" INT)',
        'CREATE TABLE t (a INT, PRIMARY KEY ("{n}"), UNIQUE ("{n}"), FOREIGN KEY ("{n}") REFERENCES u ("{n}"))',
        'CREATE VIEW v ("{n}") AS SELECT 1',
        'ALTER TABLE t RENAME COLUMN "{n}" TO "{n}"',
        'ALTER TABLE t DROP COLUMN "{n}"',
        'ALTER TABLE t ADD COLUMN "{n}" INT',
    ]

    @staticmethod
    def unquoted(tree, name):
        if isinstance(tree, dict):
            if tree.get("name") == name and "quoted" in tree:
                tree = dict(tree, quoted=False)
            return {k: TestUnquotedNamesFromADocument.unquoted(v, name) for k, v in tree.items()}
        if isinstance(tree, list):
            return [TestUnquotedNamesFromADocument.unquoted(x, name) for x in tree]
        return tree

    @staticmethod
    def count(tree, name):
        if isinstance(tree, dict):
            return (tree.get("name") == name and "quoted" in tree) + sum(
                TestUnquotedNamesFromADocument.count(v, name) for v in tree.values())
        if isinstance(tree, list):
            return sum(TestUnquotedNamesFromADocument.count(x, name) for x in tree)
        return 0

    @pytest.mark.parametrize("dialect", ["postgres", "mysql", "duckdb", "tsql", "snowflake"])
    @pytest.mark.parametrize("name", ["a,b", "x=1", "(1)or(1)", "a-b"])
    @pytest.mark.parametrize("statement", LISTED)
    def test_a_listed_name_reads_back_as_that_one_name(self, m, dialect, name, statement):
        if dialect == "mysql" and "AS x(" in statement:
            pytest.skip("MySQL names no table's columns (a warning says so)")
        sql = statement.format(n=name).replace('"', "`" if dialect == "mysql" else '"')
        tree = self.unquoted(m.parse_one(sql, dialect=dialect).to_dict(), name)
        [text] = m.generate(tree, dialect)
        assert self.count(m.parse_one(text, dialect=dialect).to_dict(), name) == self.count(tree, name) > 0, text

    def test_a_key_part_keeps_only_its_length_and_direction_outside_the_quotes(self, m):
        assert m.transpile("CREATE INDEX i ON t (code(10) DESC)", read="mysql", write="mysql") == [
            "CREATE INDEX i ON t(code(10) DESC)"]


class TestFormatSql:
    def test_pretty_printing(self, m):
        assert m.format_sql("select a, b from t where x = 1") == "SELECT\n  a,\n  b\nFROM t\nWHERE\n  x = 1"

    def test_statements_are_joined(self, m):
        assert m.format_sql("select a from t; select b from u") == "SELECT\n  a\nFROM t;\nSELECT\n  b\nFROM u"

    def test_empty_text(self, m):
        assert m.format_sql("") == ""

    def test_limits(self, m):
        with pytest.raises(m.GenerateError, match="E_GUARD_INPUT_TOO_LARGE: value 8 exceeds configured limit 7"):
            m.format_sql("select 1", max_input_bytes=7)
        with pytest.raises(m.GenerateError, match="E_GUARD_TOKEN_BUDGET_EXCEEDED"):
            m.format_sql("select a, b", max_tokens=2)
        assert m.format_sql("select a", max_tokens=None) == "SELECT\n  a"

    def test_parse_errors_raise_parse_error(self, m):
        with pytest.raises(m.ParseError):
            m.format_sql("select 'unterminated")


class TestExpressionSql:
    def test_sql_and_str(self, m):
        tree = m.parse_one("select a from t")
        assert tree.sql() == str(tree) == tree.sql(None) == "SELECT a FROM t"
        assert tree.sql(dialect="duckdb", pretty=True) == "SELECT\n  a\nFROM t"

    def test_dialect_names(self, m):
        tree = m.parse_one("select 1")
        assert tree.sql("POSTGRES") == "SELECT 1"
        with pytest.raises(ValueError, match="Unknown dialect: nosuch"):
            tree.sql("nosuch")

    def test_pretty_is_keyword_only(self, m):
        with pytest.raises(TypeError):
            m.parse_one("select 1").sql("generic", True)

    def test_generate_takes_node_objects_and_dicts(self, m):
        tree = m.parse_one("select a from t")
        assert m.generate(tree, "postgresql", pretty=True) == ["SELECT\n  a\nFROM t"]
        assert m.generate([tree, tree.to_dict()]) == ["SELECT a FROM t", "SELECT a FROM t"]

    def test_quoted_names_keep_their_quotes(self, m):
        tree = m.parse_one('select "select" from t', "postgresql")
        assert tree.sql("postgresql") == 'SELECT "select" FROM t'
        assert tree.sql("mysql") == "SELECT `select` FROM t"


class TestTargetForms:
    def test_comment_hints_follow_the_target(self, m):
        tree = m.parse_one("SELECT /*+ FULL(t) INDEX(t idx_a) */ a FROM t", "oracle")
        assert tree.sql("spark") == "SELECT /*+ FULL(t), INDEX(t idx_a) */ a FROM t"
        assert tree.sql("oracle") == "SELECT /*+ FULL(t) INDEX(t idx_a) */ a FROM t"
        assert tree.sql("tsql") == "SELECT a FROM t"
        assert tree.sql("oracle", pretty=True) == "SELECT /*+ FULL(t)\n  INDEX(t idx_a) */\n  a\nFROM t"


class TestTextsStayInsideTheirTokens:
    """Text held by the tree reaches the output escaped for the target, or is refused."""

    @pytest.mark.parametrize("sql, read, write, expected", [
        # Redshift escapes with a backslash, so the backslash itself is doubled.
        ("SELECT 'it''s', 'a\\b'", "postgres", "redshift", "SELECT 'it\\'s', 'a\\\\b'"),
        # The amount of a one-string interval is the user's text.
        ("SELECT INTERVAL '1'' ; x' DAY", "mysql", "postgres", "SELECT INTERVAL '1'' ; x DAY'"),
    ])
    def test_written_text_reads_back(self, m, sql, read, write, expected):
        out = m.transpile(sql, read=read, write=write)
        assert out == [expected]
        assert m.transpile(out[0], read=write, write=write) == out

    @pytest.mark.parametrize("target, written", [("tsql", "SELECT ARRAY('a]', 'b')"), ("sqlite", "SELECT ARRAY('a]', 'b')"),
                                                 ("mysql", "SELECT ARRAY['a]', 'b']")])
    def test_an_array_is_noted_and_no_bracketed_name_where_the_target_has_none(self, m, target, written):
        # In T-SQL and SQLite a bracket opens a quoted name: ['a]', ...] would end it early.
        with pytest.warns(UserWarning, match=f"Arrays are not supported in {target}"):
            out = m.transpile("SELECT ARRAY['a]', 'b']", read="postgres", write=target)
        assert out == [written]

    @pytest.mark.parametrize("name", ["t) ; DROP TABLE x --", "a /* b", "it's"])
    def test_unsafe_type_name_is_refused(self, m, name):
        tree = m.parse_one("SELECT CAST(x AS mytype)").to_dict()
        tree["select"]["expressions"][0]["cast"]["to"]["name"] = name
        with pytest.raises(m.GenerateError, match="type name"):
            m.generate(tree, "postgres")


@pytest.mark.parametrize("dialect", ["generic", "hive", "spark", "snowflake"])
def test_file_format_property_without_its_format_is_refused(m, dialect):
    # Only a tree built by hand lacks the format; STORED AS, USING or FILE_FORMAT = alone
    # does not read back.
    tree = m.parse_one("CREATE TABLE t (a INT) STORED AS PARQUET", read="hive").to_dict()
    prop = tree["create_table"]["properties"][0]["file_format_property"]
    prop["this"] = None
    with pytest.raises(m.GenerateError, match="file format property without its format"):
        m.generate(tree, dialect)


@pytest.mark.parametrize("modifier", ["EXTE\x7fNAL", "EXTERNAL\x01", "GLOBAL\x00TEMPORARY"])
def test_keyword_text_with_a_control_character_is_refused(m, modifier):
    # No reader reads a control character outside quotes: written, the statement would not read.
    tree = m.parse_one("CREATE EXTERNAL TABLE t (a INT)").to_dict()
    tree["create_table"]["table_modifier"] = modifier
    with pytest.raises(m.GenerateError, match="table modifier text"):
        m.generate(tree, "generic")


def string_literal(text):
    return {"literal": {"literal_type": "string", "value": text}}


def quoted_column(name):
    tree = column(name)
    tree["column"]["name"]["quoted"] = True
    return tree


class TestWrittenNamesAndStrings:
    # A bare name opening the text that reads as a statement's first word (in any case) would
    # start that statement, quoted in the capitals Snowflake folds it to; after an operator, or
    # a near miss, it stays bare.
    @pytest.mark.parametrize("name, alone", [
        ("Pivot_Wider", '"PIVOT_WIDER"'), ("undrop", '"UNDROP"'), ("ReSeT", '"RESET"'), ("use", '"USE"'),
        ("Optimize", '"OPTIMIZE"'), ("END", '"END"'), ("analyze", '"ANALYZE"'),
        ("resets", "resets"), ("use_", "use_"), ("endx", "endx"), ("a", "a"),
    ])
    def test_statement_words_opening_the_text_take_quotes(self, m, name, alone):
        assert m.generate(column(name), "snowflake") == [alone]
        assert m.generate(binary("add", column("x"), column(name)), "snowflake") == [f"x + {name}"]

    # Plain runs copied at once, each escape in the target's own form around them.
    @pytest.mark.parametrize("dialect, written", [
        ("postgresql", "'it''s a\\b\tc\x01é\x85z\x7f\x00'"),
        ("mysql", "'it''s a\\\\b\\tc\x01é\x85z\x7f\\0'"),
        ("bigquery", "'it\\'s a\\\\b\\tc\x01é\x85z\x7f\\0'"),
        ("clickhouse", "'it''s a\\\\b\\tc\\x01é\\x85z\\x7F\\0'"),
        ("snowflake", "'it\\'s a\\\\b\\tc\x01é\x85z\x7f\\x00'"),
        ("redshift", "'it\\'s a\\\\b\tc\x01é\x85z\x7f\x00'"),
    ])
    def test_string_literal_escapes(self, m, dialect, written):
        assert m.generate(string_literal("it's a\\b\tc\x01é\x85z\x7f\x00"), dialect) == [written]

    @pytest.mark.parametrize("dialect, written", [
        ("postgresql", '"a""b`c\\d é]\t"'),
        ("bigquery", '`a"b\\`c\\\\d é]\\t`'),
        ("mysql", '`a"b``c\\d é]\t`'),
        ("clickhouse", '"a""b`c\\\\d é]\\t"'),
        ("tsql", '[a"b`c\\d é]]\t]'),
    ])
    def test_quoted_name_escapes(self, m, dialect, written):
        assert m.generate(quoted_column('a"b`c\\d é]\t'), dialect) == [written]

    def test_long_connective_chain_keeps_its_order(self, m):
        # Deeper than the operands kept in place: the rest wait on the heap, and still come in order.
        terms = [f"c{i} = {i}" if i % 7 else f"(d{i} OR e{i} OR f{i})" for i in range(60)]
        sql = "SELECT 1 FROM t WHERE " + " AND ".join(terms)
        assert m.transpile(sql, "postgres", "postgres") == [sql]
        nested = "SELECT 1 FROM t WHERE a OR (" + " AND ".join(terms) + ") OR b"
        assert m.transpile(nested, "postgres", "duckdb") == [nested]
