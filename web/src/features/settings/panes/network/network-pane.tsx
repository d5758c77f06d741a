import { useId, useState } from 'react';
import { Button } from '@/components/ui';
import { useT } from '@/i18n';
import { useStore } from '@/lib/store';
import { SettingsGroup, SettingsRow } from '@/components/settings';
import { isAcceptableProxy } from './proxy';

/** The HTTP proxy: edited locally, checked as it is typed, sent on Save. */
export function NetworkPane() {
  const t = useT();
  const run = useStore((s) => s.run);
  const stored = useStore((s) => s.snap?.settings.proxy_url) ?? '';
  const [draft, setDraft] = useState(stored);
  const [seen, setSeen] = useState(stored);
  // A new value from the back end replaces the unsent copy.
  if (seen !== stored) {
    setSeen(stored);
    setDraft(stored);
  }
  const acceptable = isAcceptableProxy(draft);
  const trimmed = draft.trim();
  const canSave = acceptable && trimmed !== stored;
  const labelId = useId();
  const invalidId = useId();
  return (
    <SettingsGroup>
      <SettingsRow label={t('settings.network.proxy')} hint={t('settings.network.hint')} labelId={labelId} stacked>
        <form
          className="flex flex-col gap-2"
          onSubmit={(event) => {
            event.preventDefault();
            if (canSave) void run({ type: 'set_settings', patch: { proxy_url: trimmed } });
          }}
        >
          <div className="flex gap-2">
            <input
              type="text"
              dir="ltr"
              spellCheck={false}
              autoComplete="off"
              aria-labelledby={labelId}
              aria-invalid={!acceptable}
              aria-describedby={acceptable ? undefined : invalidId}
              value={draft}
              onChange={(event) => setDraft(event.target.value)}
              className="no-drag h-9 min-w-0 flex-1 rounded-md border border-line bg-fill-1 px-3 font-mono text-secondary text-fg placeholder:text-fg-4 focus-visible:border-accent"
            />
            <Button type="submit" variant="primary" disabled={!canSave}>
              {t('settings.network.save')}
            </Button>
          </div>
          {!acceptable && (
            <p id={invalidId} className="text-secondary text-bad">
              {t('settings.network.invalid')}
            </p>
          )}
        </form>
      </SettingsRow>
    </SettingsGroup>
  );
}
