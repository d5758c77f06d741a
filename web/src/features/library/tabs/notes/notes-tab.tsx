import { useT } from '@/i18n';
import type { ProjectRow } from '@/lib/types/view';
import { DelayedTextArea } from '@/components/delayed-fields';
import { useRun } from '../use-tab-state';

export function NotesTab({ row }: { row: ProjectRow }) {
  const t = useT();
  const run = useRun();
  return (
    <div className="flex max-w-3xl flex-col gap-3">
      <p className="text-secondary text-fg-3">{t('library.notes.hint')}</p>
      <DelayedTextArea
        rows={12}
        label={t('library.tabs.notes')}
        placeholder={t('library.notes.placeholder')}
        value={row.launch.notes}
        onSend={(notes) => void run({ type: 'set_project_notes', repo: row.repo, notes })}
      />
    </div>
  );
}
