"""Every function the module knows, called with arguments of plausible types, and the engines'
answer to the calls it writes. `function_names()` gathers the names from the module's own tables
(the parser's registry, the normalization's and the dialects' rows of calls, the table of
functions each target lacks, and the node kinds a reader gives a call of); `calls(dialect)` are
the calls of each name in a dialect's spelling over the columns of the table `typed`; `Engine`
prepares a written statement over that table on one engine without running it and says whether
every function it calls is there. The engines' own function catalogues are read once per
process."""

import functools
import pathlib
import re

from engines import loading, servers, session

LIBRARY = pathlib.Path(servers.REPOSITORY) / "library"
SCHEMA_KINDS = pathlib.Path(servers.REPOSITORY) / "schema" / "nodes" / "kinds.schema"

# ---- the names ---------------------------------------------------------------------------------

_NAME = r'"([A-Z][A-Z0-9_]*[A-Z0-9])"'
# The rows of the normalization's and the dialects' call tables, each led by the name of the call.
_ROW = (r"\b(?:row|others|rename|rename_others|rename_first|rename_first_others|in_place|in_place_others|"
        r"kept|kept_others|kept_noted|kept_noted_others|exactly|at_least)\(\s*" + _NAME)
# Tables of units, types and format codes, whose rows are led by words that are not calls.
_NOT_CALL_TABLES = re.compile(r"data_type|date_part|format|shared_types|type_|date_kinds")
_PLAIN_CALLS = {"Function", "AggregateFunction", "Anonymous"}


def _sources(*patterns):
    for pattern in patterns:
        yield from sorted(LIBRARY.glob(pattern))


def _table_names():
    """The names the module's tables of calls hold: the parser's registry, the rows of the
    normalization's and the dialects' call rules, and the table of functions targets lack."""
    names = set(re.findall(_NAME, (LIBRARY / "parser/functions/function_registry.cpp").read_text()))
    for path in _sources("normalization/**/*.cpp", "dialects/**/*.cpp"):
        text = path.read_text()
        names.update(re.findall(_ROW, text))
        names.update(unit + step for unit in re.findall(r'UNIT_STEP_ROWS\("(\w+)"', text) for step in ("_ADD", "_SUB"))
    names.update(re.findall(r"\{Kind::\w+, " + _NAME, (LIBRARY / "core/function_availability.cpp").read_text()))
    return names


def _table_words():
    """The words leading the rows of the normalization's and the dialects' other tables, some
    of which name calls."""
    words = set()
    for path in _sources("normalization/**/*.cpp", "dialects/**/*.cpp"):
        if not _NOT_CALL_TABLES.search(path.name):
            words.update(re.findall(r"^\s*\{" + _NAME + ",", path.read_text(), re.M))
    return words


def _reader_words():
    """The readers' words and the node kinds' names, some of which a reader takes for calls."""
    words = set()
    for path in _sources("parser/functions/*.cpp", "parser/expressions/*.cpp"):
        words.update(re.findall(_NAME, path.read_text()))
    words.update(key.upper() for key in re.findall(r"^kind \w+ (\w+)", SCHEMA_KINDS.read_text(), re.M))
    return words


# A dialect of each family: a call some of them write otherwise than as read is one the module
# knows.
_FAMILY_HEADS = ("duckdb", "postgres", "mysql", "sqlite", "tsql", "oracle", "bigquery", "snowflake", "spark",
                 "clickhouse", "trino", "teradata", "hana", "exasol")


def _read_as_typed(m, sql):
    """Whether some dialect reads the call as a node of its own, not a plain call of its name."""
    name = sql.split()[1].split("(")[0]
    for dialect in m.dialects():
        try:
            [node] = m.parse_one(sql, read=dialect).expressions
        except m.ParseError:
            continue
        if type(node).__name__ not in _PLAIN_CALLS or node.name.upper() != name:
            return True
    return False


