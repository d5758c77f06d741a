import type { ProjectRow } from '@/lib/types/view';

// The code host's secure web origin: only its repository pages get links.
export const CODE_HOST = 'https://github.com';

const SEGMENT = /^[A-Za-z0-9_.-]+$/;
const COMMIT = /^[0-9a-f]{7,40}$/i;

export interface CodeHostLinks {
  releases: string;
  compare: string | null;
}

type LinkedRow = Pick<ProjectRow, 'kind' | 'web_url' | 'built' | 'update' | 'listing'>;

/** The repository's page on the code host, or null for any other link. */
export function codeHostBase(webUrl: string): string | null {
  // A bare "?" or "#" leaves no trace in the parsed link, so the text is checked too.
  if (webUrl.includes('?') || webUrl.includes('#')) return null;
  let url: URL;
  try {
    url = new URL(webUrl);
  } catch {
    return null;
  }
  if (url.origin !== CODE_HOST || url.username !== '' || url.password !== '') return null;
  let path = url.pathname;
  if (path.endsWith('/')) path = path.slice(0, -1);
  if (path.endsWith('.git')) path = path.slice(0, -'.git'.length);
  const segments = path.split('/').slice(1);
  if (segments.length !== 2 || !segments.every((segment) => SEGMENT.test(segment))) return null;
  return `${CODE_HOST}/${segments.join('/')}`;
}

/** Releases and comparison pages of a project's repository; null when it has none. */
export function codeHostLinks(row: LinkedRow): CodeHostLinks | null {
  if (row.kind !== 'git' || row.listing.nuked != null || !row.web_url) return null;
  const base = codeHostBase(row.web_url);
  if (!base) return null;
  const { built, update } = row;
  const comparable = built != null && update != null && COMMIT.test(built) && COMMIT.test(update) && built !== update;
  return { releases: `${base}/releases`, compare: comparable ? `${base}/compare/${built}...${update}` : null };
}
