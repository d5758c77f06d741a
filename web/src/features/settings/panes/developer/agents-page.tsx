import { Check } from 'lucide-react';
import { useEffect, useState } from 'react';
import { toast } from '@/lib/toast';
import { Button, Spinner } from '@/components/ui';
import { SettingsGroup, SettingsRow } from '@/components/settings';
import { type MessageKey, useT } from '@/i18n';
import { copyText } from '@/lib/bridge';
import { useStore } from '@/lib/store';
import { connectTexts } from './connect-texts';
import { FolderRow, SwitchRow } from './parts';
import { useGuard } from './use-guard';

const COPIED_MS = 1500;

function CopyButton({ label, text }: { label: MessageKey; text: string }) {
  const t = useT();
  const [copied, setCopied] = useState(false);
  useEffect(() => {
    if (!copied) return;
    const timer = setTimeout(() => setCopied(false), COPIED_MS);
    return () => clearTimeout(timer);
  }, [copied]);
  const copy = async () => {
    try {
      await copyText(text);
    } catch {
      return; // A failed copy shows nothing.
    }
    setCopied(true);
    toast.success(t('settings.developer.agents.copied'));
  };
  return (
    <Button variant="ghost" size="sm" onClick={() => void copy()}>
      {copied && <Check aria-hidden className="size-4 text-ok" />}
      {t(label)}
    </Button>
  );
}

function SkillRow() {
  const t = useT();
  const run = useStore((s) => s.run);
  const [busy, setBusy] = useState(false);
  const install = async () => {
    setBusy(true);
    const folder = await run<string>({ type: 'install_agent_skill' });
    setBusy(false);
    if (typeof folder === 'string') toast.success(t('settings.developer.agents.skillInstalled', { path: folder }));
  };
  return (
    <SettingsRow label={t('settings.developer.agents.skill')} hint={t('settings.developer.agents.skillHint')}>
      <Button size="sm" busy={busy} onClick={() => void install()}>
        {busy && <Spinner />}
        {t('settings.developer.agents.installSkill')}
      </Button>
    </SettingsRow>
  );
}

/** Agent access, and with the agent kit: the connect commands, the skill and the kit folder. */
export function AgentsPage() {
  const t = useT();
  const run = useStore((s) => s.run);
  const access = useStore((s) => s.snap?.settings.agent_access ?? false);
  const kitDir = useStore((s) => s.snap?.settings.developer.kit_dir ?? null);
  const platform = useStore((s) => s.snap?.brand.platform ?? '');
  const { guard, dialog } = useGuard();

  const setAccess = (on: boolean) => {
    const send = () => void run({ type: 'set_agent_access', enabled: on });
    if (on) guard('agent-access', send);
    else send();
  };
  const texts = kitDir === null ? null : connectTexts(kitDir, platform);

  return (
    <>
      <SettingsGroup title={t('settings.developer.agents.title')}>
        <SwitchRow
          label={t('settings.developer.agents.access')}
          hint={t('settings.developer.agents.accessHint')}
          checked={access}
          onChange={setAccess}
        />
        {texts && (
          <>
            <SettingsRow label={t('settings.developer.agents.connect')} hint={t('settings.developer.agents.connectHint')}>
              <div className="flex flex-wrap justify-end gap-1">
                <CopyButton label="settings.developer.agents.copyClaude" text={texts.claude} />
                <CopyButton label="settings.developer.agents.copyCodex" text={texts.codex} />
                <CopyButton label="settings.developer.agents.copyJson" text={texts.json} />
              </div>
            </SettingsRow>
            <SkillRow />
            <FolderRow label={t('settings.developer.agents.kit')} hint={t('settings.developer.agents.kitHint')} what="agent_kit" />
          </>
        )}
      </SettingsGroup>
      {dialog}
    </>
  );
}
