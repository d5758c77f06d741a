import { DirectionProvider } from '@radix-ui/react-direction';
import { Fragment, use, useSyncExternalStore, type ReactNode } from 'react';
import { isolateLatinRuns } from './bidi';
import type { MessageKey } from './catalog';
import type { WordPart } from './parts';
import { isRtlLocale, type Locale } from './locales';
import {
  fillValue,
  firstWordsLoad,
  getLocale,
  getLocaleVersion,
  lookupMessage,
  subscribeLocale,
  t,
  wordsReady,
  type MessageValues,
} from './runtime';
import { parseTemplate } from './template';

/** Re-renders the component whenever a translated text may have changed. */
function useLocaleVersion(): number {
  return useSyncExternalStore(subscribeLocale, getLocaleVersion, getLocaleVersion);
}

/** `t`, with the component subscribed to language changes. */
export function useT(): typeof t {
  useLocaleVersion();
  return t;
}

/**
 * Waits (under the nearest Suspense) until a part of the words has first arrived, so a
 * component whose code came with the page still never shows a key on its first frame.
 */
export function useWords(part: WordPart): void {
  if (!wordsReady(part)) use(firstWordsLoad(part));
}

export function useLocale(): Locale {
  useLocaleVersion();
  return getLocale();
}

/** Gives menus, popovers and every area the direction of the current language. */
export function LocaleDirection({ children }: { children: ReactNode }) {
  const locale = useLocale();
  return <DirectionProvider dir={isRtlLocale(locale) ? 'rtl' : 'ltr'}>{children}</DirectionProvider>;
}

export type TagWrappers = Readonly<Record<string, (content: ReactNode) => ReactNode>>;

const TAG = /<(\/?)([A-Za-z][A-Za-z0-9_-]*)>/g;

type Level = { name: string | null; content: ReactNode[] };

function pushText(level: Level, locale: Locale, text: string, values: Readonly<Record<string, unknown>> | undefined) {
  for (const piece of parseTemplate(text)) {
    if (piece.kind === 'text') {
      level.content.push(locale === 'fa' ? isolateLatinRuns(piece.text) : piece.text);
      continue;
    }
    const value = values && Object.hasOwn(values, piece.name) ? values[piece.name] : undefined;
    if (value === undefined || value === null) level.content.push(`{${piece.name}}`);
    else if (typeof value === 'string' || typeof value === 'number') level.content.push(fillValue(locale, value));
    else level.content.push(value as ReactNode);
  }
}

/** Splits a message at its inline tags and wraps each tagged stretch with the caller's function. */
export function renderTagged(
  locale: Locale,
  message: string,
  values: Readonly<Record<string, unknown>> | undefined,
  tags: TagWrappers,
): ReactNode[] {
  const stack: Level[] = [{ name: null, content: [] }];
  const top = () => stack[stack.length - 1] as Level;
  let last = 0;
  const textUpTo = (end: number) => {
    if (end > last) pushText(top(), locale, message.slice(last, end), values);
  };
  for (const match of message.matchAll(TAG)) {
    const [whole, slash, name = ''] = match;
    const at = match.index;
    const opens = slash === '' && Object.hasOwn(tags, name);
    const closes = slash === '/' && stack.length > 1 && top().name === name;
    if (!opens && !closes) continue;
    textUpTo(at);
    last = at + whole.length;
    if (opens) {
      stack.push({ name, content: [] });
      continue;
    }
    const closed = stack.pop() as Level;
    const wrap = tags[name] as (content: ReactNode) => ReactNode;
    top().content.push(wrap(withKeys(closed.content)));
  }
  textUpTo(message.length);
  while (stack.length > 1) {
    const open = stack.pop() as Level;
    top().content.push(...open.content);
  }
  return top().content;
}

function withKeys(nodes: ReactNode[]): ReactNode {
  if (nodes.length === 1) return nodes[0];
  return nodes.map((node, index) => <Fragment key={index}>{node}</Fragment>);
}

export type TransProps = {
  k: MessageKey;
  values?: MessageValues;
  tags?: TagWrappers;
};

/** A message whose text holds inline tags (links, bold runs, code runs), rendered as elements. */
export function Trans({ k, values, tags = {} }: TransProps) {
  const locale = useLocale();
  const message = lookupMessage(locale, k, values);
  return <>{withKeys(renderTagged(locale, message, values, tags))}</>;
}
