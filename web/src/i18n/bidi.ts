/** First strong isolate and pop directional isolate. */
export const FSI = '\u2068';
export const PDI = '\u2069';
/** Left-to-right isolate: what follows stays left to right whatever its letters. */
export const LRI = '\u2066';
const RLI = '\u2067';

// Letters of the right-to-left scripts: Hebrew, Arabic (with Persian), Syriac, Thaana, NKo and
// the presentation forms; the rest of the planes' letters count as left to right.
const RIGHT_TO_LEFT = /[\u0590-\u08ff\ufb1d-\ufdff\ufe70-\ufefc]/u;
const LETTER = /\p{L}/u;

/**
 * The direction a text reads in, by its first letter outside any isolate (the rule a browser
 * applies to a paragraph of plain text): a Persian sentence that opens with an isolated Latin
 * name still reads right to left, an English sentence left to right. Null when it holds no
 * letter outside isolates (a number, a sign), so it takes its surroundings' direction.
 */
export function textDirection(text: string): 'ltr' | 'rtl' | null {
  let depth = 0;
  for (const char of text) {
    if (char === FSI || char === LRI || char === RLI) depth += 1;
    else if (char === PDI) depth = Math.max(0, depth - 1);
    else if (depth === 0 && LETTER.test(char)) return RIGHT_TO_LEFT.test(char) ? 'rtl' : 'ltr';
  }
  return null;
}

/** Right-to-left mark: a strong right-to-left character that draws nothing. */
export const RLM = '\u200f';

/**
 * A right-to-left text whose first letter sits inside an isolate ("⁨Kelvoranth⁩ فهرست را…",
 * "⁦/media/x⁩ وصل نیست.") gets a right-to-left mark in front. Where its direction is guessed
 * from its first letter (dir="auto", unicode-bidi: plaintext), WebKitGTK does not skip the
 * isolate and would set the whole Persian sentence left to right, its full stop on the right.
 */
export function markRightToLeft(text: string): string {
  if (textDirection(text) !== 'rtl') return text;
  const first = /\p{L}/u.exec(text);
  return first && !RIGHT_TO_LEFT.test(first[0]) ? RLM + text : text;
}

// A path as the launcher writes one: a drive ("C:\\", "D:/"), a root or home folder ("/home/…",
// "~/…") or a network share ("\\\\host\\…").
const PATH = /^(?:[A-Za-z]:[\\/]|\/[^\s/]|~\/|\\\\[^\\])/;

/** Whether a filled value is a folder or file path, which reads left to right in every language. */
export function isPath(text: string): boolean {
  return PATH.test(text);
}

const JOINERS = " ._:/\\%+,#@&=?;~$|'\u2019-";
const KEPT_TAIL = '%+#/\\';

function isLeftToRight(char: string | undefined): boolean {
  if (char === undefined) return false;
  const code = char.charCodeAt(0);
  return (
    (code >= 0x41 && code <= 0x5a) ||
    (code >= 0x61 && code <= 0x7a) ||
    (code >= 0x30 && code <= 0x39) ||
    (code >= 0xc0 && code <= 0x24f)
  );
}

const isJoiner = (char: string | undefined) => char !== undefined && JOINERS.includes(char);
const PATH_LEAD = '/\\~';

/**
 * Where the Latin run of a path begins, when `start` opens one with its root ("/home/…",
 * "~/…", "\\\\host\\…") at the start of a word; null otherwise. The root then stays with the run:
 * left outside its isolate, a Persian line would show the slash at the run's other end.
 */
function pathRunStart(text: string, start: number): number | null {
  if (!PATH_LEAD.includes(text[start] as string)) return null;
  const before = text[start - 1];
  if (before !== undefined && before !== ' ' && (isLeftToRight(before) || isJoiner(before))) return null;
  let at = start;
  while (at < text.length && PATH_LEAD.includes(text[at] as string)) at += 1;
  return isLeftToRight(text[at]) ? at : null;
}
const isKeptTail = (char: string | undefined) => char !== undefined && KEPT_TAIL.includes(char);

/** Where a left-to-right run that starts at `start` ends (exclusive). */
function runEnd(text: string, start: number): number {
  let index = start;
  for (;;) {
    while (isLeftToRight(text[index])) index += 1;
    if (!isJoiner(text[index])) return index;
    let past = index;
    while (isJoiner(text[past])) past += 1;
    if (isLeftToRight(text[past])) {
      index = past;
      continue;
    }
    if (!isKeptTail(text[index])) return index;
    let tail = index;
    while (isKeptTail(text[tail])) tail += 1;
    return tail;
  }
}

/**
 * Wraps each Latin run (a product name with its version, a folder path, a percentage) in
 * isolates, so that it stays whole and left to right inside right-to-left text. Text that is
 * already inside an isolate is left alone.
 */
export function isolateLatinRuns(text: string): string {
  let out = '';
  let depth = 0;
  let index = 0;
  while (index < text.length) {
    const char = text[index] as string;
    if (char === FSI || char === LRI || char === RLI) depth += 1;
    else if (char === PDI && depth > 0) depth -= 1;
    // A file extension (".jpg") keeps its leading dot: alone it would end up after the name.
    const extension = char === '.' && isLeftToRight(text[index + 1]) && !isLeftToRight(text[index - 1]);
    const path = depth === 0 ? pathRunStart(text, index) : null;
    if (depth === 0 && (isLeftToRight(char) || extension || path !== null)) {
      const end = runEnd(text, path ?? (extension ? index + 1 : index));
      out += FSI + text.slice(index, end) + PDI;
      index = end;
      continue;
    }
    out += char;
    index += 1;
  }
  return out.replace(/\u2069([%+#/\\]+)/g, `$1${PDI}`);
}
