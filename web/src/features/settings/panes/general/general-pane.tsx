import { LanguageSelect } from '@/components/language-select/language-select';
import { Toggle } from '@/components/ui';
import { useT } from '@/i18n';
import { useStore } from '@/lib/store';
import { SettingsGroup, SettingsRow } from '@/components/settings';
import { UpdatesGroup } from './updates-group';

function PrivacyGroup() {
  const t = useT();
  const run = useStore((s) => s.run);
  const screenshot = useStore((s) => s.screenshot);
  const setScreenshot = useStore((s) => s.setScreenshot);
  const neverAsk = useStore((s) => s.snap?.settings.never_ask_share ?? false);
  return (
    <SettingsGroup title={t('settings.privacy.title')}>
      {/* Page state only: nothing is sent, and every start of the page begins with it off. */}
      <SettingsRow label={t('settings.privacy.screenshot')} hint={t('settings.privacy.screenshotHint')}>
        <Toggle aria-label={t('settings.privacy.screenshot')} checked={screenshot} onCheckedChange={setScreenshot} />
      </SettingsRow>
      <SettingsRow label={t('bench.settings.neverAsk')} hint={t('bench.settings.neverAskHint')}>
        <Toggle
          aria-label={t('bench.settings.neverAsk')}
          checked={neverAsk}
          onCheckedChange={(value) => void run({ type: 'set_never_ask_share', value })}
        />
      </SettingsRow>
    </SettingsGroup>
  );
}

/** The pane shown first: language, privacy and the launcher's own updates. */
export function GeneralPane() {
  const t = useT();
  const screenshot = useStore((s) => s.screenshot);
  return (
    <>
      <SettingsGroup>
        <SettingsRow label={t('settings.language.label')} hint={t('settings.language.hint')}>
          <LanguageSelect className="w-56" />
        </SettingsRow>
      </SettingsGroup>
      <PrivacyGroup />
      {screenshot && <p className="text-body text-fg-3">{t('settings.privacy.othersHidden')}</p>}
      <UpdatesGroup />
    </>
  );
}
