r"""Nothing read is lost: every name and literal of a statement (as the module's own tokenizer
finds them) appears in the text it is written back as, into its own dialect. A round trip
cannot show a loss (what the reader dropped is missing from both texts); this holds the written
text to the words of the input instead.

Words are compared modulo the spellings a writer may change without changing what is read:

| input word            | compared as                    | why                                                |
|-----------------------|--------------------------------|----------------------------------------------------|
| name (quoted or not)  | its text, case folded          | quoting and case are the writer's to choose        |
| number                | its value (`1.50` = `1.5`, `0x1F` = `31`, `1_000` = `1000`) | the digits spelled are not the value's |
| string of any kind    | its text (escapes as read)     | the quote style and prefix are the writer's        |
| a name                | may come back as a string      | an alias or a name the dialect also takes quoted as text (`AS 'x'`) |
| a name or string      | may come back as any word      | a name that is also a keyword to the tokenizer (`date`, `key`) |
| a name                | or as the writer spells it alone: bare, as a call, as a type, of a length too, a column's type or a text type's size (`SELECT f`, `SELECT f(x)`, `CAST(x AS t)`, `CAST(x AS t(10))`, `CREATE TABLE t (c t)`, `VARCHAR(MAX)`) | a known call or type the writer spells its own way (`STRLEN` as `LENGTH`, `INT64` as `BIGINT`, `VARCHAR(MAX)` as `TEXT`) |
| any word              | may come back inside a string  | an interval's count and unit, which a writer may join into one text (`INTERVAL '30' DAY` as `INTERVAL '30 DAY'`) |
| a string              | may come back as its pieces    | an interval's text, which a writer may split (`INTERVAL '1 day'` as `INTERVAL '1' DAY`) |
| a JSON path from its root (`$.a.b`) | or as a text of the same steps without the root (`a.b`) | a path a writer gives a call that takes it rootless (`j->'$.b'` as `GET_PATH(j, 'b')`) |
| a name or string      | may come back as a piece of a text or name | a path's steps or a dotted name, which a writer may join into one (`v:a:b` as `GET_PATH(v, 'a.b')`, ClickHouse's `p.xx` as `"p.xx"`) |
| bits, hex digits      | their value, as a number       | a writer may spell `B'101'` as `X'05'` |
| bytes                 | or as the hex digits of their bytes | a writer may spell `B"ab"` as `X'6162'` |
| a number with a type suffix | its value and its type's name | Spark's `9D`, which the tokenizer gives as `9::DOUBLE`, written `CAST(9 AS DOUBLE)` |
| a dollar-quoted, escape or Unicode string | its text without the tag, its escapes read | the quote style is the writer's (`$f$...$f$` as `'...'`, `E'a\nb'`, `U&'\0041'` as `'A'`) |
| a name                | or as a word or two of the written text the dialect reads alike in a type, a date part, an interval's unit or an operator (`CAST(x AS {})`, `EXTRACT({} FROM x)`, `INTERVAL 1 {}`, `a {} b`) | synonyms the dialect's own reader holds equal (`INT` as `INTEGER`, `FLOAT8` as `DOUBLE PRECISION`, `DAYOFWEEK` as `DOW`, `MOD` as `%`) |
| PostgreSQL's float(p)'s p | or as REAL (p up to 24) or DOUBLE PRECISION (up to 53) | the binary digits of each |
| a word of a type of several words | or as a run of the written text the dialect reads as the same type | PostgreSQL's `timestamp(3) without time zone` as `TIMESTAMP(3)`, `float(24)` as `REAL` |
| a name                | or as a respelling of RESPELLINGS, in its dialects | forms the writer spells otherwise that no probe shows (`TRIM(LEADING FROM a)` as `LTRIM(a)`) |
| a unit's text         | or left out, as UNIT_RESPELLINGS says, in its dialects | a call whose own form takes the unit as its own (`DATE_ADD('day', n, d)` as Hive's `DATE_ADD(d, n)`) |
| a text type's length  | may be left out where the dialect ignores it | ClickHouse's `VARCHAR(255)` is its `String`, DuckDB's and SQLite's `CHAR(2)` their `TEXT` |
| an array's OFFSET(n)  | or as the subscript n + 1 where subscripts count from 1 | BigQuery's `a[OFFSET(0)]` as DuckDB's `a[1]` |
| a LATERAL VIEW's table alias | or left out where nothing else names it | an item's join (`CROSS JOIN UNNEST(a) AS c`) names no table |
| IDENTITY(1, 1)'s numbers | or left out where AUTO_INCREMENT is written | its start and step are AUTO_INCREMENT's |
| a sample's percent    | or as its fraction where SAMPLE takes one | ClickHouse's and Teradata's `SAMPLE 0.1` for `TABLESAMPLE (10 PERCENT)` |

A statement whose writing gives a note (a warning) says what it could not keep: its losses are
counted as noted, not as silent.

SOURCES lists every statement with the dialect it was written for; the check reads each in
every dialect that reads it."""

