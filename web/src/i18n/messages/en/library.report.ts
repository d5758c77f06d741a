/** The problem report box of the Activity tab; its texts arrive with that box. */
export const libraryReport = {};
