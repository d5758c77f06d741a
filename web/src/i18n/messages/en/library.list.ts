/** The project list, its foot, the queue card and the job bar. */
export const libraryList = {};
