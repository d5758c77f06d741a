import { useState } from 'react';
import { useT } from '@/i18n';
import { Button, Toggle } from '@/components/ui';
import { SettingsRow } from '@/components/settings';

const FIELD = 'w-full rounded-md border border-line bg-fill-1 px-3 text-secondary text-fg placeholder:text-fg-4 focus:border-accent';

export function SavePresetForm({
  standalone,
  onSave,
  onCancel,
}: {
  standalone: boolean;
  onSave: (name: string, argsOnly: boolean) => void;
  onCancel: () => void;
}) {
  const t = useT();
  const [name, setName] = useState('');
  const [argsOnly, setArgsOnly] = useState(false);
  return (
    <SettingsRow stacked label={t('library.presets.saveTitle')}>
      <form
        className="flex flex-wrap items-center gap-3"
        onSubmit={(event) => {
          event.preventDefault();
          if (name.trim() !== '') onSave(name, argsOnly);
        }}
      >
        <input
          // The form opens on the player's press, for typing the name at once.
          autoFocus
          aria-label={t('library.presets.name')}
          placeholder={t('library.presets.name')}
          value={name}
          onChange={(event) => setName(event.target.value)}
          className={`${FIELD} h-9 max-w-72 flex-1`}
        />
        {!standalone && (
          <label className="flex items-center gap-2 text-secondary text-fg-2">
            <Toggle aria-label={t('library.presets.argsOnly')} checked={argsOnly} onCheckedChange={setArgsOnly} />
            <span aria-hidden>{t('library.presets.argsOnly')}</span>
          </label>
        )}
        <span className="ms-auto flex gap-2">
          <Button type="button" variant="ghost" size="sm" onClick={onCancel}>
            {t('common.cancel')}
          </Button>
          <Button type="submit" variant="primary" size="sm" disabled={name.trim() === ''}>
            {t('common.save')}
          </Button>
        </span>
      </form>
    </SettingsRow>
  );
}

export function PastePresetForm({ onImport, onCancel }: { onImport: (text: string) => void; onCancel: () => void }) {
  const t = useT();
  const [text, setText] = useState('');
  return (
    <SettingsRow stacked label={t('library.presets.pasteTitle')}>
      <div className="flex flex-col gap-3">
        <textarea
          autoFocus
          rows={3}
          dir="ltr"
          spellCheck={false}
          aria-label={t('library.presets.text')}
          value={text}
          onChange={(event) => setText(event.target.value)}
          className={`${FIELD} resize-y py-2 font-mono`}
        />
        <span className="flex justify-end gap-2">
          <Button variant="ghost" size="sm" onClick={onCancel}>
            {t('common.cancel')}
          </Button>
          <Button variant="primary" size="sm" disabled={text.trim() === ''} onClick={() => onImport(text)}>
            {t('library.presets.import')}
          </Button>
        </span>
      </div>
    </SettingsRow>
  );
}
