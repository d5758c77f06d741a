import { useEffect, useSyncExternalStore, type ComponentType } from 'react';
import type { DialogPanelProps } from './dialog-panel';

export type DialogFrameProps = DialogPanelProps;

// The dialog's code (Radix's dialog, its focus trap and scroll lock) is not part of the first
// screen: it loads once a dialog frame is on the page, after that frame has been drawn, so it is
// there by the time a dialog opens. A dialog asked to open before then shows once it arrives.
let panel: ComponentType<DialogPanelProps> | null = null;
let loading: Promise<void> | null = null;
const listeners = new Set<() => void>();

function loadPanel(): Promise<void> {
  loading ??= import('./dialog-panel').then(
    (module) => {
      panel = module.DialogPanel;
      for (const listener of [...listeners]) listener();
    },
    (error: unknown) => {
      // The next dialog frame that mounts or opens tries again.
      loading = null;
      throw error;
    },
  );
  return loading;
}

const subscribe = (listener: () => void) => {
  listeners.add(listener);
  return () => listeners.delete(listener);
};
const loadedPanel = () => panel;

/** A modal dialog with a title, an optional description, a body and a footer of buttons. */
export function DialogFrame(props: DialogFrameProps) {
  const Panel = useSyncExternalStore(subscribe, loadedPanel, loadedPanel);
  const loaded = Panel !== null;
  const { open } = props;
  useEffect(() => {
    if (!loaded) void loadPanel();
  }, [loaded, open]);
  return Panel ? <Panel {...props} /> : null;
}
