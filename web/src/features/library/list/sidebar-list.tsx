import { FolderPlus, PanelLeftClose, PanelLeftOpen } from 'lucide-react';
import { Button } from '@/components/ui/button';
import { Tooltip } from '@/components/ui/tooltip';
import { useT } from '@/i18n';
import { useStore } from '@/lib/store';
import { cn } from '@/lib/utils/cn';
import { openDialog } from '../hero/operations';
import { ProjectList } from './project-list';
import { sidebarCards } from './sidebar-cards';

/** The sidebar's library content: the list, and at its foot the bulk and job cards, fold and Add a build. */
export function SidebarList() {
  const t = useT();
  const collapsed = useStore((s) => s.collapsed);
  const view = useStore((s) => s.view);
  const screenshot = useStore((s) => s.screenshot);
  const folded = collapsed && view !== 'settings';
  const foldLabel = t(folded ? 'shell.list.unfold' : 'shell.list.fold');
  const cards = sidebarCards.use();
  return (
    <div className="flex h-full flex-col">
      <div className="min-h-0 flex-1">
        <ProjectList />
      </div>
      {!folded && (
        <>
          {cards && <cards.BulkToolbar />}
          {cards && <cards.QueueCard />}
          {cards && <cards.JobBar />}
        </>
      )}
      <div className={cn('flex shrink-0 items-center gap-1.5 pt-1', folded ? 'justify-center' : 'px-3')}>
        <Tooltip label={foldLabel} side="right">
          <Button size="icon-sm" variant="ghost" aria-label={foldLabel} onClick={() => useStore.getState().setCollapsed(!collapsed)}>
            {folded ? <PanelLeftOpen size={16} aria-hidden /> : <PanelLeftClose size={16} aria-hidden />}
          </Button>
        </Tooltip>
        {!folded && !screenshot && (
          <Button size="sm" variant="ghost" className="flex-1 justify-start" onClick={() => openDialog({ kind: 'import' })}>
            <FolderPlus size={14} aria-hidden />
            {t('shell.list.import')}
          </Button>
        )}
      </div>
    </div>
  );
}
