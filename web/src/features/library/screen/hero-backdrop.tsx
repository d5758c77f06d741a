import { useEffect, useState } from 'react';
import { fnv1a, useBackdrop } from '@/features/backgrounds';
import { assetUrl } from '@/lib/bridge';

const SLIDE_MS = 12_000;

interface Props {
  /** The player's own pictures; none, or screenshot mode, shows the built-in picture. */
  pictures: readonly string[];
  seed: string;
  still: boolean;
  cover: number;
}

/** The fixed picture behind the hero, darkened, lifted and enlarged as the page scrolls. */
export function HeroBackdrop({ pictures, seed, still, cover }: Props) {
  const builtIn = useBackdrop();
  const [step, setStep] = useState(0);
  useEffect(() => {
    if (still || pictures.length < 2) return;
    const timer = setInterval(() => setStep((n) => n + 1), SLIDE_MS);
    return () => clearInterval(timer);
  }, [still, pictures.length]);
  const own = pictures.length > 0 ? pictures[(fnv1a(seed) + step) % pictures.length]! : null;
  return (
    <div className="pointer-events-none absolute inset-0 overflow-hidden" aria-hidden>
      <img
        src={own ? assetUrl(own) : builtIn.src}
        alt=""
        className="absolute inset-0 size-full object-cover"
        style={{ transform: `translateY(${-48 * cover}px) scale(${1 + 0.08 * cover})` }}
      />
      {!own && (
        <>
          <div className="absolute inset-0 bg-gradient-to-t from-black/80 via-black/20 to-transparent" />
          <div className="absolute inset-0 bg-gradient-to-r from-black/60 to-transparent" />
          <div className="absolute inset-x-0 top-0 h-40 bg-gradient-to-b from-black/50 to-transparent" />
        </>
      )}
      <div className="absolute inset-0 bg-black" style={{ opacity: 0.6 * cover }} />
    </div>
  );
}
