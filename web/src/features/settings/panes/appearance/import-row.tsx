import { useState } from 'react';
import { toast } from '@/lib/toast';
import { useT } from '@/i18n';
import { SettingsRow } from '@/components/settings';
import { themeEngine } from '@/lib/appearance/instance';
import { MAX_CUSTOM_LOOKS } from '@/lib/appearance/looks';
import { decodeShareCode } from '@/lib/appearance/share-code';

export function ImportRow() {
  const t = useT();
  const [text, setText] = useState('');

  const runImport = () => {
    const spec = decodeShareCode(text);
    if (!spec) {
      toast.error(t('settings.theme.importBad'));
      return;
    }
    const name = spec.name || t('settings.theme.untitled');
    const id =
      themeEngine.getCustomLooks().length >= MAX_CUSTOM_LOOKS ? undefined : themeEngine.createLook({ ...spec, name });
    if (id === undefined) {
      toast.error(t('settings.theme.importFull'));
      return;
    }
    setText('');
    toast.success(t('settings.theme.imported', { name }));
  };

  return (
    <SettingsRow label={t('settings.theme.import')} hint={t('settings.theme.importHint')}>
      <span className="flex items-center gap-2">
        <input
          type="text"
          value={text}
          spellCheck={false}
          placeholder="ZORNTHEME1:…"
          aria-label={t('settings.theme.import')}
          onChange={(event) => setText(event.target.value)}
          onKeyDown={(event) => {
            if (event.key === 'Enter') {
              event.preventDefault();
              runImport();
            }
          }}
          className="w-[224px] rounded-md border border-line bg-fill-1 px-2.5 py-1.5 font-mono text-secondary text-fg"
        />
        <button
          type="button"
          disabled={text.trim() === ''}
          onClick={runImport}
          className="rounded-md bg-accent px-3 py-1.5 text-secondary text-on-accent hover:bg-accent-hover disabled:opacity-50"
        >
          {t('settings.theme.importButton')}
        </button>
      </span>
    </SettingsRow>
  );
}