import functools
import hashlib
import json
import pathlib
import re
import sys
import warnings
from decimal import Decimal, InvalidOperation

HERE = pathlib.Path(__file__).resolve().parent
REPOSITORY = HERE.parent.parent
CORPUS = REPOSITORY.parent / "shared" / "corpus"

NAMES = {"VAR", "QUOTED_IDENTIFIER", "IDENTIFIER"}


def _is_string(token_type):
    return token_type.endswith("STRING")


def _number(text):
    """A number token's value, or its text where it is no plain number."""
    plain = text.replace("_", "").lower()
    try:
        if re.fullmatch(r"0x[0-9a-f]+", plain):
            return Decimal(int(plain, 16))
        return Decimal(plain).normalize()
    except InvalidOperation:
        return plain


_PROBES = ("SELECT {}", "SELECT {}(x)", "SELECT {}(x, y)", "SELECT {}(x, y, z)", "SELECT {}(day, x)", "SELECT CAST(x AS {})",
           "CREATE TABLE t (c {})", "SELECT CAST(x AS VARCHAR({}))", "SELECT CAST(x AS {}(MAX))", "SELECT CAST(x AS {}(10))", "CREATE TABLE t (c VARCHAR({}))",
           "CREATE TABLE t (c {}(MAX))", "SELECT {}(d, INTERVAL 1 DAY)", "SELECT {}(x, 'a', 'b')", "SELECT {}('minute', x)")


@functools.cache
def spellings(m, word, dialect):
    """The words the writer spells a name as when it stands alone as a call or as a type."""
    found = set()
    for probe in _PROBES:
        sql = probe.format(word)
        try:
            with warnings.catch_warnings():
                warnings.simplefilter("ignore")
                written = m.transpile(sql, read=dialect, write=dialect)
            found |= {text for _, text in words(m, " ".join(written), dialect)} - \
                {text for _, text in words(m, probe.format(""), dialect)}
        except m.TrelvaneError:
            pass
    return found


# Places where what a word reads as is the whole of the tree: two words the dialect reads alike
# in one of them are synonyms there.
_READINGS = ("SELECT CAST(x AS {})", "SELECT EXTRACT({} FROM x)", "SELECT INTERVAL 1 {}", "SELECT a {} b")
# Fields of a tree that say how it was spelled, not what it reads as.
_SPELLING = {"span", "integer_spelling", "use_plural", "trailing_comments", "leading_comments", "comments"}


def _read_as(value):
    if isinstance(value, dict):
        return {key: _read_as(item) for key, item in value.items() if key not in _SPELLING}
    if isinstance(value, list):
        return [_read_as(item) for item in value]
    return value


@functools.cache
def reading(m, probe, text, dialect):
    """The tree of the probe around the text, as read in the dialect, without its spelling."""
    try:
        with warnings.catch_warnings():
            warnings.simplefilter("ignore")
            trees = m.parse(probe.format(text), read=dialect)
    except m.TrelvaneError:
        return None
    return json.dumps(_read_as([tree.to_dict() for tree in trees]), sort_keys=True)


def _read_alike(m, dialect, word, phrases):
    """Whether one of the written phrases reads as the word does in a place of _READINGS (and the
    word is not one that place skips: the probe without it reads otherwise)."""
    for probe in _READINGS:
        read = reading(m, probe, word, dialect)
        if read is not None and read != reading(m, probe, "", dialect) and \
                any(phrase != word and reading(m, probe, phrase, dialect) == read for phrase in phrases):
            return True
    return False


