/** The problem report box of the Activity tab, shown after a failed job. */
export const libraryReport = {
  report: {
    text: 'Report this to GitHub. The issue opens with the log filled in. Names and folders are removed, but read it before you submit: nothing is sent until you do.',
    to: 'Report to {name}',
    copy: 'Copy report',
    copied: 'Report copied',
    opened:
      'The issue opened with the end of the log. The full report is on your clipboard: paste it into the issue if it helps.',
  },
};
