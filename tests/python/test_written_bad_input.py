"""Trees read from dicts with odd field values are written as SQL that reads back as the same
tree in the target, or refused with a GenerateError: never a crash, never SQL that means
something else."""

import pytest

from written_forms import binary, col, ident, m, node, num, s, select, var

TARGETS = ["generic", "postgresql", "mysql", "tsql", "bigquery", "snowflake", "oracle", "spark", "clickhouse",
           "duckdb", "sqlite", "hive"]

READ_BACK = {
    "blank in a column name": col("a b"),
    "newline in a column name": col("a\nb"),
    "tab in a table qualifier": col("c", "t\tu"),
    "no-break space in a column name": col("a\u00a0b"),
    "NUL in a column name": col("a\x00b"),
    "quotes in a column name": col("a'b\"c`d]e"),
    "comment opener in a column name": col("a--b"),
    "blank in an alias": node("alias", this=num(1), alias=ident("a b")),
    "huge number": num("9" * 400),
    "number with a signed exponent": num("1.5E-3"),
    "number starting with a point": num(".5"),
    "number with digit separators": num("1_000.5_5"),
    "quotes and backslash in a string": s("it's \\ \" ` ]"),
    "NUL in a string": s("a\x00b"),
    "huge name": col("a" * 100000),
    "quote in a format": node("to_char", this=col("x"), format="YYYY') --"),
    "quote in a compression method": node("compress", this=col("x"), method="z') --"),
    "odd function name": node("function", name="f(1); DROP TABLE t; --", args=[]),
    "odd aggregate name": node("aggregate_function", name="f(x) --", args=[]),
    "odd date part for truncation": node("date_trunc", this=col("x"), unit={"Custom": "a' OR '1"}),
    "odd extracted field": node("extract", this=col("x"), field={"Custom": "DAY FROM x) --"}),
}

REFUSED = {
    "empty column name": col(""),
    "empty alias": node("alias", this=num(1), alias=ident("")),
    "empty variable": var(""),
    "empty function name": node("function", name="", args=[num(1)]),
    "number text with a statement": num("1; DROP TABLE t"),
    "empty number text": num(""),
    "number text of letters": num("abc"),
    "number text with two signs": num("--1"),
    "number text running into a keyword": num("10ORDER"),
    "number text with a digit after a letter": num("4350909328996404l9"),
    "number text with a word after the point": num("5.OFFSET7"),
    # Targets that drop separators would write nothing or a bare digit; the others, a name.
    "number text of a separator": num("_"),
    "number text opening with a separator": num("_1"),
    "number text ending in a separator": num("1_"),
    "number text with two separators in a row": num("1__0"),
    "COUNT DISTINCT of nothing": node("count", distinct=True, star=False),
    "sort key in a select list": node("ordered", this=col("a"), desc=True),
    "interval unit without an amount": node("interval", unit={"type": "simple", "unit": "Day", "use_plural": False}),
    "odd interval unit": node("interval_op", expression=num(1), unit="DAY); DROP TABLE t; --"),
    "odd call name": node("char_func", args=[num(1)], name="CHAR(1) --"),
    "odd time unit": node("time_unit", unit="DAY --"),
    "odd truncation unit": node("time_trunc", this=col("x"), unit="hour) --"),
    "odd set operator": node("set_operation", this=select(num(1)), expression=select(num(2)), kind="UNION; DROP TABLE t"),
}


def written_or_none(tree, target):
    try:
        [text] = m.generate(tree, target)
        return text
    except m.GenerateError:
        return None


@pytest.mark.parametrize("label", READ_BACK)
def test_odd_values_read_back_as_written_or_are_refused(label):
    misread = []
    for target in TARGETS:
        text = written_or_none(select(READ_BACK[label]), target)
        if text is None:
            continue
        try:
            again = m.generate(m.parse_one(text, read=target), target)[0]
        except (m.ParseError, m.GenerateError) as error:
            again = f"does not read back: {error}"
        if again != text:
            misread.append(f"{target}: {text!r} -> {again!r}")
    assert not misread


@pytest.mark.parametrize("label", REFUSED)
def test_values_that_cannot_be_written_are_refused(label):
    for target in TARGETS:
        with pytest.raises(m.GenerateError):
            m.generate(select(REFUSED[label]), target)


def test_substring_search_without_the_text_to_find():
    # Only ClickHouse reads position(s) with one argument; no other target has such a call.
    search = select(node("str_position", this=col("s")))
    for target in TARGETS:
        if target == "clickhouse":
            [text] = m.generate(search, target)
            assert text == "SELECT POSITION(s)"
            assert m.generate(m.parse_one(text, read=target), target) == [text]
        else:
            with pytest.raises(m.GenerateError, match="without the text to find"):
                m.generate(search, target)


def test_stored_words_where_they_are_written():
    # A stored call name is written only where the target has no fixed name of its own.
    uuid = select(node("uuid", name="UUID() --"))
    with pytest.raises(m.GenerateError, match="function name"):
        m.generate(uuid, "mysql")
    assert m.generate(uuid, "postgresql") == ["SELECT GEN_RANDOM_UUID()"]
    charset = select(node("char_func", args=[num(1)], charset="utf8) --"))
    assert m.generate(charset, "mysql") == ["SELECT CHAR(1 USING `utf8) --`)"]


def test_tsql_date_parts_from_the_tree_are_plain_words():
    for tree in (READ_BACK["odd date part for truncation"], READ_BACK["odd extracted field"]):
        with pytest.raises(m.GenerateError, match="the date part text .* cannot be written as one SQL fragment"):
            m.generate(tree, "tsql")
    assert m.generate(node("extract", this=col("x"), field={"Custom": "isowk"}), "tsql") == ["DATEPART(ISO_WEEK, x)"]