def _a_call_of_the_module(m, name, written_too):
    """Whether some dialect reads a call of the name as a node of its own, or, where
    `written_too`, some target writes or notes it otherwise than as read (from the dialect-free
    reading or from any dialect into DuckDB or PostgreSQL): a word that is no function (a unit,
    a type, a format's code) is read and written as a plain call of it everywhere."""
    for arguments in ("s", "s, i", ""):
        sql = f"SELECT {name}({arguments}) FROM typed"
        if _read_as_typed(m, sql):
            return True
        pairs = [("generic", target) for target in _FAMILY_HEADS]
        pairs += [(source, target) for source in m.dialects() for target in ("duckdb", "postgres")]
        if written_too and any(_written_otherwise(m, sql, source, target) for source, target in pairs):
            return True
    return False


def _written_otherwise(m, sql, source, target):
    try:
        [text] = m.transpile(sql, read=source, write=target, unsupported_level="raise")
    except (m.TranspileError, m.GenerateError) as refusal:
        return str(refusal).startswith("Unsupported: ")
    except m.ParseError:
        return False
    return text.upper() != sql.upper()


@functools.lru_cache(maxsize=None)
def function_names(m):
    """The names of every function the module knows, sorted: its call tables' names, the other
    words of its tables that it reads or writes as calls of its own, and the readers' words and
    node kinds that some reader takes for calls of a node of its own."""
    names = _table_names()
    names.update(word for word in _table_words() - names if _a_call_of_the_module(m, word, True))
    names.update(word for word in _reader_words() - names if _a_call_of_the_module(m, word, False))
    return tuple(sorted(names))


# ---- the calls ---------------------------------------------------------------------------------

# The columns of `typed` and their type on each engine. `a` holds an array where the engine has
# arrays, a JSON text where it has not.
COLUMNS = [
    ("i", "INTEGER"),
    ("n", {"sqlite": "REAL", "postgres": "NUMERIC(10, 2)", "mysql": "DECIMAL(10, 2)", "duckdb": "DECIMAL(10, 2)"}),
    ("x", {"sqlite": "REAL", "postgres": "DOUBLE PRECISION", "mysql": "DOUBLE", "duckdb": "DOUBLE"}),
    ("s", {"sqlite": "TEXT", "postgres": "TEXT", "mysql": "VARCHAR(100)", "duckdb": "VARCHAR"}),
    ("d", {"sqlite": "TEXT", "postgres": "DATE", "mysql": "DATE", "duckdb": "DATE"}),
    ("ts", {"sqlite": "TEXT", "postgres": "TIMESTAMP", "mysql": "DATETIME", "duckdb": "TIMESTAMP"}),
    ("j", {"sqlite": "TEXT", "postgres": "JSON", "mysql": "JSON", "duckdb": "JSON"}),
    ("b", {"sqlite": "INTEGER", "postgres": "BOOLEAN", "mysql": "BOOLEAN", "duckdb": "BOOLEAN"}),
    ("a", {"sqlite": "TEXT", "postgres": "INTEGER[]", "mysql": "JSON", "duckdb": "INTEGER[]"}),
]
TYPED = loading.rows_table("function_catalogues", "typed", COLUMNS, [])

# An argument by its letter: a column, or a literal where a call wants one.
_ARGUMENTS = {
    "i": "i", "n": "n", "x": "x", "s": "s", "d": "d", "ts": "ts", "j": "j", "b": "b", "a": "a",
    "2": "2", "t": "'a'", "p": "'$.a'",
}
# A date's day: an integer in the source, whatever type the target's part of a date has.
_DAY = {"tsql": "DAY(d)", "fabric": "DAY(d)", "sqlite": "CAST(STRFTIME('%d', d) AS INTEGER)"}

