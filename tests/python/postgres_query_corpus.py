"""A broad table of PostgreSQL queries of the kinds its users write, over a small schema of
awkward values (NULLs, ties, time zones, empty and two-dimensional arrays, nested json,
infinities, NaN, a composite type, an enum, inheritance, a cyclic graph). Each query runs on
PostgreSQL as written; the round-trip tests run each of the module's texts of it next to it."""

SCHEMA = r"""
CREATE TYPE pair AS (a int, b text);
CREATE TYPE mood AS ENUM ('sad', 'ok', 'happy');
CREATE TABLE t (
  id int PRIMARY KEY, g text, n int, x numeric(8, 2), f float8, s text,
  ts timestamp(6), tz timestamptz, d date, iv interval,
  arr int[], tarr text[], j jsonb, js json, b boolean,
  r int4range, u uuid, ip inet, by bytea, p pair, m mood);
INSERT INTO t VALUES
 (1, 'a', 1, 1.50, 0.5, 'Hello World', '2024-01-31 10:00:00', '2024-03-31 01:30:00+00', '2024-02-29',
  '1 mon 2 days 03:00', '{1,2,3}', '{a,b}', '{"a": 1, "b": {"c": [1, 2, {"d": "x"}]}, "t": "2024-01-01"}',
  '{"a": 1, "a": 2}', true, '[1,5)', 'a0eebc99-9c0b-4ef8-bb6d-6bb9bd380a11', '192.168.1.5/24', '\x00ff',
  ROW(1, 'one'), 'ok'),
 (2, 'a', 2, -2.25, 1e10, 'abc', '2024-12-31 23:59:59.999', '2024-10-27 00:30:00+00', '2023-01-01',
  '-1 day', '{}', '{}', '{"a": [], "n": null}', '[1, null]', false, 'empty',
  '00000000-0000-0000-0000-000000000000', '::1', '\x', ROW(2, NULL), 'sad'),
 (3, 'b', 2, NULL, 'NaN', NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL,
  NULL, NULL),
 (4, 'b', NULL, 100.00, '-Infinity', 'ab  ', 'infinity', '-infinity', 'infinity', '1 year',
  '{{1,2},{3,4}}', '{NULL,x}', '[1, "2", [3]]', '"s"', true, '(,10]', 'ffffffff-ffff-ffff-ffff-ffffffffffff',
  '10.0.0.0/8', 'abc', ROW(NULL, 'z'), 'happy'),
 (5, NULL, 5, 0.00, -0.0, '', '2000-01-01 00:00:00.5', '2000-01-01 00:00:00+05', '2000-01-01', '00:00:01.5',
  '{5,NULL,5}', '{"",z}', '{}', '{}', NULL, '[3,3]', 'a0eebc99-9c0b-4ef8-bb6d-6bb9bd380a12', '2001:db8::1',
  '\x41', ROW(5, 'five'), NULL);
CREATE TABLE emp (id int PRIMARY KEY, boss int, name text);
INSERT INTO emp VALUES (1, NULL, 'root'), (2, 1, 'ann'), (3, 1, 'bob'), (4, 2, 'cid'), (5, 4, 'dee');
CREATE TABLE edge (a int, b int);
INSERT INTO edge VALUES (1, 2), (2, 3), (3, 1), (3, 4);
CREATE TABLE docs (id int PRIMARY KEY, body text);
INSERT INTO docs VALUES (1, 'The quick brown fox jumps over the lazy dog'), (2, 'Lazy dogs sleep all day'),
 (3, 'A fat cat sat on a mat'), (4, NULL);
CREATE TABLE q (k int PRIMARY KEY, v int DEFAULT 0);
INSERT INTO q VALUES (1, 1), (2, 2), (3, 3);
CREATE TABLE parent (id int, name text);
CREATE TABLE child (extra int) INHERITS (parent);
INSERT INTO parent VALUES (1, 'p1'), (2, 'p2');
INSERT INTO child VALUES (3, 'c3', 30);
CREATE TABLE kw ("order" int, "user" text, "select" int, "Case" int, type text, value int, key text, name text,
 year int, month int, "left" int, "right" int, "time" time, "date" date, "timestamp" timestamp, "end" int);
INSERT INTO kw VALUES (1, 'u1', 10, 100, 'a', 5, 'k', 'n1', 2024, 2, 7, 8, '10:00', '2024-01-02', '2024-01-02 03:04', 9),
 (2, NULL, 20, 200, 'b', NULL, 'k2', 'n2', 2023, 12, 1, 2, NULL, NULL, NULL, NULL);
"""

# The tables a statement may change: their contents are part of what it does.
TABLES = ("q", "t", "parent", "kw")

