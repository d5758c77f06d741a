import { lazy, Suspense } from 'react';
import { shareDialog } from './share-store';

const ShareDialog = lazy(() => import('./share-dialog').then((module) => ({ default: module.ShareDialog })));

/** The share dialog, its code loaded the first time a session is to be shared. */
export function ShareHost() {
  const asked = shareDialog((s) => s.target !== null);
  if (!asked) return null;
  return (
    <Suspense fallback={null}>
      <ShareDialog />
    </Suspense>
  );
}
