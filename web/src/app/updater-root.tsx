import { useEffect } from 'react';
import { installDragRegions } from '@/lib/bridge';
import { useBackendConnection } from '@/lib/store';
import { UpdaterPage } from './updater-page';

/** The updater window: refreshed like the main window, without sending the system languages. */
export function UpdaterRoot() {
  useBackendConnection({ sendLanguages: false });
  useEffect(() => installDragRegions(), []);
  return <UpdaterPage />;
}
