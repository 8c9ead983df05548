"""A schema object passed again is decoded once while it is unchanged: every change made in place
between calls, at any level, reaches the next call, whichever function reads the schema."""
import pytest

EVENT = {"producer": "p", "datasetNamespace": "db", "jobNamespace": "n", "jobName": "j",
         "eventTime": "2026-01-01T00:00:00Z", "runId": "3f0e6a52-5c1b-4b8e-9d43-2f6a7f1c9b10",
         "eventType": "COMPLETE"}


def facet_fields(m, schema):
    # the output table's columns as the run event's schema facet lists them, with their types
    event = m.openlineage_run_event("INSERT INTO t SELECT x AS a, y AS b FROM u", {**EVENT, "schema": schema})
    facet = event["event"]["outputs"][0].get("facets", {}).get("schema")
    return facet and [(f["name"], f.get("type")) for f in facet["fields"]]


def star_columns(m, schema):
    return [c["name"] for c in m.output_columns_with_schema("SELECT * FROM t", schema)["columns"]]


def analyzed_fields(m, schema):
    return [(p["name"], p["typeHint"]) for p in m.analyze_query("SELECT * FROM t", {"schema": schema})["projections"]]


def names_only(fields):
    # star expansion knows no types: only the names are compared
    return fields and [name for name, _ in fields]


@pytest.mark.parametrize("observe, expect", [(facet_fields, lambda fields: fields), (star_columns, names_only),
                                             (analyzed_fields, lambda fields: fields)],
                         ids=["openlineage", "lineage", "analyze_query"])
def test_each_change_in_place_is_read(m, observe, expect):
    a = {"name": "a", "type": "INT"}
    table = {"name": "t", "columns": [a, {"name": "b"}]}
    schema = {"tables": [table]}
    old_columns = []
    steps = [
        (lambda: None, [("a", "INT"), ("b", None)]),
        # a value replaced by an unequal object, then by an equal new one
        (lambda: a.__setitem__("type", "BIGINT"), [("a", "BIGINT"), ("b", None)]),
        (lambda: a.__setitem__("type", "".join(["BIG", "INT"])), [("a", "BIGINT"), ("b", None)]),
        # one key removed and another added: the dict keeps its size
        (lambda: (a.pop("type"), a.__setitem__("nullable", True)), [("a", None), ("b", None)]),
        (lambda: a.__setitem__("nullable", False), [("a", None), ("b", None)]),
        (lambda: table["columns"][1].__setitem__("type", "DATE"), [("a", None), ("b", "DATE")]),
        # a column added, a column removed, the list swapped, then the list swapped out changed
        (lambda: table["columns"].append({"name": "c", "type": "TEXT"}), [("a", None), ("b", "DATE"), ("c", "TEXT")]),
        (lambda: table["columns"].pop(0), [("b", "DATE"), ("c", "TEXT")]),
        (lambda: (old_columns.append(table["columns"]), table.__setitem__("columns", [{"name": "z", "type": "INT"}])),
         [("z", "INT")]),
        (lambda: old_columns[0].append({"name": "gone"}), [("z", "INT")]),
        # a column's dict swapped for one of the same size, and the same name written again
        (lambda: table["columns"].__setitem__(0, {"name": "y", "type": "INT"}), [("y", "INT")]),
        (lambda: table["columns"][0].__setitem__("name", "".join("y")), [("y", "INT")]),
    ]
    for change, expected in steps:
        change()
        assert observe(m, schema) == expect(expected)
    # the table removed, then given back
    schema["tables"].clear()
    assert facet_fields(m, schema) is None
    schema["tables"].append(table)
    assert observe(m, schema) == expect([("y", "INT")])


def expanded(m, sql, schema):
    # the star's column names, or None while the table is not known under that name
    columns = m.output_columns_with_schema(sql, schema)["columns"]
    return None if columns[0]["kind"] == "wildcard" else [c["name"] for c in columns]


def test_lists_of_names_changed_in_place_are_read(m):
    aliases = ["u"]
    column = {"name": "a"}
    table = {"name": "t", "aliases": aliases, "columns": [column]}
    schema = {"tables": [table]}
    first_name = column["name"]
    # (a change, then what SELECT * FROM u and SELECT * FROM w give)
    steps = [
        (lambda: None, ["a"], None),
        # the only alias replaced by a new string: the old one is freed, so the new one may
        # take its address
        (lambda: aliases.__setitem__(0, "".join(["w"])), None, ["a"]),
        (lambda: aliases.__setitem__(0, "".join(["u"])), ["a"], None),
        (lambda: (aliases.clear(), aliases.append("".join(["w"]))), None, ["a"]),
        # a name changed and changed back to the very object it held: read again, the same
        (lambda: column.__setitem__("name", "b"), None, ["b"]),
        (lambda: column.__setitem__("name", first_name), None, ["a"]),
        # a key removed and put back with its value: the same entries in another order
        (lambda: table.__setitem__("aliases", table.pop("aliases")), None, ["a"]),
        (lambda: aliases.__setitem__(0, "u"), ["a"], None),
    ]
    for change, from_u, from_w in steps:
        change()
        assert (expanded(m, "SELECT * FROM u", schema), expanded(m, "SELECT * FROM w", schema)) == (from_u, from_w)


