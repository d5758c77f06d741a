export type TemplatePiece = { kind: 'text'; text: string } | { kind: 'placeholder'; name: string };

/**
 * Splits a message into literal text and "{name}" placeholders. "{{" and "}}" are literal
 * braces; a "{" that is never closed leaves the rest of the message literal.
 */
export function parseTemplate(message: string): TemplatePiece[] {
  const pieces: TemplatePiece[] = [];
  let literal = '';
  let index = 0;
  const flush = () => {
    if (literal) pieces.push({ kind: 'text', text: literal });
    literal = '';
  };
  while (index < message.length) {
    const char = message[index];
    const next = message[index + 1];
    if ((char === '{' && next === '{') || (char === '}' && next === '}')) {
      literal += char;
      index += 2;
      continue;
    }
    if (char === '{') {
      const close = message.indexOf('}', index + 1);
      if (close < 0) {
        literal += message.slice(index);
        break;
      }
      flush();
      pieces.push({ kind: 'placeholder', name: message.slice(index + 1, close).trim() });
      index = close + 1;
      continue;
    }
    literal += char;
    index += 1;
  }
  flush();
  return pieces;
}
