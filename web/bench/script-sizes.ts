// The built page's scripts as the embedded table keeps them: each file's raw size beside its
// brotli size (quality 11, 4 MiB window, as tools/embed-assets compresses), the language
// tables' chunks listed apart. Run from web/ after `npm run build`: npx vite-node bench/script-sizes.ts
import { readdirSync, readFileSync, statSync } from 'node:fs';
import path from 'node:path';
import { brotliCompressSync, constants } from 'node:zlib';

const dist = path.resolve(process.env.KV_E2E_DIST ?? 'dist');
const assets = path.join(dist, 'assets');

const brotli = (data: Buffer) =>
  brotliCompressSync(data, {
    params: { [constants.BROTLI_PARAM_QUALITY]: 11, [constants.BROTLI_PARAM_LGWIN]: 22, [constants.BROTLI_PARAM_SIZE_HINT]: data.length },
  }).length;

const rows = readdirSync(assets)
  .filter((name) => name.endsWith('.js') || name.endsWith('.css'))
  .map((name) => {
    const data = readFileSync(path.join(assets, name));
    return { name, raw: statSync(path.join(assets, name)).size, brotli: brotli(data) };
  })
  .sort((a, b) => b.brotli - a.brotli);

const sum = (list: typeof rows, key: 'raw' | 'brotli') => list.reduce((total, row) => total + row[key], 0);
const width = Math.max(...rows.map((row) => row.name.length));
for (const row of rows) console.log(`${row.name.padEnd(width)}  ${String(row.raw).padStart(9)} B  brotli ${String(row.brotli).padStart(8)} B`);
const tables = rows.filter((row) => row.name.startsWith('messages-'));
console.log(`all scripts and styles: ${sum(rows, 'raw')} B raw, ${sum(rows, 'brotli')} B brotli`);
if (tables.length > 0) console.log(`language tables (${tables.length} chunks): ${sum(tables, 'raw')} B raw, ${sum(tables, 'brotli')} B brotli`);