def test_several_kept_schemas_each_see_their_own_changes(m):
    schemas = [{"tables": [{"name": "t", "columns": [{"name": f"c{i}"}]}]} for i in range(6)]
    for _ in range(2):
        assert [star_columns(m, s) for s in schemas] == [[f"c{i}"] for i in range(6)]
    schemas[4]["tables"][0]["columns"][0]["name"] = "changed"
    schemas[5]["strict"] = True
    assert [star_columns(m, s) for s in schemas] == [["c0"], ["c1"], ["c2"], ["c3"], ["changed"], ["c5"]]


def test_a_schema_read_while_another_is_read_keeps_its_own_content(m):
    # Reading a flag runs the object's __bool__, which here reads another schema first.
    inner = {"tables": [{"name": "t", "columns": [{"name": "inner"}]}]}

    class ReadsAnother:
        def __bool__(self):
            assert star_columns(m, inner) == ["inner"]
            return False

    outer = {"tables": [{"name": "t", "columns": [{"name": "outer", "nullable": ReadsAnother()}]}]}
    assert star_columns(m, outer) == ["outer"]
    assert star_columns(m, inner) == ["inner"]
    assert star_columns(m, outer) == ["outer"]


def test_a_finalizer_run_when_a_kept_schema_is_let_go_may_read_schemas(m):
    late = {"tables": [{"name": "t", "columns": [{"name": "late"}]}]}
    seen = []

    class ReadsWhenFreed:
        def __del__(self):
            seen.append(star_columns(m, late))

    kept = {"tables": [{"name": "t", "columns": [{"name": "a"}]}]}
    assert star_columns(m, kept) == ["a"]
    # only the kept schema still holds the object once `kept` is gone
    kept["tables"][0]["columns"][0]["nullable"] = ReadsWhenFreed()
    del kept
    others = [{"tables": [{"name": "t", "columns": [{"name": f"o{i}"}]}]} for i in range(8)]
    assert [star_columns(m, s) for s in others] == [[f"o{i}"] for i in range(8)]
    assert seen == [["late"]]
    assert star_columns(m, late) == ["late"]


def test_a_schema_freed_and_made_again_is_read_anew(m):
    # Each schema is dropped before the next is made, so the next one's objects may take the
    # freed objects' addresses: only a held object may be known by its address.
    for i in range(40):
        schema = {"tables": [{"name": "t", "columns": [{"name": f"c{i}", "type": "INT"}]}]}
        assert star_columns(m, schema) == [f"c{i}"]
        del schema


def test_an_equal_copy_shares_the_index_but_not_its_later_changes(m):
    import copy
    first = {"tables": [{"name": "t", "columns": [{"name": "a", "type": "INT"}]}]}
    second = copy.deepcopy(first)
    assert facet_fields(m, first) == facet_fields(m, second) == [("a", "INT")]
    second["tables"][0]["columns"][0]["type"] = "DATE"
    assert facet_fields(m, second) == [("a", "DATE")]
    assert facet_fields(m, first) == [("a", "INT")]
    assert star_columns(m, first) == ["a"]
    assert facet_fields(m, second) == [("a", "DATE")]


class LiveColumn(__import__("collections.abc").abc.Mapping):
    """A column mapping whose entries are drawn from `source` on every lookup."""

    def __init__(self, source):
        self.source = source

    def __getitem__(self, key):
        return self.source[key]

    def __iter__(self):
        return iter(self.source)

    def __len__(self):
        return len(self.source)


class KeysFromSource(dict):
    """A dict whose own entries are stale: what it reports comes from `source`."""

    def __init__(self, source):
        super().__init__(name="stale", type="STALE")
        self.source = source

    def __getitem__(self, key):
        return self.source[key]

    def __iter__(self):
        return iter(self.source)

    def keys(self):
        return self.source.keys()

    def values(self):
        return self.source.values()

    def items(self):
        return self.source.items()


def make_dataclass_column():
    import dataclasses

    @dataclasses.dataclass
    class Column:
        name: str
        type: str

    column = Column("a", "INT")
    return column, lambda: setattr(column, "type", "DATE")


def make_mapping_column(kind):
    source = {"name": "a", "type": "INT"}
    return kind(source), lambda: source.__setitem__("type", "DATE")


class ChangingText(str):
    """A str subclass whose str() says another thing each time: its text is its own."""
    calls = 0

    def __str__(self):
        ChangingText.calls += 1
        return f"OTHER{ChangingText.calls}"


