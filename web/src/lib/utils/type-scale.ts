/**
 * The style sheet's own type scale (`text-caption` … `text-hero`). Class merging has to know
 * these as sizes: read as a colour, `text-caption` would drop a later `text-fg-3`'s size.
 */
export const TYPE_SCALE = ['caption', 'secondary', 'body', 'lead', 'section', 'title', 'hero'] as const;