# The writer's respellings no probe shows: (input word, the words written for it, none where it
# may be left out; the dialects where they mean the same, or a test of a dialect, every one where
# None).
_TRINO_FAMILY = {"trino", "presto", "athena", "dune"}
_TSQL_FAMILY = {"tsql", "fabric"}
_MYSQL_FAMILY = {"mysql", "tidb", "singlestore", "doris", "starrocks"}
_UNBOUNDED_VARCHAR = {"trino", "presto", "athena", "dune", "snowflake", "drill", "dremio"}
RESPELLINGS = [
    ("trim", {"ltrim", "rtrim"}, None),  # TRIM(LEADING FROM a) is LTRIM(a), TRAILING RTRIM
    ("explain", {"describe"}, {"mysql", "tidb", "singlestore", "generic"}),  # EXPLAIN t lists t's columns, as DESCRIBE t
    ("max", set(), _UNBOUNDED_VARCHAR),  # VARCHAR(MAX) is VARCHAR, which has no bound there
    ("nullable", set(), lambda dialect: dialect != "clickhouse"),  # Nullable(T) is T where every column may hold NULL
    # The Trino family's Hive tables take the Hive clauses as table properties.
    ("partitioned", {"partitioned_by"}, _TRINO_FAMILY),
    ("stored", {"format"}, _TRINO_FAMILY),
    ("location", {"external_location"}, _TRINO_FAMILY),
    ("options", {"with"}, _TRINO_FAMILY),
    ("options", {"properties"}, {"doris", "starrocks"}),  # a table's options are its properties
    ("options", {"tblproperties"}, {"hive"}),
    ("immutable", {"deterministic"}, {"mysql", "tidb", "singlestore", "bigquery"}),  # the same result for the same arguments
    ("percentile_cont", {"percentile"}, {"spark", "databricks"}),  # Spark's PERCENTILE interpolates between rows
    ("unnest", {"explode"}, {"spark", "databricks", "hive"}),  # a source of an array's items
    ("ifnull", {"coalesce"}, {"clickhouse"}),  # ifNull(x, alt) is the first of the two not NULL
    # DuckDB's PERCENTILE_CONT(f) WITHIN GROUP (ORDER BY x) is QUANTILE_CONT(x, f ORDER BY x).
    ("percentile_cont", {"quantile_cont"}, {"duckdb"}),
    ("percentile_disc", {"quantile_disc"}, {"duckdb"}),
    # T-SQL has neither UNNEST nor EXTRACT: an array's items are OPENJSON's values, a date's
    # parts DATEPART's (ISO_WEEK, WEEKDAY, an ISO weekday counted from @@DATEFIRST) and its
    # epoch the microseconds DATEDIFF_BIG counts.
    ("unnest", {"openjson"}, _TSQL_FAMILY),
    ("extract", {"datepart", "datediff_big"}, _TSQL_FAMILY),
    ("isoweek", {"iso_week"}, _TSQL_FAMILY),
    ("dayofweek", {"weekday"}, _TSQL_FAMILY),
    ("isodow", {"datefirst"}, _TSQL_FAMILY),
    # The others' spellings of a date's parts, its epoch and its truncation.
    ("isodow", {"dayofweekiso"}, {"snowflake"}),
    ("isodow", {"weekday"}, _MYSQL_FAMILY),  # WEEKDAY(d) + 1 counts Monday as 1
    ("extract", {"timestampdiff"}, _MYSQL_FAMILY),  # the epoch as the microseconds from 1970
    ("unnest", {"table"}, {"oracle"}),  # TABLE(collection) gives its items
    ("isoweek", {"to_char"}, {"oracle"}),  # TO_CHAR(d, 'IW')
    ("dayofweek", {"strftime"}, {"sqlite"}),  # STRFTIME('%w', d)
    ("trunc", {"date_trunc"}, {"duckdb", "postgres"}),  # Oracle's TRUNC(d, 'MM') of a date
    ("trunc", {"strftime"}, {"sqlite"}),
    ("date_diff", {"datediff"}, {"snowflake"}),  # Snowflake reads DATE_DIFF as its DATEDIFF
    # T-SQL's DATEDIFF(month, d, e) counts the boundaries crossed: the years' and months' difference.
    ("datediff", {"year", "month"}, _MYSQL_FAMILY),
    # An array literal ARRAY[1, 2] is [1, 2] there; = ANY of one is IN of its items.
    ("array", {"["}, {"datafusion", "doris", "snowflake", "duckdb"}),
    ("array", {"in"}, {"mysql"}),
    ("count", {"count_if"}, {"snowflake"}),  # COUNT(*) FILTER (WHERE c) is COUNT_IF(c)
    ("map", {"object_construct"}, {"snowflake"}),  # MAP {'k': 1} is Snowflake's object
    ("div", {"trunc"}, {"snowflake"}),  # a DIV b is the quotient truncated
    # Redshift's APPROXIMATE COUNT(DISTINCT a) is APPROX_DISTINCT(a).
    ("approximate", {"approx_distinct"}, None),
    ("count", {"approx_distinct"}, None),
    ("partitioned", {"partition"}, {"clickhouse"}),
    ("explode", {"array"}, {"clickhouse"}),  # LATERAL VIEW explode(a) is ARRAY JOIN a
    ("try", {"try_add", "try_subtract", "try_multiply", "try_divide"}, {"spark", "databricks"}),  # TRY of one operation  # PARTITIONED BY (b) is ClickHouse's PARTITION BY (b)
    # An array's SAFE_ORDINAL(n) is ELEMENT_AT's n, or a subscript that gives NULL past the end.
    *((safe, {"element_at"}, _TRINO_FAMILY) for safe in ("safe_ordinal", "safe_offset")),
    *((safe, {"try_element_at"}, {"spark", "databricks"}) for safe in ("safe_ordinal", "safe_offset")),
    *((safe, set(), {"duckdb", "snowflake", "hive"}) for safe in ("safe_ordinal", "safe_offset")),
]
# The unit texts a writer may leave out: DATE_ADD(d, n) steps by days there.
UNIT_RESPELLINGS = [("day", {"date_add"}, {"hive", "spark", "databricks", "dremio"})]


