import { Fragment, type ReactNode } from 'react';
import { isolateLatinRuns, lookupMessage, parseTemplate, useLocale, type MessageKey } from '@/i18n';

/**
 * A message whose placeholders are filled with elements (a build reference in a fixed-width
 * face, say), so the words around them stay in the order each language puts them. In Farsi the
 * message's own Latin words are isolated as `t` isolates them.
 */
export function FillNodes({ k, nodes }: { k: MessageKey; nodes: Readonly<Record<string, ReactNode>> }) {
  const locale = useLocale();
  const pieces = parseTemplate(lookupMessage(locale, k));
  const literal = (text: string) => (locale === 'fa' ? isolateLatinRuns(text) : text);
  return (
    <>
      {pieces.map((piece, index) => (
        <Fragment key={index}>{piece.kind === 'text' ? literal(piece.text) : (nodes[piece.name] ?? `{${piece.name}}`)}</Fragment>
      ))}
    </>
  );
}
