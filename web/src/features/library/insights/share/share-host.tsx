import { lazy, Suspense } from 'react';
import { loadWords } from '@/i18n';
import { shareDialog } from './share-store';

const ShareDialog = lazy(() =>
  Promise.all([import('./share-dialog'), loadWords('dialogs')]).then(([module]) => ({ default: module.ShareDialog })),
);

/** The share dialog, its code and its words loaded the first time a session is to be shared. */
export function ShareHost() {
  const asked = shareDialog((s) => s.target !== null);
  if (!asked) return null;
  return (
    <Suspense fallback={null}>
      <ShareDialog />
    </Suspense>
  );
}
