import { SelectField, type SelectOption } from '@/components/ui';
import { detectLocale, isSupportedLocale, nativeLanguageNames, supportedLocales, useT, type Locale } from '@/i18n';
import { useStore } from '@/lib/store';

type Choice = Locale | 'system';

/**
 * The launcher's language, chosen among the page's languages or left to the system. The
 * choice goes to the back end; the page's words switch when the next snapshot brings the locale.
 */
export function LanguageSelect({ className }: { className?: string }) {
  const t = useT();
  const language = useStore((s) => s.snap?.settings.language ?? null);
  const run = useStore((s) => s.run);
  const options: SelectOption<Choice>[] = [
    { value: 'system', label: t('settings.language.system', { name: nativeLanguageNames[detectLocale()] }) },
    ...supportedLocales.map((locale) => ({ value: locale, label: nativeLanguageNames[locale] })),
  ];
  return (
    <SelectField<Choice>
      value={isSupportedLocale(language) ? language : 'system'}
      options={options}
      label={t('settings.language.label')}
      className={className}
      onChange={(next) => void run({ type: 'set_language', language: next === 'system' ? null : next })}
    />
  );
}
