// One in-memory DuckDB for a test process, driven over stdin and stdout: one JSON request a
// line, one JSON answer a line, in order. A request names its database ("db"), attached in
// memory on first use, and is either {"sql"}, {"insert": table, "rows"} or {"prepare": [sql]};
// the answer is {"rows"} (values as JSON can hold them exactly), for "prepare" {"errors"} (each
// statement's message, null where it prepares), or {"error"}. A statement running past
// "seconds" is interrupted. Started as `node duckdb_worker.mjs NODE_MODULES_PARENT`.
import { createRequire } from 'node:module';
import readline from 'node:readline';

const require = createRequire(`${process.argv[2]}/`);
const { DuckDBInstance, DuckDBTypeId, JsonDuckDBValueConverter } = require('@duckdb/node-api');

// One thread: the same query then returns rows of equal sort keys in the same order each time
// (a test compares a query before and after a rewrite), and eight test processes do not each
// start a thread per core.
const instance = await DuckDBInstance.create(':memory:', { threads: '1' });
const connections = new Map();

const quoted = (name) => `"${String(name).replaceAll('"', '""')}"`;

async function connection(db) {
  if (!connections.has(db)) {
    const made = await instance.connect();
    await made.run(`ATTACH IF NOT EXISTS ':memory:' AS ${quoted(db)}`);
    await made.run(`USE ${quoted(db)}`);
    made.database = db;
    connections.set(db, made);
  }
  return connections.get(db);
}

// An integer inside a list, a struct or a map comes as a number where a double holds it exactly
// (the Python side reads nested values without their types); past that, as its decimal text.
function nestedValue(value, type, converter) {
  if (typeof value === 'bigint' && Number.isSafeInteger(Number(value))) return Number(value);
  return JsonDuckDBValueConverter(value, type, converter);
}

// Numbers past a double's exact range (BIGINT, HUGEINT, DECIMAL) come as decimal texts, which
// the Python side reads back exactly by the column's type; blobs as hex.
function jsonValue(value, type) {
  if (value === null) return null;
  if (type.typeId === DuckDBTypeId.BLOB) return Buffer.from(value.bytes).toString('hex');
  return JsonDuckDBValueConverter(value, type, nestedValue);
}

async function withTimeout(made, seconds, run) {
  const timer = setTimeout(() => made.interrupt(), seconds * 1000);
  try {
    return await run();
  } finally {
    clearTimeout(timer);
  }
}

async function query(made, sql) {
  const reader = await made.runAndReadAll(sql);
  const types = reader.columnTypes();
  return {
    columns: types.map((type) => type.toString()),
    rows: reader.getRows().map((row) => row.map((value, i) => jsonValue(value, types[i]))),
  };
}

// Rows go in through an appender, each value as its text, which DuckDB casts to the column's
// type: many times faster than INSERTs with parameters, and as exact.
async function insert(made, table, rows) {
  const appender = await made.createAppender(table, null, made.database);
  try {
    for (const row of rows) {
      for (const value of row) {
        if (value === null) appender.appendNull();
        else appender.appendVarchar(String(value));
      }
      appender.endRow();
    }
    appender.flushSync();
  } finally {
    appender.closeSync();
  }
  return { rows: [] };
}

// Each statement prepared (parsed and bound, not run) and let go; of an error, its first line
// (the candidates a binder error lists after it would make the answer long).
async function prepared(made, statements) {
  const errors = [];
  for (const sql of statements) {
    try {
      (await made.prepare(sql)).destroySync();
      errors.push(null);
    } catch (error) {
      errors.push(String(error?.message ?? error).split('\n')[0]);
    }
  }
  return { errors };
}

async function answer(line) {
  let request;
  try {
    request = JSON.parse(line);
    const made = await connection(request.db ?? 'tests');
    return await withTimeout(made, request.seconds ?? 30, () =>
      request.insert !== undefined ? insert(made, request.insert, request.rows)
        : request.prepare !== undefined ? prepared(made, request.prepare) : query(made, request.sql));
  } catch (error) {
    return { error: String(error?.message ?? error) };
  }
}

// Requests are answered one after another, whatever their speed.
let queue = Promise.resolve();
const lines = readline.createInterface({ input: process.stdin, crlfDelay: Infinity });
lines.on('line', (line) => {
  queue = queue.then(async () => {
    process.stdout.write(`${JSON.stringify(await answer(line))}\n`);
  });
});
lines.on('close', () => {
  queue.then(() => process.exit(0));
});
