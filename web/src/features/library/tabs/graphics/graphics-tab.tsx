import { useT } from '@/i18n';
import { Toggle } from '@/components/ui';
import type { GraphicsSettings, ProjectRow } from '@/lib/types/view';
import { SettingsGroup, SettingsRow } from '@/components/settings';
import { useRun } from '../use-tab-state';
import { GraphicsChoices } from '@/components/graphics-choices';

export function GraphicsTab({ row }: { row: ProjectRow }) {
  const t = useT();
  const run = useRun();
  if (row.standalone) return <p className="text-body text-fg-3">{t('library.graphics.standalone')}</p>;

  const { graphics, graphics_override: own, keep_game_settings: keepGame } = row.launch;
  const setGraphics = (next: GraphicsSettings | null) => void run({ type: 'set_project_graphics', repo: row.repo, graphics: next });

  return (
    <div className="flex max-w-3xl flex-col gap-6">
      <SettingsGroup>
        <SettingsRow
          label={t('library.graphics.useDefaults')}
          hint={t(own ? 'library.graphics.ownSettings' : 'library.graphics.defaultsHint')}
        >
          <Toggle
            aria-label={t('library.graphics.useDefaults')}
            checked={!own}
            onCheckedChange={(useDefaults) => setGraphics(useDefaults ? null : graphics)}
          />
        </SettingsRow>
        <SettingsRow label={t('library.graphics.keepGame')} hint={t('library.graphics.keepGameHint')}>
          <Toggle
            aria-label={t('library.graphics.keepGame')}
            checked={keepGame}
            onCheckedChange={(value) => void run({ type: 'set_project_keep_game_settings', repo: row.repo, value })}
          />
        </SettingsRow>
      </SettingsGroup>
      <GraphicsChoices graphics={graphics} onChange={setGraphics} />
    </div>
  );
}
