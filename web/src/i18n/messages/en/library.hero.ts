/** The library's hero: the selected project's picture, name, stage and actions. */
export const libraryHero = {};
