import { Wordmark } from './wordmark';
import { usePaws } from './paws';
import { useWordmarkClicks } from './use-wordmark-clicks';

/** The product name at the top of the unfolded sidebar; seven clicks unlock the hidden look. */
export function BrandMark({ name }: { name: string }) {
  const paws = usePaws();
  const click = useWordmarkClicks(paws);
  return (
    <h1 className="m-0">
      <button type="button" onClick={click} className="no-drag rounded-sm text-start">
        <Wordmark name={name} paws={paws.active} />
      </button>
    </h1>
  );
}

/** The folded sidebar's logo, with the product name as its text alternative. */
export function BrandLogo({ name }: { name: string }) {
  return <img src="/logo.svg" alt={name} width={32} height={32} className="size-8" />;
}
