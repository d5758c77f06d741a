import { lazy, Suspense, useEffect, useSyncExternalStore } from 'react';
import type { ExternalToast, ToasterProps } from 'sonner';
import { inShell } from '@/lib/bridge';

type Sonner = typeof import('sonner');
type Title = Parameters<Sonner['toast']>[0];

// The toasts' library is about as big as the library screen's own code, and the page
// shows no toast before something happens; it loads just after the first screen is drawn (or
// with an earlier toast), so its live region is in place before the first toast comes: a
// screen reader may not hear a region that arrives together with what it says.
let sonner: Sonner | undefined;
let loading: Promise<Sonner> | undefined;
const listeners = new Set<() => void>();

function loadSonner(): Promise<Sonner> {
  loading ??= import('sonner').then((module) => {
    sonner = module;
    for (const listener of [...listeners]) listener();
    return module;
  });
  return loading;
}

/** Runs at once once the library is there; until then in the order asked, as it arrives. */
function withSonner(run: (module: Sonner) => void): void {
  if (sonner) run(sonner);
  else void loadSonner().then(run);
}

/**
 * On the browser mock, the address's `holdtoasts` keeps every toast up until it is closed: a
 * toast closes itself after its time, which a test on a busy machine would otherwise race. The
 * launcher's window never has it.
 */
function toastsHeld(search: string, shell: boolean): boolean {
  return !shell && new URLSearchParams(search).has('holdtoasts');
}

const held = typeof location !== 'undefined' && toastsHeld(location.search, inShell());
const timed = (data?: ExternalToast): ExternalToast | undefined => (held ? { ...data, duration: Infinity } : data);

/** Shows a toast; the same calls as the library's own `toast`, without its return value. */
export const toast = Object.assign(
  (title: Title, data?: ExternalToast): void => withSonner((module) => module.toast(title, timed(data))),
  {
    success: (title: Title, data?: ExternalToast): void => withSonner((module) => module.toast.success(title, timed(data))),
    error: (title: Title, data?: ExternalToast): void => withSonner((module) => module.toast.error(title, timed(data))),
    dismiss: (id?: string | number): void => withSonner((module) => module.toast.dismiss(id)),
  },
);

const LoadedToaster = lazy(() => loadSonner().then((module) => ({ default: module.Toaster })));

const subscribe = (listener: () => void) => {
  listeners.add(listener);
  return () => listeners.delete(listener);
};
const isLoaded = () => sonner !== undefined;

/** The toasts' region, drawn as soon as its library is there (a toast asked for earlier still shows). */
export function Toaster(props: ToasterProps) {
  const loaded = useSyncExternalStore(subscribe, isLoaded, isLoaded);
  useEffect(() => void loadSonner(), []);
  if (!loaded) return null;
  return (
    <Suspense fallback={null}>
      <LoadedToaster {...props} />
    </Suspense>
  );
}
