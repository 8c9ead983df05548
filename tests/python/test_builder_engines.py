"""Built statements run on real engines: SQLite, PostgreSQL and MariaDB read what the builder
writes for them, and values (quotes, backslashes, comment marks, semicolons, non-ASCII text)
arrive as values, never as SQL."""
import sqlite3

import pytest

DIALECTS = {"sqlite": "sqlite", "postgres": "postgres", "mariadb": "mysql"}

ROWS = [(1, "apple", 3), (2, "pear", 7), (3, "plum", 9), (4, "fig", 1)]


class Engine:
    def __init__(self, name, connection):
        self.name, self.dialect, self.connection = name, DIALECTS[name], connection

    def run(self, statement):
        """Rows of a query, or the affected count of anything else."""
        text = statement.sql(dialect=self.dialect)
        cursor = self.connection.cursor()
        try:
            cursor.execute(text)
            return cursor.fetchall() if cursor.description else cursor.rowcount
        finally:
            cursor.close()
            if self.name == "sqlite":
                self.connection.commit()

    def reset(self):
        cursor = self.connection.cursor()
        cursor.execute("DROP TABLE IF EXISTS items")
        cursor.execute("DROP TABLE IF EXISTS incoming")
        charset = " CHARACTER SET utf8mb4" if self.name == "mariadb" else ""
        for table in ("items", "incoming"):
            cursor.execute(f"CREATE TABLE {table} (id INT PRIMARY KEY, name VARCHAR(100){charset}, qty INT)")
        for row in ROWS:
            cursor.execute("INSERT INTO items VALUES (%d, '%s', %d)" % row)
        cursor.execute("INSERT INTO incoming VALUES (2, 'pear', 70), (5, 'kiwi', 5)")
        cursor.close()
        if self.name == "sqlite":
            self.connection.commit()


@pytest.fixture(params=list(DIALECTS))
def engine(request):
    if request.param == "sqlite":
        connection = sqlite3.connect(":memory:")
    else:
        connection = request.getfixturevalue(request.param)
    e = Engine(request.param, connection)
    e.reset()
    return e


def rows(result):
    return [tuple(r) for r in result]


QUERIES = [
    (lambda m: m.select("id", "name").from_("items").where(m.col("qty").gt(5)).order_by("id"),
     [(2, "pear"), (3, "plum")]),
    (lambda m: m.select("name").from_("items").where("qty > 1", m.col("name").like("p%")).order_by(m.col("id").desc()),
     [("plum",), ("pear",)]),
    (lambda m: m.select("id").from_("items").where(m.col("id").isin(1, 4)).order_by("id"), [(1,), (4,)]),
    (lambda m: m.select("id").from_("items").where(m.col("qty").between(2, 8)).order_by("id").limit(1).offset(1),
     [(2,)]),
    (lambda m: m.select(m._builder_builtin("count_star"), m._builder_builtin("sum", "qty")).from_("items"), [(4, 20)]),
    (lambda m: m.select("i.id", "n.qty").from_("items AS i").join("incoming AS n", on="i.id = n.id").order_by("i.id"),
     [(2, 70)]),
    (lambda m: m.select("id").from_("items").union(m.select("id").from_("incoming")).order_by("id"),
     [(1,), (2,), (3,), (4,), (5,)]),
    (lambda m: m.select(m.case().when("qty > 5", m.lit("big")).else_(m.lit("small")).as_("size"))
     .from_("items").order_by("id"), [("small",), ("big",), ("big",), ("small",)]),
    (lambda m: m.select("qty % 2 AS odd", m._builder_builtin("count_star").as_("n")).from_("items")
     .group_by("qty % 2").having(m._builder_builtin("count_star").gt(1)).order_by("odd"), [(1, 4)]),
    (lambda m: m.select("s.name").from_(m.select("name", "qty").from_("items").subquery("s"))
     .where(m.col("s.qty").eq(1)), [("fig",)]),
    (lambda m: m.select(m.col("qty").cast("VARCHAR(10)").as_("q")).from_("items").where("id = 1"), [("3",)]),
]


@pytest.mark.parametrize("build, expected", QUERIES)
def test_built_queries_run(m, engine, build, expected):
    if "VARCHAR" in repr(build.__code__.co_consts) and engine.name == "mariadb":
        pytest.skip("MariaDB casts to CHAR, not VARCHAR")
    assert rows(engine.run(build(m))) == expected


CHANGES = [
    (lambda m: m.update("items", {"qty": 0}, where="qty > 5"), 2, "SELECT id FROM items WHERE qty = 0", [(2,), (3,)]),
    (lambda m: m.update("items", {"name": "x"}).where(m.col("id").eq(1)), 1, "SELECT name FROM items WHERE id = 1",
     [("x",)]),
    (lambda m: m.delete("items", where=m.col("qty").lt(3)), 1, "SELECT COUNT(*) FROM items", [(3,)]),
    (lambda m: m.delete("items").where("id = 2").where("qty = 7"), 1, "SELECT COUNT(*) FROM items", [(3,)]),
    (lambda m: m.insert(m.select(m.lit(9), m.lit("new"), m.lit(2)), "items", columns=["id", "name", "qty"]), 1,
     "SELECT name FROM items WHERE id = 9", [("new",)]),
    (lambda m: m.insert("SELECT id + 10, name, qty FROM incoming", "items"), 2, "SELECT COUNT(*) FROM items", [(6,)]),
]


