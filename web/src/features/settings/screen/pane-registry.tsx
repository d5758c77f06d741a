import type { ReactNode } from 'react';
import { useStore } from '@/lib/store';
import type { SettingsPaneId } from '../pane-store';
import { AboutPane } from '../panes/about/about-pane';
import { AppearancePane } from '../panes/appearance/appearance-pane';
import { BackgroundPane } from '../panes/appearance/background-pane';
import { ControllerPane } from '../panes/controller/controller-pane';
import { DeveloperPane } from '../panes/developer/developer-pane';
import { GamePane } from '../panes/game/game-pane';
import { GeneralPane } from '../panes/general/general-pane';
import { GraphicsPane } from '../panes/graphics/graphics-pane';
import { LaunchPane } from '../panes/launch/launch-pane';
import { ModsPane } from '../panes/mods/mods-pane';
import { NetworkPane } from '../panes/network/network-pane';
import { StoragePane } from '../panes/storage/storage-pane';
import { usePanePlatform } from './conditions';

function LookPane() {
  return <AppearancePane platform={usePanePlatform()} />;
}

const NO_PICTURES: readonly string[] = [];

function LibraryBackgroundPane() {
  return <BackgroundPane ownPictures={useStore((s) => s.snap?.backgrounds) ?? NO_PICTURES} />;
}

/** The body of each pane; the settings screen puts the header above it. */
export const PANE_BODIES: Readonly<Record<SettingsPaneId, () => ReactNode>> = {
  general: GeneralPane,
  appearance: LookPane,
  background: LibraryBackgroundPane,
  game: GamePane,
  graphics: GraphicsPane,
  launch: LaunchPane,
  controller: ControllerPane,
  mods: ModsPane,
  network: NetworkPane,
  storage: StoragePane,
  developer: DeveloperPane,
  about: AboutPane,
};
