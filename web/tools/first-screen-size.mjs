#!/usr/bin/env node
// The script the first screen loads before it is usable, from the built page: the entry named in
// index.html, every chunk it imports statically (fetched before its first line runs), and the
// chunks the start itself asks for: the start language's words (for a language other than
// English) and, on the first start only, the legal notice with its words (and the late part's,
// for its language picker) and the dialogs' host that opens it. Each is counted raw
// and gzipped (zlib's default level). Run from web/ after `npm run build`:
//   npm run size:first-screen [-- --lang de] [-- --dist path/to/dist]
import { readFileSync, readdirSync } from 'node:fs';
import path from 'node:path';
import { gzipSync } from 'node:zlib';

const args = process.argv.slice(2);
const option = (name, fallback) => {
  const at = args.indexOf(`--${name}`);
  return at >= 0 && args[at + 1] ? args[at + 1] : fallback;
};
const dist = path.resolve(option('dist', process.env.KV_E2E_DIST ?? 'dist'));
const language = option('lang', 'en');
const LIMIT = 300 * 1024;

const assets = readdirSync(path.join(dist, 'assets'));
const read = (file) => readFileSync(path.join(dist, 'assets', file));
const entry = /<script type="module"[^>]*\ssrc="\/assets\/([^"]+\.js)"/.exec(readFileSync(path.join(dist, 'index.html'), 'utf8'))?.[1];
if (!entry) throw new Error(`no entry script in ${dist}/index.html`);

/** A chunk and every chunk it imports statically (`import … from "./x.js"`, `import "./x.js"`), in load order. */
function staticClosure(file, seen = new Set()) {
  if (seen.has(file)) return seen;
  seen.add(file);
  const code = read(file).toString('utf8');
  for (const match of code.matchAll(/(?:\bfrom|\bimport)\s*["']\.\/([^"']+\.js)["']/g)) staticClosure(match[1], seen);
  return seen;
}

/** The one built chunk whose name starts so (names end in a content hash). */
function chunkNamed(prefix) {
  const found = assets.filter((file) => file.endsWith('.js') && new RegExp(`^${prefix}-[\\w-]{8}\\.js$`).test(file));
  if (found.length !== 1) throw new Error(`expected one chunk named ${prefix}, found ${found.length}`);
  return found[0];
}

const sized = (files) =>
  [...files].map((file) => {
    const data = read(file);
    return { file, raw: data.length, gzip: gzipSync(data).length };
  });

function report(title, files) {
  const rows = sized(files);
  const raw = rows.reduce((sum, row) => sum + row.raw, 0);
  const gzip = rows.reduce((sum, row) => sum + row.gzip, 0);
  console.log(`\n${title}`);
  const width = Math.max(...rows.map((row) => row.file.length));
  for (const row of rows) console.log(`  ${row.file.padEnd(width)}  ${String(row.raw).padStart(8)} B raw  ${String(row.gzip).padStart(7)} B gzip`);
  const verdict = raw < LIMIT ? 'under' : 'over';
  console.log(`  ${'all'.padEnd(width)}  ${String(raw).padStart(8)} B raw  ${String(gzip).padStart(7)} B gzip  (${(raw / 1024).toFixed(1)} KiB raw, ${verdict} the 300 KiB goal)`);
  return raw;
}

const start = staticClosure(entry);
if (language !== 'en') start.add(chunkNamed(`messages-${language}-start`));
report(`The library, started in ${language}:`, start);

// The notice opens through the dialogs' host, which comes with the frame's late parts.
const firstStart = new Set(start);
for (const chunk of staticClosure(chunkNamed('late-frame-parts'))) firstStart.add(chunk);
for (const chunk of staticClosure(chunkNamed('legal-notice'))) firstStart.add(chunk);
// The notice's words, with the late part's (its language picker's, which the frame's late parts share).
for (const part of ['legal', 'late']) {
  firstStart.add(chunkNamed(`messages-en-${part}`));
  if (language !== 'en') firstStart.add(chunkNamed(`messages-${language}-${part}`));
}
report(`The first start (the library and the legal notice), in ${language}:`, firstStart);
