// The port must be written out: the launcher hands the text to git, cargo and its own
// downloads, which do not all agree on a default port for a proxy.
const TRAILING_PORT = /:(\d{1,5})\/?$/;

/**
 * Whether the proxy text can be saved: empty (no proxy), or a plain `http://host:port` with at
 * most one trailing slash. No other scheme, no credentials (they would sit in the settings in
 * the clear), no path, query or fragment.
 */
export function isAcceptableProxy(text: string): boolean {
  const trimmed = text.trim();
  if (trimmed === '') return true;
  const port = TRAILING_PORT.exec(trimmed)?.[1];
  if (port === undefined) return false;
  const number = Number(port);
  if (number < 1 || number > 65535) return false;
  if (trimmed.includes('?') || trimmed.includes('#')) return false;
  let url: URL;
  try {
    url = new URL(trimmed);
  } catch {
    return false;
  }
  return url.protocol === 'http:' && url.hostname !== '' && url.username === '' && url.password === '' && url.pathname === '/';
}
