import { readFileSync, readdirSync } from 'node:fs';
import path from 'node:path';
import { fileURLToPath } from 'node:url';
import { type Config as MergeConfig, createTailwindMerge, getDefaultConfig, mergeConfigs, validators } from 'tailwind-merge';
import type { Plugin } from 'vite';
import { TYPE_SCALE } from '../src/lib/utils/type-scale';

const SOURCES = path.join(path.dirname(fileURLToPath(import.meta.url)), '..', 'src');
const ID = 'virtual:kelvoranth-class-groups';
const RESOLVED = `\0${ID}`;

type Config = MergeConfig<string, string>;

/** The full set of class groups, with the style sheet's own type scale among the text sizes. */
export function fullClassConfig(): Config {
  return mergeConfigs<string, string>(getDefaultConfig(), { extend: { theme: { text: [...TYPE_SCALE] } } });
}

/** The page's source files that can hold class names: not its tests, not its word tables. */
function sourceFiles(folder = SOURCES): string[] {
  return readdirSync(folder, { withFileTypes: true }).flatMap((entry) => {
    const at = path.join(folder, entry.name);
    if (entry.isDirectory()) return entry.name === '__tests__' || entry.name === 'messages' || entry.name === 'test' ? [] : sourceFiles(at);
    return /\.tsx?$/.test(entry.name) && !/\.test\.tsx?$/.test(entry.name) ? [at] : [];
  });
}

/**
 * Every word of every string in the page's code that Tailwind would read as a utility: the
 * class names its components write, found wherever they stand (in `className`, a `cn` call or
 * a table of variants). A template's `${…}` splits the words around it.
 */
export function classNamesInSources(config: Config = fullClassConfig()): string[] {
  const merge = createTailwindMerge(() => config);
  const words = new Set<string>();
  for (const file of sourceFiles()) {
    const code = readFileSync(file, 'utf8');
    for (const match of code.matchAll(/'((?:[^'\\\n]|\\.)*)'|"((?:[^"\\\n]|\\.)*)"|`((?:[^`\\]|\\.)*)`/g)) {
      const text = (match[1] ?? match[2] ?? match[3] ?? '').replace(/\$\{[^}]*\}/g, ' ');
      for (const word of text.split(/\s+/)) if (word) words.add(word);
    }
  }
  // A utility merges with its own copy; any other word is left as it is.
  return [...words].filter((word) => merge(`${word} ${word}`) === word).sort();
}

