import { formatNumber } from '@/i18n';

export type MemoryLevel = 'good' | 'close' | 'concern';

/** How a PC's amount compares with what the author's PC used. */
export function memoryLevel(have: number, reported: number): MemoryLevel {
  if (have >= reported * 0.95) return 'good';
  if (have >= reported * 0.8) return 'close';
  return 'concern';
}

/** Gigabytes in the locale's numbers: whole numbers bare, others with one decimal. */
export function formatGb(value: number): string {
  const digits = Number.isInteger(value) ? 0 : 1;
  return `${formatNumber(value, { minimumFractionDigits: digits, maximumFractionDigits: digits })} GB`;
}
