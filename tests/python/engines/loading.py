"""Rows into an engine's table in as few round trips as each client allows."""


def insert_rows(engine, connection, table, width, rows):
    cursor = connection.cursor()
    try:
        if engine == "postgres":
            from psycopg2.extras import execute_values

            execute_values(cursor, f"INSERT INTO {table} VALUES %s", rows, page_size=2000)
        else:
            # pymysql sends an executemany of one INSERT ... VALUES as multi-row statements.
            marks = ", ".join(["?" if engine == "sqlite" else "%s"] * width)
            cursor.executemany(f"INSERT INTO {table} VALUES ({marks})", rows)
    finally:
        cursor.close()
    if engine == "sqlite":
        connection.commit()
