import { useCallback, useEffect, useRef, useState } from 'react';
import { Trans, useT } from '@/i18n';
import { Button, DialogFrame, Toggle } from '@/components/ui';
import type { ProjectRow } from '@/lib/types/view';
import { SettingsGroup, SettingsRow } from '@/components/settings';
import { useAnyBuildRunning, useRun } from '../use-tab-state';
import { type Addon, addonLocked, addonStatus } from './addon-rules';

function useAddonList(row: ProjectRow) {
  const run = useRun();
  const [list, setList] = useState<Addon[] | null>(null);
  const asked = useRef(0);
  const reload = useCallback(() => {
    const ask = ++asked.current;
    void run<Addon[]>({ type: 'addons', repo: row.repo }).then((answer) => {
      // Only the newest question's answer counts: an older one may describe another build.
      if (ask === asked.current) setList(Array.isArray(answer) ? answer : []);
    });
  }, [run, row.repo]);
  useEffect(() => {
    reload();
  }, [reload, row.installed, row.built, row.launch.switches]);
  useEffect(
    () => () => {
      asked.current += 1;
    },
    [],
  );
  return { list, reload };
}

function ConfirmAddon({ addon, applying, onConfirm, onClose }: { addon: Addon; applying: boolean; onConfirm: () => void; onClose: () => void }) {
  const t = useT();
  return (
    <DialogFrame
      open
      onOpenChange={(open) => !open && !applying && onClose()}
      dismissable={!applying}
      title={t('library.addons.confirmTitle', { name: addon.name })}
      description={addon.warning}
      footer={
        <>
          <Button variant="ghost" disabled={applying} onClick={onClose}>
            {t('common.cancel')}
          </Button>
          <Button variant="primary" disabled={applying} onClick={onConfirm}>
            {t(applying ? 'library.addons.working' : 'library.addons.confirm')}
          </Button>
        </>
      }
    >
      {addon.switches.length > 0 && (
        <div className="flex flex-col gap-1.5">
          <p className="text-secondary font-medium text-fg">{t('library.addons.switches')}</p>
          <pre dir="ltr" className="rounded-md border border-line bg-fill-1 px-3 py-2 font-mono text-caption text-fg-2">
            {addon.switches.join('\n')}
          </pre>
        </div>
      )}
    </DialogFrame>
  );
}

export function AddonsGroup({ row }: { row: ProjectRow }) {
  const t = useT();
  const run = useRun();
  const buildRunning = useAnyBuildRunning();
  const { list, reload } = useAddonList(row);
  const [confirming, setConfirming] = useState<Addon | null>(null);
  const [applying, setApplying] = useState<string | null>(null);

  const toggle = async (addon: Addon, on: boolean) => {
    setApplying(addon.id);
    const answer = await run(
      { type: 'addon_set', repo: row.repo, id: addon.id, on, confirmed: on },
      t(on ? 'library.addons.turnedOn' : 'library.addons.turnedOff', { name: addon.name }),
    );
    setApplying(null);
    if (answer !== undefined) setConfirming(null);
    reload();
  };

  if (!list || list.length === 0) return null;
  return (
    <SettingsGroup title={t('library.addons.title')} description={t('library.addons.description')}>
      {list.map((addon) => {
        const status = addonStatus(addon, row.installed);
        return (
          <SettingsRow
            key={addon.id}
            label={addon.name}
            hint={
              <span className="flex flex-col gap-0.5">
                <span dir="auto">{addon.summary}</span>
                {status && (
                  <span className={addon.fits === false && !addon.on ? 'text-warn' : undefined}>
                    <Trans
                      k={status.key}
                      values={status.values}
                      tags={{
                        link: (content) => (
                          <button
                            type="button"
                            className="text-accent-fg underline underline-offset-2"
                            onClick={() => status.guide && void run({ type: 'open_link', url: status.guide })}
                          >
                            {content}
                          </button>
                        ),
                      }}
                    />
                  </span>
                )}
              </span>
            }
          >
            <span className="flex items-center gap-2">
              {addon.source_url && (
                <Button variant="ghost" size="sm" onClick={() => addon.source_url && void run({ type: 'open_link', url: addon.source_url })}>
                  {t('library.addons.viewSource')}
                </Button>
              )}
              <Toggle
                aria-label={t('library.addons.toggle', { name: addon.name })}
                checked={addon.on}
                disabled={addonLocked(addon, row.installed, buildRunning, applying !== null)}
                onCheckedChange={(on) => (on ? setConfirming(addon) : void toggle(addon, false))}
              />
            </span>
          </SettingsRow>
        );
      })}
      {confirming && (
        <ConfirmAddon
          addon={confirming}
          applying={applying === confirming.id}
          onConfirm={() => void toggle(confirming, true)}
          onClose={() => setConfirming(null)}
        />
      )}
    </SettingsGroup>
  );
}
