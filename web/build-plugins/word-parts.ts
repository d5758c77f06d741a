import { readdirSync } from 'node:fs';
import { fileURLToPath } from 'node:url';
import type { Plugin } from 'vite';
import { wordParts, type WordPart } from '../src/i18n/parts';

const MESSAGES = fileURLToPath(new URL('../src/i18n/messages', import.meta.url));
const ID = 'virtual:kelvoranth-words';
const RESOLVED = `\0${ID}`;

const languages = () => readdirSync(MESSAGES, { withFileTypes: true }).filter((entry) => entry.isDirectory()).map((entry) => entry.name);

/** One part of one language: its area files, each with its name, as the runtime merges them. */
function partModule(locale: string, part: WordPart): string {
  const stems = wordParts[part] as readonly string[];
  const imports = stems.map((stem, index) => `import * as a${index} from ${JSON.stringify(`${MESSAGES}/${locale}/${stem}.ts`)};`);
  const list = stems.map((stem, index) => `[${JSON.stringify(stem)}, a${index}]`).join(', ');
  return `${imports.join('\n')}\nexport default [${list}];\n`;
}

/** Every language's parts but English's start part, which the page's entry holds. */
const loadedParts = () =>
  languages().flatMap((locale) =>
    Object.keys(wordParts)
      .filter((part) => locale !== 'en' || part !== 'start')
      .map((part) => `${locale}/${part}`),
  );

/**
 * The language tables in parts: `virtual:kelvoranth-words/<language>/<part>` gathers a part's
 * area files into one module (so the build makes one chunk of it), and `virtual:kelvoranth-words`
 * gives the loader of each language's part. That index comes with the first screen, so the build
 * keeps it short: each part is a chunk of its own, named for its language and part
 * (`messages-de-settings-<hash>.js`), and the index holds only each chunk's hash, from which
 * the loader makes its name. (Under the dev server and in tests, each loader imports its
 * part's module.)
 */
export function wordPartModules(): Plugin {
  let building = false;
  const references = new Map<string, string>();
  return {
    name: 'kelvoranth-word-parts',
    configResolved(config) {
      building = config.command === 'build';
    },
    buildStart() {
      references.clear();
      if (!building) return;
      // Nothing imports a part's chunk by name, so its export is kept by hand.
      for (const key of loadedParts())
        references.set(
          this.emitFile({ type: 'chunk', id: `${ID}/${key}`, name: `messages-${key.replace('/', '-')}`, preserveSignature: 'strict' }),
          key,
        );
    },
    resolveId: (id) => (id === ID || id.startsWith(`${ID}/`) ? `\0${id}` : undefined),
    resolveFileUrl({ referenceId, fileName }) {
      const key = references.get(referenceId);
      if (!key) return undefined;
      const prefix = `assets/messages-${key.replace('/', '-')}-`;
      if (!fileName.startsWith(prefix)) throw new Error(`the words of ${key} were built as ${fileName}`);
      return JSON.stringify(fileName.slice(prefix.length, -'.js'.length));
    },
    load(id) {
      if (id === RESOLVED) {
        if (!building) {
          const entries = loadedParts().map((key) => `  ${JSON.stringify(key)}: () => import(${JSON.stringify(`${ID}/${key}`)}),`);
          return `const loaders = {\n${entries.join('\n')}\n};\nexport const partLoader = (key) => loaders[key];\n`;
        }
        const hashes = [...references].map(([reference, key]) => `  ${JSON.stringify(key)}: import.meta.ROLLUP_FILE_URL_${reference},`);
        return [
          `const hashes = {\n${hashes.join('\n')}\n};`,
          'export const partLoader = (key) =>',
          '  Object.hasOwn(hashes, key) ? () => import(/* @vite-ignore */ `./messages-${key.replace("/", "-")}-${hashes[key]}.js`) : undefined;',
        ].join('\n');
      }
      if (!id.startsWith(`${RESOLVED}/`)) return undefined;
      const [locale = '', part = ''] = id.slice(RESOLVED.length + 1).split('/');
      if (!languages().includes(locale) || !Object.hasOwn(wordParts, part)) return undefined;
      return partModule(locale, part as WordPart);
    },
  };
}

/** The chunk name of a language's part, from the module it is built from; undefined for any other. */
export function wordChunkName(facadeModuleId: string | null): string | undefined {
  if (!facadeModuleId?.startsWith(`${RESOLVED}/`)) return undefined;
  return `messages-${facadeModuleId.slice(RESOLVED.length + 1).replace('/', '-')}`;
}
