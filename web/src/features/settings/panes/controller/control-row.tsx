import { useId } from 'react';
import { useT } from '@/i18n';
import { Button } from '@/components/ui';
import type { ControlView } from '@/lib/types/view';
import { SettingsRow } from '@/components/settings';
import { controlLabel, keyName } from './key-names';

export type ControlRowProps = {
  control: ControlView;
  listening: boolean;
  onListen: () => void;
  onReset: () => void;
};

/** One control: its current key, the button that listens for a new one, and Reset once changed. */
export function ControlRow({ control, listening, onListen, onReset }: ControlRowProps) {
  const t = useT();
  const labelId = useId();
  const changed = control.key !== control.default_key;
  return (
    // A group per row, so the many Change buttons are told apart by the control they belong to.
    <div role="group" aria-labelledby={labelId}>
      <SettingsRow
        labelId={labelId}
        label={controlLabel(control, t)}
        hint={changed ? t('settings.controllerKeys.keyDefault', { key: keyName(control.default_key, t) }) : undefined}
      >
        <div className="flex items-center gap-2">
          <span className="min-w-14 text-end font-mono text-secondary text-fg tabular-nums">{keyName(control.key, t)}</span>
          <Button size="sm" variant={listening ? 'primary' : 'ghost'} aria-pressed={listening} onClick={onListen}>
            {t(listening ? 'settings.controllerKeys.press' : 'settings.controllerKeys.change')}
          </Button>
          {changed && (
            <Button size="sm" variant="ghost" onClick={onReset}>
              {t('settings.controllerKeys.reset')}
            </Button>
          )}
        </div>
      </SettingsRow>
    </div>
  );
}
