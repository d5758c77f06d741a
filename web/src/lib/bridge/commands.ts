import type { Action } from '@/lib/types/action';
import type { LinkProbe, UpdateNotes } from '@/lib/types/view';
import { type AgentEventsReply, backend, mockBackend } from './backend';
import { inShell, invoke } from './shell';

/**
 * Sends one action straight to the back end: no toast, no refresh. For the few callers
 * that handle the answer themselves; screens use the store's `run`.
 */
export async function act(action: Action): Promise<unknown> {
  return (await backend()).act(action);
}

/** What a download or Git link offers; a rejection carries the sentence to show. */
export async function probeLink(link: string): Promise<LinkProbe> {
  if (!inShell()) return (await mockBackend()).probeLink(link);
  return invoke<LinkProbe>('probe_link', { link });
}

/** The agent run's events from `from` on. */
export async function agentEvents(from: number): Promise<AgentEventsReply> {
  if (!inShell()) return (await mockBackend()).agentEvents(from);
  return invoke<AgentEventsReply>('agent_events', { from });
}

/** The commits between a project's build and its update. */
export async function projectUpdateNotes(repo: string): Promise<UpdateNotes> {
  if (!inShell()) return (await mockBackend()).projectUpdateNotes(repo);
  return invoke<UpdateNotes>('project_update_notes', { repo });
}

/** Hands the look to the window; nothing outside the shell, and a failure changes nothing. */
export async function windowLook(dark: boolean, glass: boolean, tint: readonly [number, number, number]): Promise<void> {
  if (!inShell()) return;
  try {
    await invoke('window_look', { dark, glass, tint: [...tint] });
  } catch {
    // The window keeps its previous look; the page looks the same either way.
  }
}