# The argument types every name is called with, by arity.
SHAPES = [
    (),
    ("s",), ("i",), ("n",), ("x",), ("d",), ("ts",), ("j",), ("b",), ("a",), ("k",),
    ("s", "s"), ("s", "i"), ("i", "i"), ("x", "i"), ("n", "i"), ("x", "x"), ("d", "d"), ("ts", "ts"),
    ("d", "i"), ("j", "p"), ("a", "i"), ("s", "t"), ("s", "k"), ("k", "k"),
    ("s", "s", "s"), ("s", "i", "i"), ("i", "i", "i"), ("s", "t", "t"), ("k", "k", "k"), ("s", "k", "k"),
    ("s", "i", "i", "s"), ("i",) * 4, ("i",) * 5, ("i",) * 6, ("i",) * 7,
]


def argument_text(dialect, argument):
    if argument == "k":
        return _DAY.get(dialect, "EXTRACT(DAY FROM d)")
    return _ARGUMENTS[argument]


def call_text(dialect, name, shape):
    arguments = ", ".join(argument_text(dialect, argument) for argument in shape)
    return f"SELECT {name}({arguments}) FROM typed"


def calls(m, dialect):
    """(name, shape, SQL) of every call tried in the dialect."""
    return [(name, shape, call_text(dialect, name, shape)) for name in function_names(m) for shape in SHAPES]


# ---- the functions a written statement calls ---------------------------------------------------

# Forms written as a word and parentheses that are operators or keyword forms, not functions.
KEYWORD_FORMS = {"CAST", "TRY_CAST", "SAFE_CAST", "EXTRACT", "EXISTS", "ARRAY", "ROW", "INTERVAL", "VALUES",
                 "STRUCT", "NOT", "IN", "ANY", "ALL", "SOME", "DISTINCT", "OVER", "FILTER", "CASE", "WHEN",
                 "AND", "OR", "FROM", "SELECT", "AS", "ON", "LIKE", "IS", "COLLATE", "WITHIN", "MAP", "LIST"}
_CALL_HEAD = re.compile(r"([A-Za-z_][A-Za-z0-9_]*(?:\.[A-Za-z_][A-Za-z0-9_]*)*)\(")


def functions_called(tree, target):
    """The names of the functions a statement's tree calls, as the target writes them."""
    names = set()
    for node in tree.walk():
        if type(node).__name__ in ("Select", "Column", "Table", "Literal", "Identifier", "Subquery"):
            continue
        head = _CALL_HEAD.match(node.sql(dialect=target))
        if head and head.group(1).upper() not in KEYWORD_FORMS:
            names.add(head.group(1))
    return names


# ---- the engines -------------------------------------------------------------------------------

MISSING = "missing"  # the engine has no function of the name
OVERLOAD = "overload"  # it has the name, not for these arguments or their number
OTHER = "other"  # another error: a type in an operator, a value, a keyword form

# The classes of the engines' types. A call over arguments of one class where the engine has
# the function for another type of that class wants a cast; over arguments of another class, it
# is no plausible call. PostgreSQL's NUMERIC is also the type of its parts of dates, which are
# integers elsewhere: in a call of such a part, it is of the integers' class.
_TYPE_CLASSES = [
    (re.compile(r"(tiny|small|big|huge|u?tiny|u?small|u?big|u?huge|u)?int(eger)?\d*|int[248]|integer_literal|"
                r"smallint|bigint|uinteger"), "integer"),
    # A 32-bit float, DuckDB's FLOAT, is a parameter no wider number goes to.
    (re.compile(r"float4?|real"), "float32"),
    (re.compile(r"numeric.*|decimal.*"), "decimal"),
    (re.compile(r"double.*|float8"), "double"),
    (re.compile(r"text|varchar.*|character.*|char.*|bpchar|name|string_literal|unknown"), "text"),
    (re.compile(r"date"), "date"),
    (re.compile(r"timestamp.*|datetime"), "timestamp"),
    (re.compile(r"time.*"), "time"),
    (re.compile(r"json"), "json"),
    (re.compile(r"jsonb"), "jsonb"),
    (re.compile(r"bool(ean)?"), "boolean"),
    (re.compile(r"interval"), "interval"),
    (re.compile(r"bytea|blob"), "bytes"),
    # PostgreSQL's polymorphic parameters take one type wherever they stand in a call.
    (re.compile(r"anyelement|anycompatible|anynonarray"), "polymorphic"),
    (re.compile(r'"?any"?|t|null'), "any"),
]
# Arrays by the class of their elements: `_x` is PostgreSQL's name of an array of x.
_ARRAY = re.compile(r"(.+)\[\]|_(.+)|anyarray|anycompatiblearray|list|array")


