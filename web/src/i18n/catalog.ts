import type { en } from './messages/en';

export type PluralCategory = 'zero' | 'one' | 'two' | 'few' | 'many' | 'other';
export type PluralMessage = Partial<Record<Exclude<PluralCategory, 'other'>, string>> & { other: string };
export type Message = string | PluralMessage;

type IsMessage<T> = T extends string ? true : T extends { other: string } ? true : false;

/** The shape of the English table with each message widened, so every language can fill it. */
export type TableShape<T> = {
  [K in keyof T]: IsMessage<T[K]> extends true ? Message : TableShape<T[K]>;
};

/** Every language's table: exactly the English tree of keys, a message at every leaf. */
export type Translation = TableShape<typeof en>;

type KeyPaths<T, Prefix extends string> = {
  [K in keyof T & string]: IsMessage<T[K]> extends true ? `${Prefix}${K}` : KeyPaths<T[K], `${Prefix}${K}.`>;
}[keyof T & string];

/** A dotted path to a message of the English table, such as "common.errors.copyFailed". */
export type MessageKey = KeyPaths<typeof en, ''>;

type TableNode = { readonly [key: string]: unknown };

function isPluralMessage(node: unknown): node is PluralMessage {
  return typeof node === 'object' && node !== null && typeof (node as TableNode).other === 'string';
}

/** Walks a dotted key; only a text or a record with a text `other` counts as found. */
export function findMessage(table: unknown, key: string): Message | undefined {
  let node: unknown = table;
  for (const step of key.split('.')) {
    if (typeof node !== 'object' || node === null || !Object.hasOwn(node, step)) return undefined;
    node = (node as TableNode)[step];
  }
  if (typeof node === 'string' || isPluralMessage(node)) return node;
  return undefined;
}