GROUPS = {
    "arrays": [
        "SELECT arr[1], arr[2:3], arr[:2], arr[2:], tarr[1] FROM t ORDER BY id",
        "SELECT arr[1:1][1:2], arr[2][1], arr[1:2][2] FROM t WHERE id = 4",
        "SELECT arr[0], arr[100], arr[-1], tarr[1:1] FROM t ORDER BY id",
        "SELECT id FROM t WHERE 2 = ANY(arr) ORDER BY id",
        "SELECT id, 1 < ALL(arr), 5 = ANY(arr), n = ANY(ARRAY[1, 2, NULL]) FROM t ORDER BY id",
        "SELECT id FROM t WHERE g = ANY('{a,c}'::text[]) OR g <> ALL(ARRAY['a', 'b']) ORDER BY id",
        "SELECT array_length(arr, 1), cardinality(arr), array_ndims(arr), array_dims(arr), array_lower(arr, 1), "
        "array_upper(arr, 2) FROM t ORDER BY id",
        "SELECT array_cat(arr, ARRAY[9]), array_append(arr, 7), array_prepend(0, arr), array_remove(arr, 5), "
        "array_replace(arr, 5, 6) FROM t WHERE id IN (1, 2, 5) ORDER BY id",
        "SELECT array_position(ARRAY['a', 'b', 'a'], 'a'), array_position(ARRAY['a', 'b', 'a'], 'a', 2), "
        "array_positions(ARRAY['a', 'b', 'a'], 'a'), array_to_string(ARRAY[1, NULL, 3], ',', '*'), "
        "array_to_string(ARRAY[1, NULL, 3], ',')",
        "SELECT unnest(ARRAY[1, 2, 3]), unnest(ARRAY['a', 'b'])",
        "SELECT * FROM unnest(ARRAY[1, 2], ARRAY['x', 'y', 'z']) AS u(a, b)",
        "SELECT * FROM unnest(ARRAY[10, 20]) WITH ORDINALITY AS u(v, i)",
        "SELECT ARRAY[[1, 2], [3, 4]], '{{1,2},{3,4}}'::int[], (ARRAY[ARRAY[1, 2], ARRAY[3, 4]])[2][1], "
        "ARRAY[]::int[], '{}'::text[]",
        "SELECT ARRAY(SELECT id FROM t ORDER BY id DESC), ARRAY(SELECT g FROM t WHERE false)",
        "SELECT arr || 4, 0 || arr, arr || ARRAY[8, 9], arr @> ARRAY[1], ARRAY[1] <@ arr, arr && ARRAY[5] FROM t "
        "WHERE id <> 4 ORDER BY id",
        "SELECT string_to_array('a,b,,c', ','), string_to_array('a,b,,c', ',', ''), string_to_array('abc', NULL), "
        "string_to_array('', ',')",
        "SELECT array_fill(7, ARRAY[2, 2]), array_fill(0, ARRAY[2], ARRAY[3]), trim_array(ARRAY[1, 2, 3], 1)",
        "SELECT '[2:3]={1,2}'::int[], ('[2:3]={1,2}'::int[])[2], array_lower('[2:3]={1,2}'::int[], 1)",
        "SELECT arr = '{}', arr IS NULL, coalesce(array_length(arr, 1), 0) FROM t ORDER BY id",
        "SELECT ARRAY[1, 2] < ARRAY[1, 3], ARRAY[1, 2] = ARRAY[1, 2], ARRAY[NULL]::int[] IS NULL, "
        "ARRAY[1, NULL] = ARRAY[1, NULL]",
        "SELECT id, sum(v) FROM t, unnest(arr) AS e(v) GROUP BY id ORDER BY id",
        "SELECT generate_subscripts(ARRAY['a', 'b', 'c'], 1) AS i",
        "SELECT (ARRAY[1, 2, 3])[2], (string_to_array('a.b.c', '.'))[3], (ARRAY['x', 'y'])[1:1]",
        "SELECT '{1,2,3}'::int[] @> '{3,3}', ARRAY['a', 'b']::varchar(1)[], ARRAY[1.5, 2.5]::int[]",
        "SELECT array_to_string(tarr, '-'), array_to_string(tarr, '-', '?') FROM t ORDER BY id",
        "SELECT unnest(arr) AS v FROM t WHERE id = 4",
        "SELECT arr[1] + arr[2], tarr[2] || 'x' FROM t WHERE arr[1] IS NOT NULL ORDER BY id",
    ],
    "ranges": [
        "SELECT r, lower(r), upper(r), isempty(r), lower_inc(r), upper_inc(r), lower_inf(r), upper_inf(r) "
        "FROM t ORDER BY id",
        "SELECT int4range(1, 10) * int4range(5, 15), int4range(1, 5) + int4range(5, 8), "
        "int4range(1, 10) - int4range(5, 20), int4range(1, 5, '(]'), int4range(1, 5, '[]')",
        "SELECT id, r @> 3, r && int4range(4, 6), r << int4range(20, 30), r -|- int4range(5, 6), 3 <@ r, "
        "r &< int4range(0, 6), r >> int4range(-5, -1) FROM t ORDER BY id",
        "SELECT numrange(1.5, 2.5, '[]'), daterange('2024-01-01', '2024-02-01'), tsrange('2024-01-01', NULL), "
        "'[2024-01-01,2024-01-05)'::daterange @> '2024-01-03'::date, daterange('2024-01-01', '2024-01-01', '[]')",
        "SELECT int4multirange(int4range(1, 3), int4range(5, 8)), '{[1,2), [4,6)}'::int4multirange @> 5, "
        "range_merge('{[1,2), [4,6)}'::int4multirange), '{}'::int4multirange, '{[1,3),[2,5)}'::int4multirange",
        "SELECT unnest('{[1,2),[4,6)}'::int4multirange) AS piece",
        "SELECT range_agg(r), range_intersect_agg(r) FILTER (WHERE NOT isempty(r) AND id <> 5) FROM t",
        "SELECT id FROM t WHERE r @> 4 ORDER BY id",
        "SELECT tstzrange('2024-01-01 00:00+00', '2024-01-02 00:00+00') @> '2024-01-01 12:00+02'::timestamptz, "
        "tstzrange('2024-01-01 00:00+00', '2024-01-02 00:00+00', '(]')",
        "SELECT int8range(1, NULL), upper_inf(int8range(1, NULL)), 'empty'::numrange, numrange(NULL, NULL), "
        "'[1,2]'::int4range, '(1.5,2.5)'::numrange",
        "SELECT id, r < int4range(2, 3), r = 'empty' FROM t WHERE r IS NOT NULL ORDER BY r, id",
        "SELECT '{[1,3)}'::int4multirange + '{[2,6)}'::int4multirange, "
        "'{[1,9)}'::int4multirange - '{[3,4)}'::int4multirange, '{[1,3)}'::int4multirange * '{[2,9)}'::int4multirange",
        "SELECT lower(d_r), upper(d_r) FROM (SELECT daterange(d, d + 7) AS d_r FROM t WHERE d IS NOT NULL "
        "AND isfinite(d)) AS s ORDER BY 1",
    ],
    "json": [
        "SELECT t.id, r.* FROM t, LATERAL jsonb_to_recordset(CASE WHEN jsonb_typeof(t.j -> 'b' -> 'c') = 'array' "
        "THEN '[{\"x\": 1}]'::jsonb ELSE '[]' END) AS r(x int) ORDER BY t.id",
        "SELECT jsonb_typeof(j -> 'n'), coalesce(j -> 'a', j -> 'n'), jsonb_typeof(j -> 'b' -> 'c'), upper(j ->> 't'), "
        "json_typeof(js -> 0) FROM t ORDER BY id",
        "SELECT j -> 'a', j ->> 'a', j #> '{b,c,2,d}', j #>> '{b,c,0}', j -> 'b' -> 'c' -> 1 FROM t ORDER BY id",
        "SELECT id, j @? '$.b.c[*] ? (@ == 2)', j @@ '$.a == 1', j ? 'a', j ?| ARRAY['n', 'z'], "
        "j ?& ARRAY['a', 'b'] FROM t WHERE j IS NOT NULL ORDER BY id",
        "SELECT jsonb_path_query(j, '$.b.c[*]') FROM t WHERE id = 1",
        "SELECT jsonb_path_query_array(j, '$.b.c[*] ? (@.type() == \"number\")'), "
        "jsonb_path_query_first(j, '$.b.c[2].d'), jsonb_path_exists(j, '$.a ? (@ > $x)', '{\"x\": 0}') "
        "FROM t WHERE id = 1",
        "SELECT jsonb_path_query('{\"a\": [1, 2, 3, 4]}', 'strict $.a[1 to last]'), "
        "jsonb_path_query_first('{\"a\": [1, 2]}', '$.a.size()')",
        "SELECT jsonb_path_query('[1, 2, 3]', '$[*] ? (@ > $min && @ < $max)', '{\"min\": 1, \"max\": 3}')",
        "SELECT jsonb_path_match(j, 'exists($.a)'), j @@ '$.b.c.size() == 3' FROM t WHERE id = 1",
        "SELECT jsonb_set(j, '{a}', '5'), jsonb_set(j, '{z}', '\"new\"', true), jsonb_set(j, '{b,c,0}', 'null', "
        "false), jsonb_insert('{\"a\": [1, 2]}', '{a,1}', '9'), jsonb_insert('{\"a\": [1, 2]}', '{a,1}', '9', true) "
        "FROM t WHERE id = 1",
        "SELECT jsonb_set_lax('{\"a\": 1}', '{a}', NULL, true, 'delete_key'), "
        "jsonb_set_lax('{\"a\": 1}', '{a}', NULL)",
        "SELECT jsonb_build_object('a', 1, 'b', ARRAY[1, 2], 'c', NULL), json_build_object('x', 1, 'x', 2), "
        "jsonb_build_array(1, 'a', NULL, true), json_build_array(), jsonb_build_object()",
        "SELECT to_jsonb(t.p), to_json(ARRAY[1, 2]), to_jsonb('a'::text), to_jsonb(1.50::numeric), to_jsonb(t.ts), "
        "row_to_json(t.p), to_json(t.tz) FROM t ORDER BY id",
        "SELECT * FROM json_each('{\"a\": 1, \"b\": [2], \"c\": null}')",
        "SELECT key, value FROM json_each_text('{\"a\": 1, \"b\": [2], \"c\": null}') ORDER BY key",
        "SELECT t.id, e.key, e.value FROM t, jsonb_each_text(t.j) AS e WHERE jsonb_typeof(t.j) = 'object' "
        "ORDER BY t.id, e.key",
        "SELECT jsonb_each(j) FROM t WHERE id = 2",
        "SELECT jsonb_array_elements(j) FROM t WHERE id = 4",
        "SELECT jsonb_array_elements_text('[\"a\", 1, null]'), json_array_length('[1, 2, 3]')",
        "SELECT value FROM json_array_elements('[{\"k\": 1}, [2], 3]') AS e ORDER BY value::text",
        "SELECT * FROM json_populate_record(NULL::pair, '{\"a\": 5, \"b\": \"five\", \"c\": 1}')",
        "SELECT * FROM jsonb_populate_recordset(NULL::pair, '[{\"a\": 1}, {\"b\": \"x\"}]')",
        "SELECT * FROM jsonb_to_record('{\"a\": 1, \"b\": [1, 2], \"c\": \"x\"}') AS r(a int, b int[], c text)",
        "SELECT * FROM json_to_recordset('[{\"a\": 1, \"b\": \"x\"}, {\"a\": 2}]') AS r(a int, b text)",
        "SELECT jsonb_strip_nulls('{\"a\": null, \"b\": {\"c\": null, \"d\": 1}}'), "
        "json_strip_nulls('[null, {\"a\": null}]'), jsonb_pretty('{\"a\": [1]}')",
        "SELECT jsonb_object_keys(j) FROM t WHERE id = 1",
        "SELECT j - 'a', j #- '{b,c,1}', j || '{\"z\": 1}', j - ARRAY['a', 't'] FROM t WHERE id = 1",
        "SELECT j - 0, j - -1, j || '4' FROM t WHERE id = 4",
        "SELECT js -> 'a', js ->> 0, json_typeof(js) FROM t WHERE id IN (1, 2, 4) ORDER BY id",
        "SELECT '{\"a\": 1}'::json::text, '{\"a\": 1,  \"a\": 2}'::jsonb::text, '[1, 2]'::jsonb = '[1,2]', "
        "'{\"a\": {\"b\": 1}}'::jsonb @> '{\"a\": {}}'",
        "SELECT jsonb_agg(g ORDER BY id), json_agg(n) FILTER (WHERE n > 1), jsonb_object_agg(id, g), "
        "json_object_agg(id, n ORDER BY id) FROM t",
        "SELECT j['a'], j['b']['c'][0], j['b']['c'][2]['d'] FROM t WHERE id = 1",
        "SELECT (j -> 'a')::int + 1, (j ->> 'a')::numeric, (j -> 't')::text FROM t WHERE id = 1",
        "SELECT json_extract_path(js, 'a'), json_extract_path_text('{\"a\": {\"b\": \"c\"}}', 'a', 'b'), "
        "jsonb_extract_path(j, 'b', 'c') FROM t WHERE id = 1",
        "SELECT to_json('2024-01-01 10:00'::timestamp), to_json('x\"y'::text), json_typeof('1.5'), "
        "jsonb_typeof('null'), to_jsonb(NULL::text)",
        "SELECT jsonb_array_length(j) FROM t WHERE jsonb_typeof(j) = 'array' ORDER BY id",
        "SELECT j ->> 'a' IS NULL, j -> 'missing', j ->> 5 FROM t ORDER BY id",
        "SELECT jsonb_path_query(j, 'lax $.**.d'), jsonb_path_query(j, '$.b.c[last]') FROM t WHERE id = 1",
        "SELECT jsonb_path_query_array('[1, 2.5, \"3\"]', '$[*].double()'), "
        "jsonb_path_query_array('{\"a\": \"2024-01-02\"}', '$.a.datetime()')",
    ],
    "text_search": [
        "SELECT id FROM docs WHERE to_tsvector('english', body) @@ to_tsquery('english', 'fox | cat') ORDER BY id",
        "SELECT to_tsvector('english', 'The quick brown foxes'), to_tsvector('simple', 'A b a')",
        "SELECT plainto_tsquery('english', 'fat cats'), phraseto_tsquery('english', 'fat cat'), "
        "websearch_to_tsquery('english', '\"fat cat\" -dog or mat')",
        "SELECT id, ts_rank(to_tsvector('english', body), to_tsquery('english', 'cat & mat')) FROM docs ORDER BY id",
        "SELECT ts_rank_cd(to_tsvector('english', body), to_tsquery('english', 'lazy')), "
        "ts_headline('english', body, to_tsquery('english', 'lazy')) FROM docs WHERE id = 2",
        "SELECT 'a:1 b:2'::tsvector, 'fat & (rat | cat)'::tsquery, 'fat & rat'::tsquery && 'cat'::tsquery, "
        "!! 'cat'::tsquery, 'a'::tsquery || 'b'::tsquery",
        "SELECT to_tsvector('english', 'x y') @@ 'x <-> y'::tsquery, numnode('a & b'::tsquery), "
        "setweight(to_tsvector('simple', 'a'), 'A'), strip('a:1A'::tsvector), length('a b c'::tsvector)",
        "SELECT id, body @@ 'cat', to_tsvector(body) @@ plainto_tsquery('dog') FROM docs ORDER BY id",
        "SELECT tsvector_to_array('a:1 b:2'::tsvector), array_to_tsvector('{x,y}'), ts_delete('a b'::tsvector, 'a')",
        "SELECT querytree(to_tsquery('english', '!cat')), to_tsquery('simple', 'sup:*'), "
        "to_tsquery('english', 'fat <2> rat')",
        "SELECT id FROM docs WHERE to_tsvector('english', coalesce(body, '')) @@ websearch_to_tsquery('english', "
        "'dog') ORDER BY ts_rank(to_tsvector('english', coalesce(body, '')), websearch_to_tsquery('english', 'dog')) "
        "DESC, id",
    ],
    "strings": [
        "SELECT format('%s-%s', 'a', NULL), format('%I.%L', 'my table', 'it''s'), format('%1$s %1$s', 'x'), "
        "format('%-5s|', 'ab'), format('%5s|', 'ab'), format('%L', NULL)",
        "SELECT format('%s', ARRAY[1, 2]), format('%%'), format('%3$s %1$s', 'a', 'b', 'c'), format('%I', 'A')",
        "SELECT concat_ws(',', 'a', NULL, 'b'), concat('a', NULL, 1, true), concat_ws(NULL, 'a'), "
        "concat_ws('-', VARIADIC ARRAY['x', 'y'])",
        "SELECT regexp_replace('Hello World', 'o', '0'), regexp_replace('Hello World', 'o', '0', 'g'), "
        "regexp_replace('Hello', 'L', 'x', 'gi'), regexp_replace('abc', '(b)', '[\\1]'), "
        "regexp_replace('aaa', 'a', 'b', 2), regexp_replace('aaaa', 'a', 'b', 1, 3, 'i')",
        "SELECT regexp_replace(s, '[aeiou]', '', 'g'), regexp_replace(s, '^(.)(.*)$', '\\2\\1'), "
        "regexp_replace(s, 'l+', '-', 'g') FROM t ORDER BY id",
        "SELECT regexp_count('abcabc', 'b'), regexp_instr('abcabc', 'c', 1, 2), regexp_like('ABC', 'b', 'i'), "
        "regexp_substr('abc123def', '[0-9]+'), regexp_count('aAa', 'a', 1, 'i')",
        "SELECT regexp_split_to_array('a1b2c', '[0-9]'), regexp_split_to_array('a b', '')",
        "SELECT regexp_split_to_table('a b  c', '\\s+') AS part",
        "SELECT regexp_match('foobarbequebaz', '(bar)(beque)'), (regexp_match('ab12', '[0-9]+'))[1], "
        "regexp_match('ABC', 'b', 'i'), regexp_match('abc', 'z')",
        "SELECT split_part('a.b.c', '.', 2), split_part('a.b.c', '.', -1), split_part('a.b.c', '.', 5), "
        "split_part('', '.', 1), split_part('a..b', '..', 2)",
        "SELECT position('lo' IN 'Hello'), strpos('Hello', 'l'), position('' IN 'abc'), position('z' IN 'abc'), "
        "position(g IN s) FROM t ORDER BY id",
        "SELECT overlay('Txxxxas' PLACING 'hom' FROM 2 FOR 4), overlay('abc' PLACING 'Z' FROM 2), "
        "overlay('abc' PLACING '' FROM 1 FOR 1), overlay('\\x010203'::bytea PLACING '\\xff'::bytea FROM 2)",
        "SELECT substring('Thomas' FROM 2 FOR 3), substring('Thomas' FROM 3), substring('Thomas' FOR 2), "
        "substring('foobar' FROM 'o(b.)'), substring('foobar' FROM '%#\"o_b#\"%' FOR '#')",
        "SELECT substring('Thomas' SIMILAR '%#\"o_a#\"_' ESCAPE '#'), substring('Thomas', 2, 3), "
        "substring('Thomas', '...$'), substr('abcdef', 2, 3), substr('abc', 0, 2), substr('abc', -1)",
        "SELECT 'abc' SIMILAR TO 'a%', 'abc' SIMILAR TO '(a|b)%' ESCAPE '!', 'abc' NOT SIMILAR TO 'b%', "
        "'a_c' SIMILAR TO 'a!_c' ESCAPE '!'",
        "SELECT quote_ident('my table'), quote_ident('abc'), quote_ident('Abc'), quote_literal('it''s'), "
        "quote_literal(NULL), quote_nullable(NULL), quote_literal(42), quote_literal(E'a\\\\b')",
        "SELECT E'a\\nb', E'\\\\x', E'\\x41\\101\\u0041', E'tab\\there', length(E'\\n'), E'it\\'s', E'\\''",
        "SELECT U&'d\\0061t\\+000061', U&'!0041' UESCAPE '!', $$it's$$, $tag$a$$b$tag$, $$$$, $x$\\n$x$",
        "SELECT 'foo'\n'bar', 'it''s', ''''",
        "SELECT upper(s), lower(s), initcap('hello wORLD'), length(s), char_length(s), octet_length(s), "
        "bit_length(s) FROM t ORDER BY id",
        "SELECT lpad('ab', 5, 'xy'), rpad('ab', 5), lpad('abcdef', 3), ltrim('  ab  '), rtrim('xxabxx', 'x'), "
        "btrim('xyabyx', 'xy'), trim(both 'x' FROM 'xxaxx'), trim(leading FROM '  a'), trim('  a  '), "
        "trim(trailing 'b' FROM 'abb'), trim(FROM ' z ')",
        "SELECT left('abcde', 2), right('abcde', -2), left('abc', -1), reverse('abc'), repeat('ab', 3), "
        "repeat('a', -1), right('abc', 5)",
        "SELECT replace('abcabc', 'b', ''), translate('12345', '143', 'ax'), chr(65), ascii('A'), md5('a'), "
        "to_hex(255), to_hex(-1), to_hex(9223372036854775807)",
        "SELECT id, s || 'x', s || NULL, s LIKE 'a%', s ILIKE 'H%', s NOT LIKE '%b%', s ~ '^a', s ~* '^H', "
        "s !~ 'b', s !~* 'B', s NOT ILIKE 'h%' FROM t ORDER BY id",
        "SELECT 'a' || 1, 1 || 'a', 1.5 || 'x', NULL || 'x', 'x'::text || ARRAY['y'], true || 'x'",
        "SELECT 'a_c' LIKE 'a\\_c', 'a_c' LIKE 'a#_c' ESCAPE '#', 'abc' LIKE 'ABC', 'abc' ~~ 'a%', "
        "'abc' ~~* 'A%', 'abc' !~~ 'b%', 'abc' !~~* 'B%', 'a%' LIKE 'a\\%', 'ab' LIKE 'a' ESCAPE ''",
        "SELECT starts_with('abc', 'ab'), 'abc' ^@ 'a', 'abc' ^@ 'b'",
        "SELECT encode('abc'::bytea, 'base64'), decode('YWJj', 'base64'), encode('\\x00ff'::bytea, 'hex'), "
        "convert_to('é', 'UTF8'), convert_from('\\x41'::bytea, 'UTF8'), encode('a\\\\b'::bytea, 'escape')",
        "SELECT to_char(1234.5, 'FM9,999.00'), to_number('1,234.50', '9G999D99'), to_char(-5, 'S999'), "
        "to_char(0.5, '0.99'), to_char(123.456, '999D99'), to_char(45, 'RN'), to_char(12, '99th')",
        "SELECT 'x'::name, 'abc'::char(5) || 'd', 'abc '::varchar(5) = 'abc', length('abc  '::char(5)), "
        "'abc'::char(5) = 'abc  '::char(5), octet_length('ab'::char(4))",
        "SELECT normalize(U&'\\0065\\0301'), 'a' < 'B', 'a' COLLATE \"C\" < 'B', U&'\\00e9' = normalize(U&'\\0065\\0301')",
        "SELECT sha256('abc'::bytea), length('\\x0102'::bytea), get_byte('\\x0102'::bytea, 1), "
        "set_byte('\\x0102'::bytea, 0, 255), '\\x01'::bytea || '\\x02'::bytea, substring('\\x010203'::bytea FROM 2 FOR 1)",
        "SELECT string_agg(s, ', ' ORDER BY id) FROM t",
        "SELECT upper(g) || '-' || lower(coalesce(s, 'none')) FROM t ORDER BY id",
        "SELECT 'Hello' ~ 'l+', 'abc' ~ '(?i)B', 'a.c' ~ 'a\\.c', textregexeq('abc', 'b')",
        "SELECT length('日本'), octet_length('日本'), upper('straße'), substring('日本語' FROM 2 FOR 1), "
        "left('日本語', 1), md5('日本')",
    ],
    "numerics": [
        "SELECT 1.50::numeric(5, 3), 123.456::numeric(5, 1), round(2.5), round(-2.5), round(2.5::float8), "
        "round(1234.5678, 2), round(1234.5678, -2), trunc(-1.77, 1), trunc(9.9), round(0.5::float8)",
        "SELECT div(7, 2), div(-7, 2), mod(-7, 2), -7 % 3, 7.5 % 2, mod(7.5, 2), 7 / 2, -7 / 2, 7 / 2.0, "
        "7::float8 / 2, div(7.5, 2)",
        "SELECT width_bucket(5.35, 0.024, 10.06, 5), width_bucket(-1, 0, 10, 5), width_bucket(10, 0, 10, 5), "
        "width_bucket(3, ARRAY[1, 2, 5]), width_bucket(5.0::float8, 0, 10, 3)",
        "SELECT factorial(5), factorial(20), factorial(0), factorial(25)",
        "SELECT power(2, 10), power(2.0, 0.5), 2 ^ 3, 2.0 ^ 3, power(2::numeric, 100), 2::numeric ^ -2, |/ 16, "
        "||/ 27, @ -5, sqrt(2::numeric), cbrt(27), power(10, -2)",
        "SELECT 2 + 3 * 4, (2 + 3) * 4, -2 ^ 2, 2 ^ 3 ^ 2, - 2 ^ 2, 10 - 2 - 3, 2 * 3 % 4, 100 / 10 / 2",
        "SELECT 2147483647 + 1",
        "SELECT 9223372036854775807::int8 + 1",
        "SELECT (-2147483648)::int4 / -1",
        "SELECT 32767::int2 + 1::int2",
        "SELECT 2147483647::int8 + 1, 32767::int2 + 1, 1000000::int8 * 1000000",
        "SELECT 1000000 * 1000000",
        "SELECT abs(-5), sign(-2.5), ceil(-1.5), ceiling(1.2), floor(-1.5), exp(1.0), ln(10), log(100), "
        "log(2, 8), log10(1000), pi()",
        "SELECT gcd(12, 18), lcm(4, 6), min_scale(8.4100), scale(8.4100), trim_scale(8.4100), scale(NULL::numeric)",
        "SELECT 0.1 + 0.2, 0.1::float8 + 0.2::float8, 1e3, 1.5e-3, 1E+2::int, .5, 5., 'NaN'::numeric, "
        "'Infinity'::float8, '-inf'::numeric",
        "SELECT x, x * 2, x / 3, round(x / 3, 4), f, f * 2, -f FROM t ORDER BY id",
        "SELECT 10 & 6, 10 | 6, 10 # 6, ~10, 1 << 4, 16 >> 2, -16 >> 2, 1::int8 << 40",
        "SELECT 5 / 0",
        "SELECT 5.0 / 0",
        "SELECT 1 % 0",
        "SELECT 5::float8 / 0",
        "SELECT pg_typeof(3::int2 + 1::int2), pg_typeof(1 + 1.5), pg_typeof(2 ^ 2), pg_typeof(7 / 2), "
        "pg_typeof(sum(1)), pg_typeof(avg(1)), pg_typeof(1::int8 * 2), pg_typeof(1.5::float4 * 2)",
        "SELECT CAST(2.5 AS int), CAST(3.5 AS int), CAST(-2.5 AS int), 2.5::float8::int, 3.5::float8::int, "
        "'12'::int + 1, '1.5'::numeric::int, (-0.5)::int",
        "SELECT numeric '1.10' = 1.1, 1.10::text, 1.1::numeric(4, 2)::text, 1.005::numeric(4, 2), 0.0001::numeric(3, 2)",
        "SELECT to_char(1e20::numeric, '9.99EEEE'), to_char(0.000123, 'FM0.999999'), to_char(-0.1, 'FM990.0'), "
        "to_char(1234567, '9G999G999'), to_char(3.14159, '9.99'), to_char(1, '000')",
        "SELECT greatest(1, 2.5, NULL), least('b', 'a'), greatest(NULL::int, NULL), least(3, 1.5, 2)",
        "SELECT n, n::numeric / 3, n / 2 * 2, -n, +n, n % 2 FROM t ORDER BY id",
        "SELECT 'NaN'::float8 = 'NaN'::float8, 'NaN'::float8 > 1, -0.0::float8 = 0.0::float8, "
        "(-0.0::float8)::text, 'NaN'::numeric > 1e300",
        "SELECT round(x), round(x, 1), ceil(x), x::int, trunc(x), floor(x) FROM t ORDER BY id",
        "SELECT '12.34'::money, '12.34'::money * 2, ('1.00'::money)::numeric, '$1,000.50'::money, "
        "'5'::money / 2",
        "SELECT int4 '42', float8 '1.5', numeric '3.14', int8 '9000000000' * 2, float4 '1.1', real '2.5', "
        "double precision '0.1', decimal '1.0'",
        "SELECT 5 BETWEEN 1 AND 10, 5 NOT BETWEEN 6 AND 1, 5 BETWEEN SYMMETRIC 10 AND 1, "
        "5 NOT BETWEEN SYMMETRIC 1 AND 4, NULL BETWEEN 1 AND 2",
        "SELECT 1 / 3::numeric, 1::numeric / 3, 2 / 3.0 * 3, 10::numeric(10, 2) / 4, 1.0 / 7, 10 / 4.0",
        "SELECT 1e308::float8 * 10",
        "SELECT 1e40::float4",
        "SELECT '3.4e38'::float4, 0.1::float4::float8, pg_typeof(1.5::real), 1.1::float4 = 1.1::float8, "
        "1.5::real::text",
        "SELECT 'NaN'::float8::numeric, 'infinity'::numeric::float8, 1e-320::float8 > 0, 4.9e-324::float8",
        "SELECT 7 % -3, -7 % -3, mod(7, -3), 5.5 % -2, div(-7.5, 2), (-7) / 2, -(7 / 2)",
        "SELECT round(123.456, 1), round(-0.5), round(0.5), round(1.5), round(-1.5::float8), round(2.675, 2), "
        "round(1e20::float8)",
        "SELECT sum(x), avg(x), sum(n), avg(n), max(f), min(f), sum(f) FILTER (WHERE f > -1e300 AND f < 1e300) "
        "FROM t",
    ],
    "dates": [
        "SELECT interval '1 year 2 months 3 days 04:05:06.7', interval '1-2', interval 'P1Y2M3DT4H5M6S', "
        "interval '@ 1 hour ago', interval '3 days 2 hours', '1.5 hours'::interval, interval '-1 day +02:00'",
        "SELECT interval '1 day' * 1.5, interval '1 month' / 3, interval '90 minutes' + interval '1 hour', "
        "- interval '1 day', interval '1 mon' = interval '30 days', interval '25 hours' > interval '1 day'",
        "SELECT interval 'P0.5Y', interval 'PT1.5S', interval '1 week', interval '2 decades', interval '1 century', "
        "interval '1 millisecond', interval '1.5 years', interval '10 microseconds'",
        "SELECT justify_days(interval '35 days'), justify_hours(interval '27 hours'), "
        "justify_interval(interval '1 mon -1 hour'), justify_days(interval '-35 days')",
        "SELECT age(timestamp '2024-03-31', timestamp '2024-02-29'), age(date '2024-01-01', date '2023-06-15'), "
        "age(timestamp '2001-04-10', timestamp '1957-06-13'), age(timestamp '2024-01-01', timestamp '2024-01-01 10:00')",
        "SELECT date_trunc('month', ts), date_trunc('week', ts), date_trunc('day', tz, 'Europe/Warsaw'), "
        "date_trunc('hour', tz), date_trunc('quarter', d), date_trunc('year', iv), date_trunc('decade', ts) "
        "FROM t ORDER BY id",
        "SELECT date_trunc('day', tz, 'America/New_York'), date_trunc('month', tz, 'Asia/Tokyo'), "
        "date_trunc('millennium', ts), date_trunc('milliseconds', ts), date_trunc('century', d) FROM t ORDER BY id",
        "SELECT tz AT TIME ZONE 'America/New_York', ts AT TIME ZONE 'UTC', ts AT TIME ZONE 'Asia/Kolkata' AT TIME "
        "ZONE 'UTC', timezone('Europe/Warsaw', tz), tz AT TIME ZONE INTERVAL '-03:00', tz AT TIME ZONE '+02' "
        "FROM t ORDER BY id",
        "SELECT tz + interval '1 day', tz - interval '1 month', tz - '2024-01-01'::timestamptz, ts - ts, d - 1, "
        "d + 7, d - date '2000-01-01', d + time '10:00', d + interval '1 hour' FROM t WHERE id <> 4 ORDER BY id",
        "SELECT to_char(ts, 'YYYY-MM-DD HH24:MI:SS.MS'), to_char(ts, 'Day, DD Month YYYY'), "
        "to_char(ts, 'FMDay FMMonth FMDD'), to_char(ts, 'IYYY-IW-ID'), to_char(ts, 'Q WW DDD J'), "
        "to_char(tz, 'TZ OF TZH:TZM'), to_char(ts, 'HH12 AM am PM'), to_char(ts, 'US FF3 SSSS') FROM t ORDER BY id",
        "SELECT to_char(ts, 'YY Y YYY CC'), to_char(ts, 'mon MON Mon dy DY'), to_char(ts, '\"quoted\" YYYY'), "
        "to_char(ts, 'DDth Dth'), to_char(d, 'YYYY-MM-DD') FROM t ORDER BY id",
        "SELECT to_date('05 Dec 2000', 'DD Mon YYYY'), to_timestamp('2024-01-02 03:04:05', 'YYYY-MM-DD HH24:MI:SS'), "
        "to_timestamp(1700000000), to_timestamp('1999 12 31', 'YYYY MM DD'), to_date('2024-060', 'YYYY-DDD'), "
        "to_timestamp(1.5), to_timestamp('10:30 PM', 'HH:MI AM')",
        "SELECT to_date('2024-13-01', 'YYYY-MM-DD')",
        "SELECT make_date(2024, 2, 29), make_time(10, 30, 1.5), make_timestamp(2024, 1, 2, 3, 4, 5.5), "
        "make_timestamptz(2024, 1, 2, 3, 4, 5, 'Asia/Tokyo'), make_interval(years => 1, days => 3, secs => 1.5), "
        "make_interval(0, 0, 2), make_date(-44, 3, 15)",
        "SELECT extract(year FROM ts), extract(month FROM ts), extract(day FROM ts), extract(hour FROM ts), "
        "extract(minute FROM ts), extract(second FROM ts), extract(milliseconds FROM ts), "
        "extract(microseconds FROM ts) FROM t ORDER BY id",
        "SELECT extract(dow FROM d), extract(isodow FROM d), extract(doy FROM d), extract(week FROM d), "
        "extract(isoyear FROM d), extract(quarter FROM d), extract(century FROM d), extract(decade FROM d), "
        "extract(millennium FROM d), extract(julian FROM d), extract(epoch FROM d) FROM t ORDER BY id",
        "SELECT extract(epoch FROM tz), extract(timezone FROM tz), extract(timezone_hour FROM tz), "
        "extract(timezone_minute FROM tz), extract(epoch FROM iv), extract(day FROM iv), extract(month FROM iv), "
        "extract(year FROM iv), extract(hour FROM iv) FROM t ORDER BY id",
        "SELECT EXTRACT(YEAR FROM DATE '2024-05-06'), EXTRACT('month' FROM DATE '2024-05-06'), "
        "EXTRACT(SECOND FROM TIME '10:11:12.5'), EXTRACT(EPOCH FROM INTERVAL '1 month'), "
        "EXTRACT(epoch FROM timestamptz '1970-01-01 00:00:01+00'), EXTRACT(hour FROM timetz '10:00+02')",
        "SELECT date_part('dow', d), date_part('epoch', tz), date_part('year', iv) FROM t ORDER BY id",
        "SELECT generate_series(date '2024-01-30', date '2024-03-01', interval '1 month') AS m",
        "SELECT generate_series(timestamp '2024-01-01', '2024-01-01 03:00', '1 hour') AS h",
        "SELECT * FROM generate_series('2024-02-27'::date, '2024-03-02'::date, '1 day') AS g(day)",
        "SELECT g::date FROM generate_series('2024-03-30'::timestamptz, '2024-04-01', '1 day') AS g",
        "SELECT (date '2024-01-01', date '2024-02-01') OVERLAPS (date '2024-01-31', date '2024-03-01'), "
        "(time '10:00', interval '1 hour') OVERLAPS (time '10:30', time '12:00'), "
        "(date '2024-01-01', date '2024-01-02') OVERLAPS (date '2024-01-02', date '2024-01-03')",
        "SELECT 'infinity'::date, '-infinity'::timestamptz, isfinite(date 'infinity'), isfinite(ts), "
        "ts > 'infinity', d < 'infinity'::date FROM t ORDER BY id",
        "SELECT 'epoch'::timestamp, 'today'::date - 'yesterday'::date, 'allballs'::time, 'tomorrow'::date > 'today'",
        "SELECT date '2024-01-31' + interval '1 month', timestamp '2024-01-31' + interval '1 month' * 2, "
        "date '2024-03-31' - interval '1 month', date '2024-02-29' - interval '1 year', date '2024-01-01' + 30",
        "SELECT time '23:00' + interval '2 hours', time '10:00' - time '09:30', timetz '10:00+02', "
        "time with time zone '10:00:00-05', time '10:00' + date '2024-01-01', time '12:00' - interval '13 hours'",
        "SELECT timestamp '2024-01-01 10:00' - interval '1 day 1 hour', timestamptz '2024-03-31 02:30 Europe/Warsaw', "
        "'2024-03-31 01:30:00+00'::timestamptz AT TIME ZONE 'Europe/Warsaw', timestamp '2024-01-01 24:00'",
        "SELECT now() - now(), current_date - current_date, localtimestamp - localtimestamp, "
        "statement_timestamp() >= transaction_timestamp(), current_timestamp(2) - current_timestamp(2)",
        "SELECT date_bin('15 minutes', timestamp '2024-01-01 10:07', timestamp '2000-01-01'), "
        "date_trunc('minute', interval '1 hour 5 minutes 30 seconds'), "
        "date_bin('1 day', timestamptz '2024-01-01 10:07+00', timestamptz '2000-01-01 06:00+00')",
        "SELECT iv, iv * 2, iv / 2, ts + iv, d + iv FROM t WHERE id <> 4 ORDER BY id",
        "SELECT to_char(interval '1 day 02:03:04', 'HH24:MI:SS'), to_char(iv, 'DD HH24 MI'), "
        "to_char(interval '-1 year -2 months', 'YYYY MM') FROM t WHERE id = 1",
        "SELECT ts::date, tz::date, ts::time, tz::time, d::timestamp, ts::timestamptz, tz::timestamp FROM t "
        "ORDER BY id",
        "SELECT age(date '2024-02-29'::timestamp, date '2023-02-28'), age(timestamptz '2024-03-31 12:00+02', "
        "timestamptz '2024-03-30 12:00+01')",
        "SELECT d, ts FROM t WHERE d BETWEEN '2000-01-01' AND '2024-12-31' AND ts >= '2000-01-01' ORDER BY id",
        "SELECT ts::timestamp(0), tz::timestamptz(0), ts::timestamp(1), '10:00:00.5'::time(0), "
        "'2024-01-01 10:00:00.123456'::timestamp(3) FROM t ORDER BY id",
        "SELECT timestamp '2024-01-01' + time '10:00' - interval '30 minutes', date '2024-01-01' - 1 + 2, "
        "timestamp '2024-06-15' - date '2024-06-01'",
        "SELECT isodow, count(*) FROM (SELECT extract(isodow FROM g) AS isodow FROM generate_series(date "
        "'2024-01-01', date '2024-01-31', '1 day') AS g) AS s GROUP BY isodow ORDER BY isodow",
        "SELECT EXTRACT(day FROM ts - timestamp '2024-01-01'), EXTRACT(epoch FROM ts - timestamp '2024-01-01') "
        "FROM t WHERE id IN (1, 2) ORDER BY id",
    ],
    "windows": [
        "SELECT id, g, n, row_number() OVER (PARTITION BY g ORDER BY id), rank() OVER (ORDER BY n), "
        "dense_rank() OVER (ORDER BY n NULLS FIRST) FROM t ORDER BY id",
        "SELECT id, sum(n) OVER (ORDER BY id ROWS BETWEEN 1 PRECEDING AND 1 FOLLOWING), "
        "sum(n) OVER (ORDER BY id ROWS UNBOUNDED PRECEDING), sum(n) OVER (ORDER BY id ROWS 2 PRECEDING) FROM t "
        "ORDER BY id",
        "SELECT id, sum(id) OVER (ORDER BY n RANGE BETWEEN UNBOUNDED PRECEDING AND CURRENT ROW), "
        "count(*) OVER (ORDER BY n RANGE BETWEEN CURRENT ROW AND CURRENT ROW), sum(id) OVER (ORDER BY n) FROM t "
        "ORDER BY id",
        "SELECT id, sum(id) OVER (ORDER BY n GROUPS BETWEEN 1 PRECEDING AND CURRENT ROW), "
        "sum(id) OVER (ORDER BY n GROUPS BETWEEN CURRENT ROW AND 1 FOLLOWING EXCLUDE TIES) FROM t ORDER BY id",
        "SELECT id, sum(id) OVER (ORDER BY n ROWS BETWEEN UNBOUNDED PRECEDING AND UNBOUNDED FOLLOWING EXCLUDE "
        "CURRENT ROW), sum(id) OVER (ORDER BY n RANGE BETWEEN UNBOUNDED PRECEDING AND UNBOUNDED FOLLOWING EXCLUDE "
        "GROUP), sum(id) OVER (ORDER BY n ROWS BETWEEN 1 PRECEDING AND 1 FOLLOWING EXCLUDE NO OTHERS) FROM t "
        "ORDER BY id",
        "SELECT id, first_value(id) OVER w, last_value(id) OVER (w ROWS BETWEEN UNBOUNDED PRECEDING AND UNBOUNDED "
        "FOLLOWING), nth_value(id, 2) OVER (w ROWS BETWEEN UNBOUNDED PRECEDING AND CURRENT ROW) FROM t "
        "WINDOW w AS (PARTITION BY g ORDER BY id) ORDER BY id",
        "SELECT id, count(*) FILTER (WHERE n > 1) OVER (ORDER BY id), sum(n) FILTER (WHERE g = 'a') OVER () "
        "FROM t ORDER BY id",
        "SELECT id, ntile(3) OVER (ORDER BY id), percent_rank() OVER (ORDER BY n), cume_dist() OVER (ORDER BY n), "
        "ntile(2) OVER (PARTITION BY g ORDER BY id) FROM t ORDER BY id",
        "SELECT id, lag(n) OVER (ORDER BY id), lag(n, 2, -1) OVER (ORDER BY id), lead(n, 1, 0) OVER (ORDER BY id), "
        "lead(g) OVER (PARTITION BY g ORDER BY id) FROM t ORDER BY id",
        "SELECT id, avg(x) OVER (PARTITION BY g), sum(x) OVER (), max(ts) OVER (PARTITION BY g) FROM t ORDER BY id",
        "SELECT id FROM t ORDER BY row_number() OVER (ORDER BY n DESC NULLS LAST, id)",
        "SELECT g, sum(n), sum(sum(n)) OVER (), rank() OVER (ORDER BY sum(n) DESC NULLS LAST) FROM t GROUP BY g "
        "ORDER BY g",
        "SELECT id, array_agg(n) OVER (ORDER BY id), string_agg(g, ',') OVER (ORDER BY id ROWS BETWEEN 1 PRECEDING "
        "AND CURRENT ROW) FROM t ORDER BY id",
        "SELECT * FROM (SELECT id, rank() OVER (ORDER BY n DESC) AS r FROM t) AS s WHERE r <= 2 ORDER BY id",
        "SELECT id, sum(id) OVER (ORDER BY id ROWS BETWEEN CURRENT ROW AND UNBOUNDED FOLLOWING), "
        "min(id) OVER (ORDER BY id ROWS BETWEEN 2 FOLLOWING AND 3 FOLLOWING) FROM t ORDER BY id",
        "SELECT id, count(*) OVER w1, sum(id) OVER w2 FROM t WINDOW w1 AS (PARTITION BY g), w2 AS (w1 ORDER BY id) "
        "ORDER BY id",
        "SELECT id, row_number() OVER (), count(*) OVER () FROM (SELECT id FROM t ORDER BY id) AS s ORDER BY id",
        "SELECT id, first_value(n) OVER (ORDER BY n NULLS FIRST, id), last_value(n) OVER (ORDER BY id GROUPS "
        "BETWEEN CURRENT ROW AND CURRENT ROW) FROM t ORDER BY id",
        "SELECT id, avg(n) OVER (ORDER BY id ROWS BETWEEN 1 PRECEDING AND 1 FOLLOWING EXCLUDE CURRENT ROW) FROM t "
        "ORDER BY id",
    ],
    "aggregates": [
        "SELECT string_agg(s, ',' ORDER BY id DESC), string_agg(DISTINCT g, '|' ORDER BY g) FROM t",
        "SELECT array_agg(n ORDER BY n NULLS FIRST), array_agg(n) FILTER (WHERE n IS NOT NULL), "
        "array_agg(DISTINCT n), array_agg(n ORDER BY n DESC) FILTER (WHERE id > 1) FROM t",
        "SELECT percentile_cont(0.5) WITHIN GROUP (ORDER BY n), percentile_disc(0.5) WITHIN GROUP (ORDER BY n), "
        "percentile_cont(ARRAY[0.25, 0.75]) WITHIN GROUP (ORDER BY x), mode() WITHIN GROUP (ORDER BY g), "
        "percentile_disc(0.1) WITHIN GROUP (ORDER BY ts DESC) FROM t",
        "SELECT rank(2) WITHIN GROUP (ORDER BY n), dense_rank(2) WITHIN GROUP (ORDER BY n), "
        "percent_rank(2) WITHIN GROUP (ORDER BY n), cume_dist(2) WITHIN GROUP (ORDER BY n) FROM t",
        "SELECT bool_and(b), bool_or(b), every(b), count(b), count(*), count(DISTINCT g), count(ALL g) FROM t",
        "SELECT g, n, count(*), grouping(g, n) FROM t GROUP BY GROUPING SETS ((g), (n), ()) "
        "ORDER BY grouping(g, n), g NULLS FIRST, n NULLS FIRST",
        "SELECT g, n, sum(id), grouping(g), grouping(n) FROM t GROUP BY ROLLUP (g, n) "
        "ORDER BY grouping(g), grouping(n), g NULLS FIRST, n NULLS FIRST",
        "SELECT g, b, count(*) FROM t GROUP BY CUBE (g, b) ORDER BY grouping(g, b), g NULLS FIRST, b NULLS FIRST",
        "SELECT g, n, count(*) FROM t GROUP BY g, ROLLUP (n) ORDER BY grouping(n), g NULLS FIRST, n NULLS FIRST",
        "SELECT g, count(*) FROM t GROUP BY DISTINCT ROLLUP (g), ROLLUP (g) ORDER BY g NULLS FIRST, 2",
        "SELECT g, count(*) FROM t GROUP BY GROUPING SETS (g, ROLLUP (g)) ORDER BY g NULLS FIRST, 2",
        "SELECT count(*) FROM t HAVING count(*) > 0",
        "SELECT avg(n)::numeric(10, 3), stddev(n), stddev_pop(n), variance(x), var_samp(n), var_pop(x) FROM t",
        "SELECT corr(n, x), covar_pop(n, x), regr_slope(x, n), regr_count(x, n), regr_intercept(x, n), "
        "covar_samp(id, n) FROM t",
        "SELECT bit_and(n), bit_or(n), bit_xor(n), bit_and(NULL::int) FROM t",
        "SELECT min(ts), max(tz), min(d), max(s), min(arr), min(m), max(iv), min(ip) FROM t",
        "SELECT json_agg(p ORDER BY id), jsonb_agg(m ORDER BY id) FROM t",
        "SELECT count(*) FILTER (WHERE b), sum(n) FILTER (WHERE g = 'a'), avg(x) FILTER (WHERE x > 0) FROM t",
        "SELECT g, string_agg(s, '') FROM t GROUP BY 1 ORDER BY 1 NULLS FIRST",
        "SELECT count(DISTINCT (g, n)), count(DISTINCT g) FILTER (WHERE n > 0), count(n), count(1) FROM t",
        "SELECT n % 2, count(*) FROM t GROUP BY 1 ORDER BY 1 NULLS LAST",
        "SELECT array_agg(arr ORDER BY id) FROM t WHERE id IN (1, 5)",
        "SELECT g, avg(n) FROM t GROUP BY g HAVING avg(n) > 1 ORDER BY g",
        "SELECT grouping(g), g, sum(n) FROM t GROUP BY ROLLUP (g) ORDER BY 1, 2",
        "SELECT sum(n), count(*) FROM t WHERE false",
        "SELECT max(n), min(g), string_agg(g, ',') FROM t WHERE false",
        "SELECT g, max(n) FILTER (WHERE id > 1), array_agg(id ORDER BY n NULLS FIRST, id) FROM t GROUP BY g "
        "ORDER BY g NULLS LAST",
        "SELECT count(*), g FROM t GROUP BY g, n HAVING n IS NOT NULL ORDER BY g, count(*)",
        "SELECT sum(DISTINCT n), avg(DISTINCT n), count(DISTINCT n) FROM t",
        "SELECT jsonb_object_agg(g, n) FILTER (WHERE g IS NOT NULL), json_object_agg(id, m) FROM t",
    ],
    "distinct_on_and_lateral": [
        "SELECT DISTINCT ON (g) g, id, n FROM t ORDER BY g, id DESC",
        "SELECT DISTINCT ON (g, n % 2) g, n % 2, id FROM t ORDER BY g, n % 2, id",
        "SELECT DISTINCT g FROM t ORDER BY g",
        "SELECT DISTINCT ON (1) g, n FROM t ORDER BY 1, 2 NULLS FIRST",
        "SELECT DISTINCT ON (g) g, s FROM t ORDER BY g NULLS FIRST, s DESC NULLS LAST",
        "SELECT DISTINCT n, g FROM t",
        "SELECT t.id, l.v FROM t, LATERAL (SELECT max(v) AS v FROM unnest(t.arr) AS v) AS l ORDER BY t.id",
        "SELECT t.id, l.* FROM t LEFT JOIN LATERAL (SELECT u.id AS other FROM t AS u WHERE u.n > t.n ORDER BY u.id "
        "LIMIT 1) AS l ON true ORDER BY t.id",
        "SELECT t.id, k FROM t CROSS JOIN LATERAL generate_series(1, t.n) AS k WHERE t.n < 4 ORDER BY t.id, k",
        "SELECT * FROM ROWS FROM (generate_series(1, 2), unnest(ARRAY['a', 'b', 'c'])) AS r(a, b)",
        "SELECT t.id, v.k FROM t, LATERAL (VALUES (t.id * 10), (t.id * 100)) AS v(k) WHERE t.id < 3 ORDER BY v.k",
        "SELECT t.id, e.value FROM t, LATERAL jsonb_array_elements(CASE WHEN jsonb_typeof(t.j) = 'array' "
        "THEN t.j ELSE '[]' END) AS e ORDER BY t.id, e.value::text",
        "SELECT e.name, b.name FROM emp AS e LEFT JOIN LATERAL (SELECT name FROM emp AS x WHERE x.id = e.boss) AS b "
        "ON true ORDER BY e.id",
        "SELECT * FROM t AS a, LATERAL (SELECT count(*) AS c FROM emp WHERE emp.boss = a.id) AS s WHERE s.c > 0 "
        "ORDER BY a.id",
        "SELECT * FROM generate_series(1, 3) AS a(v), LATERAL generate_series(a.v, 3) AS b(w) ORDER BY v, w",
        "SELECT * FROM ROWS FROM (generate_series(1, 2), generate_series(5, 7)) WITH ORDINALITY AS r(a, b, i)",
    ],
    "recursive_ctes": [
        "WITH RECURSIVE r(n) AS (SELECT 1 UNION ALL SELECT n + 1 FROM r WHERE n < 5) SELECT sum(n) FROM r",
        "WITH RECURSIVE tree AS (SELECT id, name, 1 AS depth FROM emp WHERE boss IS NULL UNION ALL "
        "SELECT e.id, e.name, tree.depth + 1 FROM emp AS e JOIN tree ON e.boss = tree.id) SELECT * FROM tree "
        "ORDER BY id",
        "WITH RECURSIVE tree(id, boss) AS (SELECT id, boss FROM emp WHERE boss IS NULL UNION ALL "
        "SELECT e.id, e.boss FROM emp AS e JOIN tree AS p ON e.boss = p.id) SEARCH DEPTH FIRST BY id SET ord "
        "SELECT id, ord FROM tree ORDER BY ord",
        "WITH RECURSIVE tree(id, boss) AS (SELECT id, boss FROM emp WHERE boss IS NULL UNION ALL "
        "SELECT e.id, e.boss FROM emp AS e JOIN tree AS p ON e.boss = p.id) SEARCH BREADTH FIRST BY id SET ord "
        "SELECT id FROM tree ORDER BY ord, id",
        "WITH RECURSIVE walk(a, b) AS (SELECT a, b FROM edge WHERE a = 1 UNION ALL SELECT e.a, e.b FROM edge AS e "
        "JOIN walk AS w ON e.a = w.b) CYCLE a SET is_cycle USING path SELECT a, b, is_cycle, path FROM walk",
        "WITH RECURSIVE walk(a, b) AS (SELECT a, b FROM edge WHERE a = 1 UNION ALL SELECT e.a, e.b FROM edge AS e "
        "JOIN walk AS w ON e.a = w.b) CYCLE a, b SET looped TO 'Y' DEFAULT 'N' USING trail SELECT a, b, looped "
        "FROM walk",
        "WITH RECURSIVE r(n) AS (SELECT 1 UNION SELECT (n % 3) + 1 FROM r) SELECT * FROM r ORDER BY n",
        "WITH RECURSIVE fib(a, b) AS (SELECT 0::numeric, 1::numeric UNION ALL SELECT b, a + b FROM fib WHERE "
        "b < 100) SELECT a FROM fib ORDER BY a",
        "WITH x AS MATERIALIZED (SELECT * FROM t), y AS NOT MATERIALIZED (SELECT id FROM x) SELECT count(*) FROM y",
        "WITH a AS (SELECT 1 AS v), b AS (SELECT v + 1 AS v FROM a) SELECT * FROM a, b",
        "SELECT (WITH c AS (SELECT 2 AS v) SELECT v FROM c), (SELECT count(*) FROM (WITH d AS (SELECT 1) "
        "SELECT * FROM d) AS s)",
        "SELECT path FROM (WITH RECURSIVE p(id, path) AS (SELECT id, ARRAY[id] FROM emp WHERE boss IS NULL "
        "UNION ALL SELECT e.id, p.path || e.id FROM emp AS e JOIN p ON e.boss = p.id) SELECT * FROM p) AS s "
        "ORDER BY path",
        "WITH RECURSIVE up(id, boss, lvl) AS (SELECT id, boss, 0 FROM emp WHERE id = 5 UNION ALL SELECT e.id, "
        "e.boss, up.lvl + 1 FROM emp AS e, up WHERE e.id = up.boss) SELECT string_agg(id::text, '>' ORDER BY lvl) "
        "FROM up",
        "WITH c(k, label) AS (SELECT id, g FROM t) SELECT k, label FROM c WHERE label IS NOT NULL ORDER BY k",
        "WITH RECURSIVE s(d) AS (SELECT date '2024-01-01' UNION ALL SELECT (d + 1)::date FROM s WHERE "
        "d < '2024-01-05') SELECT count(*), max(d) FROM s",
    ],
    "writable_ctes": [
        "WITH ins AS (INSERT INTO q VALUES (10, 1), (11, 2) RETURNING *) SELECT * FROM ins ORDER BY k",
        "WITH del AS (DELETE FROM q WHERE v > 1 RETURNING k) SELECT count(*) FROM del",
        "WITH upd AS (UPDATE q SET v = v * 10 WHERE k = 1 RETURNING k, v AS new_v) SELECT * FROM upd",
        "WITH moved AS (DELETE FROM q WHERE k < 3 RETURNING *) INSERT INTO q SELECT k + 100, v FROM moved "
        "RETURNING k",
        "INSERT INTO q VALUES (1, 5) ON CONFLICT (k) DO UPDATE SET v = EXCLUDED.v + q.v RETURNING *",
        "INSERT INTO q VALUES (1, 5), (7, 7) ON CONFLICT DO NOTHING RETURNING *",
        "INSERT INTO q AS dst VALUES (2, 9) ON CONFLICT (k) DO UPDATE SET v = dst.v + 1 WHERE dst.v < 5 RETURNING k, v",
        "UPDATE q SET v = s.v FROM (VALUES (1, 42)) AS s(k, v) WHERE q.k = s.k RETURNING q.*",
        "DELETE FROM q USING t WHERE q.k = t.id AND t.g = 'a' RETURNING q.k",
        "WITH x AS (INSERT INTO q VALUES (20, 20) RETURNING k) SELECT (SELECT count(*) FROM q), k FROM x",
        "UPDATE q SET (k, v) = (SELECT o.k + 50, o.v FROM q AS o WHERE o.k = q.k) WHERE k = 2 RETURNING *",
        "UPDATE q SET (v, k) = (v + 1, k * 10) WHERE k > 1 RETURNING k, v",
        "INSERT INTO q (k, v) SELECT id + 30, n FROM t WHERE n IS NOT NULL RETURNING k, v",
        "INSERT INTO q (k) VALUES (99) RETURNING v",
        "MERGE INTO q USING (VALUES (1, 9), (7, 7), (2, 1)) AS s(k, v) ON q.k = s.k WHEN MATCHED AND s.v > 5 THEN "
        "UPDATE SET v = s.v WHEN MATCHED THEN DELETE WHEN NOT MATCHED THEN INSERT VALUES (s.k, s.v)",
        "MERGE INTO q AS d USING t AS s ON d.k = s.id WHEN NOT MATCHED AND s.n IS NOT NULL THEN INSERT (k, v) "
        "VALUES (s.id, s.n) WHEN MATCHED THEN UPDATE SET v = d.v + coalesce(s.n, 0)",
        "UPDATE t SET p.a = 9, s = upper(s) WHERE id = 1 RETURNING p, s",
        "DELETE FROM q WHERE k IN (SELECT k FROM q ORDER BY k DESC LIMIT 1) RETURNING *",
        "UPDATE q SET v = NULL WHERE k = 3 RETURNING v IS NULL",
        "WITH a AS (UPDATE q SET v = v + 1 RETURNING k), b AS (DELETE FROM q WHERE k = 3 RETURNING k) "
        "SELECT (SELECT count(*) FROM a), (SELECT count(*) FROM b)",
        "INSERT INTO parent SELECT id + 10, name FROM parent RETURNING tableoid::regclass, id",
        "DELETE FROM ONLY parent WHERE id = 1",
        "UPDATE parent SET name = name || '!' RETURNING name",
        "INSERT INTO q SELECT g, g * 2 FROM generate_series(4, 6) AS g",
        "TRUNCATE q",
    ],
    "rows_and_composites": [
        "SELECT ROW(1, 'a') = ROW(1, 'a'), (1, 2) < (1, 3), (1, NULL) = (1, NULL), ROW(1, NULL) IS NULL, "
        "ROW(NULL, NULL) IS NULL, (1, 2) IS DISTINCT FROM (1, NULL), (1, 2) <> (1, 3)",
        "SELECT (p).a, (p).b, (t.p).a, p FROM t ORDER BY id",
        "SELECT (t.*).id, (t.*).g FROM t ORDER BY id",
        "SELECT (ROW(1, 'x')::pair).b, (NULL::pair).a, ROW(1, 'x')::pair, (1, 'y')::pair",
        "SELECT p, p IS NULL, p IS NOT NULL, p = ROW(1, 'one')::pair FROM t ORDER BY id",
        "SELECT id, (n, g) IN ((1, 'a'), (2, 'b')), (n, g) NOT IN ((1, 'a')) FROM t ORDER BY id",
        "SELECT ROW(t.id, t.g) FROM t ORDER BY id",
        "SELECT (SELECT ROW(1, 2)), ROW(1) = ROW(1), ROW() IS NULL",
        "SELECT count(*) FROM t WHERE (n, id) > (2, 2)",
        "SELECT (x).* FROM (SELECT ROW(1, 'a')::pair AS x) AS s",
        "SELECT (p).* FROM t ORDER BY id",
        "SELECT (jsonb_each(j)).key FROM t WHERE id = 1 ORDER BY 1",
        "SELECT (ARRAY[ROW(1, 'a')::pair])[1].b, (ARRAY[ROW(1, 'a')::pair])[1]",
        "SELECT t FROM t WHERE id = 3",
        "SELECT row_to_json(e), to_jsonb(e.*) FROM emp AS e ORDER BY e.id",
        "SELECT (e.*)::text FROM emp AS e ORDER BY id",
        "SELECT ROW(1, 2) < ROW(1, NULL), ROW(1, 2) < ROW(2, NULL), (1, 2) = ANY (ARRAY[(1, 2), (3, 4)])",
        "SELECT id FROM t WHERE ROW(g, n) IS NOT DISTINCT FROM ROW('b', NULL::int) ORDER BY id",
        "SELECT (p).a + 1, ((p).b || '!') FROM t WHERE (p).a IS NOT NULL ORDER BY (p).a",
        "SELECT a.* FROM (SELECT (p).a FROM t) AS a ORDER BY 1 NULLS FIRST",
    ],
    "conditionals": [
        "SELECT n IS DISTINCT FROM 2, n IS NOT DISTINCT FROM NULL, NULLIF(n, 2), COALESCE(n, -1), "
        "COALESCE(NULL, NULL, 3), GREATEST(n, id), LEAST(n, id, NULL) FROM t ORDER BY id",
        "SELECT CASE WHEN n > 1 THEN 'big' WHEN n IS NULL THEN 'none' ELSE 'small' END, "
        "CASE g WHEN 'a' THEN 1 WHEN NULL THEN 2 END, CASE WHEN false THEN 1 / 0 ELSE 0 END FROM t ORDER BY id",
        "SELECT b IS TRUE, b IS NOT FALSE, b IS UNKNOWN, b IS NOT UNKNOWN, NOT b, b AND NULL, b OR NULL FROM t "
        "ORDER BY id",
        "SELECT NULLIF('', s), coalesce(s, ''), s IS NULL, s = '', s IS NOT NULL FROM t ORDER BY id",
        "SELECT id, n IN (1, NULL), n NOT IN (1, NULL), n IN (SELECT n FROM t), n NOT IN (SELECT n FROM t WHERE "
        "n IS NOT NULL) FROM t ORDER BY id",
        "SELECT CASE WHEN x IS NULL THEN NULL ELSE x END, CASE x WHEN 1.5 THEN 'one and half' END FROM t ORDER BY id",
        "SELECT num_nulls(n, g, s), num_nonnulls(n, g, s) FROM t ORDER BY id",
        "SELECT greatest('a', NULL), least(1, '2'), greatest(date '2024-01-01', ts) FROM t ORDER BY id",
        "SELECT NOT true = false, NOT NULL IS NULL, true AND false OR true, true OR false AND false, "
        "NOT (true AND NULL)",
        "SELECT CASE WHEN n = 1 THEN 'x' END IS NULL, CASE 1 WHEN 1 THEN 'one' ELSE 'other' END, "
        "CASE WHEN NULL THEN 1 ELSE 2 END FROM t ORDER BY id",
        "SELECT coalesce(n, x, f), coalesce(d, ts), coalesce(j, '{}'), coalesce(arr, '{0}') FROM t ORDER BY id",
        "SELECT id FROM t WHERE NOT (n > 1) ORDER BY id",
        "SELECT id, n > 1 IS TRUE, (n > 1) IS NOT TRUE, b = true, b <> false FROM t ORDER BY id",
        "SELECT nullif(1, 1.0), nullif('a', 'b'), nullif(NULL, 1), coalesce(nullif(g, 'a'), 'was a') FROM t ORDER BY id",
    ],
    "casts": [
        "SELECT 't'::regclass, 't'::regclass::oid > 0, 'int4'::regtype, 'pg_catalog.now'::regproc, "
        "'upper(text)'::regprocedure, '+(int4,int4)'::regoperator, pg_typeof(1)::text, 'pg_class'::regclass::text",
        "SELECT 42::oid, '42'::oid, 'varchar'::regtype::text, 'timestamptz'::regtype, 'int'::regtype::oid",
        "SELECT u, u::text, 'A0EEBC99-9C0B-4EF8-BB6D-6BB9BD380A11'::uuid = u, "
        "'{a0eebc99-9c0b4ef8-bb6d6bb9-bd380a11}'::uuid FROM t ORDER BY id",
        "SELECT ip, host(ip), masklen(ip), network(ip), broadcast(ip), family(ip), ip << '192.168.0.0/16'::inet, "
        "ip::text, text(ip) FROM t ORDER BY id",
        "SELECT inet '10.1.2.3' + 1, '10.0.0.0/8'::cidr, abbrev(cidr '10.1.0.0/16'), inet '10.1.2.3' - inet "
        "'10.1.2.0', '192.168.0.1'::inet & '255.255.0.0'::inet, '::1'::inet, '10.0.0.1/32'::cidr",
        "SELECT by, '\\x414243'::bytea, 'abc'::bytea, E'\\\\000\\\\001'::bytea, '\\000'::bytea, octet_length(by), "
        "by::text FROM t ORDER BY id",
        "SELECT B'1010', X'1F', B'1010'::int, X'F'::bit(8), B'101' || B'1', B'1100' & B'1010', ~B'10', B'1001' << 1, "
        "bit_length(B'101'), get_bit(B'101', 0), '101'::varbit, 5::bit(4), B'0011'::bit(2), b'11', x'ff'",
        "SELECT 'abc'::varchar(2), 'abc'::char(2), 12.345::numeric(4, 2), '2024-01-01 10:00:00.123456'::timestamp(3), "
        "'10:00:00.5'::time(0), 'abc'::character varying(1), 'abc'::varchar",
        "SELECT CAST(n AS text), CAST(x AS int), CAST(s AS varchar(3)), CAST(ts AS date), CAST(d AS text), "
        "CAST(b AS int), CAST(b AS text), CAST(n AS bigint), CAST(x AS real) FROM t ORDER BY id",
        "SELECT '1'::boolean, 'yes'::bool, 'off'::bool, 't'::bool::text, true::int, 1::bool, 0::boolean, "
        "'TRUE'::boolean, ' n '::bool",
        "SELECT 'happy'::mood, 'ok'::mood < 'happy'::mood, m, m::text, enum_range(NULL::mood), "
        "enum_first(NULL::mood), enum_range('ok'::mood, NULL) FROM t ORDER BY id",
        "SELECT CAST('{1,2}' AS int[]), '{a,b}'::text[], ARRAY['1', '2']::int[], CAST(ARRAY[1.5, 2.5] AS int[]), "
        "'{\"(1,a)\"}'::pair[], '{{1},{2}}'::int[][], CAST('{}' AS text[])",
        "SELECT 1::text || 'x', 1.5::text, (1.0)::text, 1e2::text, 100::numeric(5, 2)::text, '  12  '::int, "
        "(-1)::text",
        "SELECT '2024-01-01'::date::timestamptz, '2024-06-01 12:00'::timestamp::timestamptz AT TIME ZONE 'UTC', "
        "'10:00'::time::interval, '1 day'::interval::text, '2024-01-01 10:00+02'::timestamptz::date",
        "SELECT int2 '1' + int2 '2', pg_typeof(int2 '1' + int2 '2'), 1::int2::int8, '255'::smallint, "
        "'-32768'::int2, 1::int4::int2",
        "SELECT n::double precision / 3, n::float / 2, n::decimal(5, 1), n::float4, n::real / 3 FROM t ORDER BY id",
        "SELECT pg_typeof(now()), pg_typeof(current_date), pg_typeof('a'::char), pg_typeof('a'::varchar), "
        "pg_typeof(1::numeric(5, 2)), pg_typeof(ARRAY[1]), pg_typeof(interval '1 day'), pg_typeof(1::float),"
        " pg_typeof(1::float(24)), pg_typeof(1::float(25)), pg_typeof(localtime), pg_typeof(current_time)",
        "SELECT CAST('12' AS INTEGER), CAST('1.5' AS DECIMAL(3, 1)), CAST('x' AS CHARACTER VARYING(5)), "
        "CAST(1 AS DOUBLE PRECISION), CAST('2024-01-01' AS TIMESTAMP WITHOUT TIME ZONE), "
        "CAST('2024-01-01 10:00+02' AS TIMESTAMP WITH TIME ZONE), CAST('10:00' AS TIME WITHOUT TIME ZONE), "
        "CAST(1 AS bigint), CAST('10:00+03' AS TIME WITH TIME ZONE), CAST(1 AS SMALLINT)",
        "SELECT ts::timestamp(0), tz::timestamptz(0), x::numeric(4, 0), x::numeric(3, 1) FROM t WHERE id <> 4 "
        "ORDER BY id",
        "SELECT 'abc'::name = 'abc', 'a'::\"char\", 'ab'::\"char\", length('abc'::name)",
        "SELECT x::text, f::text, f::numeric, ts::text, tz::text, iv::text, d::text FROM t ORDER BY id",
        "SELECT '1 day'::interval, 'P1D'::interval::text, '1:2:3'::interval, '1 2:03'::interval, '-1 month'::interval",
        "SELECT CAST(NULL AS int), NULL::text IS NULL, CAST(CAST(1 AS text) AS int) + 1, (1)::bool::int",
        "SELECT 'a' = 'a'::bpchar, 'a '::text = 'a'::char(2), 'a'::char(3)::text || '|', 'a'::char(3) || '|'",
        "SELECT 0.5::float4, 1::float8 / 3::float4, 1.0e-10::float8, 123456789.123456789::float8, "
        "1e15::float8, 1e16::float8, 0.1::real",
        "SELECT to_regclass('t'), to_regclass('missing'), to_regtype('int'), to_regproc('lower')",
        "SELECT '123'::text::int, '1e3'::float8::int, 12345678901::int8::text, '0001'::int, '+5'::int",
        "SELECT 1::int4 = 1::int8, 1::int2 < 2::numeric, 1.0::float8 = 1::numeric, '1'::text = 1::text",
        "SELECT '12.34'::money::text, 10::money, (9.99::numeric)::money",
    ],
    "ordering_and_limits": [
        "SELECT id FROM t ORDER BY id FETCH FIRST 2 ROWS ONLY OFFSET 1",
        "SELECT id, n FROM t ORDER BY n NULLS FIRST, id",
        "SELECT id, n FROM t ORDER BY n DESC NULLS LAST, id DESC",
        "SELECT id FROM t ORDER BY n USING <, id USING >",
        "SELECT id FROM t ORDER BY g USING > NULLS FIRST, id USING <",
        "SELECT id FROM t ORDER BY id LIMIT 2 OFFSET 1",
        "SELECT id FROM t ORDER BY id OFFSET 2 ROWS FETCH FIRST 2 ROWS ONLY",
        "SELECT * FROM (SELECT id, n FROM t ORDER BY n NULLS LAST FETCH FIRST 2 ROWS WITH TIES) AS s",
        "SELECT * FROM (SELECT id, g FROM t ORDER BY g FETCH FIRST ROW WITH TIES) AS s",
        "SELECT id FROM t ORDER BY id FETCH NEXT ROW ONLY",
        "SELECT id FROM t ORDER BY id LIMIT ALL",
        "SELECT id FROM t ORDER BY id LIMIT NULL OFFSET 0",
        "SELECT id FROM t ORDER BY id LIMIT (SELECT 2) OFFSET (SELECT 1)",
        "SELECT id FROM t ORDER BY g DESC NULLS FIRST, n ASC NULLS FIRST, id",
        "SELECT g, count(*) FROM t GROUP BY g ORDER BY count(*) DESC, g NULLS FIRST",
        "SELECT id FROM t ORDER BY -id",
        "SELECT id AS k, n FROM t ORDER BY k DESC",
        "SELECT id, n FROM t ORDER BY 2 NULLS FIRST, 1",
        "SELECT s FROM t ORDER BY s COLLATE \"C\", id",
        "SELECT id FROM t ORDER BY id FETCH FIRST (1 + 1) ROWS ONLY",
        "SELECT id FROM t ORDER BY id OFFSET 1 ROW",
        "SELECT id FROM t ORDER BY id OFFSET 3",
        "SELECT id FROM t ORDER BY x DESC, id",
        "SELECT id FROM t ORDER BY f, id",
        "SELECT id FROM t ORDER BY ts NULLS FIRST, id",
        "SELECT id FROM t ORDER BY arr, id",
        "SELECT id FROM t ORDER BY j, id",
        "SELECT id FROM t ORDER BY m DESC, id",
        "SELECT id FROM t ORDER BY b, id",
        "SELECT id FROM t ORDER BY length(s) DESC NULLS LAST, s, id",
        "SELECT id FROM t ORDER BY CASE WHEN g = 'b' THEN 0 ELSE 1 END, id DESC",
        "SELECT id, s FROM t ORDER BY s DESC",
    ],
    "row_locking": [
        "SELECT id FROM t WHERE id = 1 FOR UPDATE",
        "SELECT id FROM t WHERE id = 1 FOR NO KEY UPDATE",
        "SELECT id FROM t WHERE id = 1 FOR SHARE",
        "SELECT id FROM t WHERE id = 1 FOR KEY SHARE",
        "SELECT id FROM t WHERE id < 3 FOR UPDATE OF t NOWAIT",
        "SELECT id FROM t WHERE id < 3 FOR SHARE SKIP LOCKED",
        "SELECT t.id, emp.name FROM t JOIN emp ON emp.id = t.id FOR UPDATE OF t FOR SHARE OF emp",
        "SELECT id FROM t ORDER BY id LIMIT 1 FOR UPDATE SKIP LOCKED",
        "SELECT a.id FROM t AS a, emp AS e WHERE a.id = e.id FOR NO KEY UPDATE OF a, e",
    ],
    "set_operations": [
        "SELECT n FROM t UNION SELECT id FROM emp ORDER BY 1 NULLS FIRST",
        "SELECT n FROM t UNION ALL SELECT n FROM t ORDER BY n LIMIT 3",
        "(SELECT id FROM t ORDER BY id LIMIT 2) UNION ALL (SELECT id FROM t ORDER BY id DESC LIMIT 1)",
        "SELECT g FROM t INTERSECT SELECT 'a'",
        "SELECT g FROM t EXCEPT SELECT 'a'",
        "SELECT g FROM t INTERSECT ALL SELECT g FROM t WHERE id <> 1",
        "SELECT n FROM t EXCEPT ALL SELECT 2",
        "SELECT 1 UNION SELECT 2 INTERSECT SELECT 2",
        "(SELECT 1 UNION SELECT 2) INTERSECT SELECT 2",
        "SELECT 1 EXCEPT (SELECT 2 UNION SELECT 1)",
        "SELECT 1 UNION ALL SELECT 1 EXCEPT SELECT 2",
        "SELECT 1 AS a UNION SELECT 2 ORDER BY a DESC",
        "SELECT * FROM (VALUES (1, 'a'), (2, NULL)) AS v(a, b) ORDER BY a",
        "VALUES (1, 'a'), (2, 'b') ORDER BY 1 DESC",
        "VALUES (1.5), (2), (NULL)",
        "SELECT * FROM (SELECT 1 UNION ALL SELECT 2) AS s(x)",
        "SELECT 1.5 UNION SELECT 1",
        "SELECT NULL UNION SELECT 1",
        "SELECT 'a' UNION SELECT 'b' ORDER BY 1",
        "(SELECT 1) UNION ALL (SELECT 2) ORDER BY 1 LIMIT 1",
        "SELECT ARRAY[1] UNION SELECT '{2}'",
        "SELECT id FROM t UNION SELECT id FROM t EXCEPT SELECT 1 ORDER BY 1",
        "SELECT id, g FROM t WHERE id < 3 UNION ALL SELECT id, name FROM emp WHERE id > 3 ORDER BY 1, 2",
        "SELECT count(*) FROM (SELECT g FROM t UNION SELECT g FROM t) AS s",
        "SELECT x FROM (SELECT n AS x FROM t UNION ALL SELECT boss FROM emp) AS s WHERE x IS NOT NULL ORDER BY x",
        "SELECT 1 INTERSECT SELECT 1 UNION SELECT 3 ORDER BY 1",
        "SELECT d FROM t UNION SELECT ts FROM t ORDER BY 1 NULLS FIRST",
    ],
    "subqueries_and_joins": [
        "SELECT id, (SELECT max(id) FROM emp WHERE emp.id < t.id) FROM t ORDER BY id",
        "SELECT id FROM t WHERE EXISTS (SELECT 1 FROM emp WHERE emp.boss = t.id) ORDER BY id",
        "SELECT id FROM t WHERE NOT EXISTS (SELECT 1 FROM emp WHERE emp.boss = t.id) ORDER BY id",
        "SELECT id FROM t WHERE n IN (SELECT boss FROM emp) ORDER BY id",
        "SELECT id FROM t WHERE n NOT IN (SELECT boss FROM emp) ORDER BY id",
        "SELECT * FROM (SELECT id, n FROM t WHERE n > 1) AS s ORDER BY id",
        "SELECT id FROM t WHERE n > ANY (SELECT boss FROM emp) AND n >= ALL (SELECT n FROM t WHERE n < 3) ORDER BY id",
        "SELECT id FROM t ORDER BY (SELECT count(*) FROM emp WHERE emp.boss = t.id) DESC, id",
        "SELECT g, count(*) FROM t GROUP BY g HAVING count(*) > (SELECT count(*) FROM emp WHERE boss = 1) - 1 "
        "ORDER BY g",
        "SELECT (SELECT n FROM t WHERE id = 99), (SELECT max(n) FROM t)",
        "SELECT (SELECT n FROM t)",
        "SELECT id FROM t WHERE (n, g) IN (SELECT n, g FROM t WHERE id = 1)",
        "SELECT id, ARRAY(SELECT unnest(arr) ORDER BY 1 DESC) FROM t ORDER BY id",
        "SELECT t.id, s.c FROM t JOIN (SELECT boss, count(*) AS c FROM emp GROUP BY boss) AS s ON s.boss = t.id "
        "ORDER BY 1",
        "SELECT EXISTS (SELECT 1 FROM t WHERE n > 100), (SELECT count(*) FROM t) > 0",
        "SELECT id FROM t WHERE id = (SELECT min(id) FROM t)",
        "SELECT * FROM t AS a WHERE a.n = (SELECT max(b.n) FROM t AS b WHERE b.g = a.g) ORDER BY id",
        "SELECT count(*) FROM t WHERE s LIKE ANY (ARRAY['a%', 'H%']) OR s ILIKE ALL (ARRAY['%B%', 'A%'])",
        "SELECT t.id, emp.name FROM t FULL JOIN emp USING (id) ORDER BY id",
        "SELECT * FROM t NATURAL JOIN (SELECT id, 'a' AS g FROM emp) AS e ORDER BY id",
        "SELECT t.id, e.id FROM t LEFT JOIN emp AS e ON e.boss = t.id AND e.id > 2 ORDER BY t.id, e.id",
        "SELECT t.id, e.id FROM t RIGHT JOIN emp AS e ON e.id = t.n ORDER BY e.id, t.id",
        "SELECT count(*) FROM t CROSS JOIN emp",
        "SELECT a.id, b.id FROM t AS a JOIN t AS b ON a.n = b.n AND a.id < b.id ORDER BY 1, 2",
        "SELECT j.id, t.g FROM t JOIN emp USING (id) AS j WHERE j.id < 3 ORDER BY j.id",
        "SELECT e.name, b.name FROM emp AS e LEFT OUTER JOIN emp AS b ON b.id = e.boss ORDER BY e.id",
        "SELECT id FROM t WHERE n = ANY (SELECT boss FROM emp WHERE boss IS NOT NULL) ORDER BY id",
        "SELECT id, g IN (SELECT g FROM t WHERE id > 4) FROM t ORDER BY id",
        "SELECT (SELECT string_agg(name, ',' ORDER BY name) FROM emp WHERE boss = t.id) FROM t ORDER BY id",
        "SELECT * FROM t JOIN emp ON true WHERE t.id = 1 AND emp.id = 2",
        "SELECT s.* FROM (SELECT g, max(n) AS top FROM t GROUP BY g) AS s WHERE s.top > 1 ORDER BY s.g",
        "SELECT id FROM t WHERE n IN (1, 2) AND g NOT IN ('b') ORDER BY id",
        "SELECT id FROM t WHERE id IN (SELECT a FROM edge EXCEPT SELECT b FROM edge WHERE b > 3) ORDER BY id",
    ],
    "sampling_inheritance_and_system_columns": [
        "UPDATE parent* SET name = name || '!' WHERE id <> 1 RETURNING tableoid::regclass, *",
        "DELETE FROM parent * AS p WHERE p.id > 1 RETURNING p.tableoid::regclass, p.id",
        "SELECT count(*) FROM t TABLESAMPLE SYSTEM (100)",
        "SELECT count(*) FROM t TABLESAMPLE BERNOULLI (100) REPEATABLE (1)",
        "SELECT count(*) FROM t AS s TABLESAMPLE BERNOULLI (0)",
        "SELECT * FROM ONLY parent ORDER BY id",
        "SELECT * FROM parent* ORDER BY id",
        "SELECT count(*) FROM ONLY parent AS p",
        "SELECT tableoid::regclass, count(*) FROM parent GROUP BY 1 ORDER BY 1",
        "SELECT ctid, id FROM t ORDER BY id",
        "SELECT xmin = xmin, cmin, ctid = '(0,1)' FROM t ORDER BY id",
        "SELECT t.ctid FROM t WHERE t.ctid = '(0,1)'",
        "SELECT p.tableoid = 'child'::regclass, p.name FROM parent AS p ORDER BY p.id",
        "SELECT id FROM ONLY t ORDER BY id",
    ],
    "names_and_misc": [
        "SELECT 1 AS \"Mixed Case\", 2 AS \"select\", 3 AS from_, 4 AS \"a\"\"b\"",
        "SELECT t.* FROM t ORDER BY id",
        "SELECT * FROM t WHERE g IS NULL",
        "SELECT \"t\".\"id\" FROM \"t\" WHERE \"id\" = 1",
        "SELECT pg_typeof(NULL), NULL::int, pg_typeof('a'), pg_typeof(1.0), pg_typeof(1), pg_typeof(3000000000)",
        "SELECT 'a' || 'b' = 'ab', 1 + 1 = 2 AND NOT false, 5 OPERATOR(pg_catalog.+) 3, "
        "2 OPERATOR(pg_catalog.*) 3 + 1",
        "SELECT 1 WHERE false",
        "SELECT",
        "SELECT 1, 2 FROM t WHERE id = 1",
        "SELECT id AS \"ID\", n \"N\" FROM t ORDER BY \"ID\"",
        "SELECT sum(t.n) AS total FROM public.t AS t",
        "SELECT count(*) FROM pg_catalog.pg_class WHERE relname = 't'",
        "SELECT current_setting('TimeZone') IS NOT NULL, version() LIKE 'PostgreSQL%'",
        "SELECT abs(-1) AS abs, upper('x') AS upper, t.n AS n FROM t WHERE t.id = 1",
        "SELECT n + 1, n - 1 FROM t WHERE id = 1",
        "SELECT x.* FROM t AS x WHERE x.id = 2",
        "SELECT coalesce(max(n), 0) AS top FROM t",
        "SELECT id FROM t WHERE g = 'a' AND (n = 1 OR n = 2) AND NOT b ORDER BY id",
        "SELECT generate_series(1, 3), generate_series(1, 2)",
        "SELECT * FROM generate_series(1, 10, 3) AS g",
        "SELECT * FROM generate_series(5, 1, -2)",
        "SELECT * FROM generate_series(0.5, 2.0, 0.5) AS g(v)",
    ],
    "precedence": [
        "SELECT 2 & 3 + 1, 1 | 2 * 3, 1 << 2 + 1, 5 # 3 * 2, 2 * 3 ^ 2, 4 / 2 ^ 2, 'x' || 1 + 2, 1 + 2 || 'x'",
        "SELECT @ -5 + 1, |/ 16 + 9, ||/ 8 * 8, ~ 5 + 1, - 5 + 1, -(5 + 1), - -5, -5 ^ 2, (-5) ^ 2",
        "SELECT 'a' || 'b' = 'ab', 'ab' LIKE 'a' || '%', 1 < 2 IS TRUE, NOT 1 = 2 AND true, NOT true OR true, "
        "NOT (true OR true)",
        "SELECT 1 BETWEEN 0 AND 2 AND true, 2 BETWEEN 1 + 1 AND 3, 'b' BETWEEN 'a' AND 'c' = true, "
        "1 IN (1, 2) = true, NULL IS NULL = true, (NULL IS NULL) = true",
        "SELECT 2 + 3 || '', 10 - 2 + 1, 10 - (2 + 1), 2 * (3 + 4) * 5, 100 / 10 * 2, 100 / (10 * 2), 7 % 3 * 2",
        "SELECT ARRAY[1] || 2 * 3, ARRAY[1, 2] @> ARRAY[1] = true, 3 = ANY (ARRAY[1, 2] || 3), "
        "'{\"a\": 1}'::jsonb -> 'a' = '1', '{\"a\": 1}'::jsonb ->> 'a' || 'x'",
        "SELECT x::int + 1, -x::int, (-x)::int, x::text || 'y', -1::int FROM t WHERE id = 1",
        "SELECT n IS NULL OR n > 1 AND g = 'a', (n IS NULL OR n > 1) AND g = 'a', NOT n > 1 IS NULL FROM t ORDER BY id",
        "SELECT 'abc' LIKE 'a%' AND 'abc' NOT LIKE 'b%', 'a' ILIKE 'A' OR false, 'ab' SIMILAR TO 'a_' = true",
        "SELECT 1 = 1 IS NOT FALSE, 1 <> 2 IS TRUE, (1 < 2) = (2 < 3), 1 < 2 AND (2 < 3) = true",
        "SELECT 2 ^ 2 * 3, 2 * 2 ^ 3, - 2 ^ 3 ^ 2, (2 ^ 3) ^ 2, 2 ^ (3 ^ 2)",
        "SELECT 5 - 3 - 1, 5 - (3 - 1), 2 ^ -1, 8 / 2 / 2, 8 / (2 / 2), 1 - -1, 1 + +1",
        "SELECT CASE WHEN 1 = 1 THEN 1 ELSE 0 END + 1, COALESCE(NULL, 1) * 2, (SELECT 1) + 1, 1 + (SELECT 2) * 3",
        "SELECT s || ' ' || g, s || (n + 1), n + 1 || s FROM t WHERE id = 1",
        "SELECT x IS NOT NULL AND x > 0, NOT x IS NULL, x IS NULL = false FROM t ORDER BY id",
        "SELECT 1 OPERATOR(pg_catalog.+) 2 * 3, 2 OPERATOR(pg_catalog.*) 3 + 1, 2 OPERATOR(pg_catalog.^) 3 ^ 2",
    ],
    "names_and_quoting": [
        "SELECT \"order\", \"user\", \"select\", \"Case\", type, value, key, name, year, month FROM kw ORDER BY \"order\"",
        "SELECT \"left\" + \"right\", \"time\", \"date\", \"timestamp\", \"end\" FROM kw ORDER BY 1",
        "SELECT k.\"order\", k.type, k.value FROM kw AS k WHERE k.\"user\" IS NOT NULL",
        "SELECT max(\"order\") AS \"max\", count(*) AS \"count\", sum(value) AS value FROM kw",
        "SELECT year, month, count(*) FROM kw GROUP BY year, month ORDER BY year",
        "SELECT ID, G FROM T WHERE Id = 1",
        "SELECT T.ID FROM PUBLIC.T WHERE T.N = 1",
        "SELECT \"t\".\"id\" AS \"Id\", \"g\" AS \"G\" FROM \"public\".\"t\" ORDER BY 1",
        "SELECT a.b FROM (SELECT 1 AS b) AS a",
        "SELECT x.a, x.b, x.name FROM emp AS x(a, b) ORDER BY x.a",
        "SELECT v.* FROM (VALUES (1, 2)) AS v(\"Upper\", lower)",
        "SELECT 1 AS \"a b\", 2 AS \"a.b\", 3 AS \"\"\"\", 4 AS \"ünïcode\", 5 AS _x, 6 AS x1",
        "SELECT type, key FROM kw WHERE type IN ('a', 'b') AND key LIKE 'k%' ORDER BY type",
        "SELECT \"user\" AS user_name FROM kw ORDER BY 1 NULLS FIRST",
        "SELECT kw.\"time\" + interval '1 hour', kw.\"date\" + 1 FROM kw ORDER BY 1",
        "SELECT cast(value AS text), text(value), value::text FROM kw ORDER BY 1",
        "SELECT name, (SELECT max(name) FROM kw AS k2 WHERE k2.year < kw.year) FROM kw ORDER BY name",
        "SELECT * FROM kw WHERE \"select\" = 10",
        "SELECT count(*) FROM t AS \"T\" WHERE \"T\".id > 1",
        "SELECT t.id FROM t AS t JOIN t AS u ON u.id = t.id + 1 ORDER BY 1",
    ],
    "comments": [
        "SELECT 1 -- one\n, 2 /* two */, 3",
        "SELECT id -- the key\nFROM t -- the table\nWHERE id = 1 -- one row",
        "SELECT /* a */ id /* b */ FROM /* c */ t /* d */ WHERE /* e */ id /* f */ = /* g */ 1",
        "SELECT 1 /* nested /* inner */ still comment */ + 1",
        "SELECT '-- not a comment', '/* nor this */', $$-- nor$$",
        "SELECT id FROM t WHERE g = 'a' -- and n > 1\nORDER BY id",
        "-- leading comment\nSELECT 1",
        "SELECT count(*) -- c\n FILTER (WHERE n > 1) FROM t",
        "SELECT 1 - -1, 1 - - 1, 1 -/* c */-1",
        "SELECT CASE -- c\n WHEN n > 1 THEN 'a' -- d\n ELSE 'b' END FROM t ORDER BY id",
    ],
    "more_literals": [
        "SELECT -9223372036854775808, pg_typeof(-9223372036854775808), -2147483648, pg_typeof(-2147483648), "
        "2147483648, pg_typeof(2147483648), pg_typeof(9223372036854775808)",
        "SELECT 00012, 1.0e10, 1e-3::numeric, 0.0, -0.0, 1.50, 100., pg_typeof(1e2), pg_typeof(100.)",
        "SELECT E'\\101', E'\\u00e9', E'\\U0001F600', U&'\\0041\\00e9', E'a\\\\b', E'\\t|', E'\\b\\f\\r'",
        "SELECT 'a''b', 'a\\b', $q$a'b$q$, $_$x$_$, $a1$y$a1$",
        "SELECT B'', X'', B'0', X'0', B'1'::int, X'00FF'::bit(16)::int, b'101'::bit(3)",
        "SELECT ''::bytea, '\\x'::bytea, '\\xDEADbeef'::bytea, 'a\\\\b'::bytea, E'\\\\x41'::bytea",
        "SELECT interval '0', interval '1', interval '-1 -1:00', interval '1 day -1 hour', "
        "interval '1 mon 1 day 1 hour 1 minute 1.5 second'",
        "SELECT date 'epoch', timestamp 'epoch', timestamp '2024-01-01 10:00:00+05', timestamptz '2024-01-01 10:00', "
        "time '24:00', timetz '10:00-03'",
        "SELECT array['a', NULL]::text[], '{\"a b\",\"c,d\"}'::text[], '{NULL,\"NULL\"}'::text[]",
        "SELECT '(1,2)'::pair, '(,)'::pair, '(1,\"x,y\")'::pair, ROW(NULL, NULL)::pair",
        "SELECT 'on'::bool, 'f'::boolean, 'Y'::bool, '0'::boolean, TRUE, FALSE, NULL::bool",
        "SELECT 'ok'::mood, mood 'happy', int4 '7', float8 '2.5', bool 'yes', text 'x', varchar 'y', "
        "timetz '01:02+03', double precision '0.25', time with time zone '10:00+01', time without time zone '10:00'",
    ],
    "xml": [
        "SELECT xmlelement(name foo, xmlattributes('x' AS bar), 'text'), xmlforest(1 AS a, 'b' AS b)",
        "SELECT xmlparse(content '<a>1</a>'), xmlparse(document '<r/>'), xmlserialize(content '<a/>'::xml AS text)",
        "SELECT xpath('/a/b/text()', '<a><b>1</b><b>2</b></a>'::xml), xpath_exists('/a', '<a/>'::xml)",
        "SELECT xmlagg(xmlelement(name i, id) ORDER BY id) FROM t",
        "SELECT xmlconcat('<a/>'::xml, '<b/>'::xml)::text, xmlcomment('c')::text",
        "SELECT xmlpi(name php, 'echo')",
        "SELECT '<a>x</a>'::xml IS DOCUMENT, xml_is_well_formed('<a>')",
    ],
    "select_into_and_schema_changes": [
        "SELECT id, g INTO TEMP tmp_into FROM t WHERE id < 3",
        "SELECT * INTO UNLOGGED into_copy FROM q",
        "CREATE TEMP TABLE tmp_as AS SELECT id, n * 2 AS twice FROM t WHERE n IS NOT NULL",
        "CREATE TABLE made_as AS SELECT g, count(*) AS c FROM t GROUP BY g",
    ],
    # What a simplifier may fold: each must keep NULL, integer division, overflow and types.
    "folding": [
        "SELECT n = n, n <> n, n * 0, n - n, n + 0, n * 1, n / 1, coalesce(n, n), n IS NOT DISTINCT FROM n FROM t "
        "ORDER BY id",
        "SELECT b AND NOT b, b OR NOT b, NOT NOT b, b AND true, b OR false, b AND false, b OR true, b = true, "
        "b IS TRUE FROM t ORDER BY id",
        "SELECT 10 / 4, -7 / 2, -7 % 2, 7 / -2, 1 / 3, 2 ^ 3, 0.1 + 0.2, 10 / 4.0, 1e3 + 1, 9 / 3 * 3, 7 / 2 * 2",
        "SELECT 2147483647 + 0, 2147483647::int8 + 1, -2147483648, -(-2147483647), 32767::int2 * 1",
        "SELECT 2147483647 * 2",
        "SELECT 1 / 0 WHERE false",
        "SELECT CASE WHEN 1 / 0 = 1 THEN 1 END FROM t WHERE false",
        "SELECT 'a' || NULL, NULL = NULL, NULL <> 1, NULL AND false, NULL OR true, NOT NULL, NULL IS NULL, "
        "NULL::int + 1, coalesce(NULL, NULL)",
        "SELECT 'a' || 'b', 'a' || 1, 1 || 2, upper('x') || lower('Y'), length('abc') + 1, 'abc' LIKE 'a%', "
        "'abc' = 'abc ', 'abc'::char(5) = 'abc'",
        "SELECT CASE WHEN true THEN 1 ELSE 2 END, CASE WHEN false THEN 1 END, CASE WHEN NULL THEN 1 ELSE 2 END, "
        "CASE 1 WHEN 1 THEN 'a' WHEN 1 THEN 'b' END, CASE NULL WHEN NULL THEN 'n' ELSE 'x' END",
        "SELECT id FROM t WHERE 1 = 1 AND (n > 1 OR false) AND NOT (g IS NULL AND true) ORDER BY id",
        "SELECT id FROM t WHERE n > 1 OR n <= 1 ORDER BY id",
        "SELECT id FROM t WHERE NOT (n <> 2) ORDER BY id",
        "SELECT id FROM t WHERE n IN (1, 2) OR n IN (2, 5) ORDER BY id",
        "SELECT id FROM t WHERE n BETWEEN 2 AND 1 OR n BETWEEN SYMMETRIC 6 AND 5 ORDER BY id",
        "SELECT id FROM t WHERE n = 2 AND n = 2 AND id > 0 ORDER BY id",
        "SELECT id FROM t WHERE (n = 1 AND g = 'a') OR (n = 1 AND g = 'b') OR (n = 1 AND g IS NULL) ORDER BY id",
        "SELECT id FROM t WHERE x > 1.5 AND x > 1 ORDER BY id",
        "SELECT id FROM t WHERE NOT (x IS NULL) AND NOT (NOT b) ORDER BY id",
        "SELECT date '2024-01-31' + 1, date '2024-01-31' + interval '1 month', timestamp '2024-01-01' + interval '1.5 days',"
        " interval '1 day' + interval '1 hour', date '2024-03-01' - date '2024-02-01', '2024-01-01'::date - 1",
        "SELECT cast(1.5 AS int), cast('1.50' AS numeric) * 2, cast(2.5 AS numeric(3, 0)), 1.0 * 3, 3 * 1.0, "
        "cast(1 AS numeric) / 3, 5 % 3.0, abs(-2.5), round(2.45, 1), floor(-0.5)",
        "SELECT x FROM (SELECT n + 1 AS x FROM t WHERE n > 0) AS s WHERE x > 2 ORDER BY x",
        "SELECT s.id FROM (SELECT * FROM t WHERE n IS NOT NULL) AS s JOIN (SELECT id FROM emp WHERE boss IS NULL "
        "OR boss > 1) AS e ON e.id = s.id ORDER BY 1",
        "SELECT * FROM (SELECT id, n FROM t ORDER BY n DESC NULLS LAST LIMIT 3) AS s WHERE n > 1 ORDER BY id",
        "SELECT * FROM (SELECT g, count(*) AS c FROM t GROUP BY g) AS s WHERE c > 1 OR g IS NULL ORDER BY g",
        "SELECT * FROM (SELECT DISTINCT n FROM t) AS s WHERE n IS NOT NULL ORDER BY n",
        "SELECT * FROM (SELECT id, row_number() OVER (ORDER BY id DESC) AS r FROM t) AS s WHERE id > 2 ORDER BY id",
        "SELECT * FROM (SELECT n FROM t UNION ALL SELECT boss FROM emp) AS s(v) WHERE v > 1 ORDER BY v",
        "SELECT * FROM (SELECT id, random() > 2 AS never FROM t) AS s WHERE NOT never ORDER BY id",
        "SELECT a.id FROM t AS a LEFT JOIN emp AS e ON e.id = a.id WHERE e.id IS NULL OR e.boss = 1 ORDER BY 1",
        "SELECT a.id, e.name FROM t AS a LEFT JOIN emp AS e ON e.id = a.id AND e.boss IS NOT NULL WHERE a.n > 0 "
        "ORDER BY 1",
        "SELECT a.id FROM t AS a WHERE a.id IN (SELECT e.boss FROM emp AS e WHERE e.boss IS NOT NULL) ORDER BY 1",
        "SELECT a.id FROM t AS a WHERE a.n NOT IN (SELECT e.boss FROM emp AS e) ORDER BY 1",
        "SELECT a.id FROM t AS a WHERE EXISTS (SELECT 1 FROM emp AS e WHERE e.id = a.n AND e.boss IS NULL) ORDER BY 1",
        "SELECT a.id, (SELECT count(*) FROM emp AS e WHERE e.boss = a.id) FROM t AS a ORDER BY 1",
        "SELECT id FROM t WHERE id = ANY (ARRAY[1, NULL, 3]) AND NOT id = ALL (ARRAY[1, 1]) ORDER BY id",
        "SELECT count(*), count(n), sum(n) / count(n), avg(n)::numeric(10, 2) FROM t WHERE 1 = 1",
        "SELECT * FROM (SELECT 1 AS a, 2 AS b) AS s WHERE a < b",
        "SELECT * FROM (SELECT id, n, n * 2 AS twice FROM t) AS s WHERE twice = n + n ORDER BY id",
        "WITH c AS (SELECT id, n FROM t WHERE n > 1) SELECT * FROM c WHERE id > 1 UNION SELECT * FROM c WHERE n = 5 "
        "ORDER BY 1",
        "SELECT id FROM t WHERE s LIKE '%' ORDER BY id",
        "SELECT id FROM t WHERE coalesce(n, 0) = 0 ORDER BY id",
        "SELECT id FROM t WHERE NULLIF(n, 2) IS NULL ORDER BY id",
        "SELECT id FROM t WHERE length(s) = length(s) ORDER BY id",
        "SELECT id FROM t WHERE CASE WHEN n > 1 THEN true ELSE false END ORDER BY id",
        "SELECT id FROM t WHERE CASE WHEN n > 1 THEN true END IS NOT TRUE ORDER BY id",
        "SELECT id FROM t WHERE ts + interval '1 day' > timestamp '2024-01-01' ORDER BY id",
        "SELECT id FROM t WHERE d - 1 < date '2024-01-01' ORDER BY id",
        "SELECT id FROM t WHERE -n < -1 ORDER BY id",
        "SELECT id FROM t WHERE n + 1 > 2 ORDER BY id",
        "SELECT id FROM t WHERE 2 * n = 4 ORDER BY id",
        "SELECT id FROM t WHERE n / 2 = 1 ORDER BY id",
        "SELECT id FROM t WHERE x * 2 = 3.00 ORDER BY id",
        "SELECT id FROM t WHERE f * 1 = f ORDER BY id",
        "SELECT id FROM t WHERE (n, id) = (2, 2) OR (n, id) IN ((1, 1)) ORDER BY id",
        "SELECT id FROM t WHERE NOT (n > 1 AND g = 'a') ORDER BY id",
        "SELECT id FROM t WHERE NOT (n > 1 OR g = 'a') ORDER BY id",
        "SELECT id FROM t WHERE NOT n IN (1, 2) ORDER BY id",
        "SELECT id FROM t WHERE NOT n BETWEEN 1 AND 2 ORDER BY id",
        "SELECT id FROM t WHERE NOT s LIKE 'a%' ORDER BY id",
        "SELECT id FROM t WHERE NOT (n IS NULL) ORDER BY id",
        "SELECT id FROM t WHERE NOT (b IS NOT TRUE) ORDER BY id",
        "SELECT id FROM t WHERE NOT (n = 1) IS TRUE ORDER BY id",
        "SELECT id FROM t WHERE (n > 1) = false ORDER BY id",
        "SELECT id FROM t WHERE (n > 1) <> true ORDER BY id",
        "SELECT id FROM t WHERE (n > 1) IS DISTINCT FROM true ORDER BY id",
        "SELECT id FROM t WHERE n > 1 AND (n > 1 OR g = 'z') ORDER BY id",
        "SELECT id FROM t WHERE n > 1 OR (n > 1 AND g = 'z') ORDER BY id",
        "SELECT id FROM t WHERE greatest(n, 2) = 2 ORDER BY id",
        "SELECT id FROM t WHERE least(n, NULL) IS NULL ORDER BY id",
        "SELECT id FROM t WHERE x::int = 2 ORDER BY id",
        "SELECT id FROM t WHERE s || '' = s ORDER BY id",
        "SELECT id FROM t WHERE upper(lower(s)) = upper(s) ORDER BY id",
        "SELECT id FROM t WHERE trim(s) = s ORDER BY id",
        "SELECT id FROM t WHERE s = s || ' ' ORDER BY id",
    ],
    "more_forms": [
        "SELECT id FROM t WHERE n < SOME (SELECT boss FROM emp) AND n = SOME (ARRAY[1, 2]) ORDER BY id",
        "SELECT 'a' IS NFC NORMALIZED, U&'\\0065\\0301' IS NOT NFD NORMALIZED, 'x' IS NORMALIZED",
        "SELECT s < 'b' COLLATE \"C\", s COLLATE \"C\" < 'B', max(s COLLATE \"C\") OVER () FROM t ORDER BY id",
        "SELECT percentile_cont(0.5) WITHIN GROUP (ORDER BY n) FILTER (WHERE n > 1), "
        "mode() WITHIN GROUP (ORDER BY g DESC), percentile_disc(0.5) WITHIN GROUP (ORDER BY x DESC) FROM t",
        "SELECT array_agg(DISTINCT n ORDER BY n DESC), string_agg(DISTINCT g, ','), jsonb_agg(DISTINCT g) FROM t",
        "SELECT array_agg(n ORDER BY n USING >), string_agg(g, ',' ORDER BY g USING <) FROM t",
        "SELECT g, n, count(*) FROM t GROUP BY GROUPING SETS ((g, n), g, ()) ORDER BY grouping(g, n), g NULLS FIRST, "
        "n NULLS FIRST",
        "SELECT g, n, count(*) FROM t GROUP BY ROLLUP ((g, n)) ORDER BY grouping(g, n), g NULLS FIRST, n NULLS FIRST",
        "SELECT count(*) FROM t GROUP BY ()",
        "SELECT g FROM t UNION DISTINCT SELECT 'z' ORDER BY 1 NULLS FIRST",
        "SELECT n FROM t INTERSECT DISTINCT SELECT 2",
        "SELECT arr[:], arr[2:2], arr[n:n + 1], arr[1][2] FROM t WHERE id IN (1, 5) ORDER BY id",
        "SELECT DISTINCT ON (g) * FROM t ORDER BY g, id",
        "SELECT id FROM t ORDER BY id FETCH FIRST 1 ROW ONLY",
        "SELECT * FROM (SELECT id, n FROM t ORDER BY n OFFSET 1 FETCH NEXT 1 ROWS WITH TIES) AS s",
        "UPDATE t SET j['a'] = '5' WHERE id = 1 RETURNING j",
        "UPDATE t SET arr[1] = 9, tarr[2] = 'q' WHERE id = 1 RETURNING arr, tarr",
        "INSERT INTO q VALUES (1, 9) ON CONFLICT ON CONSTRAINT q_pkey DO NOTHING RETURNING k",
        "UPDATE q SET (k, v) = ROW(k + 10, v) WHERE k = 3 RETURNING *",
        "INSERT INTO q SELECT 8, 8 WHERE NOT EXISTS (SELECT 1 FROM q WHERE k = 8) RETURNING *",
        "SELECT '1'::int4[], '{1,2}'::int8[], ARRAY[1]::numeric[], '{}'::int[] = ARRAY[]::int[]",
        "SELECT 'public'::regnamespace, 'int4'::regtype::regclass IS NULL, 'pg_catalog.lower'::regproc::text",
        "SELECT ts AT TIME ZONE 'Europe/Warsaw', tz AT TIME ZONE 'Europe/Warsaw', date_trunc('day', tz), "
        "extract(hour FROM tz), tz::date, tz::time, to_char(tz, 'YYYY-MM-DD HH24:MI TZ') FROM t ORDER BY id",
        "SELECT generate_series('2024-03-30 12:00'::timestamptz, '2024-04-01', '1 day') AS g",
        "SELECT (tz + interval '1 day')::text, (tz + interval '24 hours')::text FROM t WHERE id = 1",
        "SELECT age(timestamptz '2024-03-31 12:00', timestamptz '2024-03-30 12:00'), "
        "timestamptz '2024-03-31 12:00' - timestamptz '2024-03-30 12:00'",
        "SELECT date_trunc('week', d)::date, extract(week FROM d), to_char(d, 'IW'), date_part('isoyear', d) "
        "FROM t WHERE isfinite(d) ORDER BY id",
        "SELECT n::text::int, n::text || '', CAST(n AS varchar(1)), n::char(3) || '|' FROM t ORDER BY id",
        "SELECT x::numeric(4, 1), x::float8, x::real, x::money, round(x::float8), x::int FROM t WHERE id <> 4 "
        "ORDER BY id",
        "SELECT 1 IN (SELECT n FROM t), NULL::int IN (SELECT n FROM t), 7 IN (SELECT n FROM t), "
        "7 NOT IN (SELECT n FROM t WHERE n IS NOT NULL)",
        "SELECT (SELECT array_agg(id ORDER BY id) FROM emp WHERE boss = t.id) FROM t ORDER BY id",
        "SELECT t.id, x.* FROM t, LATERAL (SELECT t.n * 2 AS d, t.g || '!' AS e) AS x ORDER BY t.id",
        "SELECT * FROM t JOIN LATERAL unnest(t.arr) WITH ORDINALITY AS u(v, i) ON u.i = 1 ORDER BY t.id",
        "SELECT * FROM generate_series(1, 3) AS a FULL JOIN generate_series(2, 4) AS b ON a = b ORDER BY a, b",
        "SELECT count(*) FILTER (WHERE x IS DISTINCT FROM 1.5), count(*) FILTER (WHERE NOT x = 1.5) FROM t",
    ],
    "special_calls_and_rows": [
        "SELECT normalize(U&'\\0065\\0301', NFD) = U&'\\0065\\0301', normalize('a', NFKC), collation for ('a'), "
        "collation for (s) FROM t WHERE id = 1",
        "SELECT make_interval(days := 3), make_interval(hours => 2, mins := 5), current_setting('nothing.here', true)",
        "SELECT format_type(23, NULL), format_type('int4'::regtype, 4), to_regtype('text')::text, pg_typeof(t.*)::text "
        "FROM t WHERE id = 1",
        "SELECT id FROM t ORDER BY id FOR UPDATE LIMIT 1",
        "SELECT id FROM t ORDER BY id LIMIT 2 OFFSET 1 FOR SHARE",
        "SELECT ALL g FROM t ORDER BY g NULLS FIRST",
        "SELECT id, t IS NULL, t IS NOT NULL, t = t FROM t ORDER BY id",
        "SELECT EXISTS (SELECT FROM t WHERE n > 4), EXISTS (SELECT WHERE false)",
        "SELECT 'abc' ~ 'b' = true, 'x' || 'y' ~ 'xy', 'a' || 'b' ~~ 'ab', NOT 'a' ~ 'b', 'a' !~ 'b' AND true",
        "SELECT xmlexists('//a' PASSING BY REF '<r><a/></r>'::xml), xmlexists('//b' PASSING '<r/>'::xml)",
        "SELECT * FROM xmltable('/r/i' PASSING ('<r><i n=\"1\">a</i><i n=\"2\">b</i></r>'::xml) COLUMNS n int PATH '@n', "
        "v text PATH '.') AS x ORDER BY n",
        "SELECT e.* FROM emp AS e WHERE e IS NOT NULL AND (e.boss, e.id) IS DISTINCT FROM (NULL, 1) ORDER BY e.id",
        "SELECT jsonb_object_agg(name, boss ORDER BY id), json_object_agg(name, id) FILTER (WHERE boss = 1) FROM emp",
        "SELECT row_to_json(r) FROM (SELECT id, name FROM emp WHERE id < 3 ORDER BY id) AS r",
        "SELECT array_to_json(array_agg(e ORDER BY e.id)) FROM emp AS e WHERE e.id < 3",
        "SELECT json_build_object('k', e.name, 'sub', (SELECT json_agg(c.id) FROM emp AS c WHERE c.boss = e.id)) "
        "FROM emp AS e ORDER BY e.id",
        "SELECT to_tsvector('english', string_agg(body, ' ')) FROM docs",
        "SELECT sum(n) OVER (ORDER BY id) - n, n - lag(n, 1, 0) OVER (ORDER BY id), "
        "100.0 * n / sum(n) OVER () FROM t ORDER BY id",
        "SELECT g, round(avg(x), 2), count(*) FILTER (WHERE x > 0) * 100 / nullif(count(*), 0) FROM t GROUP BY g "
        "ORDER BY g NULLS FIRST",
        "SELECT date_trunc('month', d) AS mon, count(*) FROM t WHERE isfinite(d) GROUP BY 1 ORDER BY 1",
        "SELECT to_char(date_trunc('day', ts), 'YYYY-MM-DD'), count(*) FROM t WHERE ts IS NOT NULL "
        "AND isfinite(ts) GROUP BY 1 ORDER BY 1",
        "SELECT CASE WHEN n IS NULL THEN 'none' WHEN n < 2 THEN 'low' ELSE 'high' END AS band, count(*) FROM t "
        "GROUP BY 1 ORDER BY 1",
        "SELECT id, sum(x) OVER w, avg(x) OVER w FROM t WINDOW w AS (ORDER BY id ROWS BETWEEN UNBOUNDED PRECEDING AND "
        "CURRENT ROW) ORDER BY id",
    ],
    # Edges of values and the errors PostgreSQL raises for them, which every text must raise too.
    "edges_and_errors": [
        "SELECT trunc(1.5::float8, 1)",
        "SELECT power(-8, 1.0 / 3)",
        "SELECT sqrt(-1)",
        "SELECT ln(0)",
        "SELECT exp(1000)",
        "SELECT 999.99::numeric(4, 1)",
        "SELECT factorial(-1)",
        "SELECT mod(5.5, 0)",
        "SELECT ntile(0) OVER () FROM t",
        "SELECT nth_value(n, 0) OVER () FROM t",
        "SELECT '1e3'::int",
        "SELECT '12.5'::int",
        "SELECT 'abc'::uuid",
        "SELECT '{1,2'::int[]",
        "SELECT '2024-02-30'::date",
        "SELECT '4294967296'::oid",
        "SELECT chr(0)",
        "SELECT (1, 2) = (1, 2, 3)",
        "SELECT nullif(1, 'a')",
        "SELECT DISTINCT g FROM t ORDER BY n",
        "SELECT 'NaN'::numeric + 1, 'Infinity'::numeric * 0, round(-0.5), round(-1.5), gcd(0, 0), ascii(''), "
        "width_bucket(0, 0, 10, 2), width_bucket(10.0, 0, 10, 2)",
        "SELECT ' 12'::int, '+12 '::int, '-0'::int, '0.1'::numeric(1, 1), '24:00:00'::time, '1 day 25:00'::interval, "
        "'[1,2)'::int4range::text",
        "SELECT array_length(ARRAY[]::int[], 1), cardinality('{}'::int[]), array_upper('{{1,2},{3,4}}'::int[], 2), "
        "array_remove(ARRAY[1, NULL, 2], NULL), ARRAY[1, 2] = '{1,2}', '[1,1)'::int4range, int4range(1, 1), "
        "isempty(numrange(1.5, 2.5) * numrange(2.5, 3))",
        "SELECT ROW(1, NULL) < ROW(2, NULL), ROW(1, NULL) < ROW(1, 2), ROW(NULL, 1) = ROW(NULL, 1)",
        "SELECT regexp_replace('abc', 'b', '\\&\\&'), regexp_replace('aBc', 'b', 'x', 'gi'), "
        "regexp_replace('a.b.c', '\\.', '-', 'g'), regexp_replace('abc', '(a)(b)', '\\2\\1')",
        "SELECT format('%s|%s', NULL, ''), format('%-6s|', 'ab'), format('%6s|', 'ab'), format('%L', 'a''b'), "
        "format('%I', 'Ab c'), string_to_array('a,NULL,b', ',', 'NULL'), translate('abc', 'abc', 'x'), "
        "lpad('日本', 4, '*'), repeat('日', 2)",
        "SELECT to_char(1, 'FM9th'), to_char(2, '9TH'), to_char(timestamp '2024-01-02 03:04:05', 'FXYYYY-MM-DD'), "
        "to_timestamp('2024', 'YYYY'), to_date('20240101', 'YYYYMMDD'), to_char(interval '3 days 4 hours', 'DD HH')",
        "SELECT interval '1 mon' * 1.5, '1 day'::interval = '24 hours', interval '1 day' > '23:59:59', "
        "sum(interval '1 day') OVER (), avg(interval '90 minutes') OVER () FROM t WHERE id = 1",
        "SELECT sum(iv), avg(iv), max(iv), percentile_cont(0.5) WITHIN GROUP (ORDER BY ts) FILTER (WHERE isfinite(ts)), "
        "percentile_disc(0.5) WITHIN GROUP (ORDER BY iv) FROM t",
        "SELECT count(*) FILTER (WHERE false), bool_and(b) FILTER (WHERE false), string_agg(g, NULL), "
        "array_agg(NULL::int), mode() WITHIN GROUP (ORDER BY n) FROM t",
        "SELECT pg_typeof(sum(n)), pg_typeof(avg(n)), pg_typeof(sum(x)), pg_typeof(sum(f)), pg_typeof(count(*)), "
        "pg_typeof(sum(n::int2)), pg_typeof(sum(n::int8)) FROM t",
        "SELECT '2024-03-31 02:30'::timestamptz, timestamp '2024-01-01' AT TIME ZONE 'Europe/Warsaw', "
        "make_timestamptz(2024, 7, 1, 12, 0, 0), extract(dow FROM timestamptz '2024-06-30 23:30+00'), "
        "date_trunc('week', timestamptz '2024-03-31 12:00+00')",
        "SELECT jsonb_path_query_array('{\"a\": [1, 2, 3]}', '$.a[*] ? (@ > 1) + 1'), "
        "jsonb_path_query_array('[\"abc\", \"xbc\"]', '$[*] ? (@ like_regex \"^a\")'), "
        "jsonb_path_query_array('[\"abc\", \"xbc\"]', '$[*] ? (@ starts with \"x\")'), "
        "jsonb_path_query_array('{\"a\": 1, \"b\": 2}', '$.keyvalue().key'), '{\"a\": 1.50}'::jsonb, "
        "'[1.0, 1e2]'::jsonb",
        "SELECT jsonb_path_query('{\"a\": [1, 5]}', '$.a[*] ? (@ > $x)', '{\"x\": 2}', true), "
        "jsonb_path_exists('{\"a\": 1}', '$.b', silent => true), jsonb_path_query_first('[]', '$[0]')",
        "SELECT id, sum(n) OVER (PARTITION BY g ORDER BY n USING > ROWS UNBOUNDED PRECEDING) FROM t ORDER BY id",
        "SELECT id, first_value(n) OVER (ORDER BY n RANGE BETWEEN CURRENT ROW AND UNBOUNDED FOLLOWING EXCLUDE CURRENT ROW)"
        " FROM t ORDER BY id",
        "SELECT to_tsquery('simple', 'ab:*') @@ to_tsvector('simple', 'abc'), ts_rank(to_tsvector('simple', 'a a b'), "
        "to_tsquery('simple', 'a'), 1), to_tsquery('english', 'the & cat')",
        "SELECT '0x1F'::int",
        "SELECT id FROM t WHERE n = ANY ('{1,2}') ORDER BY id",
        "SELECT DISTINCT ON (n) n, id FROM t ORDER BY n, id DESC",
        "SELECT count(DISTINCT n) FILTER (WHERE n > 1), count(DISTINCT (n, g)) FILTER (WHERE g IS NOT NULL) FROM t",
    ],
    # Operators of one precedence, set-returning calls in the select list and statements of less
    # common forms.
    "operators_and_less_common_forms": [
        "SELECT 1 + 2 & 3, 5 & 3 | 1 # 2, 1 | 2 << 1, 2 * 3 # 1, 8 >> 1 + 1, 1 << 2 * 2, |/ 4 + 5, 2 ^ 2 ^ 3",
        "SELECT (json_each(js)).* FROM t WHERE json_typeof(js) = 'object' ORDER BY 1",
        "SELECT id, generate_series(1, 2) AS a, generate_series(1, 3) AS b FROM t WHERE id = 1",
        "SELECT id, ARRAY(SELECT v * 2 FROM unnest(arr) WITH ORDINALITY AS u(v, i) ORDER BY i DESC) FROM t ORDER BY id",
        "SELECT id FROM t WHERE g = SOME ('{a}') OR n = ALL ('{5}') OR g LIKE ANY ('{b%}') ORDER BY id",
        "SELECT id FROM t ORDER BY id FETCH FIRST ROW ONLY",
        "INSERT INTO parent DEFAULT VALUES RETURNING *",
        "UPDATE ONLY parent SET name = upper(name) RETURNING *",
        "DELETE FROM ONLY parent RETURNING id",
        "MERGE INTO q USING t ON q.k = t.id WHEN MATCHED THEN DELETE WHEN NOT MATCHED AND t.n IS NOT NULL THEN "
        "INSERT (k, v) VALUES (t.id, t.n) WHEN NOT MATCHED THEN DO NOTHING",
        "INSERT INTO q AS x VALUES (2, 1) ON CONFLICT ON CONSTRAINT q_pkey DO UPDATE SET v = x.v * 10 RETURNING x.*",
    ],
}
