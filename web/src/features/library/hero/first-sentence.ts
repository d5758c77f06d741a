// A sentence ends at . ! or ? with one optional closing mark, then either the end of the text
// or white space, an optional opening mark and a capital letter or digit.
const SENTENCE_END = /[.!?]["\u201d\u2019)]?(?=\s*$|\s+["\u201c(]?[A-Z0-9])/;

const LONGEST = 170;

/** The summary's first sentence for the hero, or null when there is none short enough. */
export function firstSentence(summary: string): string | null {
  const text = summary.trim();
  const end = SENTENCE_END.exec(text);
  if (!end) return null;
  const sentence = text.slice(0, end.index + end[0].length);
  return sentence.length <= LONGEST ? sentence : null;
}
