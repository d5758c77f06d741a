import { Check, ExternalLink } from 'lucide-react';
import { Fragment, useId } from 'react';
import { formatList, useLocale, useT } from '@/i18n';
import { Button, Tooltip } from '@/components/ui';
import { openExternal } from '@/lib/bridge';
import type { CatalogEntry, ModCatalog } from '@/lib/types/view';
import { cardFacts, entryRuntimes, isWebLink, isYourRuntime, neededNames, shownName, shownSummary } from './catalog-logic';
import { ModIcon, ModThumbnail } from './mod-pictures';
import { RuntimeChip } from './runtime-chip';

function Facts({ entry, name }: { entry: CatalogEntry; name: string }) {
  const t = useT();
  return (
    <p data-testid="mod-facts" className="flex min-w-0 flex-wrap items-center gap-x-1 text-caption text-fg-3">
      {cardFacts(entry).map((fact, index) => (
        <Fragment key={`${fact.kind}${index}`}>
          {index > 0 && <span aria-hidden>·</span>}
          {fact.kind === 'grade' ? (
            <Tooltip label={t('library.mods.card.gradeHint')}>
              <button
                type="button"
                aria-label={t('common.forItem', { action: fact.text, item: name })}
                className="cursor-default rounded-sm underline decoration-dotted underline-offset-2"
              >
                {fact.text}
              </button>
            </Tooltip>
          ) : (
            <span dir="auto">{fact.text}</span>
          )}
        </Fragment>
      ))}
    </p>
  );
}

/** One mod of the catalogue: what it is, who made it, what loads it, and its page. */
export function ModCard({ entry, catalog, repos }: { entry: CatalogEntry; catalog: ModCatalog; repos: ReadonlySet<string> }) {
  const t = useT();
  const locale = useLocale();
  const name = shownName(entry, locale);
  const { source } = entry;
  const needs = neededNames(entry, catalog.mods, locale);
  const families = entry.catalog === 'kvo' ? entryRuntimes(entry, catalog.runtimes) : null;
  const title = useId();
  return (
    <article className="flex flex-col overflow-hidden rounded-lg border border-line bg-fill-1" data-testid="mod-card">
      <ModThumbnail src={entry.thumbnail} />
      <div className="flex flex-1 flex-col gap-2.5 p-4">
        <div className="flex items-start gap-3">
          <ModIcon src={entry.icon} name={name} />
          <div className="flex min-w-0 flex-col">
            <div className="flex min-w-0 items-baseline gap-2">
              <h3 id={title} className="truncate font-semibold text-body text-fg">
                {name}
              </h3>
              <span dir="ltr" className="shrink-0 font-mono text-caption text-fg-3">
                {entry.version}
              </span>
            </div>
            {entry.authors.length > 0 && (
              <p className="truncate text-caption text-fg-3">
                {t('library.mods.card.by', { authors: formatList(entry.authors.map((author) => author.name)) })}
              </p>
            )}
          </div>
        </div>
        <p className="line-clamp-2 text-secondary text-fg-2">{shownSummary(entry, locale)}</p>
        {entry.installed && (
          <p className="flex items-center gap-1.5 text-secondary text-ok">
            <Check aria-hidden size={14} />
            {t('library.mods.card.installed')}
          </p>
        )}
        {needs.length > 0 && <p className="text-caption text-fg-2">{t('library.mods.card.needs', { mods: formatList(needs) })}</p>}
        {families && (
          <div className="flex flex-col gap-1">
            <span className="text-caption text-fg-3">{t('library.mods.card.worksWith')}</span>
            {families.length > 0 ? (
              <ul className="flex flex-wrap gap-1.5">
                {families.map((runtime) => (
                  <RuntimeChip key={runtime.id} runtime={runtime} yours={isYourRuntime(runtime, repos)} mod={name} />
                ))}
              </ul>
            ) : (
              <span className="text-caption text-fg-4">{t('library.mods.card.noBuild')}</span>
            )}
          </div>
        )}
        <div className="mt-auto flex items-center gap-2 pt-1">
          <Facts entry={entry} name={name} />
          {isWebLink(source) && (
            <Button
              variant="ghost"
              size="sm"
              className="ms-auto shrink-0"
              // Its words as shown, then the mod whose page it opens.
              aria-label={t('common.forItem', { action: t('library.mods.card.open'), item: name })}
              onClick={() => void openExternal(source)}
            >
              <ExternalLink aria-hidden size={14} />
              {t('library.mods.card.open')}
            </Button>
          )}
        </div>
      </div>
    </article>
  );
}
