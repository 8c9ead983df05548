"""The argument rules every module function shares: binding by the text signature's names,
the exact TypeError texts, value kinds, None as absent only where the default is None, and
the shared dialect, error_level and complexity_guard arguments."""

import pytest


def needs(m, name):
    if not hasattr(m, name):
        pytest.skip(f"{name} is not built yet")
    return getattr(m, name)


def type_error(call):
    with pytest.raises(TypeError) as info:
        call()
    return str(info.value)


class TestBinding:
    @pytest.mark.parametrize(
        "call, message",
        [
            (lambda m: m.tokenize(), "tokenize() missing 1 required positional argument: 'sql'"),
            (lambda m: m.tokenize(dialect="mysql"), "tokenize() missing 1 required positional argument: 'sql'"),
            (
                lambda m: m.tokenize("a", "generic", "x"),
                "tokenize() takes from 1 to 2 positional arguments but 3 were given",
            ),
            (lambda m: m.tokenize("a", foo=1), "tokenize() got an unexpected keyword argument 'foo'"),
            (lambda m: m.tokenize("a", sql="b"), "tokenize() got multiple values for argument 'sql'"),
            (lambda m: m.tokenize("a", "mysql", dialect="b"), "tokenize() got multiple values for argument 'dialect'"),
            # Keyword problems are found before missing arguments.
            (lambda m: m.tokenize(foo=1), "tokenize() got an unexpected keyword argument 'foo'"),
            (lambda m: m.tokenize(**{"\ud800": 1}), "tokenize() got an unexpected keyword argument '\ud800'"),
        ],
    )
    def test_binding_errors(self, m, call, message):
        assert type_error(lambda: call(m)) == message

    def test_keywords_bind_by_name(self, m):
        assert m.tokenize(dialect="mysql", sql='"a"') == m.tokenize('"a"', "mysql")

    def test_signature_is_exposed(self, m):
        assert m.tokenize.__text_signature__ == '(sql, dialect="generic")'
        assert m.tokenize.__doc__ is None
        assert m.tokenize.__module__ == m.__name__

    def test_all_required_wording(self, m):
        set_limit = needs(m, "set_limit")
        assert type_error(lambda: set_limit(1, 2, 3)) == "set_limit() takes 2 positional arguments but 3 were given"
        assert type_error(lambda: set_limit()) == "set_limit() missing 2 required positional arguments: 'ast' and 'limit'"

    def test_three_missing_names(self, m):
        fn = needs(m, "lineage_with_schema")
        assert type_error(lambda: fn()) == (
            "lineage_with_schema() missing 3 required positional arguments: 'column', 'sql', and 'schema'"
        )

    def test_parse_positional_range(self, m):
        parse = needs(m, "parse")
        assert type_error(lambda: parse("a", None, None, None)) == (
            "parse() takes from 1 to 3 positional arguments but 4 were given"
        )
        assert type_error(lambda: parse()) == "parse() missing 1 required positional argument: 'sql'"

    def test_varargs_take_the_surplus(self, m):
        func = needs(m, "func")
        assert type_error(lambda: func()) == "func() missing 1 required positional argument: 'name'"
        assert type_error(lambda: func("f", name="g")) == "func() got multiple values for argument 'name'"
        assert type_error(lambda: func("f", args=1)) == "func() got an unexpected keyword argument 'args'"


class TestValueKinds:
    def test_text(self, m):
        assert type_error(lambda: m.tokenize(1)) == "argument 'sql': 'int' object is not an instance of 'str'"
        assert type_error(lambda: m.tokenize(b"x")) == "argument 'sql': 'bytes' object is not an instance of 'str'"
        assert type_error(lambda: m.tokenize("a", None)) == "argument 'dialect': 'None' is not an instance of 'str'"

    def test_first_failing_parameter_ends_the_call(self, m):
        assert type_error(lambda: m.tokenize(1, dialect=2)).startswith("argument 'sql':")
        with pytest.raises(UnicodeEncodeError):
            m.tokenize("\ud800", 5)

    def test_str_subclass_is_text(self, m):
        class Sql(str):
            pass

        assert m.tokenize(Sql("SELECT 1"), Sql("MySQL")) == m.tokenize("SELECT 1")

    def test_none_is_absent_only_for_none_defaults(self, m):
        parse = needs(m, "parse")
        assert parse("SELECT 1", None, None) == parse("SELECT 1")
        fmt = needs(m, "format_sql")
        assert type_error(lambda: fmt("SELECT 1", None)) == "argument 'dialect': 'None' is not an instance of 'str'"

    def test_flag(self, m):
        generate = needs(m, "generate")
        tree = needs(m, "parse_one")("SELECT 1")
        assert type_error(lambda: generate(tree, pretty=1)) == "argument 'pretty': 'int' object is not an instance of 'bool'"
        assert type_error(lambda: generate(tree, pretty=None)) == (
            "argument 'pretty': 'None' is not an instance of 'bool'"
        )

        numpy_bool = type("bool_", (), {"__module__": "numpy", "__bool__": lambda self: True})
        assert generate(tree, pretty=numpy_bool()) == generate(tree, pretty=True)
        no_bool = type("bool_", (), {"__module__": "numpy"})
        assert type_error(lambda: generate(tree, pretty=no_bool())) == (
            "argument 'pretty': object of type 'bool_' does not define a '__bool__' conversion"
        )
        lookalike = type("bool_", (), {"__module__": "mypkg", "__bool__": lambda self: True})
        assert "'bool_' object is not an instance of 'bool'" in type_error(lambda: generate(tree, pretty=lookalike()))

    def test_count(self, m):
        fmt = needs(m, "format_sql")
        with pytest.raises(OverflowError) as info:
            fmt("SELECT 1", max_tokens=-1)
        assert not str(info.value).startswith("argument")
        with pytest.raises(OverflowError):
            fmt("SELECT 1", max_tokens=2**64)
        assert type_error(lambda: fmt("SELECT 1", max_tokens="5")).startswith("argument 'max_tokens': ")

        class Five:
            def __index__(self):
                return 5

        assert fmt("SELECT 1", max_tokens=Five()) == fmt("SELECT 1")
        assert fmt("SELECT 1", max_tokens=None) == fmt("SELECT 1")

    def test_wrapped_type_error_keeps_the_cause(self, m):
        fmt = needs(m, "format_sql")
        cause = ValueError("root")

        class Bad:
            def __index__(self):
                raise TypeError("no index") from cause

        with pytest.raises(TypeError) as info:
            fmt("SELECT 1", max_tokens=Bad())
        assert str(info.value) == "argument 'max_tokens': no index"
        assert info.value.__cause__ is cause

    def test_dict(self, m):
        parse = needs(m, "parse")
        assert type_error(lambda: parse("SELECT 1", complexity_guard=[])) == (
            "argument 'complexity_guard': 'list' object is not an instance of 'dict'"
        )


