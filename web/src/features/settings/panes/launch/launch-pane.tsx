import { useT } from '@/i18n';
import { SettingsGroup, SettingsRow } from '@/components/settings';
import { Toggle } from '@/components/ui';
import { useStore } from '@/lib/store';
import type { SettingsPatch } from '@/lib/types/action';
import type { SettingsView } from '@/lib/types/view';
import type { MessageKey } from '@/i18n';
import { DelayedTextArea, DelayedTextField } from '@/components/delayed-fields';

type Switch = { field: 'play_on_open' | 'warm_before_play' | 'warm_pipelines'; label: MessageKey; hint: MessageKey };

const SWITCHES: readonly Switch[] = [
  { field: 'play_on_open', label: 'settings.shaders.playOnOpen', hint: 'settings.shaders.playOnOpenHint' },
  { field: 'warm_before_play', label: 'settings.shaders.warm', hint: 'settings.shaders.warmHint' },
  { field: 'warm_pipelines', label: 'settings.shaders.pipelines', hint: 'settings.shaders.pipelinesHint' },
];

/** The defaults every project starts with: warm-up, play-on-open, launch arguments and switches. */
export function LaunchPane() {
  const t = useT();
  const settings = useStore((s) => s.snap?.settings);
  const run = useStore((s) => s.run);
  if (!settings) return null;
  const patch = (change: SettingsPatch) => void run({ type: 'set_settings', patch: change });

  return (
    <SettingsGroup>
      {SWITCHES.map((item) => (
        <SwitchRow key={item.field} item={item} settings={settings} onChange={(on) => patch({ [item.field]: on })} />
      ))}
      <SettingsRow stacked label={t('settings.shaders.args')} hint={t('settings.shaders.argsHint')}>
        <DelayedTextField
          code
          label={t('settings.shaders.args')}
          placeholder={t('settings.shaders.argsPlaceholder')}
          value={settings.launch_args}
          onSend={(text) => patch({ launch_args: text })}
        />
      </SettingsRow>
      <SettingsRow stacked label={t('settings.shaders.switches')} hint={t('settings.shaders.switchesHint')}>
        <DelayedTextArea
          code
          rows={3}
          label={t('settings.shaders.switches')}
          placeholder={t('settings.shaders.switchesPlaceholder')}
          value={settings.extra_env}
          onSend={(text) => patch({ extra_env: text })}
        />
      </SettingsRow>
    </SettingsGroup>
  );
}

function SwitchRow({ item, settings, onChange }: { item: Switch; settings: SettingsView; onChange: (on: boolean) => void }) {
  const t = useT();
  const label = t(item.label);
  return (
    <SettingsRow label={label} hint={t(item.hint)}>
      <Toggle aria-label={label} checked={settings[item.field]} onCheckedChange={onChange} />
    </SettingsRow>
  );
}
