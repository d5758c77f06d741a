import { ChevronLeft, ChevronRight, FolderOpen } from 'lucide-react';
import { type ReactNode, useId } from 'react';
import { Button, Toggle } from '@/components/ui';
import { SettingsRow } from '@/components/settings';
import { useT } from '@/i18n';
import { useStore } from '@/lib/store';

/** A settings row whose control is a switch named by the row's label. */
export function SwitchRow({
  label,
  hint,
  checked,
  disabled,
  onChange,
}: {
  label: string;
  hint?: ReactNode;
  checked: boolean;
  disabled?: boolean;
  onChange: (on: boolean) => void;
}) {
  const labelId = useId();
  return (
    <SettingsRow label={label} hint={hint} labelId={labelId}>
      <Toggle aria-labelledby={labelId} checked={checked} disabled={disabled} onCheckedChange={onChange} />
    </SettingsRow>
  );
}

/** A row that opens one of the launcher's folders. */
export function FolderRow({ label, hint, what }: { label: string; hint?: ReactNode; what: string }) {
  const t = useT();
  const run = useStore((s) => s.run);
  return (
    <SettingsRow label={label} hint={hint}>
      <Button variant="ghost" size="icon-sm" aria-label={t('common.openFolder')} onClick={() => void run({ type: 'open', what })}>
        <FolderOpen aria-hidden />
      </Button>
    </SettingsRow>
  );
}

/** A full-width row that opens a sub-page. */
export function NavRow({ label, hint, onOpen }: { label: string; hint: string; onOpen: () => void }) {
  return (
    <button
      type="button"
      onClick={onOpen}
      className="flex w-full cursor-default items-center justify-between gap-3 py-3 text-start hover:bg-fill-1"
    >
      <span className="flex min-w-0 flex-col gap-0.5">
        <span className="text-body font-medium text-fg">{label}</span>
        <span className="text-secondary text-fg-3">{hint}</span>
      </span>
      <ChevronRight aria-hidden className="size-4 shrink-0 text-fg-3 rtl:rotate-180" />
    </button>
  );
}

/** The link back to the pane's home, close under the pane's header. */
export function BackLink({ onBack }: { onBack: () => void }) {
  const t = useT();
  return (
    <button
      type="button"
      onClick={onBack}
      className="-mt-2 inline-flex cursor-default items-center gap-1 self-start rounded-sm text-secondary font-medium text-accent-fg hover:underline"
    >
      <ChevronLeft aria-hidden className="size-4 rtl:rotate-180" />
      {t('common.back')}
    </button>
  );
}
