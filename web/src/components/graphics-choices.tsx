import { useId } from 'react';
import { useT } from '@/i18n';
import { SegmentedControl, SelectField, Toggle } from '@/components/ui';
import {
  applyPreset,
  applySpecOverrides,
  graphicsPresets,
  matchPreset,
  memoryLabel,
  outputLabel,
  recommendedPreset,
  type PresetId,
} from '@/lib/compat';
import { useStore } from '@/lib/store';
import type { GraphicsSettings, MemoryMode, OutputResolution } from '@/lib/types/view';
import { SettingsGroup, SettingsRow } from '@/components/settings';

const OUTPUTS: readonly OutputResolution[] = ['Default', 'Screen', 'P720', 'P936', 'P1080', 'P1440', 'P2160'];
const MEMORY_MODES: readonly MemoryMode[] = ['Normal', 'Light', 'VeryLight'];

type Translate = ReturnType<typeof useT>;

function useRecommendedPreset(): PresetId {
  const system = useStore((s) => s.snap?.system ?? null);
  const specRam = useStore((s) => s.snap?.settings.spec_ram_gb ?? null);
  const specVram = useStore((s) => s.snap?.settings.spec_vram_gb ?? null);
  return recommendedPreset(applySpecOverrides(system, { spec_ram_gb: specRam, spec_vram_gb: specVram }));
}

/** The preset row's hint: what the choices amount to, then what suits this PC. */
export function presetHint(graphics: GraphicsSettings, recommended: PresetId, t: Translate): string {
  const matched = matchPreset(graphics);
  const what = matched
    ? t(`format.mode.${matched}.detail`)
    : t('library.graphics.renderScale', { percent: Math.round(graphics.render_scale * 100) });
  const advice =
    matched === recommended
      ? t('library.graphics.recommendedHere')
      : t('library.graphics.recommended', { preset: t(`format.mode.${recommended}.label`) });
  return `${what} ${advice}`;
}

const CUSTOM = '';

/**
 * The preset segments; settings that match no preset add a chosen "Custom" segment, so the row
 * always shows one choice.
 */
export function qualitySegments(matched: PresetId | null, t: Translate): { value: PresetId | typeof CUSTOM; label: string }[] {
  const presets = graphicsPresets.map((preset) => ({ value: preset.id, label: t(`format.mode.${preset.id}.label`) }));
  return matched ? presets : [...presets, { value: CUSTOM, label: t('library.graphics.custom') }];
}

export type GraphicsChoicesProps = {
  graphics: GraphicsSettings;
  /** Called with the whole new record on every change. */
  onChange: (graphics: GraphicsSettings) => void;
};

/** Quality preset, console profile, output, memory saver and the three fixes of one graphics record. */
export function GraphicsChoices({ graphics, onChange }: GraphicsChoicesProps) {
  const t = useT();
  const recommended = useRecommendedPreset();
  const consoleId = useId();
  const outputId = useId();
  const memoryId = useId();
  const change = (patch: Partial<GraphicsSettings>) => onChange({ ...graphics, ...patch });
  const matched = matchPreset(graphics);
  const presetOptions = qualitySegments(matched, t);

  const fixes = [
    ['fix_8gb', 'library.graphics.fix8gb', 'library.graphics.fix8gbHint'],
    ['bright_shadows', 'library.graphics.brightShadows', 'library.graphics.brightShadowsHint'],
    ['fullscreen', 'library.graphics.fullscreen', 'library.graphics.fullscreenHint'],
  ] as const;

  return (
    <>
      <SettingsGroup title={t('library.graphics.quality')} description={t('library.graphics.qualityHint')}>
        <SettingsRow label={t('library.graphics.preset')} hint={presetHint(graphics, recommended, t)}>
          <SegmentedControl<PresetId | ''>
            label={t('library.graphics.presetLabel')}
            value={matched ?? CUSTOM}
            options={presetOptions}
            onChange={(id) => id !== CUSTOM && onChange(applyPreset(graphics, id))}
          />
        </SettingsRow>
        <SettingsRow label={t('library.graphics.console')} hint={t('library.graphics.consoleHint')} labelId={consoleId}>
          <SelectField<'x' | 's'>
            labelledBy={consoleId}
            value={graphics.series_s ? 's' : 'x'}
            options={[
              { value: 'x', label: 'Series X' },
              { value: 's', label: 'Series S' },
            ]}
            onChange={(value) => change({ series_s: value === 's' })}
          />
        </SettingsRow>
        <SettingsRow
          label={t('library.graphics.output')}
          hint={t(graphics.series_s ? 'library.graphics.outputSeriesS' : 'library.graphics.outputHint')}
          labelId={outputId}
        >
          <SelectField<OutputResolution>
            labelledBy={outputId}
            value={graphics.output}
            options={OUTPUTS.map((value) => ({ value, label: outputLabel(value) }))}
            onChange={(output) => change({ output })}
          />
        </SettingsRow>
        <SettingsRow label={t('library.graphics.memory')} hint={t('library.graphics.memoryHint')} labelId={memoryId}>
          <SelectField<MemoryMode>
            labelledBy={memoryId}
            value={graphics.memory}
            options={MEMORY_MODES.map((value) => ({ value, label: memoryLabel(value) }))}
            onChange={(memory) => change({ memory })}
          />
        </SettingsRow>
      </SettingsGroup>
      <SettingsGroup title={t('library.graphics.fixes')}>
        {fixes.map(([field, label, hint]) => (
          <SettingsRow key={field} label={t(label)} hint={t(hint)}>
            <Toggle aria-label={t(label)} checked={graphics[field]} onCheckedChange={(on) => change({ [field]: on })} />
          </SettingsRow>
        ))}
      </SettingsGroup>
    </>
  );
}
