"""What each function that traces columns says one query's output columns read: lineage,
source_tables, output_columns, OpenLineage's column lineage and analyze_query, side by side,
so that tests can ask that they agree with each other."""

# analyze_query knows PostgreSQL by its long name only.
ANALYSIS_DIALECT = {"postgres": "postgresql"}
OPENLINEAGE = {"producer": "https://example.com/p", "datasetNamespace": "db",
               "outputDataset": {"namespace": "ns", "name": "out"}}


def table_name(source):
    """catalog.schema.name of a lineage leaf's table source."""
    table = source["table"]
    return ".".join(part["name"] for part in (table["catalog"], table["schema"], table["name"]) if part)


def lineage_reads(tree):
    """The table columns the leaves of a lineage tree read, as table.column."""
    reads, stack, seen = set(), [tree], set()
    while stack:
        node = stack.pop()
        if id(node) in seen:
            continue
        seen.add(id(node))
        stack.extend(node["downstream"])
        if not node["downstream"] and node["source_kind"] == "table":
            column = node["expression"]["column"]["name"]["name"]
            reads.add(f"{table_name(node['source'])}.{column}")
    return reads


def output_names(m, sql, dialect, schema=None):
    """The names output_columns gives, None for an unnamed column, up to the first star whose
    columns are not known: the positions after it are not known either."""
    listed = m.output_columns_with_schema(sql, schema, dialect) if schema else m.output_columns(sql, dialect)
    names = []
    for column in listed["columns"]:
        if column["kind"] == "wildcard":
            break
        names.append(column["name"] if column["kind"] == "named" else None)
    return names


def openlineage_name(facet, name, position):
    """OpenLineage names a projection without a name of its own _N by its position (where
    qualification against a schema names it _col_N)."""
    return name if name in facet else f"_{position}"


def traced(m, sql, dialect, schema=None, analysed=True):
    """Per output column: its name by output_columns and the table columns each function says it
    reads ({function: set of table.column}); source_tables gives the bare table names, the
    others table.column. OpenLineage and analyze_query answer only for statements they take."""
    names = output_names(m, sql, dialect, schema)
    options = {**OPENLINEAGE, "dialect": dialect, **({"schema": schema} if schema else {})}
    facet = m.openlineage_column_lineage(sql, options)["facet"]["fields"]
    projections = None
    if analysed:
        query_options = {"dialect": ANALYSIS_DIALECT.get(dialect, dialect), **({"schema": schema} if schema else {})}
        projections = m.analyze_query(sql, query_options)["projections"]
    rows = []
    for i, name in enumerate(names):
        tree = m.lineage_at_with_schema(i, sql, schema, dialect) if schema else m.lineage_at(i, sql, dialect)
        row = {"lineage": lineage_reads(tree), "openlineage_field": openlineage_name(facet, name, i) in facet,
               "openlineage": {f"{f['name']}.{f['field']}" for f in facet.get(openlineage_name(facet, name, i), {}).get(
                   "inputFields", [])}}
        if not schema and name and names.count(name) == 1:
            row["source_tables"] = set(m.source_tables(name, sql, dialect))
        if projections is not None:
            row["analyze_query"] = {f"{u['table']}.{u['column']}" for u in projections[i]["upstream"]
                                    if u["sourceKind"] == "table"}
            row["analysis_name"] = projections[i]["name"]
        rows.append((name, row))
    return rows


def disagreements(rows):
    """The columns whose functions disagree: on the columns read, on the tables of them, or on
    the name (OpenLineage's field, analyze_query's projection)."""
    found = []
    for name, row in rows:
        reads = row["lineage"]
        if not row["openlineage_field"]:
            found.append((name, "openlineage_field", None, reads))
        for function in ("openlineage", "analyze_query"):
            if function in row and row[function] != reads:
                found.append((name, function, row[function], reads))
        if "source_tables" in row and row["source_tables"] != {read.rsplit(".", 2)[-2] for read in reads}:
            found.append((name, "source_tables", row["source_tables"], reads))
        if "analysis_name" in row and row["analysis_name"] != name:
            found.append((name, "analysis_name", row["analysis_name"], name))
    return found