/** An arbitrary property (`[mask-image:…]`, after any variants): tailwind-merge knows these without a group. */
const isArbitraryProperty = (word: string) => /^(?:[^:[]*:)*!?\[[\w-]+:/.test(word);

/** The groups of the full set that hold at least one of the words, in the full set's order. */
function groupsOf(config: Config, words: readonly string[]): Set<string> {
  const grouped = words.filter((word) => !isArbitraryProperty(word));
  const used = new Set<string>();
  for (const [group, definition] of Object.entries(config.classGroups)) {
    const alone = createTailwindMerge(() => ({
      ...config,
      classGroups: { [group]: definition },
      conflictingClassGroups: {},
      conflictingClassGroupModifiers: {},
    }));
    if (grouped.some((word) => alone(`${word} ${word}`) === word)) used.add(group);
  }
  return used;
}

const validatorNames = new Map<unknown, string>(Object.entries(validators).map(([name, check]) => [check, name]));

/** A class name without its variants, its `!` and its minus: `hover:-translate-x-1/2` → `translate-x-1/2`. */
function baseOf(word: string): string {
  let depth = 0;
  let start = 0;
  for (let at = 0; at < word.length; at += 1) {
    const char = word[at];
    if (char === '[' || char === '(') depth += 1;
    else if (char === ']' || char === ')') depth -= 1;
    else if (char === ':' && depth === 0) start = at + 1;
  }
  return word.slice(start).replace(/^!|!$/g, '').replace(/^-/, '');
}

/**
 * The configuration written as a module's source. Validators and theme look-ups become local
 * names (a minifier shortens those, not property names), a list that stands in several groups
 * is written once, and a group's fixed words keep only the class names the page writes: the
 * others could never meet in a merge.
 */
class ConfigSource {
  readonly themeKeys = new Set<string>();
  private readonly locals = new Map<string, string>();
  private readonly lists = new Map<string, number>();

  constructor(private readonly written: ReadonlySet<string>) {}

  private local(code: string): string {
    let name = this.locals.get(code);
    if (!name) {
      name = `v${this.locals.size}`;
      this.locals.set(code, name);
    }
    return name;
  }

  /** A group's definition (or, with no prefix, a theme scale, kept whole). */
  write(value: unknown, prefix: string | null): string {
    if (typeof value === 'function') {
      const getter = value as { isThemeGetter?: boolean; themeKey?: string };
      if (getter.isThemeGetter && getter.themeKey) {
        this.themeKeys.add(getter.themeKey);
        return this.local(`fromTheme(${JSON.stringify(getter.themeKey)})`);
      }
      const name = validatorNames.get(value);
      if (!name) throw new Error('a class group checks its values with a function tailwind-merge does not export');
      return this.local(`validators.${name}`);
    }
    if (Array.isArray(value)) {
      const items = value
        .filter((item) => prefix === null || typeof item !== 'string' || this.written.has(item === '' ? prefix : prefix ? `${prefix}-${item}` : item))
        .map((item) => this.write(item, prefix))
        .filter((item) => item !== '{}');
      const list = `[${items.join(',')}]`;
      this.lists.set(list, (this.lists.get(list) ?? 0) + 1);
      return list;
    }
    if (value && typeof value === 'object') {
      const entries = Object.entries(value)
        .map(([key, item]) => [key, this.write(item, prefix === null ? null : prefix ? `${prefix}-${key}` : key)] as const)
        .filter(([, item]) => item !== '[]');
      return `{${entries.map(([key, item]) => `${JSON.stringify(key)}:${item}`).join(',')}}`;
    }
    return JSON.stringify(value);
  }

  /** The module: its local names, then the configuration, with each repeated long list written once. */
  module(config: string): string {
    let body = config;
    const shared = [...this.lists].filter(([list, count]) => count > 1 && list.length > 24).sort(([a], [b]) => b.length - a.length);
    const lines: string[] = [];
    for (const [list] of shared) {
      if (!body.includes(list)) continue;
      const name = `s${lines.length}`;
      lines.push(`const ${name} = ${list};`);
      body = body.split(list).join(name);
    }
    const locals = [...this.locals].map(([code, name]) => `const ${name} = ${code};`);
    return ["import { fromTheme, validators } from 'tailwind-merge';", ...locals, ...lines, `export const classConfig = () => (${body});`].join('\n');
  }
}
const keep = (groups: Readonly<Partial<Record<string, readonly string[]>>>, used: Set<string>) =>
  Object.fromEntries(
    Object.entries(groups)
      .filter(([group]) => used.has(group))
      .map(([group, others = []]) => [group, others.filter((other) => used.has(other))] as const)
      .filter(([, others]) => others.length > 0),
  );

/**
 * The module behind `virtual:kelvoranth-class-groups`: tailwind-merge's configuration cut down
 * to the class groups the page's code writes, with their conflicts and the theme scales they
 * read. The full configuration weighs more than all of the first screen's own code; the cut
 * one merges every class name the page writes exactly as the full one does.
 */
export function classGroupsModule(): string {
  const config = fullClassConfig();
  const words = classNamesInSources(config);
  const used = groupsOf(config, words);
  const out = new ConfigSource(new Set(words.flatMap((word) => [baseOf(word), baseOf(word).replace(/\/[^/]*$/, '')])));
  const groups = `{${Object.entries(config.classGroups)
    .filter(([group]) => used.has(group))
    .map(([group, definition]) => `${JSON.stringify(group)}:${out.write(definition, '')}`)
    .join(',')}}`;
  // Theme scales can read other scales; take them in until none is added.
  let theme = '';
  for (let count = -1; count !== out.themeKeys.size; ) {
    count = out.themeKeys.size;
    theme = out.write(Object.fromEntries(Object.entries(config.theme).filter(([key]) => out.themeKeys.has(key))), null);
  }
  const rest = {
    cacheSize: config.cacheSize,
    conflictingClassGroups: keep(config.conflictingClassGroups, used),
    conflictingClassGroupModifiers: keep(config.conflictingClassGroupModifiers, used),
    postfixLookupClassGroups: config.postfixLookupClassGroups?.filter((group) => used.has(group)) ?? [],
    orderSensitiveModifiers: config.orderSensitiveModifiers,
  };
  return out.module(`{ ...${JSON.stringify(rest)}, theme: ${theme}, classGroups: ${groups} }`);
}

/** Serves the cut-down configuration; it is built once per build (or test run) from the sources as they are. */
export function classGroups(): Plugin {
  let built: string | undefined;
  return {
    name: 'kelvoranth-class-groups',
    resolveId: (id) => (id === ID ? RESOLVED : undefined),
    load(id) {
      if (id !== RESOLVED) return undefined;
      built ??= classGroupsModule();
      return built;
    },
  };
}
