import { CircleCheck, Download, Star, Trash2 } from 'lucide-react';
import { useCallback, useEffect, useMemo, useRef, useState } from 'react';
import { toast } from '@/lib/toast';
import { Button, DialogFrame, SegmentedControl, Spinner } from '@/components/ui';
import { useRovingRadios } from '@/components/settings';
import { useT } from '@/i18n';
import { pickFile, pickSavePath } from '@/lib/bridge';
import { allRows, useScreenshotNames, useStore } from '@/lib/store';
import { TextField } from '../parts/text-field';
import { OptionCard } from './option-card';
import { type SaveTab, type SaveTarget, type SavesList, entryFolder, saveChoice, selectionAfterLoad } from './saves-list';

type Mode = 'list' | 'naming' | 'deleting';

const TABS: readonly SaveTab[] = ['this_build', 'other_builds', 'favorites'];
const TAB_LABELS = {
  this_build: 'dialogs.saves.tabs.thisBuild',
  other_builds: 'dialogs.saves.tabs.otherBuilds',
  favorites: 'dialogs.saves.tabs.favorites',
} as const satisfies Record<SaveTab, string>;
const DEFAULT_EXPORT_NAME = 'Kelvoranth Save.zip';
// The panel stands from a fixed top rather than centred, and its list keeps one height: a list
// that grows, empties or loads, and the row under it changing, never move the tabs, the list or
// the buttons from under the pointer. About the middle of the window for the panel's usual height.
const STEADY_PANEL = 'top-[max(24px,calc(50vh_-_300px))] bottom-auto max-h-[calc(100vh_-_48px)]';

/** The file name at the end of a path the system's file dialog answered. */
const fileName = (path: string): string => path.split(/[\\/]/).at(-1) ?? path;

