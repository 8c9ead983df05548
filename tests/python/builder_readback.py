"""Reading built SQL back: what a builder call wrote, parsed again in the dialect it was written for,
compared with what the same call writes for a harmless value or name in the same place. A value or
name that changes the statement's structure shows as a different tree; one that is lost, or that
arrives as another value or name, shows as a different leaf."""
import re

MARK_NAME = "zz_mark"
MARK_TEXT = "zz mark"

# Keys that say how a tree was written, not what it is.
_WRITING_KEYS = {"span", "quoted", "trailing_comments", "leading_comments", "comments", "pre_alias_comments",
                 "left_comments", "operator_comments", "alias_explicit_as", "explicit_asc", "integer_spelling"}
_PLAIN = re.compile(r"[A-Za-z_][A-Za-z0-9_]*")


def leaf_matches(leaf, given):
    """A written leaf is the given value or name: exactly, or in another case for a plain word
    (dialects fold bare names)."""
    if leaf == given:
        return True
    return _PLAIN.fullmatch(given) is not None and isinstance(leaf, str) and leaf.lower() == given.lower()


# The keys whose texts are names and values; every other text (a literal's type) says what a node is.
_LEAF_KEYS = {"name", "value", "this"}


def normal(tree, given, mark, key=None):
    """The tree as a plain value, its writing details dropped and each name or value leaf that is
    the given text replaced by the mark."""
    if isinstance(tree, dict):
        # A keyword node (MERGE's INSERT action) is no name, whatever its text.
        return {k: v if k == "var" else normal(v, given, mark, k) for k, v in tree.items() if k not in _WRITING_KEYS}
    if isinstance(tree, list):
        return [normal(v, given, mark, key) for v in tree]
    if isinstance(tree, str) and key in _LEAF_KEYS and given is not None and leaf_matches(tree, given):
        return mark
    return tree


def read_back(m, expression, dialect):
    """The statements the written SQL reads back as, in the dialect."""
    return m.parse(expression.sql(dialect=dialect), dialect=dialect)


def same_around(m, build, hostile, mark, dialect, given=None, marked=None):
    """Builds with the hostile input and with the mark, writes both for the dialect and reads them
    back. Returns None when the hostile call raised (a refusal), else whether the two read back as
    the same statement with the given text standing where the mark stands. `given` and `marked` are
    the leaf texts to look for (default: the inputs themselves)."""
    try:
        built = build(hostile)
        text = built.sql(dialect=dialect)
    except (m.TrelvaneError, ValueError, TypeError, UnicodeError, RuntimeError, OverflowError):
        return None
    try:
        back = m.parse(text, dialect=dialect)
    except m.TrelvaneError:
        return False
    try:
        reference = read_back(m, build(mark), dialect)
    except m.TrelvaneError:
        return None  # the position does not read back in this dialect whatever stands there
    if len(back) != len(reference):
        return False
    given = hostile if given is None else given
    marked = mark if marked is None else marked
    return [normal(t.to_dict(), given, "<>") for t in back] == [normal(t.to_dict(), marked, "<>") for t in reference]
