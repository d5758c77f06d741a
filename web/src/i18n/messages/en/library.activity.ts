/** The Activity log and the problem report. */
export const libraryActivity = {};
