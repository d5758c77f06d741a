const SHADE = 'pointer-events-none absolute inset-x-0 from-sidebar to-transparent';

/** The two shades over a scrolling list's edges; `useEdgeFade` sets their lengths on the parent. */
export function EdgeShades() {
  return (
    <>
      <div aria-hidden className={`${SHADE} top-0 bg-linear-to-b`} style={{ height: 'var(--fade-top, 0px)' }} />
      <div aria-hidden className={`${SHADE} bottom-0 bg-linear-to-t`} style={{ height: 'var(--fade-bottom, 0px)' }} />
    </>
  );
}
