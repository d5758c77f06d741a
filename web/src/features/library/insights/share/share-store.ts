import { create } from 'zustand';

export interface ShareTarget {
  repo: string;
  /** The session's time, which is also its identity within the project. */
  at: number;
}

interface ShareDialogState {
  target: ShareTarget | null;
  open: (target: ShareTarget) => void;
  close: () => void;
}

/** Which session the share dialog shows; kept apart from the snapshot store. */
export const shareDialog = create<ShareDialogState>((set) => ({
  target: null,
  open: (target) => set({ target }),
  close: () => set({ target: null }),
}));
