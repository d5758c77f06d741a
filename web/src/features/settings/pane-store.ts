import { create } from 'zustand';

/** The settings panes, in the order the navigation lists them. */
export const settingsPaneIds = [
  'general',
  'appearance',
  'background',
  'game',
  'graphics',
  'launch',
  'controller',
  'mods',
  'network',
  'storage',
  'developer',
  'about',
] as const;

export type SettingsPaneId = (typeof settingsPaneIds)[number];

interface PaneState {
  active: SettingsPaneId;
  setActive: (id: SettingsPaneId) => void;
}

/**
 * The pane the settings screen shows. Kept apart from the page's main store and never
 * persisted: each start opens on General, while switching views keeps the pane left last.
 */
export const usePaneStore = create<PaneState>((set) => ({
  active: 'general',
  setActive: (id) => set({ active: id }),
}));
