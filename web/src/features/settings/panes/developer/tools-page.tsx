import { ExternalLink } from 'lucide-react';
import { useState } from 'react';
import { Button, Spinner } from '@/components/ui';
import { SettingsGroup, SettingsRow } from '@/components/settings';
import { type MessageKey, formatList, useT } from '@/i18n';
import { useStore } from '@/lib/store';
import type { DevToolView } from '@/lib/types/view';
import { missingTools, presentTools } from './tool-lists';

// Each tool's hint is keyed by its id; an id without a text shows the key, as any missing text does.
const hintKey = (id: string) => `settings.developer.tools.${id}` as MessageKey;

function ToolRow({ tool }: { tool: DevToolView }) {
  const t = useT();
  const run = useStore((s) => s.run);
  const installing = tool.install?.state === 'running';
  const error = tool.install?.state === 'failed' ? (tool.install.error ?? '') : null;
  return (
    <SettingsRow
      label={tool.name}
      hint={
        <>
          {t(hintKey(tool.id))}
          {error !== null && (
            <span className="block text-bad">{t('settings.developer.tools.failed', { error })}</span>
          )}
        </>
      }
    >
      <div className="flex items-center gap-2">
        <Button
          variant="ghost"
          size="icon-sm"
          aria-label={t('settings.developer.tools.page')}
          onClick={() => void run({ type: 'open_dev_tool_page', id: tool.id })}
        >
          <ExternalLink aria-hidden />
        </Button>
        {installing ? (
          <span className="inline-flex items-center gap-2 text-secondary text-fg-3">
            <Spinner />
            {t('settings.developer.tools.installing')}
          </span>
        ) : (
          tool.installable && (
            <Button size="sm" onClick={() => void run({ type: 'install_dev_tool', id: tool.id })}>
              {t('settings.developer.tools.install')}
            </Button>
          )
        )}
      </div>
    </SettingsRow>
  );
}

/** The developer tools the launcher knows, recomputed from every snapshot. */
export function ToolsPage({ tools }: { tools: readonly DevToolView[] }) {
  const t = useT();
  const [showOptional, setShowOptional] = useState(false);
  const recommended = missingTools(tools, 'recommended');
  const optional = missingTools(tools, 'optional');
  const present = presentTools(tools);
  return (
    <>
      <SettingsGroup title={t('settings.developer.tools.recommended')} description={t('settings.developer.tools.recommendedHint')}>
        {recommended.map((tool) => (
          <ToolRow key={tool.id} tool={tool} />
        ))}
        {present.length > 0 && (
          <SettingsRow label={t('settings.developer.tools.installed')} hint={formatList(present.map((tool) => tool.name))} />
        )}
      </SettingsGroup>
      <SettingsGroup
        title={t('settings.developer.tools.optional')}
        description={t('settings.developer.tools.optionalHint')}
        action={
          <Button variant="ghost" size="sm" aria-expanded={showOptional} onClick={() => setShowOptional((open) => !open)}>
            {showOptional ? t('settings.developer.tools.hide') : t('settings.developer.tools.show', { count: optional.length })}
          </Button>
        }
      >
        {showOptional && optional.map((tool) => <ToolRow key={tool.id} tool={tool} />)}
      </SettingsGroup>
    </>
  );
}
