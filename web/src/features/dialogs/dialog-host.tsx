import { useStore, type DialogRequest } from '@/lib/store';
import { BulkDialog } from './confirm/bulk-dialog';
import { ImportErrorDialog } from './confirm/import-error-dialog';
import { MoveDialog } from './confirm/move-dialog';
import { UninstallDialog } from './confirm/uninstall-dialog';
import { SetupDialog } from './first-run/setup-dialog';
import { TrustDialog } from './first-run/trust-dialog';
import { ImportDialog } from './import/import-dialog';
import { LegalNotice } from './notice/legal-notice';
import { PresetDialog } from './saves/preset-dialog';
import { SavesDialog } from './saves/saves-dialog';

function RequestedDialog({ request }: { request: DialogRequest }) {
  switch (request.kind) {
    case 'uninstall':
      return <UninstallDialog repo={request.repo} />;
    case 'bulk':
      return <BulkDialog action={request.action} repos={request.repos} />;
    case 'setup':
      return <SetupDialog repo={request.repo} />;
    case 'trust':
      return <TrustDialog repo={request.repo} />;
    case 'saves':
      return <SavesDialog repo={request.repo} />;
    case 'presets':
      return <PresetDialog repo={request.repo} choice={request.choice} />;
    default:
      // The import dialog and the notice are always mounted below; the update warning
      // belongs to the library's hero.
      return null;
  }
}

/**
 * Every modal dialog of the main window, from the store's one request. Later ones stack
 * above earlier ones, so the legal notice is above everything.
 */
export function DialogHost() {
  const hasSnapshot = useStore((s) => s.snap !== null);
  const request = useStore((s) => s.dialog);
  if (!hasSnapshot) return null;
  return (
    <>
      <ImportDialog open={request?.kind === 'import'} />
      {/* A fresh mount per request: a dialog's own marks never leak into the next one. */}
      {request && <RequestedDialog key={JSON.stringify(request)} request={request} />}
      <MoveDialog />
      <ImportErrorDialog />
      <LegalNotice />
    </>
  );
}
