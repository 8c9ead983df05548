"""Nothing read is lost: every name and literal of a statement (as the module's own tokenizer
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
| a name                | or as the writer spells it alone, bare, as a call or as a type (`SELECT f`, `SELECT f(x)`, `CAST(x AS t)`) | a known call or type the writer spells its own way (`STRLEN` as `LENGTH`, `INT64` as `BIGINT`) |
| any word              | may come back inside a string  | an interval's count and unit, which a writer may join into one text (`INTERVAL '30' DAY` as `INTERVAL '30 DAY'`) |
| a string              | may come back as its pieces    | an interval's text, which a writer may split (`INTERVAL '1 day'` as `INTERVAL '1' DAY`) |

A statement whose writing gives a note (a warning) says what it could not keep: its losses are
counted as noted, not as silent.

SOURCES lists every statement with the dialect it was written for; the check reads each in
every dialect that reads it."""

import functools
import hashlib
import os
import pathlib
import re
import sys
import warnings
from decimal import Decimal, InvalidOperation

HERE = pathlib.Path(__file__).resolve().parent
REPOSITORY = HERE.parent.parent
CORPUS = pathlib.Path(os.environ.get("TRELVANE_CORPUS", REPOSITORY.parent.parent / "shared" / "corpus"))
if not CORPUS.is_dir():
    CORPUS = pathlib.Path("/work/shared/corpus")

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


_PROBES = ("SELECT {}", "SELECT {}(x)", "SELECT {}(x, y)", "SELECT {}(x, y, z)", "SELECT {}(day, x)", "SELECT CAST(x AS {})")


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


def words(m, sql, dialect):
    """The names, strings and numbers of the text, each as it is compared, with its kind."""
    found = set()
    for token in m.tokenize(sql, dialect):
        kind, text = token["token_type"], token["text"]
        if kind in NAMES:
            found.add(("name", text.casefold()))
        elif _is_string(kind):
            found.add(("string", text))
        elif kind == "NUMBER":
            found.add(("number", _number(text)))
        else:
            found.add(("word", text.casefold()))
    return found


def _kept(m, dialect, word, written):
    kind, value = word
    if word in written:
        return True
    if kind == "name" and any(("name", w) in written or ("word", w) in written for w in spellings(m, value, dialect)):
        return True
    pieces = {piece for k, v in written if k == "string" for piece in v.casefold().split()}
    if kind == "number":
        return any(_number(piece) == value for piece in pieces if re.fullmatch(r"[0-9][0-9._]*(e[+-]?[0-9]+)?", piece))
    folded = value.casefold()
    if kind == "string" and len(folded.split()) > 1:
        return all(_kept(m, dialect, ("string", piece), written) for piece in folded.split())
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
    return sorted(str(v) for k, v in read if k != "word" and not _kept(m, dialect, (k, v), written)), bool(notes)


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
