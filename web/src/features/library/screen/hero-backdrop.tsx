import { useCurrentLook } from '@/lib/appearance';
import { AmbientBackdrop, ArtPicture } from '@/components/backgrounds';
import { useBackdrop } from '@/lib/backgrounds';

interface Props {
  /** The player's own pictures; none, or screenshot mode, shows the built-in picture. */
  pictures: readonly string[];
  seed: string;
  still: boolean;
  cover: number;
}

/** The built-in picture chosen in the background setting. */
function BuiltInPicture() {
  return <ArtPicture entry={useBackdrop()} />;
}

/** The three shades over the built-in picture, so the hero's text reads on any of them. */
function BuiltInShades() {
  return (
    <>
      <div className="absolute inset-0 bg-gradient-to-t from-black/80 via-black/20 to-transparent" />
      <div className="absolute inset-0 bg-gradient-to-r from-black/60 to-transparent" />
      <div className="absolute inset-x-0 top-0 h-40 bg-gradient-to-b from-black/50 to-transparent" />
    </>
  );
}

/** The fixed picture behind the hero, darkened, lifted and enlarged as the page scrolls. */
export function HeroBackdrop({ pictures, seed, still, cover }: Props) {
  const look = useCurrentLook();
  const own = pictures.length > 0;
  return (
    <div className="pointer-events-none absolute inset-0 overflow-hidden" aria-hidden>
      <div className="absolute inset-0" style={{ transform: `translateY(${-48 * cover}px) scale(${1 + 0.08 * cover})` }}>
        {own ? <AmbientBackdrop seed={seed} still={still} pictures={pictures} look={look} /> : <BuiltInPicture />}
      </div>
      {!own && <BuiltInShades />}
      <div className="absolute inset-0 bg-black" style={{ opacity: 0.6 * cover }} />
    </div>
  );
}
