/** Window-control glyphs on a 10 by 10 grid with a one-unit stroke. */
function Glyph({ children }: { children: React.ReactNode }) {
  return (
    <svg viewBox="0 0 10 10" width={10} height={10} fill="none" stroke="currentColor" strokeWidth={1} aria-hidden="true">
      {children}
    </svg>
  );
}

export function MinimiseGlyph() {
  return (
    <Glyph>
      <path d="M0 5.5h10" />
    </Glyph>
  );
}

export function MaximiseGlyph() {
  return (
    <Glyph>
      <rect x={0.5} y={0.5} width={9} height={9} />
    </Glyph>
  );
}

export function RestoreGlyph() {
  return (
    <Glyph>
      <rect x={0.5} y={2.5} width={7} height={7} />
      <path d="M2.5 2.5v-2h7v7h-2" />
    </Glyph>
  );
}

export function CloseGlyph() {
  return (
    <Glyph>
      <path d="M0.5 0.5l9 9M9.5 0.5l-9 9" />
    </Glyph>
  );
}
