import { ExternalLink } from 'lucide-react';
import { Button } from '@/components/ui';
import { useT } from '@/i18n';
import { openExternal } from '@/lib/bridge';
import { useStore } from '@/lib/store';
import { SettingsGroup, SettingsRow } from '@/components/settings';

function LinkButton({ href, children }: { href: string; children: string }) {
  return (
    <Button size="sm" variant="ghost" onClick={() => void openExternal(href)}>
      <ExternalLink size={14} aria-hidden />
      {children}
    </Button>
  );
}

/** Who makes the launcher, where it comes from, its licence and the legal notice. */
export function AboutPane() {
  const t = useT();
  const brand = useStore((s) => s.snap?.brand);
  const open = useStore((s) => s.open);
  if (!brand) return null;
  return (
    <SettingsGroup>
      <SettingsRow label={t('settings.about.by', { name: brand.name, team: brand.team })} hint={t('settings.about.credits')}>
        <LinkButton href={brand.site}>{brand.site_label}</LinkButton>
      </SettingsRow>
      <SettingsRow label={t('settings.about.basedOn')} hint={t('settings.about.license')}>
        <LinkButton href={brand.source}>{t('settings.about.source')}</LinkButton>
      </SettingsRow>
      <SettingsRow label={t('settings.about.legal')} hint={t('settings.about.legalHint')}>
        <Button size="sm" variant="ghost" onClick={() => open({ kind: 'notice' })}>
          {t('common.read')}
        </Button>
      </SettingsRow>
    </SettingsGroup>
  );
}
