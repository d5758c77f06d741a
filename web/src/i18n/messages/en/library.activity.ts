/** The Activity log and the problem report. */
export const libraryActivity = {
  activity: {
    warmUp:
      'The first few minutes after a new build may be slow while shaders compile. A slow first run is not a bug report by itself.',
    nothing: 'Nothing running',
    fixTitle: 'Check every known problem, fix it and verify the result',
    clearCache: 'Clear shader cache',
    clearCacheTitle: "Delete this project's shader cache. The next Play rebuilds it, and its first minutes may be slow.",
    logCopied: 'Log copied',
    summary: 'Copy diagnostic summary',
    summaryTitle:
      "Copy the launcher version, switches, graphics, memory and the end of this project's log, for a bug report",
    summaryCopied: 'Diagnostic summary copied',
    export: 'Export',
    exportTitle: 'Export the activity log',
    exportFilter: 'Log',
    exported: 'Log exported',
    omitted: {
      one: '{count} earlier line scrolled out of the log.',
      other: '{count} earlier lines scrolled out of the log.',
    },
    fixExplain:
      "Fix and verify checks every known problem, fixes the ones it can and checks each result. It reads the project's own notes for the switches it recommends, and can rebuild the program, install missing tools or lower settings; rendering and frame rate are not tuned beyond that.",
    empty: 'The log of installs, builds and games shows here.',
    logLabel: 'Activity log',
  },
};