def _respelled(dialect, word, written, table=RESPELLINGS):
    def holds(dialects):
        return dialects is None or (dialects(dialect) if callable(dialects) else dialect in dialects)

    return any(word == read and holds(dialects) and
               (not spelled or any(("name", w) in written or ("word", w) in written for w in spelled))
               for read, spelled, dialects in table)


_ESCAPES = {"n": "\n", "t": "\t", "r": "\r", "b": "\b", "f": "\f", "0": "\0"}


def _string(kind, text):
    """A string token's text as read: the tokenizer keeps a dollar quote's tag before a NUL, an
    escape string's backslashes behind an `E:` and a Unicode string's escapes; bits and hex
    digits are numbers."""
    if kind == "DOLLAR_STRING" and "\0" in text:
        return "string", text.partition("\0")[2]
    if kind == "ESCAPE_STRING" and text[:2] in ("E:", "e:"):
        return "string", re.sub(r"\\(.)", lambda e: _ESCAPES.get(e.group(1), e.group(1)), text[2:])
    if kind == "UNICODE_STRING":
        return "string", re.sub(r"\\(?:\+([0-9A-Fa-f]{6})|([0-9A-Fa-f]{4})|(\\))",
                                lambda e: e.group(3) or chr(int(e.group(1) or e.group(2), 16)), text)
    if kind == "BYTE_STRING":
        return "bytes", text
    base = {"BIT_STRING": 2, "HEX_STRING": 16}.get(kind)
    if base and text:
        try:
            return "number", Decimal(int(text, base))
        except ValueError:
            pass
    return "string", text


def phrases(m, texts, dialect):
    """The words of the texts, alone and in pairs (`DOUBLE PRECISION`), as written, and the
    words of a text literal (an interval's `'2 HOUR'`)."""
    found = set()
    for text in texts:
        tokens = [token["text"] for token in m.tokenize(text, dialect)]
        found.update(tokens)
        found.update(word for token in tokens for word in token.split())
        found.update(f"{a} {b}" for a, b in zip(tokens, tokens[1:]))
    return found


# T-SQL's money literal $12.50, which its tokenizer gives as a parameter, a dot and a number.
_MONEY_DIALECTS = {"tsql", "fabric"}


def _money_joined(tokens, dialect):
    if dialect not in _MONEY_DIALECTS:
        return tokens
    joined = []
    for token in tokens:
        kinds = [t["token_type"] for t in joined[-2:]]
        if token["token_type"] == "NUMBER" and kinds == ["PARAMETER", "DOT"] and joined[-2]["text"].isdigit():
            whole = joined[-2]["text"] + "." + token["text"]
            del joined[-2:]
            token = {"token_type": "NUMBER", "text": whole}
        joined.append(token)
    return joined


