/** An event field as text: strings as they are, other values as JSON, nothing as empty. */
export function text(value: unknown): string {
  if (typeof value === 'string') return value;
  if (value === undefined || value === null) return '';
  return JSON.stringify(value);
}
