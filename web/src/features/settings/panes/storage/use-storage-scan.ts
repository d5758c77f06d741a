import { useCallback, useEffect, useRef, useState } from 'react';
import { useStore } from '@/lib/store';
import { type StorageReport, isStorageReport } from './disk-report';

/**
 * The disk-usage report while the Storage pane is shown: one scan when it appears, more on
 * request. A failed scan keeps the report it had (the act wrapper shows why).
 */
export function useStorageScan() {
  const run = useStore((s) => s.run);
  const [report, setReport] = useState<StorageReport | null>(null);
  const [scanning, setScanning] = useState(false);
  const shown = useRef(false);
  const started = useRef(false);

  const scan = useCallback(async () => {
    setScanning(true);
    const answer = await run<unknown>({ type: 'storage_scan' });
    if (!shown.current) return;
    if (isStorageReport(answer)) setReport(answer);
    setScanning(false);
  }, [run]);

  useEffect(() => {
    shown.current = true;
    // Once per visit, even when the effect runs twice for the same pane.
    if (!started.current) {
      started.current = true;
      void scan();
    }
    return () => {
      shown.current = false;
    };
  }, [scan]);

  return { report, scanning, scan };
}
