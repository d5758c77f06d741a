/** What one message text holds, as far as a translation must keep it. */
export type TextParts = {
  /** Placeholder names, in order of appearance. */
  placeholders: string[];
  /** Names of the opening inline tags, in order of appearance. */
  tags: string[];
  /** Faults of the text itself, each a short sentence. */
  faults: string[];
};

// Characters a message must never carry: the page adds its own direction marks where needed.
const HIDDEN_MARKS: ReadonlyMap<string, string> = new Map([
  ['\uFEFF', 'a byte order mark'],
  ['\r', 'a carriage return'],
  ['\u200E', 'a bidi mark (U+200E)'],
  ['\u200F', 'a bidi mark (U+200F)'],
  ['\u061C', 'a bidi mark (U+061C)'],
  ...['\u202A', '\u202B', '\u202C', '\u202D', '\u202E', '\u2066', '\u2067', '\u2068', '\u2069'].map(
    (mark): [string, string] => [mark, `a bidi mark (U+${mark.charCodeAt(0).toString(16).toUpperCase()})`],
  ),
]);

const PLACEHOLDER_NAME = /^[A-Za-z_][A-Za-z0-9_]*$/;
// The runtime's inline tags: a letter, then letters, digits, "_" or "-".
const TAG = /<(\/?)([A-Za-z][A-Za-z0-9_-]*)>/g;

function scanBraces(text: string, parts: TextParts) {
  let index = 0;
  while (index < text.length) {
    const char = text[index];
    const next = text[index + 1];
    if ((char === '{' && next === '{') || (char === '}' && next === '}')) {
      index += 2;
    } else if (char === '{') {
      const close = text.indexOf('}', index + 1);
      const name = close < 0 ? '' : text.slice(index + 1, close).trim();
      if (close < 0 || name.includes('{')) {
        parts.faults.push(`a stray "{" at ${index}`);
        index += 1;
      } else {
        if (PLACEHOLDER_NAME.test(name)) parts.placeholders.push(name);
        else parts.faults.push(`a placeholder with no proper name: "${text.slice(index, close + 1)}"`);
        index = close + 1;
      }
    } else if (char === '}') {
      parts.faults.push(`a stray "}" at ${index}`);
      index += 1;
    } else {
      index += 1;
    }
  }
}

function scanTags(text: string, parts: TextParts) {
  const open: string[] = [];
  for (const [, closing, name = ''] of text.matchAll(TAG)) {
    if (!closing) {
      open.push(name);
      parts.tags.push(name);
    } else if (open.at(-1) === name) {
      open.pop();
    } else {
      parts.faults.push(`an unbalanced </${name}>`);
    }
  }
  for (const name of open) parts.faults.push(`an unclosed <${name}>`);
}

/** Splits a message text into its placeholders and tags, and lists what is wrong with it. */
export function textParts(text: string): TextParts {
  const parts: TextParts = { placeholders: [], tags: [], faults: [] };
  if (text.trim() === '') parts.faults.push('an empty text');
  for (const [mark, name] of HIDDEN_MARKS) if (text.includes(mark)) parts.faults.push(`${name} in the text`);
  scanBraces(text, parts);
  scanTags(text, parts);
  return parts;
}

/** The words of a text once its placeholders and tags are taken out. */
export function wordsOf(text: string): string[] {
  return text
    .replace(/\{[^{}]*\}/g, ' ')
    .replace(TAG, ' ')
    // An underscore joins a word: QUASTEL_NAME is one name.
    .split(/[^\p{L}\p{N}_]+/u)
    .filter((word) => /\p{L}/u.test(word));
}
