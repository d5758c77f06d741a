// The language tables in parts, gathered by the build (build-plugins/word-parts.ts).
declare module 'virtual:kelvoranth-words' {
  export const loaders: Readonly<
    Record<string, () => Promise<{ default: readonly (readonly [string, Readonly<Record<string, unknown>>])[] }>>
  >;
}

declare module 'virtual:kelvoranth-words/*' {
  const files: readonly (readonly [string, Readonly<Record<string, unknown>>])[];
  export default files;
}