class TestErrorLevel:
    @pytest.mark.parametrize("level", ["ignore", "WARN", "Raise", "immediate", None])
    def test_accepted(self, m, level):
        parse = needs(m, "parse")
        assert parse("SELECT 1", error_level=level) == parse("SELECT 1")

    @pytest.mark.parametrize("level, shown", [("Strict", "strict"), ("WARNİ", "warnİ"), ("", "")])
    def test_refused_with_the_lowered_text(self, m, level, shown):
        parse = needs(m, "parse")
        with pytest.raises(ValueError) as info:
            parse("SELECT 1", error_level=level)
        assert str(info.value) == f"Unsupported error_level: {shown}"

    def test_dialect_is_checked_before_error_level(self, m):
        parse = needs(m, "parse")
        with pytest.raises(ValueError, match="Unknown dialect: nope"):
            parse("SELECT 1", "nope", error_level="bad")


def test_each_call_reads_its_own_dialect_name(m):
    # Names of one length, cases, the empty name and an unknown one in a row on one thread:
    # every call takes the dialect it names, whatever the call before named.
    names = ["tsql", "hive", "tsql", "TSQL", "Hive", "", "postgres", "nope", "tsql", "hive", "Tsql"]
    quoted = {"tsql": "[a]", "hive": "`a`", "": '"a"', "postgres": '"a"'}
    seen = []
    for name in names:
        try:
            seen.append(m.format_sql("SELECT `a` FROM t", dialect=name).split()[1])
        except ValueError as error:
            seen.append(str(error))
    assert seen == [quoted.get(name.lower(), "Unknown dialect: nope") for name in names]


class TestComplexityGuard:
    KEYS = "`maxParserDepth`, `maxInputBytes`, `maxTokens`, `maxAstNodes`, `maxAstDepth`, `maxParenthesisDepth`, `maxFunctionCallDepth`"

    @pytest.mark.parametrize("value", [True, 1.5, "10", [1]])
    def test_value_types(self, m, value):
        parse = needs(m, "parse")
        # The type scan comes before any key is looked at.
        assert type_error(lambda: parse("SELECT 1", complexity_guard={"misspelt": value})) == (
            "Complexity guard limits must be nonnegative integers or None"
        )

    @pytest.mark.parametrize(
        "guard, detail",
        [
            ({"max_tokens": 1}, "unknown field `max_tokens`, expected one of " + KEYS),
            ({"zz": 1, "MaxTokens": 1}, "unknown field `MaxTokens`, expected one of " + KEYS),
            ({"maxTokens": -1}, "invalid value: integer `-1`, expected u64"),
            ({"maxTokens": 2**64}, f"invalid value: integer `{2**64}`, expected u64"),
            ({1: 1}, "dict keys must have type str"),
        ],
    )
    def test_invalid_options(self, m, guard, detail):
        parse = needs(m, "parse")
        with pytest.raises(ValueError) as info:
            parse("SELECT 1", complexity_guard=guard)
        assert str(info.value) == "Invalid complexity guard options: " + detail

    def test_limits_apply(self, m):
        parse = needs(m, "parse")
        with pytest.raises(m.TrelvaneError, match="E_GUARD_TOKEN_BUDGET_EXCEEDED"):
            parse("SELECT 1, 2", complexity_guard={"maxTokens": 2})
        assert parse("SELECT 1, 2", complexity_guard={"maxTokens": None, "maxParserDepth": 1024})
        assert parse("SELECT 1", complexity_guard={}) == parse("SELECT 1")


class TestAstArgument:
    SHAPE = "AST must be an Expression, a dict (single expression), or a list of Expressions/dicts"

    @pytest.mark.parametrize("value", [(), "SELECT 1", None, 1])
    def test_other_shapes(self, m, value):
        generate = needs(m, "generate")
        with pytest.raises(m.GenerateError) as info:
            generate(value)
        assert str(info.value) == self.SHAPE

    def test_node_objects_and_lists(self, m):
        generate = needs(m, "generate")
        tree = needs(m, "parse_one")("SELECT 1")
        assert generate(tree) == generate([tree])
        assert generate([]) == []
        assert generate([tree, tree.to_dict()]) == generate(tree) * 2

    def test_unreadable_items(self, m):
        generate = needs(m, "generate")
        with pytest.raises(m.GenerateError, match="^Failed to decode AST expression: "):
            generate({"no_such_kind": {}})
        with pytest.raises(m.GenerateError, match="^Failed to decode AST expression list item: "):
            generate([5])
