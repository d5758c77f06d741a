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

/**
 * The language tables in parts: `virtual:kelvoranth-words/<language>/<part>` gathers a part's
 * area files into one module (so the build makes one chunk of it), and `virtual:kelvoranth-words`
 * holds one loader per language and part. One loader a part keeps the page's own index of
 * its words small: a loader per area file of every language would weigh more than the words
 * the first screen shows.
 */
export function wordPartModules(): Plugin {
  return {
    name: 'kelvoranth-word-parts',
    resolveId: (id) => (id === ID || id.startsWith(`${ID}/`) ? `\0${id}` : undefined),
    load(id) {
      if (id === RESOLVED) {
        const entries = languages().flatMap((locale) =>
          Object.keys(wordParts).map((part) => `  ${JSON.stringify(`${locale}/${part}`)}: () => import(${JSON.stringify(`${ID}/${locale}/${part}`)}),`),
        );
        return `export const loaders = {\n${entries.join('\n')}\n};\n`;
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
