import { allRows } from '@/lib/store';
import type { View } from '@/lib/types/view';

/** Shorter sessions say too little about a build to be worth sharing. */
export const MIN_PROMPT_SESSION_SECONDS = 120;

export interface PromptTarget {
  repo: string;
  at: number;
  name: string;
}

const pairKey = (repo: string, at: number) => `${repo}\n${at}`;

/**
 * Notes each row's last session as known and returns the new ones worth a prompt. The
 * first snapshot seen only fills `known`: sessions from before the page started never prompt.
 * A session is asked about at most once, even when this time no prompt could be shown.
 */
export function sessionsToPrompt(known: Set<string> | null, snap: View | null, screenshot: boolean): { known: Set<string> | null; prompts: PromptTarget[] } {
  if (!snap) return { known, prompts: [] };
  const rows = allRows(snap);
  const last = rows.flatMap((row) => {
    const session = row.sessions.at(-1);
    return session ? [{ row, session, key: pairKey(row.repo, session.at) }] : [];
  });
  if (known === null) return { known: new Set(last.map((entry) => entry.key)), prompts: [] };
  const prompts: PromptTarget[] = [];
  for (const { row, session, key } of last) {
    if (known.has(key)) continue;
    known.add(key);
    if (snap.settings.never_ask_share || screenshot) continue;
    if (session.b == null || session.len < MIN_PROMPT_SESSION_SECONDS) continue;
    prompts.push({ repo: row.repo, at: session.at, name: row.name });
  }
  return { known, prompts };
}
