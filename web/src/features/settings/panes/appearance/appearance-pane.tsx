import { useT } from '@/i18n';
import { RadioCards, SettingsGroup, SettingsRow } from '@/components/settings';
import { useCurrentLook, useCustomLooks, usePawsUnlocked } from '@/lib/appearance/hooks';
import { themeEngine } from '@/lib/appearance/instance';
import { BUILT_IN_LOOKS, MAX_CUSTOM_LOOKS, type BuiltInLookId, type LookSpec } from '@/lib/appearance/looks';
import { ImportRow } from './import-row';
import { LookMiniature, NewLookCard } from './look-card';
import { LookEditor, type PanePlatform } from './look-editor';

const BUILT_IN_NAMES = {
  dark: 'format.theme.dark',
  light: 'format.theme.light',
  paws: 'format.theme.paws',
} as const;

/** The look picker, the editor of the current custom look, and the share-code import. */
export function AppearancePane({ platform }: { platform: PanePlatform }) {
  const t = useT();
  const current = useCurrentLook();
  const custom = useCustomLooks();
  const paws = usePawsUnlocked() || current.builtIn === 'paws';
  const full = custom.length >= MAX_CUSTOM_LOOKS;

  const builtIns: BuiltInLookId[] = paws ? ['dark', 'light', 'paws'] : ['dark', 'light'];
  const looks: { id: string; name: string; spec: LookSpec }[] = [
    ...builtIns.map((id) => ({ id, name: t(BUILT_IN_NAMES[id]), spec: BUILT_IN_LOOKS[id] })),
    ...custom.map((look) => ({ id: look.id, name: look.name || t('settings.theme.untitled'), spec: look })),
  ];
  const editing = custom.find((look) => look.id === current.id);

  const newLook = () =>
    themeEngine.createLook({
      ...current.spec,
      name: t('settings.theme.defaultName', { n: custom.length + 1 }),
    });

  return (
    <SettingsGroup>
      <SettingsRow
        stacked
        label={t('settings.appearance.look')}
        hint={full ? t('settings.theme.full') : t('settings.theme.hint')}
      >
        <RadioCards
          label={t('settings.appearance.look')}
          value={current.id}
          onChange={(id) => themeEngine.selectLook(id)}
          className="grid grid-cols-4 gap-3"
          itemClassName="group rounded-md"
          options={looks.map((look) => ({
            value: look.id,
            label: look.name,
            content: <LookMiniature spec={look.spec} name={look.name} current={look.id === current.id} />,
          }))}
          extra={
            full ? undefined : (
              <NewLookCard label={t('settings.theme.new')} hint={t('settings.theme.newHint')} onClick={newLook} />
            )
          }
        />
      </SettingsRow>
      {editing && <LookEditor look={editing} platform={platform} />}
      <ImportRow />
    </SettingsGroup>
  );
}