/** Picks the save a Play starts from, and keeps checkpoints, save ZIPs and deleted saves in order. */
export function SavesDialog({ repo }: { repo: string }) {
  const t = useT();
  const tabLabel = (value: SaveTab) => t(TAB_LABELS[value]);
  const snap = useStore((s) => s.snap);
  const screenshot = useStore((s) => s.screenshot);
  const run = useStore((s) => s.run);
  const open = useStore((s) => s.open);
  const names = useScreenshotNames();
  const row = useMemo(() => allRows(snap).find((candidate) => candidate.repo === repo) ?? null, [snap, repo]);
  const [list, setList] = useState<SavesList | null>(null);
  const [tab, setTab] = useState<SaveTab>('this_build');
  const [index, setIndex] = useState(0);
  const [mode, setMode] = useState<Mode>('list');
  const [name, setName] = useState('');
  // Answers for another repository, or for a dialog already gone, are dropped.
  const loadTurn = useRef(0);

  const load = useCallback(
    async (target: SaveTarget | null) => {
      const turn = ++loadTurn.current;
      const answer = await run<SavesList>({ type: 'saves_list', repo });
      if (turn !== loadTurn.current || !answer) return;
      setList(answer);
      if (target) setTab(target.tab);
      setIndex(selectionAfterLoad(answer, target));
    },
    [run, repo],
  );

  useEffect(() => {
    void load(null);
    return () => {
      loadTurn.current += 1;
    };
  }, [load]);

  const entries = list?.[tab] ?? [];
  const entry = entries[index] ?? null;
  const folder = entry ? entryFolder(entry) : null;
  const filesOk = snap?.files.ok ?? false;
  const jobRunning = snap?.job.running ?? false;
  const close = () => open(null);
  const radio = useRovingRadios(
    entries.map((_, at) => String(at)),
    entry ? String(index) : null,
    (value) => {
      setIndex(Number(value));
      setMode('list');
    },
  );

  const start = () => {
    const choice = entry && saveChoice(entry);
    if (!choice) return;
    void run({ type: 'start_with_save', repo, choice });
    close();
  };
  const importZip = async () => {
    const path = await pickFile(t('dialogs.saves.importZip'), [{ name: t('dialogs.saves.importType'), extensions: ['zip'] }]);
    if (!path) return;
    const imported = await run<string>({ type: 'import_save_zip', path });
    if (imported === undefined) return;
    toast.success(t('dialogs.saves.imported', { name: String(imported) }));
    void load({ tab: 'favorites', title: String(imported) });
  };
  const exportSave = async (source: string) => {
    // A save the export would refuse says so, naming the file in it, before a file is chosen.
    if ((await run({ type: 'check_save_export', source })) === undefined) return;
    const path = await pickSavePath(t('dialogs.saves.exportTitle'), DEFAULT_EXPORT_NAME, [
      { name: t('dialogs.saves.exportType'), extensions: ['zip'] },
    ]);
    if (!path) return;
    // The refusal names the file it did not write, with the reason beneath.
    void run({ type: 'export_save', source, path }, t('dialogs.saves.exported'), (reason) =>
      t('dialogs.saves.exportFailed', { file: fileName(path), reason }),
    );
  };
  const saveCheckpoint = async (source: string) => {
    const answer = await run({ type: 'checkpoint', name, source }, t('dialogs.saves.favorited'));
    if (answer === undefined) return;
    setMode('list');
    void load({ tab: 'favorites', title: name.trim() });
  };
  const deleteSave = async (path: string) => {
    const answer = await run({ type: 'delete_save', path }, t('dialogs.saves.deleted'));
    if (answer === undefined) return;
    setMode('list');
    void load({ tab, title: null });
  };

  const primaryLabel = !entry || entry.kind === 'continue' ? t('common.continue') : t(entry.kind === 'fresh' ? 'dialogs.saves.fresh' : 'dialogs.saves.copy');
  const entryTitle = (title: string, at: number) =>
    screenshot && tab !== 'this_build' ? t('dialogs.saves.example', { n: String(at + 1).padStart(2, '0') }) : title;

  let footer;
  if (mode === 'naming') {
    footer = (
      <>
        <Button variant="ghost" onClick={() => setMode('list')}>
          {t('common.back')}
        </Button>
        <Button
          variant="primary"
          disabled={name.trim() === '' || !entry?.source}
          onClick={() => entry?.source && void saveCheckpoint(entry.source)}
        >
          <Star aria-hidden className="size-4" />
          {t('dialogs.saves.saveCheckpoint')}
        </Button>
      </>
    );
  } else if (mode === 'deleting') {
    footer = (
      <>
        <Button variant="ghost" onClick={() => setMode('list')}>
          {t('dialogs.saves.keep')}
        </Button>
        <Button variant="danger-solid" onClick={() => folder && void deleteSave(folder)}>
          <Trash2 aria-hidden className="size-4" />
          {t('dialogs.saves.deleteSave')}
        </Button>
      </>
    );
  } else {
    footer = (
      <>
        {!screenshot && (
          <Button size="sm" variant="ghost" className="me-auto" onClick={() => void importZip()}>
            <Download aria-hidden className="size-3.5" />
            {t('common.import')}
          </Button>
        )}
        <Button variant="ghost" onClick={close}>
          {t('common.cancel')}
        </Button>
        <Button variant="primary" disabled={!entry || !filesOk || jobRunning || !saveChoice(entry)} onClick={start}>
          {primaryLabel}
        </Button>
      </>
    );
  }

  return (
    <DialogFrame
      open
      onOpenChange={(next) => !next && close()}
      eyebrow={row ? names(row).name : undefined}
      title={t('dialogs.saves.title')}
      description={t('dialogs.saves.description')}
      className={`w-[min(560px,calc(100vw-48px))] ${STEADY_PANEL}`}
      footer={footer}
    >
      <div className="space-y-3">
        <SegmentedControl<SaveTab>
          label={t('dialogs.saves.tabs.label')}
          value={tab}
          onChange={(next) => {
            setTab(next);
            setIndex(0);
            setMode('list');
          }}
          options={TABS.map((value) => ({ value, label: tabLabel(value) }))}
        />
        {/* The list is named by the tab it shows; the tabs themselves carry the dialog's "Saves". */}
        <div role="radiogroup" aria-label={tabLabel(tab)} className="h-64 space-y-1.5 overflow-y-auto">
          {!list ? (
            <p className="flex items-center gap-2 py-2 text-secondary text-fg-3">
              <Spinner size={14} />
              {t('dialogs.saves.looking')}
            </p>
          ) : entries.length === 0 ? (
            <p className="py-2 text-secondary text-fg-3">
              {t(tab === 'other_builds' ? 'dialogs.saves.emptyOther' : 'dialogs.saves.emptyFavorites')}
            </p>
          ) : (
            entries.map((item, at) => (
              <OptionCard
                key={`${at}:${item.title}`}
                {...radio(String(at))}
                title={entryTitle(item.title, at)}
                detail={item.detail}
                starred={tab === 'favorites'}
              />
            ))
          )}
        </div>
        {!filesOk && (
          <p className="flex items-center gap-2 text-secondary text-warn">
            <CircleCheck aria-hidden className="size-4 shrink-0" />
            {t('dialogs.saves.needFiles')}
          </p>
        )}
        {/* The row under the list keeps the naming field's height in every mode. */}
        <div className="min-h-[3.75rem]">
          {mode === 'list' && entry && !screenshot && (entry.source || folder) && (
            <div className="flex flex-wrap gap-2">
              {entry.source && (
                <Button
                  size="sm"
                  onClick={() => {
                    setName('');
                    setMode('naming');
                  }}
                >
                  <Star aria-hidden className="size-3.5" />
                  {t('dialogs.saves.favorite')}
                </Button>
              )}
              {folder && (
                <>
                  <Button size="sm" onClick={() => void exportSave(folder)}>
                    <Download aria-hidden className="size-3.5" />
                    {t('common.export')}
                  </Button>
                  <Button size="sm" variant="danger" onClick={() => setMode('deleting')}>
                    <Trash2 aria-hidden className="size-3.5" />
                    {t('common.delete')}
                  </Button>
                </>
              )}
            </div>
          )}
          {mode === 'naming' && (
            <div className="space-y-1.5">
              <TextField
                autoFocus
                aria-label={t('dialogs.saves.checkpointName')}
                placeholder={t('dialogs.saves.checkpointExample')}
                value={name}
                onChange={(event) => setName(event.currentTarget.value)}
                // Enter saves the checkpoint, as its button does, once the button would take a click.
                onKeyDown={(event) => {
                  if (event.key !== 'Enter' || event.nativeEvent.isComposing) return;
                  event.preventDefault();
                  if (name.trim() !== '' && entry?.source) void saveCheckpoint(entry.source);
                }}
              />
              <p className="text-caption text-fg-3">{t('dialogs.saves.checkpointRule')}</p>
            </div>
          )}
          {mode === 'deleting' && entry && (
            <p className="text-body text-fg">{t('dialogs.saves.confirmDelete', { name: entryTitle(entry.title, index) })}</p>
          )}
        </div>
      </div>
    </DialogFrame>
  );
}
