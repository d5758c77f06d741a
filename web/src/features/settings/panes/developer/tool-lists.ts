import type { DevToolView } from '@/lib/types/view';

/** A tool counts as present when it was found on this PC or the launcher's install of it is done. */
export function isPresent(tool: DevToolView): boolean {
  return tool.found || tool.install?.state === 'done';
}

export function presentTools(tools: readonly DevToolView[]): DevToolView[] {
  return tools.filter(isPresent);
}

/** The tools of one tier that still need a row, in the snapshot's order. */
export function missingTools(tools: readonly DevToolView[], tier: 'recommended' | 'optional'): DevToolView[] {
  return tools.filter((tool) => tool.tier === tier && !isPresent(tool));
}