def words(m, sql, dialect):
    """The names, strings and numbers of the text, each as it is compared, with its kind."""
    found = set()
    for token in _money_joined(m.tokenize(sql, dialect), dialect):
        kind, text = token["token_type"], token["text"]
        if kind in NAMES:
            found.add(("name", text.casefold()))
        elif _is_string(kind):
            found.add(_string(kind, text))
        elif kind == "NUMBER":
            # A number with a type suffix (Spark's 9D) comes as its digits and type: `9::DOUBLE`.
            digits, _, suffix = text.partition("::")
            found.add(("number", _number(digits)))
            if suffix:
                found.add(("name", suffix.casefold()))
        else:
            found.add(("word", text.casefold()))
    return found


# A step of a path text: a quoted key in brackets or after a dot (its escapes read), a
# subscript, or a dotted name.
_STEP = re.compile(r"""\[\s*"((?:[^"\\]|\\.)*)"\s*\]|\[\s*'((?:[^'\\]|\\.|'')*)'\s*\]|\[([^\]]*)\]|"""
                   r""""((?:[^"\\]|\\.)*)"|([^.\[\]"]+)""")


def path_steps(text):
    """The steps of a text read as a JSON path (`$.a["x.y"][0]."k"`: a, x.y, 0, k)."""
    steps = []
    for double, single, subscript, dotted, name in _STEP.findall(text.removeprefix("$")):
        quoted = double or single.replace("''", "'") or dotted
        steps.append(re.sub(r"\\(.)", r"\1", quoted) if quoted else subscript or name)
    return steps


def _kept(m, dialect, word, written, written_phrases=()):
    kind, value = word
    if word in written:
        return True
    # Bytes may come back as the hex digits of their bytes (b"ab" as X'6162'), or as a text.
    if kind == "bytes" and (("number", Decimal(int.from_bytes(value.encode(), "big"))) in written and value or
                            ("string", value) in written):
        return True
    if kind == "name" and (spelled := spellings(m, value, dialect)):
        # A spelling may come back as a text too, as a name may: a type named by a text argument
        # (ClickHouse's accurateCastOrNull(x, 'Int32') for TRY_CAST(x AS INT)).
        texts = {v.casefold() for k, v in written if k == "string"}
        if any(("name", w) in written or ("word", w) in written or w in texts for w in spelled):
            return True
    if kind == "name" and (_respelled(dialect, value, written) or _read_alike(m, dialect, value, written_phrases)):
        return True
    if kind == "string" and _respelled(dialect, value.casefold(), written, UNIT_RESPELLINGS):
        return True
    pieces = {piece for k, v in written if k in ("string", "name")
              for piece in v.casefold().split() + re.findall(r"\w+", v.casefold()) + path_steps(v.casefold())}
    if kind == "number":
        return any(_number(piece) == value for piece in pieces if re.fullmatch(r"[0-9][0-9._]*(e[+-]?[0-9]+)?", piece))
    # A JSON path from its root may come back without the root, as the same steps (`j->'$.b'`
    # as `GET_PATH(j, 'b')`).
    if kind == "string" and value.startswith("$") and (steps := path_steps(value)) and \
            any(k == "string" and path_steps(v) == steps for k, v in written):
        return True
    folded = value.casefold()
    if kind == "string" and (listed := re.fullmatch(r"\{([^{}]*,[^{}]*)\}", folded)):
        return all(_kept(m, dialect, ("string", item), written) for item in listed.group(1).split(","))
    if kind == "string" and len(folded.split()) > 1:
        return all(_kept(m, dialect, ("string", piece), written, written_phrases) or
                   _kept(m, dialect, ("name", piece), written, written_phrases) for piece in folded.split())
    return any((k, folded) in written for k in ("name", "word")) or folded in pieces or \
        any(k == "string" and v.casefold() == folded for k, v in written) or \
        _number(folded) in {v for k, v in written if k == "number"}


