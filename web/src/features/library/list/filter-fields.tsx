import { useEffect, useId, useState } from 'react';
import { Button } from '@/components/ui/button';
import { SegmentedControl } from '@/components/ui/segmented-control';
import { SelectField } from '@/components/ui/select-field';
import { Toggle } from '@/components/ui/toggle';
import { useT, type MessageKey } from '@/i18n';
import { firstCard } from '@/lib/compat';
import { useStore } from '@/lib/store';
import type { SettingsView } from '@/lib/types/view';
import { cn } from '@/lib/utils/cn';
import { readMemoryField } from './rows';

const SORT_KEYS = ['listing', 'name', 'fps', 'stars', 'commits', 'personalFps'] as const;
const TIER_KEYS = ['all', 'tracked', 'watchlist'] as const;

interface FieldsProps {
  settings: SettingsView;
  advanced: boolean;
  setAdvanced(open: boolean): void;
  count: number;
}

/** The popover's fields, their code loaded the first time the popover opens. */
export function FilterFields({ settings, advanced, setAdvanced, count }: FieldsProps) {
  const t = useT();
  const run = useStore((s) => s.run);
  const sendOptions = (patch: Partial<{ show_nuked: boolean; sort: number; tier: number }>) =>
    void run({ type: 'set_list_options', show_nuked: settings.show_nuked, sort: settings.list_sort, tier: settings.list_tier, ...patch });
  const toggleId = useId();
  const reset = () => {
    void run({ type: 'set_list_options', show_nuked: false, sort: 0, tier: 0 });
    void run({ type: 'set_gpu_filter', value: 0 });
    void run({ type: 'set_spec', ram_gb: null, vram_gb: null });
  };
  return (
    <>
      <label htmlFor={toggleId} className="flex items-center justify-between gap-2">
        <span>{t('shell.filter.showTakenDown')}</span>
        <Toggle id={toggleId} checked={settings.show_nuked} onCheckedChange={(on) => sendOptions({ show_nuked: on })} />
      </label>
      <SelectField
        label={t('shell.filter.sort')}
        value={String(settings.list_sort)}
        options={SORT_KEYS.map((key, index) => ({ value: String(index), label: t(`format.sort.${key}` as MessageKey) }))}
        onChange={(value) => sendOptions({ sort: Number(value) })}
      />
      <SegmentedControl
        size="sm"
        label={t('shell.filter.tier')}
        value={String(settings.list_tier)}
        options={TIER_KEYS.map((key, index) => ({ value: String(index), label: t(`shell.filter.tiers.${key}` as MessageKey) }))}
        onChange={(value) => sendOptions({ tier: Number(value) })}
      />
      <SegmentedControl
        size="sm"
        label={t('shell.filter.cards')}
        value={String(settings.gpu_filter)}
        options={[
          { value: '0', label: t('shell.filter.allCards') },
          { value: '1', label: 'NVIDIA' },
          { value: '2', label: 'AMD' },
        ]}
        onChange={(value) => void run({ type: 'set_gpu_filter', value: Number(value) })}
      />
      <button type="button" className="text-fg-2 underline-offset-2 hover:underline" aria-expanded={advanced} onClick={() => setAdvanced(!advanced)}>
        {t('shell.filter.advanced')}
      </button>
      {advanced && <SpecFields settings={settings} />}
      {count > 0 && (
        <Button size="sm" variant="secondary" onClick={reset}>
          {t('shell.filter.reset')}
        </Button>
      )}
    </>
  );
}

function SpecFields({ settings }: { settings: SettingsView }) {
  const t = useT();
  const system = useStore((s) => s.snap?.system ?? null);
  const run = useStore((s) => s.run);
  const found = { ram: system?.ram_gb ?? null, vram: firstCard(system)?.vram_gb ?? null };
  const send = (which: 'ram' | 'vram', text: string) =>
    void run({
      type: 'set_spec',
      ram_gb: which === 'ram' ? readMemoryField(text) : settings.spec_ram_gb,
      vram_gb: which === 'vram' ? readMemoryField(text) : settings.spec_vram_gb,
    });
  return (
    <div className="space-y-2">
      <p className="text-caption text-fg-3">{t('shell.filter.specHint')}</p>
      <MemoryField label={t('shell.filter.ram')} value={settings.spec_ram_gb} found={found.ram} onCommit={(text) => send('ram', text)} />
      <MemoryField label={t('shell.filter.vram')} value={settings.spec_vram_gb} found={found.vram} onCommit={(text) => send('vram', text)} />
    </div>
  );
}

interface MemoryFieldProps {
  label: string;
  value: number | null;
  found: number | null;
  onCommit(text: string): void;
}

function MemoryField({ label, value, found, onCommit }: MemoryFieldProps) {
  const t = useT();
  const [text, setText] = useState(value === null ? '' : String(value));
  // The field follows the setting when it changes elsewhere (a reset, another window).
  useEffect(() => setText(value === null ? '' : String(value)), [value]);
  return (
    <label className="flex items-center justify-between gap-2">
      <span>{label}</span>
      <input
        inputMode="decimal"
        value={text}
        placeholder={found === null ? t('common.unknown') : String(found)}
        onChange={(event) => setText(event.target.value)}
        onBlur={() => onCommit(text)}
        onKeyDown={(event) => event.key === 'Enter' && onCommit(text)}
        className={cn('h-8 w-20 rounded-md border border-line bg-fill-1 px-2 text-end text-fg')}
      />
    </label>
  );
}