def test_names_that_a_blank_would_split_are_quoted():
    assert m.generate(select(col("a b")), "postgresql") == ['SELECT "a b"']
    assert m.generate(select(col("a\nb")), "tsql") == ["SELECT [a\nb]"]
    assert m.generate(select(binary("add", col("a b"), col("c d", "t u"))), "postgresql") == ['SELECT "a b" + "t u"."c d"']
    assert m.generate(select(node("alias", this=num(1), alias=ident("a b"))), "mysql") == ["SELECT 1 AS `a b`"]
    table = node("table", name=ident("my table"), alias=ident("t 1"))
    assert m.generate(table, "postgresql") == ['"my table" AS "t 1"']
    # A called name with a blank would read as a call and an alias; only the readers' call phrases stay bare.
    assert m.generate(select(node("function", name="my f", args=[num(1)])), "postgresql") == ['SELECT "my f"(1)']
    assert m.generate(select(node("function", name="a b", args=[])), "tsql") == ["SELECT [a b]()"]


ODD = "a) --"


@pytest.mark.parametrize("tree, target, what", [
    ({"cast": {"this": col("x"), "to": {"data_type": "hana", "hana_type": {"name": ODD, "parameters": []}}}},
     "hana", "HANA type"),
    ({"cast": {"this": col("x"), "to": {"data_type": "vertica", "vertica_type": {
        "kind": "interval", "year_month": False, "unit": "HOUR", "end_unit": ODD}}}}, "vertica", "interval unit"),
    (node("function", name="__SS_JSON_PATH_QMARK__", args=[col("j"), s(ODD)]), "singlestore", "JSON key"),
    (node("function", name="DATE_PART", args=[s(ODD), col("d")]), "redshift", "date part"),
    (node("function", name="DATEPART", args=[s(ODD), col("d")]), "tsql", "date part"),
])
def test_words_one_target_writes_bare_are_checked(tree, target, what):
    with pytest.raises(m.GenerateError, match=f"the {what} text .* cannot be written as one SQL fragment"):
        m.generate(select(tree), target)


@pytest.mark.parametrize("name", ["", "   ", "INT\x00", "\x00"])
def test_type_names_that_read_as_no_tokens_are_refused(name):
    # CAST(x AS ) or a NUL the reader stops at would not read back.
    cast = {"cast": {"this": col("x"), "to": {"data_type": "custom", "name": name}}}
    for target in ("generic", "postgresql", "tsql"):
        with pytest.raises(m.GenerateError, match="the type name text .* cannot be written as one SQL fragment"):
            m.generate(select(cast), target)
    # The builder refuses such a type text before anything is written.
    with pytest.raises(m.TrelvaneError, match="a cast type must be one data type"):
        m.column("x").cast(name)


def test_enum_members_are_string_literals_of_the_target():
    members = {"cast": {"this": col("x"), "to": {"data_type": "enum", "values": ["a\\", "b' OR 1"],
                                                 "assignments": ["1", "-2"]}}}
    assert m.generate(select(members), "mysql") == ["SELECT CAST(x AS ENUM('a\\\\' = 1, 'b'' OR 1' = -2))"]
    [text] = m.generate(select(members), "clickhouse")
    assert m.generate(m.parse_one(text, read="clickhouse"), "clickhouse") == [text]
    members["cast"]["to"]["assignments"] = ["1; DROP TABLE t", None]
    with pytest.raises(m.GenerateError, match="enum member number"):
        m.generate(select(members), "clickhouse")


@pytest.mark.parametrize("literal_type", ["string", "dollar_string", "raw_string"])
def test_string_bodies_keep_their_value_in_every_target(literal_type):
    value = "a\\'b\\"
    changed = []
    for target in TARGETS:
        [text] = m.generate(select({"literal": {"literal_type": literal_type, "value": value}}), target)
        back = m.parse_one(text, read=target).expressions[0].to_dict()
        if back.get("literal", {}).get("value") != value:
            changed.append(f"{target}: {text!r} reads back as {back}")
    assert not changed


# A plus sign before a number is no sign to the readers: the number is written without it, so
# that it reads back as written.
@pytest.mark.parametrize("value, written", [("+0", "0"), ("+.5", "0.5"), ("+1e+3", "1e+3"), ("-2", "-2")])
def test_number_with_a_plus_sign_is_written_without_it(value, written):
    [text] = m.generate(select({"literal": {"literal_type": "number", "value": value}}), "generic")
    assert text == f"SELECT {written}"
    assert m.parse_one(text).sql() == text


def test_type_field_comments_are_string_literals_of_the_target():
    cast = m.parse_one("SELECT CAST(x AS STRUCT<a: INT COMMENT 'c'>)", read="spark").to_dict()
    cast["select"]["expressions"][0]["cast"]["to"]["fields"][0]["comment"] = "it's\\"
    [text] = m.generate(cast, "spark")
    assert text == "SELECT CAST(x AS STRUCT<a: INT COMMENT 'it\\'s\\\\'>)"


def test_hana_result_formats_are_plain_words():
    query = m.parse_one("SELECT a FROM t FOR JSON ('format'='yes') RETURNS NVARCHAR(100)", read="hana").to_dict()
    assert m.generate(query, "hana") == ["SELECT a FROM t FOR JSON ('format' = 'yes') RETURNS NVARCHAR(100)"]
    query["select"]["result_serialization"]["format"] = "JSON; DROP TABLE t --"
    with pytest.raises(m.GenerateError, match="result format"):
        m.generate(query, "hana")
