import type { ProjectRow } from '@/lib/types/view';

/** Where a project's code lives, as a short text: its web address without scheme or end slashes. */
export function sourceLabel(row: Pick<ProjectRow, 'repo' | 'web_url'>): string {
  if (!row.web_url) return row.repo;
  return row.web_url.replace(/^https?:\/\//i, '').replace(/\/+$/, '');
}