@pytest.mark.parametrize("build, count, check, expected", CHANGES)
def test_built_changes_run(m, engine, build, count, check, expected):
    assert engine.run(build(m)) == count
    assert rows(engine.run(m.parse_one(check))) == expected


def test_built_merge_runs_on_postgres(m, postgres):
    engine = Engine("postgres", postgres)
    engine.reset()
    merge = (m.merge_into("items").merge_using("incoming AS n", "items.id = n.id")
             .when_matched_update({"qty": 0}, condition="n.qty > 10")
             .when_not_matched_insert(["id", "name", "qty"], (m.col("n.id"), m.col("n.name"), m.col("n.qty"))))
    assert engine.run(merge) == 2
    assert rows(engine.run(m.parse_one("SELECT id, qty FROM items WHERE id IN (2, 5) ORDER BY id"))) == [(2, 0), (5, 5)]


TRICKY = ["O'Brien", "back\\slash", "a */ b /* c", "x'; DROP TABLE items; --", "café ✓ 日本", "\\'", "'; --", '"q"']


@pytest.mark.parametrize("text", TRICKY)
def test_values_round_trip(m, engine, text):
    insert = m.insert(m.select(m.lit(20), m.lit(text), m.lit(1)), "items", columns=["id", "name", "qty"])
    assert engine.run(insert) == 1
    assert rows(engine.run(m.select("name").from_("items").where(m.col("id").eq(20)))) == [(text,)]
    assert rows(engine.run(m.select("id").from_("items").where(m.col("name").eq(text)))) == [(20,)]
    assert engine.run(m.update("items", {"name": text + "!"}, where=m.col("name").eq(text))) == 1
    assert engine.run(m.delete("items", where=m.col("name").eq(text + "!"))) == 1
    assert rows(engine.run(m.parse_one("SELECT COUNT(*) FROM items"))) == [(4,)]


@pytest.mark.parametrize("name", ["my col", "x, y", "select", "a\"b", "ü"])
def test_names_stay_names(m, engine, name):
    if engine.name == "mariadb" and '"' in name:
        pytest.skip("MariaDB quotes with backticks; a double quote is an ordinary character there")
    cursor = engine.connection.cursor()
    cursor.execute("DROP TABLE IF EXISTS odd")
    cursor.close()
    create = m.select(m.lit(1).as_(name)).ctas("odd")
    engine.run(create)
    assert rows(engine.run(m.select(m.column(name)).from_("odd"))) == [(1,)]


# Keywords and characters that no reader takes bare as a name, as tables, columns, aliases and
# UPDATE keys on the engines: each is quoted where it is written, so it names what it was given.
ODD_NAMES = ["from", "select", "where", "order", "group", "table", "user", "percent", "sel", "$$", "1t", "@x", "*"]


@pytest.mark.parametrize("name", ODD_NAMES)
def test_keyword_and_odd_names_name_tables_and_columns(m, engine, name):
    cursor = engine.connection.cursor()
    cursor.execute(f"DROP TABLE IF EXISTS {m.table_(name).sql(dialect=engine.dialect)}")
    cursor.close()
    engine.run(m.select(m.lit(1).as_(name), m.lit(2).as_("id")).ctas(name))
    assert engine.run(m.update(name, {name: 5}, where=m.col("id").eq(2))) == 1
    assert engine.run(m.insert(m.select(m.lit(7), m.lit(3)), name, columns=[name, "id"])) == 1
    column = m.column(name, table=name) if name != "*" else m.column("id", table=name)
    got = engine.run(m.select(column.as_(name)).from_(m.table_(name)).order_by(m.col("id")))
    assert rows(got) == ([(5,), (7,)] if name != "*" else [(2,), (3,)])
    assert engine.run(m.delete(name, where=m.col("id").eq(3))) == 1


def test_huge_ints_keep_their_digits(m, engine):
    if engine.name == "sqlite":
        pytest.skip("SQLite reads integers beyond 64 bits as REAL")
    value = 10**30 + 7
    assert [int(v) for (v,) in rows(engine.run(m.select(m.lit(value).as_("v"))))] == [value]
    assert rows(engine.run(m.select("id").from_("items").where(m.col("id").lt(value)).order_by("id"))) == [
        (1,), (2,), (3,), (4,)]


def test_condition_list_is_refused_not_cut(m, engine):
    with pytest.raises(m.TrelvaneError, match="a condition must be one expression, not a list"):
        engine.run(m.delete("items", where=m.condition("id = 1, qty = 9")))
    assert rows(engine.run(m.parse_one("SELECT COUNT(*) FROM items"))) == [(4,)]
