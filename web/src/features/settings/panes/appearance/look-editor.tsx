import { useState } from 'react';
import { toast } from '@/lib/toast';
import { useT } from '@/i18n';
import { copyText } from '@/lib/bridge';
import { RadioCards, SettingsRow } from '@/components/settings';
import { effectiveAccent, effectiveGround, hex } from '@/lib/appearance/colours';
import { ACCENT_SWATCHES, BUILT_IN_LOOKS, GROUND_SWATCHES, type CustomLook, type LookBase } from '@/lib/appearance/looks';
import { encodeShareCode } from '@/lib/appearance/share-code';
import { themeEngine } from '@/lib/appearance/instance';
import { ColourInput, Slider, Swatches } from './controls';

export type PanePlatform = 'windows' | 'macos' | 'linux' | 'other';

/** The rows that edit the current custom look; every control writes through the engine at once. */
export function LookEditor({ look, platform }: { look: CustomLook; platform: PanePlatform }) {
  const t = useT();
  const { id } = look;
  const update = themeEngine.updateLook;
  const shownName = look.name || t('settings.theme.untitled');
  const glassHint =
    platform === 'windows'
      ? t('settings.theme.glassWindows')
      : platform === 'macos'
        ? t('settings.theme.glassMac')
        : t('settings.theme.glassOther');

  const share = () => {
    copyText(encodeShareCode(look)).then(
      () => toast.success(t('settings.theme.shared')),
      (error: unknown) => toast.error(error instanceof Error ? error.message : String(error)),
    );
  };

  return (
    <>
      <SettingsRow label={t('settings.theme.name')}>
        <NameField name={look.name} label={t('settings.theme.name')} onName={(name) => update(id, { name })} />
      </SettingsRow>
      <SettingsRow label={t('settings.theme.base')} hint={t('settings.theme.baseHint')}>
        <RadioCards<LookBase>
          label={t('settings.theme.base')}
          value={look.base}
          onChange={(base) => {
            if (base !== look.base) update(id, { base, ground: BUILT_IN_LOOKS[base].ground });
          }}
          options={(['dark', 'light'] as const).map((base) => ({
            value: base,
            label: t(base === 'dark' ? 'format.theme.dark' : 'format.theme.light'),
            content: t(base === 'dark' ? 'format.theme.dark' : 'format.theme.light'),
          }))}
          className="inline-flex rounded-md border border-line bg-fill-1 p-0.5"
          itemClassName="rounded-sm px-3 py-1 text-secondary text-fg-2 data-[state=checked]:bg-fill-3 data-[state=checked]:text-fg"
        />
      </SettingsRow>
      <SettingsRow label={t('settings.theme.accent')} hint={t('settings.theme.accentHint')}>
        <span className="flex flex-wrap items-center gap-2">
          <Swatches
            colours={ACCENT_SWATCHES}
            chosen={look.accent}
            nameOf={(colour) => t('settings.theme.swatch', { colour })}
            onPick={(accent) => update(id, { accent })}
          />
          <ColourInput
            value={hex(effectiveAccent(look))}
            label={t('settings.theme.accentPick')}
            onPick={(accent) => update(id, { accent })}
          />
        </span>
      </SettingsRow>
      <SettingsRow label={t('settings.theme.background')} hint={t('settings.theme.backgroundHint')}>
        <span className="flex flex-wrap items-center gap-2">
          <Swatches
            colours={GROUND_SWATCHES[look.base]}
            chosen={look.ground}
            nameOf={(colour) => t('settings.theme.swatch', { colour })}
            onPick={(ground) => update(id, { ground })}
          />
          <ColourInput
            value={hex(effectiveGround(look))}
            label={t('settings.theme.backgroundPick')}
            onPick={(ground) => update(id, { ground })}
          />
        </span>
      </SettingsRow>
      <SettingsRow label={t('settings.theme.glass')} hint={glassHint}>
        <Slider
          value={look.glass}
          max={100}
          label={t('settings.theme.glass')}
          shown={look.glass === 0 ? t('settings.theme.flat') : `${look.glass}%`}
          onChange={(glass) => update(id, { glass })}
        />
      </SettingsRow>
      <SettingsRow label={t('settings.theme.roundness')} hint={t('settings.theme.roundnessHint')}>
        <Slider
          value={look.roundness}
          max={150}
          label={t('settings.theme.roundness')}
          shown={`${look.roundness}%`}
          onChange={(roundness) => update(id, { roundness })}
        />
      </SettingsRow>
      <SettingsRow label={shownName}>
        <span className="flex items-center gap-2">
          <button type="button" onClick={share} className="rounded-md bg-fill-2 px-3 py-1.5 text-secondary hover:bg-fill-3">
            {t('settings.theme.share')}
          </button>
          <button
            type="button"
            onClick={() => themeEngine.deleteLook(id)}
            className="rounded-md px-3 py-1.5 text-secondary text-bad hover:bg-bad/10"
          >
            {t('settings.theme.delete')}
          </button>
        </span>
      </SettingsRow>
    </>
  );
}

/**
 * The name field shows the stored, sanitised name, except while it has the focus: then it
 * shows what is being typed, so a blank between two words survives until the next letter.
 */
function NameField({ name, label, onName }: { name: string; label: string; onName: (name: string) => void }) {
  const [draft, setDraft] = useState<string | null>(null);
  return (
    <input
      type="text"
      value={draft ?? name}
      maxLength={32}
      aria-label={label}
      onFocus={() => setDraft(name)}
      onBlur={() => setDraft(null)}
      onChange={(event) => {
        setDraft(event.target.value);
        onName(event.target.value);
      }}
      className="w-[224px] rounded-md border border-line bg-fill-1 px-2.5 py-1.5 text-body text-fg"
    />
  );
}
