import { lazy, Suspense, useEffect, useState, type ReactNode } from 'react';
import { loadWords, wordsReady } from '@/i18n';
import { useStore, type DialogRequest } from '@/lib/store';
import { ImportErrorDialog } from './confirm/import-error-dialog';
import { MoveDialog } from './confirm/move-dialog';

// The dialogs load the first time they are asked for. The two the back end can raise at any
// time stay with the page. The two the big button's first install opens, which a player clicks
// through at once, load as soon as the page has been drawn, so they are there by the first click.
const loadSetup = () => import('./first-run/setup-dialog');
const loadTrust = () => import('./first-run/trust-dialog');
const SetupDialog = lazy(() => loadSetup().then((module) => ({ default: module.SetupDialog })));
const TrustDialog = lazy(() => loadTrust().then((module) => ({ default: module.TrustDialog })));
const LegalNotice = lazy(() =>
  Promise.all([import('./notice/legal-notice'), loadWords('legal'), loadWords('late')]).then(([module]) => ({ default: module.LegalNotice })),
);
const BulkDialog = lazy(() => import('./confirm/bulk-dialog').then((module) => ({ default: module.BulkDialog })));
const UninstallDialog = lazy(() =>
  import('./confirm/uninstall-dialog').then((module) => ({ default: module.UninstallDialog })),
);
// The import can ask for consent, whose words are the legal notice's.
const ImportDialog = lazy(() =>
  Promise.all([import('./import/import-dialog'), loadWords('legal')]).then(([module]) => ({ default: module.ImportDialog })),
);
const PresetDialog = lazy(() => import('./saves/preset-dialog').then((module) => ({ default: module.PresetDialog })));
const SavesDialog = lazy(() => import('./saves/saves-dialog').then((module) => ({ default: module.SavesDialog })));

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
  const noticeShown = useStore((s) => s.snap?.notice_accepted === false || s.dialog?.kind === 'notice');
  const importOpen = request?.kind === 'import';
  // Once loaded, the import dialog and the notice stay mounted: what was typed in the import
  // dialog survives a close, and both close with their animation.
  const [importAsked, setImportAsked] = useState(false);
  if (importOpen && !importAsked) setImportAsked(true);
  const [noticeAsked, setNoticeAsked] = useState(false);
  if (noticeShown && !noticeAsked) setNoticeAsked(true);
  useEffect(() => {
    void loadSetup();
    void loadTrust();
  }, []);
  if (!hasSnapshot) return null;
  return (
    <>
      <WithDialogWords>
        <Suspense fallback={null}>{(importOpen || importAsked) && <ImportDialog open={importOpen} />}</Suspense>
        {/* A fresh mount per request: a dialog's own marks never leak into the next one. */}
        <Suspense fallback={null}>{request && <RequestedDialog key={JSON.stringify(request)} request={request} />}</Suspense>
        <MoveDialog />
        <ImportErrorDialog />
      </WithDialogWords>
      <Suspense fallback={null}>{noticeAsked && <LegalNotice />}</Suspense>
    </>
  );
}

/** The dialogs' words come just after the first frame; a dialog asked for before then opens with them. */
function WithDialogWords({ children }: { children: ReactNode }) {
  const [ready, setReady] = useState(() => wordsReady('dialogs'));
  useEffect(() => {
    if (!ready) void loadWords('dialogs').then(() => setReady(true));
  }, [ready]);
  return ready ? children : null;
}
