/** What the slideshow needs to know of the current look. */
export interface AmbientLook {
  /** The built-in look's id, or null for a custom one. */
  builtIn: string | null;
  spec: { base: 'dark' | 'light'; glass: number };
}

/** The player's own pictures suit only the dark look, or a custom dark look with glass. */
export function showsOwnPictures(look: AmbientLook): boolean {
  if (look.builtIn !== null) return look.builtIn === 'dark';
  return look.spec.base === 'dark' && look.spec.glass > 0;
}