def type_class(name):
    name = (name or "untyped").strip().lower()
    array = _ARRAY.fullmatch(name)
    if array:
        element = array.group(1) or array.group(2)
        return "array of " + (type_class(element) if element else "any")
    for pattern, kind in _TYPE_CLASSES:
        if pattern.fullmatch(name):
            return kind
    return name


def _argument_types(text):
    """The types of a call's arguments in an engine's message, split at the top level."""
    types, depth, part = [], 0, ""
    for char in text:
        if char == "," and depth == 0:
            types.append(part)
            part = ""
            continue
        depth += 1 if char in "(<" else -1 if char in ")>" else 0
        part += char
    return [t.strip() for t in types + [part] if t.strip()]


# Arguments of one class that go where a parameter of another is wanted, as PostgreSQL casts
# them unasked: an integer where a decimal or a double is, a decimal where a double is, a date
# where a timestamp is. A double goes to no decimal parameter.
_WIDENED = {("decimal", "integer"), ("double", "integer"), ("double", "decimal"), ("timestamp", "date")}


def _compatible(parameter, argument):
    if parameter.startswith("array of ") and argument.startswith("array of "):
        return _compatible(parameter[9:], argument[9:])
    return (parameter == "polymorphic" or "any" in (parameter, argument) or parameter == argument or
            (parameter, argument) in _WIDENED)


def _one_polymorphic_type(parameters, classes):
    """Whether the arguments at the polymorphic parameters are of one class."""
    return len({c for p, c in zip(parameters, classes) if p == "polymorphic"} - {"any"}) <= 1


