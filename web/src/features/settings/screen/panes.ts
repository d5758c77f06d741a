import type { MessageKey } from '@/i18n';
import type { View } from '@/lib/types/view';
import type { SettingsPaneId } from '../pane-store';

/** A settings pane as the navigation offers it. */
export interface OfferedPane {
  id: SettingsPaneId;
  label: string;
  description: string | null;
}

interface PaneDescriptor {
  id: SettingsPaneId;
  label: MessageKey;
  description: MessageKey | null;
  /** Shows the player's folders, paths or machine: left out of screenshots. */
  private: boolean;
  /** Not offered at all for this snapshot (before the first snapshot, `snap` is null). */
  hidden: (snap: View | null) => boolean;
}

const never = () => false;

/** Every pane, in the navigation's order. */
const PANES: readonly PaneDescriptor[] = [
  { id: 'general', label: 'settings.nav.general', description: null, private: false, hidden: never },
  { id: 'appearance', label: 'settings.appearance.title', description: 'settings.appearance.description', private: false, hidden: never },
  { id: 'background', label: 'settings.appearance.background', description: null, private: false, hidden: never },
  { id: 'game', label: 'settings.nav.game', description: null, private: true, hidden: never },
  { id: 'graphics', label: 'settings.nav.graphics', description: 'settings.graphics.description', private: true, hidden: never },
  { id: 'launch', label: 'settings.shaders.title', description: 'settings.shaders.description', private: true, hidden: never },
  { id: 'controller', label: 'settings.nav.controller', description: null, private: false, hidden: never },
  // The mods folder exists only where the runtime loads mods; without a snapshot it is unknown.
  { id: 'mods', label: 'settings.nav.mods', description: null, private: false, hidden: (snap) => snap?.settings.mods == null },
  { id: 'network', label: 'settings.network.title', description: 'settings.network.description', private: true, hidden: never },
  { id: 'storage', label: 'settings.storage.title', description: null, private: true, hidden: never },
  { id: 'developer', label: 'settings.developer.title', description: null, private: false, hidden: never },
  { id: 'about', label: 'settings.about.title', description: null, private: false, hidden: never },
];

/**
 * The panes the navigation lists now. Rebuilt on every render, so labels follow a language
 * change and the list follows screenshot mode and the snapshot at once.
 */
export function offeredPanes(t: (key: MessageKey) => string, screenshot: boolean, snap: View | null): OfferedPane[] {
  return PANES.filter((pane) => !pane.hidden(snap) && !(screenshot && pane.private)).map((pane) => ({
    id: pane.id,
    label: t(pane.label),
    description: pane.description ? t(pane.description) : null,
  }));
}

/**
 * The pane to show for the stored choice: that pane while it is offered, else the first
 * one (General). The stored choice itself stays, so it comes back when offered again.
 */
export function shownPane(offered: readonly OfferedPane[], active: SettingsPaneId): OfferedPane | undefined {
  return offered.find((pane) => pane.id === active) ?? offered[0];
}
