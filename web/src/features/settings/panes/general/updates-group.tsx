import { ExternalLink } from 'lucide-react';
import { Button, Spinner, Toggle } from '@/components/ui';
import { useT } from '@/i18n';
import { openExternal } from '@/lib/bridge';
import { useStore } from '@/lib/store';
import type { UpdaterView } from '@/lib/types/view';
import { clockTime } from '@/lib/utils/clock-time';
import { useBusy } from '../../screen/conditions';
import { SettingsGroup, SettingsRow } from '@/components/settings';
import { type UpdateRowModel, updateRow } from './update-row';

function UpdateControl({ control }: { control: UpdateRowModel['control'] }) {
  const t = useT();
  const run = useStore((s) => s.run);
  const busy = useBusy();
  switch (control.kind) {
    case 'install':
    case 'restart':
      return (
        <Button size="sm" variant="primary" disabled={busy} onClick={() => void run({ type: 'update_now' })}>
          {t(control.kind === 'install' ? control.text : 'settings.updates.restart')}
        </Button>
      );
    case 'spinner':
      return <Spinner />;
    case 'check':
      return (
        <Button size="sm" onClick={() => void run({ type: 'check_update' })}>
          {t('settings.updates.check')}
        </Button>
      );
  }
}

function UpdateStatusRow({ updater }: { updater: UpdaterView }) {
  const t = useT();
  const model = updateRow(updater, Date.now());
  const hint =
    model.hint?.kind === 'limited'
      ? t('shell.update.limited', { time: clockTime(model.hint.until) })
      : (model.hint?.text ?? undefined);
  const page = model.releases === 'page';
  return (
    <SettingsRow label={t(model.label.key, { tag: model.label.tag ?? '' })} hint={hint}>
      <div className="flex items-center gap-2">
        <UpdateControl control={model.control} />
        <Button size="sm" variant={page ? 'primary' : 'ghost'} onClick={() => void openExternal(updater.releases)}>
          <ExternalLink size={14} aria-hidden />
          {t(page ? 'shell.update.page' : 'settings.updates.notes')}
        </Button>
      </div>
    </SettingsRow>
  );
}

/** The launcher's own version and updates, and the warning before a project's update. */
export function UpdatesGroup() {
  const t = useT();
  const run = useStore((s) => s.run);
  const version = useStore((s) => s.snap?.version) ?? '';
  const updater = useStore((s) => s.snap?.updater);
  const warns = useStore((s) => !s.snap?.settings.skip_update_warning);
  return (
    <SettingsGroup title={t('settings.updates.title')} description={t('settings.updates.version', { version })}>
      {updater && <UpdateStatusRow updater={updater} />}
      <SettingsRow label={t('settings.updates.warn')} hint={t('settings.updates.warnHint')}>
        <Toggle
          aria-label={t('settings.updates.warn')}
          checked={warns}
          onCheckedChange={(show) => void run({ type: 'set_update_warning', show })}
        />
      </SettingsRow>
    </SettingsGroup>
  );
}