class Engine:
    """`outcome(sql)` prepares the statement over `typed` on the engine without running it: None
    where the engine takes it, else (MISSING or OVERLOAD, the function, the message) for a call
    the engine cannot make, or (OTHER, None, the message)."""

    def __init__(self, name):
        self.name = name
        self.database = session.databases(TYPED, (name,))[name]
        self.answers = {}
        if name == "duckdb":
            # A call of a function of an extension DuckDB knows would install it from the network.
            self.database.execute("SET autoinstall_known_extensions = false")

    def outcome(self, sql):
        return self.outcomes([sql])[0]

    def outcomes(self, statements):
        """The outcome of each statement; DuckDB prepares a batch of them in one request."""
        new = [sql for sql in dict.fromkeys(statements) if sql not in self.answers]
        if self.name == "duckdb":
            for start in range(0, len(new), 500):
                batch = new[start:start + 500]
                errors = self.database.server.request({"db": self.database.connection.database, "prepare": batch})
                for sql, error in zip(batch, errors["errors"]):
                    self.answers[sql] = error and self._judged(sql, error)
        else:
            for sql in new:
                message = self._error(sql)
                self.answers[sql] = message and self._judged(sql, message)
        return [self.answers[sql] for sql in statements]

    def _judged(self, sql, message):
        kind, function, message = _classified(self.name, message, sql)
        if kind is None:  # PostgreSQL names the call alike for a name it lacks and for arguments
            kind = OVERLOAD if function.split(".")[-1].lower() in self.signatures else MISSING
        if kind == MISSING and function is None:  # DuckDB names the extension, not the call
            function = next((name for name in _CALL_HEAD.findall(sql) if name.upper() not in KEYWORD_FORMS and
                             name.lower() not in self.signatures), None)
            kind = MISSING if function else OTHER
        return kind, function, message

    def _error(self, sql):
        connection = self.database.connection
        try:
            if self.name == "sqlite":
                connection.execute(f"EXPLAIN {sql}").fetchall()
            else:
                with connection.cursor() as cursor:
                    if self.name == "postgres":
                        cursor.execute(f"EXPLAIN {sql}")
                    else:
                        cursor.execute("PREPARE catalogue_probe FROM %s", (sql,))
        except Exception as error:  # the engine's error is the probe's answer
            return _message(self.name, error)
        return None

    @functools.cached_property
    def signatures(self):
        """The engine's functions by lower-case name, each a list of (the classes of its fixed
        parameters, the least count of arguments, the class of the repeated last ones or None);
        None for the engines whose catalogues name no types (SQLite, MariaDB)."""
        if self.name == "duckdb":
            # Its table functions (REPEAT of rows, ...) take no place in a select list.
            rows = [(name, types, len(types), varargs) for name, types, varargs in self.database.execute(
                "SELECT function_name, parameter_types, varargs FROM duckdb_functions() "
                "WHERE function_type IN ('scalar', 'aggregate', 'macro')")]
        elif self.name == "postgres":
            # A VARIADIC parameter is the last one, an array of the repeated type, of one or more.
            rows = [(name, types[:-1] if variadic != "-" else types, count - defaults,
                     variadic if variadic != "-" else None) for name, count, defaults, variadic, types in
                    self.database.run("SELECT proname, pronargs, pronargdefaults, provariadic::regtype::text, "
                                      "proargtypes::regtype[]::text[] FROM pg_proc")]
        else:
            return None
        signatures = {}
        for name, types, least, repeated in rows:
            signatures.setdefault(name.lower(), []).append(
                ([type_class(t) for t in types], least, repeated and type_class(repeated)))
        return signatures

    def takes(self, function, classes):
        """Whether the engine has the function for arguments of these classes, some of them of
        another type of the class than the one given."""
        for fixed, least, repeated in self.signatures.get(function.split(".")[-1].lower(), ()):
            if len(classes) < least or (len(classes) > len(fixed) and not repeated):
                continue
            wanted = [fixed[i] if i < len(fixed) else repeated for i in range(len(classes))]
            if all(map(_compatible, wanted, classes)) and _one_polymorphic_type(wanted, classes):
                return True
        return False

    def argument_classes(self, message, shape):
        """The classes of the arguments an overload error names (PostgreSQL and DuckDB name
        their types); None where the message names none. A NUMERIC of a call of integers only
        is a part of a date."""
        found = re.search(r"function [\w.]+\((.*)\) (?:does not exist|is not unique)", message) or \
            re.search(r"argument types '\w+\((.*)\)'", message)
        if not found:
            return None
        integers = "k" in shape and "n" not in shape
        return [type_class(t) if not (integers and t == "numeric") else "integer"
                for t in _argument_types(found.group(1))]


@functools.lru_cache(maxsize=None)
def engine(name):
    """The engine of the name for this process, its catalogue read once."""
    return Engine(name)


def _message(engine, error):
    if engine == "postgres":
        return f"{getattr(error, 'pgcode', None)} {str(error).splitlines()[0]}"
    if engine == "mysql":
        return f"{error.args[0]} {error.args[-1]}"
    return str(error).split("\n")[0]


# A function of an extension not loaded is one DuckDB lacks as it runs.
_DUCKDB_MISSING = re.compile(r"Catalog Error: (?:Scalar|Aggregate|Table|Pragma|Macro) Function with name \"?(\w+)\"? "
                             r"(?:does not exist|is not in the catalog)|^Extension Autoloading Error()")
