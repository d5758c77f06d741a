import { useState } from 'react';

/** The card's wide picture, dropped for good once it fails to load. */
export function ModThumbnail({ src }: { src: string | null }) {
  const [broken, setBroken] = useState(false);
  if (!src || broken) return null;
  return (
    <img
      src={src}
      alt=""
      loading="lazy"
      onError={() => setBroken(true)}
      className="aspect-[2/1] w-full border-b border-line bg-fill-2 object-cover"
    />
  );
}

/** The mod's icon, or its initial on a tinted square when it has none or it fails. */
export function ModIcon({ src, name }: { src: string | null; name: string }) {
  const [broken, setBroken] = useState(false);
  if (src && !broken) {
    return <img src={src} alt="" onError={() => setBroken(true)} className="size-10 shrink-0 rounded-md bg-fill-2 object-cover" />;
  }
  const initial = Array.from(name)[0]?.toUpperCase() ?? '';
  return (
    <span aria-hidden data-testid="mod-initial" className="grid size-10 shrink-0 place-items-center rounded-md bg-accent-soft font-display text-lead font-semibold text-accent-fg">
      {initial}
    </span>
  );
}
