import { FolderGit2, HardDrive, Package } from 'lucide-react';
import { useEffect, useState } from 'react';
import { inShell } from '@/lib/bridge';
import type { ProjectRow } from '@/lib/types/view';
import { cn } from '@/lib/utils/cn';
import { ownerPictureUrl } from './avatar-url';

const RETRY_MS = 1_500;

interface Props {
  row: Pick<ProjectRow, 'kind'>;
  /** The owner to show; screenshot mode passes none. */
  owner: string | null;
  size: number;
  /** Drawn over the hero's picture, which is dark in every look: a light icon on a light veil. */
  overArt?: boolean;
}

/** The owner's picture from the code host, or the project kind's icon when there is none to show. */
export function ProjectAvatar({ row, owner, size, overArt = false }: Props) {
  // Only the window's policy admits the code host's pictures; the browser mock runs offline
  // under the page's own policy, so there the icon stands in.
  const url = inShell() ? ownerPictureUrl(owner, size) : null;
  // The picture, one retry after its first error (the icon stands in meanwhile), then the icon for good.
  const [phase, setPhase] = useState<'first' | 'waiting' | 'retry' | 'failed'>('first');
  useEffect(() => setPhase('first'), [url]);
  useEffect(() => {
    if (phase !== 'waiting') return;
    const timer = setTimeout(() => setPhase('retry'), RETRY_MS);
    return () => clearTimeout(timer);
  }, [phase]);
  const style = { width: size, height: size, borderRadius: size * 0.24 };
  if (url && (phase === 'first' || phase === 'retry')) {
    return (
      <img
        key={phase}
        src={url}
        alt=""
        loading="lazy"
        style={style}
        className="shrink-0 object-cover"
        onError={() => setPhase(phase === 'first' ? 'waiting' : 'failed')}
      />
    );
  }
  const Icon = row.kind === 'zip' ? Package : row.kind === 'local' ? HardDrive : FolderGit2;
  return (
    <span
      style={style}
      data-tone={overArt ? 'art' : 'page'}
      className={cn('grid shrink-0 place-items-center', overArt ? 'bg-white/15 text-white' : 'bg-fill-3 text-fg-2')}
      aria-hidden
    >
      <Icon size={size / 2} />
    </span>
  );
}
