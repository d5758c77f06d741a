/**
 * A link as the page shows it: "scheme://user:password@host/…" without its "user:password@"
 * part, which the player may have written into settings.json but which must never appear on
 * screen, in a screenshot or in a copied text. The user name of an ssh link names the account
 * and stays. Text that is no such link is returned as it is.
 */
export function linkWithoutCredentials(text: string): string {
  const separator = text.indexOf('://');
  if (separator < 0) return text;
  const start = separator + 3;
  const rest = text.slice(start);
  const hostEnd = rest.search(/[/\\?#]/);
  const authority = hostEnd < 0 ? rest : rest.slice(0, hostEnd);
  const at = authority.lastIndexOf('@');
  if (at < 0) return text;
  const scheme = text.slice(0, separator).toLowerCase();
  if (scheme === 'ssh' && !authority.slice(0, at).includes(':')) return text;
  return text.slice(0, start) + rest.slice(at + 1);
}

/**
 * Where a link points, as host and path: "https://git.example.org/team/skyforge.git" reads
 * "git.example.org/team/skyforge.git", git's "user@host:path" reads "host:path". What tells two
 * projects of one name apart; text that is no link is returned as it is ("owner/name").
 */
export function linkPlace(text: string): string {
  return linkWithoutCredentials(text)
    .replace(/^[a-z][a-z0-9+.-]*:\/\//i, '')
    .replace(/^[^@/:]+@/, '')
    .replace(/\/+$/, '');
}
