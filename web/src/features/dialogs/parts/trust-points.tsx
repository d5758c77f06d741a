import { ShieldCheck } from 'lucide-react';
import { useT, type MessageKey } from '@/i18n';
import { WarningPanel } from '@/components/ui/warning-panel';

const POINTS: readonly MessageKey[] = [
  'dialogs.trust.points.check',
  'dialogs.trust.points.changes',
  'dialogs.trust.points.fixes',
  'dialogs.trust.points.unsure',
];

/** What to weigh before trusting an author; shared by the trust and bulk dialogs. */
export function TrustPoints() {
  const t = useT();
  return (
    <WarningPanel>
      <p className="mb-1.5 flex items-center gap-2 font-semibold text-fg">
        <ShieldCheck aria-hidden className="size-4 text-warn" />
        {t('dialogs.trust.before')}
      </p>
      <ul className="list-disc space-y-1 ps-5">
        {POINTS.map((key) => (
          <li key={key}>{t(key)}</li>
        ))}
      </ul>
    </WarningPanel>
  );
}
