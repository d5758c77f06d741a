import { useState } from 'react';
import { Button, DialogFrame } from '@/components/ui';
import { useRovingRadios } from '@/components/settings';
import { useT } from '@/i18n';
import { useStore } from '@/lib/store';
import { OptionCard } from './option-card';

export interface PresetChoice {
  recommended: number | null;
  options: { title: string; detail: string }[];
}

/** Reads the play answer's choice record, tolerating a missing or malformed one. */
export function readPresetChoice(value: unknown): PresetChoice {
  const record = (value ?? {}) as Partial<PresetChoice>;
  const options = Array.isArray(record.options)
    ? record.options.filter((option) => option && typeof option.title === 'string')
    : [];
  const recommended =
    typeof record.recommended === 'number' && record.recommended >= 0 && record.recommended < options.length
      ? record.recommended
      : null;
  return { recommended, options };
}

// The current settings have no index of their own; the radio group needs one.
const CURRENT = 'current';
const toValue = (index: number | null) => (index === null ? CURRENT : String(index));

/** Asks once how a project should start: its current settings or one of the suggested presets. */
export function PresetDialog({ repo, choice }: { repo: string; choice: unknown }) {
  const t = useT();
  const run = useStore((s) => s.run);
  const open = useStore((s) => s.open);
  const { recommended, options } = readPresetChoice(choice);
  const [selected, setSelected] = useState<number | null>(recommended);
  const values = [CURRENT, ...options.map((_, index) => String(index))];
  const radio = useRovingRadios(values, toValue(selected), (value) => setSelected(value === CURRENT ? null : Number(value)));

  const confirm = async () => {
    const answer = await run<{ next?: unknown } | null>({ type: 'confirm_preset', repo, index: selected });
    if (answer === undefined) return;
    open(answer?.next === 'saves' ? { kind: 'saves', repo } : null);
  };

  const cards = [
    { value: CURRENT, title: t('dialogs.presets.current'), detail: t('dialogs.presets.currentDetail') },
    ...options.map((option, index) => ({ value: String(index), title: option.title, detail: option.detail })),
  ];
  return (
    <DialogFrame
      open
      onOpenChange={(next) => !next && open(null)}
      title={t('dialogs.presets.title')}
      description={t('dialogs.presets.description')}
      footer={
        <>
          <Button variant="ghost" onClick={() => open(null)}>
            {t('common.cancel')}
          </Button>
          <Button variant="primary" onClick={() => void confirm()}>
            {t('common.continue')}
          </Button>
        </>
      }
    >
      <div role="radiogroup" aria-label={t('dialogs.presets.title')} className="space-y-1.5">
        {cards.map((card) => (
          <OptionCard key={card.value} {...radio(card.value)} title={card.title} detail={card.detail} />
        ))}
      </div>
    </DialogFrame>
  );
}