def lost_words(m, sql, dialect):
    """The input's names and literals missing from its text written back into the dialect, and
    whether the writing gave a note; None where the dialect does not read the statement."""
    with warnings.catch_warnings(record=True) as notes:
        warnings.simplefilter("always")
        try:
            texts = m.transpile(sql, read=dialect, write=dialect)
            read = words(m, sql, dialect)
            written = set().union(*(words(m, text, dialect) for text in texts)) if texts else set()
        except m.TrelvaneError:
            return None
    missing = [(k, v) for k, v in read if k != "word" and not _kept(m, dialect, (k, v), written)]
    if missing:
        written_phrases = phrases(m, texts, dialect)
        missing = [word for word in missing if not _kept(m, dialect, word, written, written_phrases)]
    if missing:
        missing = [(k, v) for k, v in missing if not (k == "string" and _respelled_argument(m, sql, dialect, v, written))]
    if missing:
        ignored = _ignored_lengths(sql, dialect)
        missing = [(k, v) for k, v in missing if not (k == "number" and v in ignored)]
    if missing:
        missing = [(k, v) for k, v in missing if not (k == "number" and _percent_as_fraction(sql, dialect, v, written))]
    if missing:
        missing = [(k, v) for k, v in missing if not (k == "number" and _counted_from_one(sql, dialect, v, written))]
    if missing:
        unnamed = _unnamed_view_aliases(sql)
        missing = [(k, v) for k, v in missing if not (k == "name" and v in unnamed)]
    if missing:
        missing = [(k, v) for k, v in missing if not (k in ("name", "number") and _in_type_read_alike(m, sql, dialect, v, texts))]
    if missing:
        missing = [(k, v) for k, v in missing if not (k == "number" and _float_precision_kept(sql, dialect, v, written))]
    if missing and _IDENTITY_DEFAULTS.search(sql) and written & _AUTO_INCREMENT:
        missing = [(k, v) for k, v in missing if (k, v) != ("number", 1)]
    return sorted(str(v) for _, v in missing), bool(notes)


# The dialects whose text types take a length they ignore: ClickHouse's VARCHAR(255) is its
# String, DuckDB's VARCHAR(n) and SQLite's its one text type.
_LENGTHLESS_TEXT = {"clickhouse", "duckdb", "sqlite"}
_TEXT_LENGTH = re.compile(r"\b(?:n?var)?char(?:acter)?(?:\s+varying)?2?\s*\(\s*([0-9]+)\s*\)", re.I)


def _ignored_lengths(sql, dialect):
    """The lengths of the input's text types where the dialect ignores them."""
    return {_number(n) for n in _TEXT_LENGTH.findall(sql)} if dialect in _LENGTHLESS_TEXT else set()


# The dialects whose SAMPLE takes a fraction, not a percent: ClickHouse's and Teradata's
# SAMPLE 0.1 is a TABLESAMPLE (10 PERCENT).
_FRACTION_SAMPLES = {"clickhouse", "teradata"}
_PERCENT = re.compile(r"([0-9]+(?:\.[0-9]*)?|\.[0-9]+)\s*percent\b", re.I)


def _percent_as_fraction(sql, dialect, value, written):
    """Whether the number is a sample's percent the writer gives as its fraction."""
    return dialect in _FRACTION_SAMPLES and value in {_number(n) for n in _PERCENT.findall(sql)} and \
        ("number", (value / 100).normalize()) in written


# PostgreSQL's float(p) is REAL up to 24 binary digits, DOUBLE PRECISION up to 53.
_FLOAT_PRECISION = re.compile(r"\bfloat\s*\(\s*([0-9]+)\s*\)", re.I)


def _float_precision_kept(sql, dialect, value, written):
    if dialect != "postgres" or value not in {_number(p) for p in _FLOAT_PRECISION.findall(sql)}:
        return False
    name = "real" if 1 <= value <= 24 else "double" if 25 <= value <= 53 else None
    return name is not None and any((kind, name) in written for kind in ("name", "word"))


_TYPE = "SELECT CAST(x AS {})"
_LONGEST_TYPE = 7  # tokens: TIMESTAMP ( 3 ) WITHOUT TIME ZONE


def _runs(tokens, longest=_LONGEST_TYPE):
    return {" ".join(tokens[a:b]) for a in range(len(tokens)) for b in range(a + 1, min(len(tokens), a + longest) + 1)}


