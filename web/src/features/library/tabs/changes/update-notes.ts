import type { MessageKey } from '@/i18n';
import type { NoteCommit, UpdateNotes } from '@/lib/types/view';

export type NotesErrorCode = 'rateLimit' | 'missingBase' | 'diverged' | 'unavailable';
const CODES: readonly string[] = ['rateLimit', 'missingBase', 'diverged', 'unavailable'];

/** The card's status sentence for a failure: the four codes have their own, anything else the general one. */
export function notesErrorKey(error: string): MessageKey {
  return CODES.includes(error) ? (`library.overview.changes.${error as NotesErrorCode}` as const) : 'library.overview.changes.error';
}

/** Notes count only when they compare exactly the installed build with the offered one. */
export function notesFor(notes: UpdateNotes, built: string | null, update: string | null): UpdateNotes | null {
  return notes.base === built && notes.head === update ? notes : null;
}

export const SHOWN_COMMITS = 7;

export function listedCommits(commits: readonly NoteCommit[], showMerges: boolean): NoteCommit[] {
  return showMerges ? [...commits] : commits.filter((commit) => commit.parent_count <= 1);
}
