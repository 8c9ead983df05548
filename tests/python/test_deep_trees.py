"""Deep trees cross into Python and are freed without exhausting the native stack."""

NO_LIMITS = dict.fromkeys(
    ["maxParserDepth", "maxInputBytes", "maxTokens", "maxAstNodes", "maxAstDepth", "maxParenthesisDepth",
     "maxFunctionCallDepth"]
)


def count_keys(d, key):
    count, stack = 0, [d]
    while stack:
        v = stack.pop()
        if isinstance(v, dict):
            count += key in v
            stack.extend(v.values())
        elif isinstance(v, list):
            stack.extend(v)
    return count


def test_200k_term_or_chain_to_dict_and_free(m):
    tree = m.parse_one("SELECT " + " OR ".join(["a"] * 200_000), complexity_guard=NO_LIMITS)
    d = tree.expressions[0].to_dict()
    assert count_keys(d, "or") == 199_999
    assert count_keys(d, "join_mark") == 200_000  # one per column
    del tree, d


def test_50k_nested_parentheses_to_dict(m):
    tree = m.parse_one("SELECT " + "(" * 50_000 + "1" + ")" * 50_000, complexity_guard=NO_LIMITS)
    d = tree.to_dict()
    depth = 0
    node = d["select"]["expressions"][0]
    while "paren" in node:
        node = node["paren"]["this"]
        depth += 1
    assert depth == 50_000
    assert node["literal"] == {"literal_type": "number", "value": "1"}
