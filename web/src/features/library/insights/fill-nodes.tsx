import { Fragment, type ReactNode } from 'react';
import { lookupMessage, parseTemplate, useLocale, type MessageKey } from '@/i18n';

/**
 * A message whose placeholders are filled with elements (a build reference in a fixed-width
 * face, say), so the words around them stay in the order each language puts them.
 */
export function FillNodes({ k, nodes }: { k: MessageKey; nodes: Readonly<Record<string, ReactNode>> }) {
  const locale = useLocale();
  const pieces = parseTemplate(lookupMessage(locale, k));
  return (
    <>
      {pieces.map((piece, index) => (
        <Fragment key={index}>{piece.kind === 'text' ? piece.text : (nodes[piece.name] ?? `{${piece.name}}`)}</Fragment>
      ))}
    </>
  );
}