_DUCKDB_OVERLOAD = re.compile(r"Binder Error: No function matches the given name and argument types '(\w+)\(")
_POSTGRES_FUNCTION = re.compile(r"^(42883|42725) function ([\w.]+)\(")
_SQLITE_MISSING = re.compile(r"no such function: (\w+)")
_SQLITE_ARGUMENTS = re.compile(r"wrong number of arguments to function (\w+)\(\)")
# 1630 is the same for a name of MariaDB's own grammar; 1584 a stored function's arguments,
# where MariaDB has no function of its own of the name.
_MARIADB_MISSING = re.compile(r"^(?:1305|1630) FUNCTION (?:\w+\.)?(\w+) does not exist|"
                              r"^1584 Incorrect parameters in the call to stored function '(\w+)'")
_MARIADB_ARGUMENTS = re.compile(r"^(?:1582|1583) Incorrect parameters? (?:count )?in the call to native function '(\w+)'")
_MARIADB_NEAR = re.compile(r"^1064 .* near '(.*)' at line \d+$", re.S)
_CLASSIFIERS = {"duckdb": ((_DUCKDB_MISSING, MISSING), (_DUCKDB_OVERLOAD, OVERLOAD)),
                "sqlite": ((_SQLITE_MISSING, MISSING), (_SQLITE_ARGUMENTS, OVERLOAD)),
                "mysql": ((_MARIADB_MISSING, MISSING), (_MARIADB_ARGUMENTS, OVERLOAD)),
                "postgres": ((_POSTGRES_FUNCTION, None),)}


def _classified(engine, message, sql):
    for pattern, kind in _CLASSIFIERS[engine]:
        found = pattern.search(message)
        if found:
            return kind, found.group(found.lastindex) or None, message
    if engine == "mysql":
        near = _MARIADB_NEAR.search(message)
        call = near and _open_call(sql, sql.rfind(near.group(1)) if near.group(1) else len(sql))
        if call:  # a call MariaDB reads by a grammar of its own, of other arguments
            return OVERLOAD, call, message
    return OTHER, None, message


def _open_call(sql, position):
    """The name of the innermost call still open at the position of the text, if any: MariaDB
    reads the calls it has by their own grammar, and fails on the others' syntax inside them."""
    depth = 0
    for at in range(position - 1, -1, -1):
        if sql[at] == ")":
            depth += 1
        elif sql[at] == "(":
            if depth == 0:
                name = re.search(r"([A-Za-z_]\w*)\s*$", sql[:at])
                return name and name.group(1).upper() not in KEYWORD_FORMS and name.group(1)
            depth -= 1
    return None


# ---- the sweep ---------------------------------------------------------------------------------


