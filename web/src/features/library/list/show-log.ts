import { useStore } from '@/lib/store';

/** Selects the job's project and shows its Activity tab, where the log is. */
export function showLog(repo: string | null): void {
  const store = useStore.getState();
  if (repo) void store.run({ type: 'select', repo });
  store.setView('library');
  store.showActivity();
}
