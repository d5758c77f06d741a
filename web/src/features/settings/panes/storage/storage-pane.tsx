import { useStore } from '@/lib/store';
import { DiskGroup } from './disk-group';
import { FoldersGroup } from './folders-group';

/** Where the launcher keeps projects, caches and saves, and how much room they take. */
export function StoragePane() {
  const settings = useStore((s) => s.snap?.settings);
  if (!settings) return null;
  return (
    <div className="flex flex-col gap-10">
      <FoldersGroup settings={settings} />
      <DiskGroup />
    </div>
  );
}