def _in_type_read_alike(m, sql, dialect, value, texts):
    """Whether the word is one of a type's several words (`timestamp without time zone`, `float(24)`)
    that the dialect reads as the same type as a run of the written text (`TIMESTAMP`, `REAL`)."""
    tokens = [token["text"] for token in m.tokenize(sql, dialect)]
    bare = reading(m, _TYPE, "", dialect)
    types = set()
    for at, token in enumerate(tokens):
        if token.casefold() != value and _number(token) != value:
            continue
        for a in range(max(0, at - _LONGEST_TYPE + 1), at + 1):
            for b in range(at + 1, min(len(tokens), a + _LONGEST_TYPE) + 1):
                if b - a > 1 and (read := reading(m, _TYPE, " ".join(tokens[a:b]), dialect)) not in (None, bare):
                    types.add(read)
    if not types:
        return False
    written = _runs([token["text"] for text in texts for token in m.tokenize(text, dialect)])
    return any(reading(m, _TYPE, run, dialect) in types for run in written)


# An array's OFFSET(n) counts from 0; where subscripts count from 1 it is the subscript n + 1.
_FROM_ONE = {"duckdb", "trino", "presto", "athena", "dune", "postgres"}
_OFFSET = re.compile(r"\b(?:safe_)?offset\s*\(\s*([0-9]+)\s*\)", re.I)


def _counted_from_one(sql, dialect, value, written):
    """Whether the number is an array's OFFSET the writer gives as a subscript from 1."""
    return dialect in _FROM_ONE and value in {_number(n) for n in _OFFSET.findall(sql)} and ("number", value + 1) in written


# A LATERAL VIEW's table alias, which a writer joining the items leaves out where nothing names it.
_VIEW_ALIAS = re.compile(r"\blateral\s+view\s+(?:outer\s+)?\w+\s*\([^()]*\)\s+(\w+)\s+as\b", re.I)


def _unnamed_view_aliases(sql):
    """The LATERAL VIEW table aliases the statement names nowhere else."""
    return {alias.casefold() for alias in _VIEW_ALIAS.findall(sql)
            if len(re.findall(rf"\b{re.escape(alias)}\b", sql, re.I)) == 1}


# IDENTITY(1, 1) starts at 1 and steps by 1, as AUTO_INCREMENT does.
_IDENTITY_DEFAULTS = re.compile(r"\bidentity\s*\(\s*1\s*,\s*1\s*\)", re.I)
_AUTO_INCREMENT = {("name", "auto_increment"), ("word", "auto_increment"), ("name", "autoincrement"), ("word", "autoincrement")}


def _calls_of_string(m, sql, dialect, value):
    """The names of the calls whose arguments hold the string (`TO_CHAR` of `TO_CHAR(d, 'YYYY')`)."""
    tokens = m.tokenize(sql, dialect)
    names = set()
    for at, token in enumerate(tokens):
        if not _is_string(token["token_type"]) or _string(token["token_type"], token["text"]) != ("string", value):
            continue
        depth = 0
        for before in range(at - 1, 0, -1):
            text = tokens[before]["text"]
            depth += text == ")"
            if text == "(" and not depth:
                names.add(tokens[before - 1]["text"])
                break
            depth -= text == "(" and depth > 0
    return names


@functools.cache
def _argument_spellings(m, name, value, dialect):
    """The strings the writer gives for a text argument of the call alone (a format model it
    writes in the dialect's own directives: `%Y` as `YYYY`)."""
    found = set()
    quoted = "'" + value.replace("'", "''") + "'"
    # A cast's FORMAT too (BigQuery's CAST(s AS DATE FORMAT 'YYYY-MM-DD') as PARSE_DATE('%F', s)).
    probes = (f"SELECT {name}(x, {quoted})", f"SELECT {name}({quoted}, x)", f"SELECT {name}(x AS DATE FORMAT {quoted})",
              f"SELECT {name}(x AS TIMESTAMP FORMAT {quoted})")
    for probe in probes:
        try:
            with warnings.catch_warnings():
                warnings.simplefilter("ignore")
                written = m.transpile(probe, read=dialect, write=dialect)
        except m.TrelvaneError:
            continue
        found |= {v for text in written for k, v in words(m, text, dialect) if k == "string"}
    return found


def _respelled_argument(m, sql, dialect, value, written):
    """Whether the string is a call's text argument the writer spells otherwise in the dialect."""
    strings = {v.casefold() for k, v in written if k == "string"}
    return any(spelled.casefold() in strings for name in _calls_of_string(m, sql, dialect, value)
               for spelled in _argument_spellings(m, name, value, dialect) - {value})