# (a column object whose reading may run code, a change made to it between calls,
#  the output's schema fields before the change, after it)
CODE_RUNNING_COLUMNS = [
    pytest.param(lambda: make_mapping_column(LiveColumn), [("a", "INT")], [("a", "DATE")], id="abc-mapping"),
    pytest.param(lambda: make_mapping_column(KeysFromSource), [("a", "INT")], [("a", "DATE")], id="dict-subclass"),
    pytest.param(make_dataclass_column, [("a", "INT")], [("a", "DATE")], id="dataclass"),
    pytest.param(lambda: (lambda c: (c, lambda: c.__setitem__("type", ChangingText("DATE"))))(
        {"name": "a", "type": ChangingText("INT")}), [("a", "INT")], [("a", "DATE")], id="str-subclass"),
]


@pytest.mark.parametrize("make, before, after", CODE_RUNNING_COLUMNS)
def test_a_column_read_through_code_is_read_on_every_call(m, make, before, after):
    column, change = make()
    schema = {"tables": [{"name": "t", "columns": [column]}]}
    assert facet_fields(m, schema) == before
    assert facet_fields(m, schema) == before
    change()
    assert facet_fields(m, schema) == after


def test_a_schema_changed_by_code_run_while_it_is_read(m):
    table = {"name": "t", "columns": []}
    schema = {"tables": [table]}

    class Changes:
        def __bool__(self):
            # reading this flag changes the schema being read: a column is replaced and added
            table["columns"][0] = {"name": "a", "type": "DATE"}
            table["columns"].append({"name": "b", "type": "TEXT"})
            return True

    table["columns"].append({"name": "a", "type": "INT", "nullable": Changes()})
    # the column in hand is read to its end; the list is read as it now is
    assert facet_fields(m, schema) == [("a", "INT"), ("b", "TEXT")]
    assert facet_fields(m, schema) == [("a", "DATE"), ("b", "TEXT")]
    table["columns"][1]["type"] = "BIGINT"
    assert facet_fields(m, schema) == [("a", "DATE"), ("b", "BIGINT")]


# (a schema whose list fields are given as other sequences, a change, the star's columns
#  before the change, after it)
def with_aliases(aliases):
    return {"tables": [{"name": "t", "aliases": aliases, "columns": [{"name": "a"}, {"name": "b"}]}]}


OTHER_SEQUENCES = [
    # a str is a sequence of one-letter names
    pytest.param(lambda: with_aliases("uv"), lambda s: s["tables"][0].__setitem__("aliases", "w"),
                 "SELECT * FROM u", ["a", "b"], "SELECT * FROM w", id="str-as-list"),
    pytest.param(lambda: with_aliases(("u",)), lambda s: s["tables"][0]["columns"][0].__setitem__("name", "z"),
                 "SELECT * FROM u", ["z", "b"], "SELECT * FROM u", id="tuple-as-list"),
]


@pytest.mark.parametrize("make, change, sql, after, sql_after", OTHER_SEQUENCES)
def test_other_sequences_are_read_on_every_call(m, make, change, sql, after, sql_after):
    schema = make()
    names = lambda q: [c["name"] for c in m.output_columns_with_schema(q, schema)["columns"]]  # noqa: E731
    assert names(sql) == ["a", "b"]
    assert names(sql) == ["a", "b"]
    change(schema)
    assert names(sql_after) == after


def refused_text(m, schema):
    with pytest.raises(ValueError, match="Invalid schema object") as caught:
        m.output_columns_with_schema("SELECT * FROM t", schema)
    return str(caught.value)


class Stringly:
    def __str__(self):
        return "INT"


def test_a_refused_schema_is_refused_again_and_mended_in_place(m):
    column = {"name": "a", "type": Stringly()}
    schema = {"tables": [{"name": "t", "columns": [column]}]}
    first = refused_text(m, schema)
    assert "not an instance of 'str'" in first
    assert refused_text(m, schema) == first
    column["type"] = "INT"
    assert star_columns(m, schema) == ["a"]
    # a schema holding itself is refused, each time, with no endless walk
    column["references"] = schema
    assert "unknown field `tables`" in refused_text(m, schema)
    assert "unknown field `tables`" in refused_text(m, schema)
    del column["references"]
    assert star_columns(m, schema) == ["a"]


def test_threads_each_see_their_own_changes(m):
    import sys
    import threading
    errors = []

    def run(n):
        try:
            column = {"name": f"t{n}_0"}
            schema = {"tables": [{"name": "t", "columns": [column]}]}
            for i in range(150):
                if i % 3 == 0:
                    column["name"] = f"t{n}_{i}"
                assert star_columns(m, schema) == [column["name"]]
        except BaseException as error:  # noqa: BLE001 - reported below
            errors.append(error)

    interval = sys.getswitchinterval()
    sys.setswitchinterval(1e-6)
    try:
        threads = [threading.Thread(target=run, args=(n,)) for n in range(6)]
        for thread in threads:
            thread.start()
        for thread in threads:
            thread.join()
    finally:
        sys.setswitchinterval(interval)
    assert errors == []
