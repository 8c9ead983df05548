"""What a query fixes about its result, read from its own tree: whether it orders its rows,
which output columns are its sort keys (None when a key is not an output column), and whether
a LIMIT, TOP or FETCH cuts the rows (without an order, any rows of the count are an answer)."""

from dataclasses import dataclass

SET_OPERATIONS = ("union", "intersect", "except")


@dataclass
class Shape:
    ordered: bool
    keys: tuple | None = None
    limited: bool = False


def _without_positions(tree):
    if isinstance(tree, dict):
        return {k: _without_positions(v) for k, v in tree.items() if k not in ("span", "trailing_comments")}
    if isinstance(tree, list):
        return [_without_positions(v) for v in tree]
    return tree


def _kind(tree):
    return next(iter(tree)) if isinstance(tree, dict) and len(tree) == 1 else None


def _projections(query):
    """The output expressions of a query: the first branch of a set operation."""
    while _kind(query) in SET_OPERATIONS + ("subquery", "paren"):
        body = query[_kind(query)]
        query = body.get("left") or body.get("this")
    return query["select"]["expressions"] if _kind(query) == "select" else None


def _unaliased(projection):
    return projection["alias"]["this"] if _kind(projection) == "alias" else projection


def _output_name(projection):
    if _kind(projection) == "alias":
        return projection["alias"]["alias"]["name"].lower()
    if _kind(projection) == "column":
        return projection["column"]["name"]["name"].lower()
    return None


def _key_position(item, projections):
    if _kind(item) == "literal" and item["literal"]["literal_type"] == "number":
        return int(item["literal"]["value"]) - 1
    if _kind(item) == "column" and item["column"]["table"] is None:
        name = item["column"]["name"]["name"].lower()
        for i, projection in enumerate(projections):
            if _output_name(projection) == name:
                return i
    for i, projection in enumerate(projections):
        if _unaliased(projection) == item:
            return i
    return None


def shape_of(m, sql, dialect):
    tree = _without_positions(m.parse_one(sql, read=dialect).to_dict())
    kind = _kind(tree)
    body = tree[kind]
    order_by = body.get("order_by")
    limited = any(body.get(cut) for cut in ("limit", "top", "fetch"))
    if not order_by:
        return Shape(ordered=False, limited=limited)
    projections = _projections(tree)
    keys = None
    if projections and not any(_kind(_unaliased(p)) == "star" for p in projections):
        positions = [_key_position(item["this"], projections) for item in order_by["expressions"]]
        if all(p is not None and 0 <= p < len(projections) for p in positions):
            keys = tuple(positions)
    return Shape(ordered=True, keys=keys, limited=limited)