class Sweep:
    """Every call of every other dialect transpiled into one engine's dialect at the default level
    (a note is a refusal when strict), and what the engine says of the texts written without a
    note.

    `counts` holds the calls tried, refused by the reader, refused by the writer, noted, written,
    and of the written ones: those the engine has every function of; those kept as the source's
    own call (a call of a name the target lacks, written as read from a dialect where the module
    translates or notes it read from others: a function of the user's in this one; or a plain
    call kept as read whose arguments the target's function of the name does not take); those of
    arguments no function of the name takes (by the classes of their types, or their number,
    which PostgreSQL does not take either, or none at all; or a number of arguments the module
    translates a call of the name with from no dialect, where it translates others); those the
    engine fails on otherwise; and the ones lacked. `lacked` lists the calls of a function the
    engine lacks, or lacks for the arguments' types, with the engine's message; `unread` the
    written texts the target's reader does not take back; `other` the engine's other errors;
    `failures` the calls the module failed on otherwise than by a message."""

    def __init__(self, m, target, engines):
        self.m, self.target, self.engines = m, target, engines
        self.counts = dict.fromkeys(("tried", "refused by the reader", "refused by the writer", "noted", "written",
                                     "has every function", "the source's own call", "implausible arguments",
                                     "other errors", "lacked"), 0)
        self.lacked, self.unread, self.other, self.failures = [], [], [], []
        # (name, shape) the module translates or notes read from some dialect.
        self.handled = set()
        written = {}
        # A round trip keeps the user's calls as read, the engine's or not: not judged here.
        for source in (dialect for dialect in m.dialects() if dialect != target):
            for name, shape, sql in calls(m, source):
                text = self._written(source, sql, name, shape)
                if text is not None:
                    written.setdefault(text, []).append((source, name, shape, sql))
        called = {text: self._called(text, origins) for text, origins in written.items()}
        for text, origins in written.items():
            if called[text] is not None:
                self.handled.update((name, shape) for _, name, shape, _ in origins if name not in called[text])
        # The numbers of arguments the module translates or notes a call of the name with.
        self.handled_arities = {}
        for name, shape in self.handled:
            self.handled_arities.setdefault(name, set()).add(len(shape))
        for (text, origins), outcome in zip(written.items(), engines[target].outcomes(list(written))):
            self._judge(text, origins, outcome, called[text])

    def _written(self, source, sql, name, shape):
        counts = self.counts
        counts["tried"] += 1
        try:
            [text] = self.m.transpile(sql, read=source, write=self.target, unsupported_level="raise")
        except self.m.ParseError:
            counts["refused by the reader"] += 1
            return None
        except (self.m.TranspileError, self.m.GenerateError) as refusal:
            note = str(refusal)
            counts["noted" if note.startswith("Unsupported: ") else "refused by the writer"] += 1
            if note.startswith("Unsupported: "):
                self.handled.add((name, shape))
            return None
        except Exception as error:  # an internal error: the module's fault, listed
            self.failures.append((source, sql, self.target, f"{type(error).__name__}: {error}"))
            return None
        counts["written"] += 1
        return text

    def _called(self, text, origins):
        """The upper-case names of the functions the written text calls, None where the target's
        reader does not take it back."""
        try:
            return {name.upper() for name in functions_called(self.m.parse_one(text, read=self.target), self.target)}
        except self.m.ParseError as error:
            self.unread.append((text, str(error), origins[0]))
            return None

    def _judge(self, text, origins, outcome, called):
        if outcome is None:
            self.counts["has every function"] += len(origins)
            return
        kind, function, message = outcome
        if kind == OTHER:
            self.counts["other errors"] += len(origins)
            self.other.append((message, text, origins[0]))
            return
        for origin in origins:
            source, name, shape, sql = origin
            if function.upper() == name and ((name, shape) in self.handled or
                                             (kind == OVERLOAD and self._kept_plain(source, sql, text))):
                self.counts["the source's own call"] += 1
            elif len(shape) not in self.handled_arities.get(name, {len(shape)}):
                self.counts["implausible arguments"] += 1  # a number of arguments no dialect's call takes
            elif kind == OVERLOAD and (not shape or not self._plausible(shape, text, function, message)):
                self.counts["implausible arguments"] += 1
            else:
                self.counts["lacked"] += 1
                self.lacked.append((function, kind, message, text, origin, called))

    def _kept_plain(self, source, sql, text):
        """Whether the source reads the call as a plain call of its name, written as read: the
        module knows nothing of its arguments, which the user's own function may take."""
        if text.upper() != sql.upper():
            return False
        [node] = self.m.parse_one(sql, read=source).expressions
        return type(node).__name__ in _PLAIN_CALLS

    def _plausible(self, shape, text, function, message):
        """Whether the arguments are of a call some function of the name takes: by the classes
        of their types where the engine names them, else by their number, which PostgreSQL,
        strict in both, takes in the same text for a function of its catalogue of the name (not
        a cast to a type of the name)."""
        engine = self.engines[self.target]
        classes = engine.argument_classes(message, shape) if engine.signatures is not None else None
        if classes is not None:
            return engine.takes(function, classes)
        postgres = self.engines["postgres"]
        return function.lower() in postgres.signatures and postgres.outcome(text) is None
