// PostgreSQL's own parser (npm @pgsql/parser) for a test process, driven over stdin and stdout:
// one JSON request {"sql"} a line, one answer a line, in order: {} when the text parses,
// {"error"} with the parser's message when it does not; a request {"sql", "tree": true} is
// answered {"tree"} with the statements the parser read. Only the parse is used: whether
// PostgreSQL takes a text as its grammar, nothing of what it means. Started as
// `node pg_parser_worker.mjs NODE_MODULES_PARENT`.
import { createRequire } from 'node:module';
import readline from 'node:readline';

const require = createRequire(`${process.argv[2]}/`);
const parser = require('@pgsql/parser');
await parser.loadModule();

function answer(line) {
  try {
    const request = JSON.parse(line);
    const tree = parser.parseSync(request.sql);
    return request.tree ? { tree: tree.stmts ?? [] } : {};
  } catch (error) {
    return { error: String(error?.message ?? error) };
  }
}

const lines = readline.createInterface({ input: process.stdin, crlfDelay: Infinity });
lines.on('line', (line) => process.stdout.write(`${JSON.stringify(answer(line))}\n`));
lines.on('close', () => process.exit(0));
