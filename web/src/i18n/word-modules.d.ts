// The language tables in parts, gathered by the build (build-plugins/word-parts.ts).
declare module 'virtual:kelvoranth-words' {
  /** The loader of a language's part (`de/settings`); undefined for a part the page has not. */
  export const partLoader: (
    key: string,
  ) => (() => Promise<{ default: readonly (readonly [string, Readonly<Record<string, unknown>>])[] }>) | undefined;
}

declare module 'virtual:kelvoranth-words/*' {
  const files: readonly (readonly [string, Readonly<Record<string, unknown>>])[];
  export default files;
}
