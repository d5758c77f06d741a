import { FolderOpen, Search } from 'lucide-react';
import { Button, Spinner } from '@/components/ui';
import { SettingsGroup, SettingsRow } from '@/components/settings';
import { Trans, useT } from '@/i18n';
import { pickFolder } from '@/lib/bridge';
import { useStore } from '@/lib/store';
import type { FilesView } from '@/lib/types/view';
import { cn } from '@/lib/utils/cn';
import { DelayedTextField } from '@/components/delayed-fields';

/** Typing a game folder waits a little longer than other fields: each send starts a check of the folder. */
export const GAME_DIR_DELAY_MS = 600;

/** Where the player's own game files are, and whether they are all there. */
export function GameFilesGroup() {
  const t = useT();
  const gameDir = useStore((s) => s.snap?.settings.game_dir ?? '');
  const files = useStore((s) => s.snap?.files);
  const run = useStore((s) => s.run);
  if (!files) return null;
  const send = (path: string) => void run({ type: 'set_game_dir', path });
  const choose = async () => {
    const path = await pickFolder(t('settings.gameFiles.pickTitle'));
    if (path !== null) send(path);
  };

  return (
    <SettingsGroup title={t('settings.gameFiles.title')} description={t('settings.gameFiles.description')}>
      <SettingsRow stacked label={t('settings.gameFiles.folder')}>
        <div className="flex items-center gap-2">
          <div className="min-w-0 flex-1">
            <DelayedTextField
              code
              label={t('settings.gameFiles.label')}
              placeholder={t('settings.gameFiles.placeholder')}
              value={gameDir}
              delay={GAME_DIR_DELAY_MS}
              onSend={send}
            />
          </div>
          <Button size="md" onClick={() => void choose()}>
            <FolderOpen aria-hidden />
            {/* "Browse": the word the launcher's sentences about a missing game folder point to. */}
            {t('settings.gameFiles.browse')}
          </Button>
          <Button variant="ghost" size="md" busy={files.searching} onClick={() => void run({ type: 'find_game_files' })}>
            {files.searching ? <Spinner /> : <Search aria-hidden />}
            {files.searching ? t('settings.gameFiles.searching') : t('settings.gameFiles.find')}
          </Button>
        </div>
      </SettingsRow>
      <SettingsRow label={t('settings.gameFiles.status')} hint={files.find_error ?? undefined}>
        <FilesStatus files={files} />
      </SettingsRow>
    </SettingsGroup>
  );
}

function FilesStatus({ files }: { files: FilesView }) {
  const t = useT();
  if (!files.chosen) return <p className="max-w-80 text-secondary text-fg-3">{t('settings.gameFiles.none')}</p>;
  const good = files.ok;
  const text = files.ok ? (
    t('settings.gameFiles.ok')
  ) : files.unplugged ? (
    t('settings.gameFiles.unplugged')
  ) : files.empty ? (
    t('settings.gameFiles.empty')
  ) : (
    <Trans
      k="settings.gameFiles.missing"
      values={{ files: files.missing.join(', ') }}
      tags={{ files: (content) => <span className="font-mono text-caption">{content}</span> }}
    />
  );
  return (
    <p className="flex max-w-80 items-start gap-2 text-secondary text-fg">
      <span aria-hidden className={cn('mt-1.5 size-2 shrink-0 rounded-full', good ? 'bg-ok' : 'bg-bad')} />
      <span className="min-w-0">{text}</span>
    </p>
  );
}
