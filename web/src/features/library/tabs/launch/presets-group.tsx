import { ChevronDown, MoreHorizontal } from 'lucide-react';
import { useEffect, useId, useState } from 'react';
import { toast } from '@/lib/toast';
import { useT } from '@/i18n';
import { Button, Dropdown, DropdownContent, DropdownTrigger, MenuItem, MenuSeparator, SelectField } from '@/components/ui';
import { copyText, pickFile, pickSavePath } from '@/lib/bridge';
import { useStore } from '@/lib/store';
import type { ProjectRow } from '@/lib/types/view';
import { SettingsGroup, SettingsRow } from '@/components/settings';
import { useRun } from '../use-tab-state';
import { DETECTED, presetChoices, presetToApply, shownChoice, usablePresets } from './preset-choices';
import { PastePresetForm, SavePresetForm } from './preset-forms';

const asName = (answer: unknown) => (typeof answer === 'string' ? answer : null);

function useDetectedScript(repo: string, presetCount: number): string | null {
  const run = useRun();
  const [detected, setDetected] = useState<string | null>(null);
  useEffect(() => {
    let cancelled = false;
    void run<string | null>({ type: 'detected_preset', repo }).then((answer) => {
      if (!cancelled) setDetected(asName(answer));
    });
    return () => {
      cancelled = true;
    };
  }, [run, repo, presetCount]);
  return detected;
}

export function PresetsGroup({ row }: { row: ProjectRow }) {
  const t = useT();
  const run = useRun();
  const presets = useStore((s) => s.snap?.presets);
  const usable = usablePresets(presets ?? [], row.standalone);
  const detected = useDetectedScript(row.repo, presets?.length ?? 0);
  const selected = row.launch.selected_preset;
  const [chosen, setChosen] = useState(selected ?? '');
  const [form, setForm] = useState<'save' | 'paste' | null>(null);
  const presetLabelId = useId();

  useEffect(() => setChosen(selected ?? ''), [selected]);

  const choices = presetChoices(usable, detected);
  const shown = shownChoice(chosen, choices);
  const named = shown !== '' && shown !== DETECTED ? shown : null;

  const apply = async () => {
    const name = asName(await run({ type: 'apply_preset', repo: row.repo, name: presetToApply(shown) }));
    if (name !== null) toast.success(t('library.presets.appliedToast', { name }));
  };
  const importFile = async () => {
    const path = await pickFile(t('library.presets.importTitle'), [
      { name: t('library.presets.importFilter'), extensions: ['json', 'ps1'] },
    ]);
    if (path === null) return;
    const name = asName(await run({ type: 'import_preset_file', repo: row.repo, path }));
    if (name !== null) toast.success(t('library.presets.imported', { name }));
  };
  const importText = async (text: string) => {
    const name = asName(await run({ type: 'import_preset_text', repo: row.repo, text }));
    if (name === null) return;
    toast.success(t('library.presets.imported', { name }));
    setForm(null);
  };
  const save = async (name: string, argsOnly: boolean) => {
    const saved = asName(await run({ type: 'save_preset', repo: row.repo, name, include_switches: !argsOnly }));
    if (saved === null) return;
    toast.success(t('library.presets.saved', { name: saved }));
    setForm(null);
    setChosen(saved);
  };
  const exportFile = async (name: string) => {
    const path = await pickSavePath(t('library.presets.exportTitle'), 'launch-preset.json', [
      { name: t('library.presets.exportFilter'), extensions: ['json'] },
    ]);
    if (path !== null) await run({ type: 'export_preset', name, path }, t('library.presets.exported'));
  };
  const copyPresetText = async (name: string) => {
    const text = asName(await run({ type: 'preset_text', name }));
    if (text === null) return;
    try {
      await copyText(text);
      toast.success(t('library.presets.textCopied'));
    } catch (error) {
      toast.error(error instanceof Error ? error.message : String(error));
    }
  };
  const remove = async (name: string) => {
    await run({ type: 'delete_preset', repo: row.repo, name }, t('library.presets.deleted', { name }));
    setChosen('');
  };

  const importMenu = (
    <Dropdown>
      <DropdownTrigger asChild>
        <Button variant="secondary" size="sm">
          {t('library.presets.import')}
          <ChevronDown aria-hidden size={14} />
        </Button>
      </DropdownTrigger>
      <DropdownContent>
        <MenuItem onSelect={() => void importFile()}>{t('library.presets.importFile')}</MenuItem>
        <MenuItem onSelect={() => setForm('paste')}>{t('library.presets.paste')}</MenuItem>
      </DropdownContent>
    </Dropdown>
  );

  return (
    <SettingsGroup title={t('library.presets.title')} description={t('library.presets.description')} action={importMenu}>
      <SettingsRow
        label={t('library.presets.preset')}
        labelId={presetLabelId}
        hint={selected ? t('library.presets.applied', { name: selected }) : t('library.presets.noneApplied')}
      >
        <span className="flex items-center gap-2">
          {choices.length === 0 ? (
            <span className="text-secondary text-fg-3">{t('library.presets.noSaved')}</span>
          ) : (
            <SelectField<string>
              labelledBy={presetLabelId}
              value={shown}
              options={choices.map((choice) => ({
                value: choice.value,
                label: choice.detected ? t('library.presets.detected', { name: choice.name }) : choice.name,
              }))}
              onChange={setChosen}
            />
          )}
          <Button variant="secondary" size="sm" disabled={choices.length === 0} onClick={() => void apply()}>
            {t('library.presets.apply')}
          </Button>
          {named !== null && (
            <Dropdown>
              <DropdownTrigger asChild>
                <Button variant="ghost" size="icon-sm" aria-label={t('library.presets.actions')}>
                  <MoreHorizontal aria-hidden size={16} />
                </Button>
              </DropdownTrigger>
              <DropdownContent>
                <MenuItem onSelect={() => void exportFile(named)}>{t('library.presets.exportFile')}</MenuItem>
                <MenuItem onSelect={() => void copyPresetText(named)}>{t('library.presets.copyText')}</MenuItem>
                <MenuSeparator />
                <MenuItem tone="danger" onSelect={() => void remove(named)}>
                  {t('library.presets.delete')}
                </MenuItem>
              </DropdownContent>
            </Dropdown>
          )}
        </span>
      </SettingsRow>
      {form === 'save' ? (
        <SavePresetForm standalone={row.standalone} onSave={(name, argsOnly) => void save(name, argsOnly)} onCancel={() => setForm(null)} />
      ) : form === 'paste' ? (
        <PastePresetForm onImport={(text) => void importText(text)} onCancel={() => setForm(null)} />
      ) : (
        <SettingsRow label={t('library.presets.saveAs')} hint={t('library.presets.saveAsHint')}>
          <Button variant="secondary" size="sm" onClick={() => setForm('save')}>
            {t('library.presets.saveAsButton')}
          </Button>
        </SettingsRow>
      )}
    </SettingsGroup>
  );
}