# The statements checked: (dialect written for, text).
def _corpus():
    sys.path.insert(0, str(REPOSITORY / "fuzz"))
    import make_seeds

    for path, dialect in make_seeds.corpus_files(CORPUS):
        text = path.read_text()
        pieces = [line for line in text.splitlines() if line.strip()] if path.name == "queries.sql" else [text]
        for piece in pieces:
            yield dialect, piece


def _fuzz_regressions():
    sys.path.insert(0, str(REPOSITORY / "fuzz"))
    import make_seeds

    for folder in sorted((REPOSITORY / "fuzz" / "regressions").iterdir()):
        if folder.name == "dict_reader":  # documents, not SQL
            continue
        skip = 1 + make_seeds.CHOICE_BYTES.get(folder.name, 0)
        for path in sorted(folder.iterdir()):
            data = path.read_bytes()
            try:
                text = data[skip:].decode()
            except UnicodeDecodeError:
                continue
            if data:
                yield make_seeds.DIALECTS[data[0] % len(make_seeds.DIALECTS)].replace("postgresql", "postgres"), text


def _fuzz_seeds():
    sys.path.insert(0, str(REPOSITORY / "fuzz"))
    import make_seeds

    for sql in make_seeds.ANALYSIS_REPROS:
        yield "generic", sql


def _sql_strings(value):
    """The SQL-looking texts held in a module's tables (lists, tuples, dicts of them)."""
    if isinstance(value, str):
        if re.match(r"\s*(SELECT|WITH|INSERT|UPDATE|DELETE|MERGE|CREATE|ALTER|DROP|VALUES|TRUNCATE)\b", value, re.I):
            yield value
    elif isinstance(value, dict):
        for item in value.values():
            yield from _sql_strings(item)
    elif isinstance(value, (list, tuple, set)):
        for item in value:
            yield from _sql_strings(item)


def _test_tables():
    sys.path.insert(0, str(HERE))
    import dialect_syntax_cases
    import postgres_statements
    from engines import everyday

    for dialect, statements in dialect_syntax_cases.BY_DIALECT.items():
        for sql in _sql_strings(statements):
            yield dialect, sql
    for module, dialect in ((postgres_statements, "postgres"), (everyday, "generic")):
        for name, value in vars(module).items():
            if name.isupper():
                for sql in _sql_strings(value):
                    yield dialect, sql


SOURCES = {"corpus": _corpus, "fuzz regressions": _fuzz_regressions, "fuzz seeds": _fuzz_seeds,
           "test tables": _test_tables}


def statements():
    """Every statement once: (source, dialect written for, text)."""
    seen = set()
    for source, read in SOURCES.items():
        for dialect, sql in read():
            if sql not in seen:
                seen.add(sql)
                yield source, dialect, sql


OPEN = HERE / "read_losses_open.tsv"


def digest(sql):
    return hashlib.sha1(sql.encode()).hexdigest()[:16]


def open_losses():
    """The losses not yet mended: (dialect, statement digest) -> the words it misses."""
    with open(OPEN) as table:
        rows = [line.rstrip("\n").split("\t") for line in table if line.strip() and not line.startswith("#")]
    return {(dialect, key): words for dialect, key, words in rows}


def silent_losses(m, dialect, statements):
    """(dialect, digest) -> the words missing, of each statement whose writing gave no note."""
    found = {}
    for _, _, sql in statements:
        result = lost_words(m, sql, dialect)
        if result and result[0] and not result[1]:
            found[dialect, digest(sql)] = " ".join(map(repr, result[0]))
    return found


def _tree_words(value, found):
    if isinstance(value, dict):
        # A kind or a flag holds a word as its key (`mod`, `concurrently`).
        for key, item in value.items():
            found.update(key.casefold().split("_"))
            found.add(key.casefold())
            _tree_words(item, found)
    elif isinstance(value, list):
        for item in value:
            _tree_words(item, found)
    elif isinstance(value, (str, int, float)) and not isinstance(value, bool):
        found.add(str(value).casefold())
    return found


def reader_lost(m, sql, dialect, missing):
    """Those of the missing words the tree read holds nowhere (the reader lost them; the others
    the writer left out)."""
    held = set()
    for tree in m.parse(sql, read=dialect):
        _tree_words(tree.to_dict(), held)
    numbers = {_number(word) for word in held if re.fullmatch(r"[0-9][0-9._]*(e[+-]?[0-9]+)?", word)}
    return [word for word in missing if word.casefold() not in held and _number(word) not in numbers]
